#pragma once

#include "facetkit/widgets/ExtDockWidget.h"

class OperationQueue;
class QStackedWidget;
class TagEditorWidget;

// The album cover dock: one tag editor whose every finished edit becomes one undo step.
class TagEditorDockWidget : public ExtDockWidget
{
    Q_OBJECT

public:
    explicit TagEditorDockWidget(OperationQueue* operationQueue, QWidget* parent = nullptr);

    // Takes the editor (made with this dock as parent) into the dock.
    void setEditor(TagEditorWidget* editor);
    TagEditorWidget* editor() const { return _editor; }

    void setVisible(bool visible) override;

public slots:
    void onEditingFinished(TagEditorWidget* editor);

private:
    OperationQueue* _operationQueue;
    TagEditorWidget* _editor = nullptr;
    QStackedWidget* _stack;
};
