#pragma once

#include "facetkit/widgets/ExtDockWidget.h"

class MultiTagEditorWidget;
class OperationQueue;
class TagEditorWidget;

// The tag editor dock: the editors of the basic and supplementary tags of the selected files;
// every finished edit of one of them becomes one undo step.
class MultiTagEditorDockWidget : public ExtDockWidget
{
    Q_OBJECT

public:
    explicit MultiTagEditorDockWidget(OperationQueue* operationQueue, QWidget* parent = nullptr);

    // The hosted widget: the basic (0) and supplementary (1) tags.
    MultiTagEditorWidget* editorWidget() const { return _editorWidget; }

    void setVisible(bool visible) override;

public slots:
    void onEditingFinished(TagEditorWidget* editor);

private:
    OperationQueue* _operationQueue;
    MultiTagEditorWidget* _editorWidget;
};
