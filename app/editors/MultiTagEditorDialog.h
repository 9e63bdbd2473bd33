#pragma once

#include "app/model/AudioFileSelection.h"
#include "facetkit/dialogs/TreeViewDialog.h"

class MultiTagEditorWidget;
class OperationQueue;

// "Edit entire tags": one page per category of tag fields for the selected cells. Accepting
// applies the edits of every page as one undoable operation; cancelling applies nothing.
class MultiTagEditorDialog : public TreeViewDialog
{
    Q_OBJECT

public:
    MultiTagEditorDialog(AudioFileSelection const& selection, OperationQueue* operationQueue, QWidget* parent = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());

    QList<MultiTagEditorWidget*> const& multiTagEditorWidgets() const { return _multiTagEditorWidgets; }

public slots:
    void accept() override;

private:
    AudioFileSelection _selection;
    OperationQueue* _operationQueue;
    QList<MultiTagEditorWidget*> _multiTagEditorWidgets;
};
