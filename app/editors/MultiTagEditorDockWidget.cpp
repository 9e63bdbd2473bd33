/*
 * Joins the tag editors in a dock to the current selection and to the operation queue. Selections
 * and finished operations go to the reloader, which calls back with what has to be loaded; edits
 * go the other way, each becoming an operation of its own.
 */
#include "app/editors/MultiTagEditorDockWidget.h"

#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/TagEditorDockReloader.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"

MultiTagEditorDockWidget::MultiTagEditorDockWidget(OperationQueue* operationQueue, QWidget* parent)
    : ExtDockWidget(parent)
    , _operationQueue(operationQueue)
    , _editorWidget(new MultiTagEditorWidget(this))
{
    _reloader = new TagEditorDockReloader(
        this, [this](AudioFileSelection const& selection, AudioFileSelection::FileSet const* changedFiles) {
            // Without a set of changed files the selection is loaded whole.
            if (changedFiles)
                _editorWidget->reloadSelection(selection, *changedFiles);
            else
                _editorWidget->setSelection(selection);
        });
    _editorWidget->addCategory(TagItemCategory::BasicTags);
    // Behind the first tab: its editors are made when it is first shown.
    _editorWidget->addCategoryWhenShown(TagItemCategory::SupplementaryTags);
    setWidget(_editorWidget);
    connect(_editorWidget, &MultiTagEditorWidget::editingFinished, this, &MultiTagEditorDockWidget::onEditingFinished);
}

void MultiTagEditorDockWidget::setSelection(AudioFileSelection const& selection)
{
    _reloader->setSelection(selection);
}

void MultiTagEditorDockWidget::noteOperation(Operation const* operation)
{
    _reloader->noteOperation(operation);
}

void MultiTagEditorDockWidget::onEditingFinished(TagEditorWidget* editor)
{
    // Editors still to be loaded may point at replaced items; loading them drops the edit, as
    // a change of the selection does.
    _reloader->flush();
    // Checked after flush(), since the loading may have dropped the very change that was
    // announced.
    if (!editor || !_operationQueue || !editor->hasPendingChanges())
        return;
    QObject parent;
    // Built on the selection held by the editor, so the edit goes to the files it shows. The local
    // parent must live until apply() has been called.
    auto* operation = new ModelUpdateOperation(editor->selection(), &parent);
    editor->accept(operation);
    _operationQueue->apply(operation);
}

void MultiTagEditorDockWidget::setVisible(bool visible)
{
    ExtDockWidget::setVisible(visible);
    // Runs after the base call, so that the actions are updated with the new visibility in place.
    if (IMainWindowServices* services = IMainWindowServices::instance())
        services->updateActions();
}
