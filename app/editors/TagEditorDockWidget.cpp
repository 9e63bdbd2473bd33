/*
 * Passes selections and finished operations on to a reloader, whose callback loads the single
 * editor held in the stack, and turns a finished edit into an operation on the queue. Selections
 * thus reach the editor through the reloader, not directly. A finished edit goes the other way: a
 * due load is flushed first, then the changes still pending are written into an update operation
 * and applied.
 */
#include "app/editors/TagEditorDockWidget.h"

#include "app/editors/TagEditorDockReloader.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"

#include <QtWidgets/QStackedWidget>

TagEditorDockWidget::TagEditorDockWidget(OperationQueue* operationQueue, QWidget* parent)
    : ExtDockWidget(parent)
    , _operationQueue(operationQueue)
    , _stack(new QStackedWidget(this))
{
    _stack->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setWidget(_stack);
    // Null changedFiles means that no earlier load can be built on, so the editor loads
    // everything; otherwise it may keep what it read of the other files.
    _reloader = new TagEditorDockReloader(
        this, [this](AudioFileSelection const& selection, AudioFileSelection::FileSet const* changedFiles) {
            if (!_editor)
                return;
            if (changedFiles)
                _editor->reloadSelection(selection, *changedFiles);
            else
                _editor->setSelection(selection);
        });
}

void TagEditorDockWidget::setSelection(AudioFileSelection const& selection)
{
    _reloader->setSelection(selection);
}

void TagEditorDockWidget::noteOperation(Operation const* operation)
{
    _reloader->noteOperation(operation);
}

void TagEditorDockWidget::setEditor(TagEditorWidget* editor)
{
    if (_editor) {
        _stack->removeWidget(_editor);
        delete _editor;
    }
    _editor = editor;
    if (!editor)
        return;
    _stack->addWidget(editor);
    connect(editor, &TagEditorWidget::editingFinished, this, &TagEditorDockWidget::onEditingFinished);
}

void TagEditorDockWidget::onEditingFinished(TagEditorWidget* editor)
{
    // Editors still to be loaded may point at replaced items; loading them drops the edit, as
    // a change of the selection does.
    _reloader->flush();
    if (!editor || !_operationQueue || !editor->hasPendingChanges())
        return;
    // Being the operation's parent, this local object deletes it on return if it is still its
    // child by then.
    QObject parent;
    auto* operation = new ModelUpdateOperation(editor->selection(), &parent);
    editor->accept(operation);
    _operationQueue->apply(operation);
}

void TagEditorDockWidget::setVisible(bool visible)
{
    ExtDockWidget::setVisible(visible);
    if (IMainWindowServices* services = IMainWindowServices::instance())
        services->updateActions();
}
