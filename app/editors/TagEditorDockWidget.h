#pragma once

#include "app/model/AudioFileSelection.h"
#include "facetkit/widgets/ExtDockWidget.h"

class Operation;
class OperationQueue;
class TagEditorDockReloader;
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

    // Shows the selection: the editors load it at the next turn of the event loop, and only while
    // the dock is shown (TagEditorDockReloader).
    void setSelection(AudioFileSelection const& selection);
    // The operation ran: the editors read the files whose tags it replaced again.
    void noteOperation(Operation const* operation);
    TagEditorDockReloader* reloader() const { return _reloader; }

    void setVisible(bool visible) override;

public slots:
    void onEditingFinished(TagEditorWidget* editor);

private:
    OperationQueue* _operationQueue;
    TagEditorDockReloader* _reloader;
    TagEditorWidget* _editor = nullptr;
    QStackedWidget* _stack;
};
