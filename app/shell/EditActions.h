#pragma once

#include "app/shell/ActionTree.h"

class QAction;

// The command tree "edit". The clipboard and find commands are process-wide actions that the
// table's context menu and the find dialog share.
class EditActions : public ActionTree
{
    Q_OBJECT

public:
    explicit EditActions(QObject* parent);
    ~EditActions() override;

    void updateActions() override;

    static QAction* cutAction();
    static QAction* copyAction();
    static QAction* pasteAction();
    static QAction* findAction();
    static QAction* replaceAction();
    static QAction* previousMatchAction();
    static QAction* nextMatchAction();

public slots:
    // Find and replace: filled with the find-and-replace dialog and the search handler.
    void onFind();
    void onReplace();
    void onPreviousMatch();
    void onNextMatch();
};
