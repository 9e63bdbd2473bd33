#pragma once

#include "app/model/AudioFileSelection.h"
#include "facetkit/widgets/ExtDockWidget.h"

class MultiTagEditorWidget;
class Operation;
class OperationQueue;
class TagEditorDockReloader;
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
    MultiTagEditorWidget* _editorWidget;
};
