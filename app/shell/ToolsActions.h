#pragma once

#include "app/shell/ActionTree.h"

class QAction;

// The command tree "tools": the tagging tools and the text and file processing tools.
class ToolsActions : public ActionTree
{
    Q_OBJECT

public:
    explicit ToolsActions(QObject* parent);
    ~ToolsActions() override;

    void updateActions() override;

    // A second automatic tagger action, built by the same code as the file commands' one.
    static QAction* autoTaggerAction();
    static QAction* insertSequenceAction();
};
