/*
 * Shows one tag editor and, on OK, turns its pending changes into one operation for the queue;
 * without an editor, a queue or changes it just closes.
 */
#include "app/editors/SingleTagEditorDialog.h"

#include "app/editors/TagEditorWidget.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"

SingleTagEditorDialog::SingleTagEditorDialog(OperationQueue* operationQueue, QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
    , _operationQueue(operationQueue)
{
}

void SingleTagEditorDialog::setEditor(TagEditorWidget* editor)
{
    _editor = editor;
    if (editor)
        setDialogWidget(editor);
}

void SingleTagEditorDialog::accept()
{
    QDialog::accept();
    if (!_editor || !_operationQueue || !_editor->hasPendingChanges())
        return;
    // The local parent owns the operation, so one still parented to it on return is deleted with
    // it.
    QObject parent;
    auto* operation = new ModelUpdateOperation(_editor->selection(), &parent);
    _editor->accept(operation);
    operation->setDescription(QString());
    _operationQueue->apply(operation);
}
