#include "app/editors/MultiTagEditorDockWidget.h"

#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"

MultiTagEditorDockWidget::MultiTagEditorDockWidget(OperationQueue* operationQueue, QWidget* parent)
    : ExtDockWidget(parent)
    , _operationQueue(operationQueue)
    , _editorWidget(new MultiTagEditorWidget(this))
{
    _editorWidget->addCategory(TagItemCategory::BasicTags);
    _editorWidget->addCategory(TagItemCategory::SupplementaryTags);
    setWidget(_editorWidget);
    connect(_editorWidget, &MultiTagEditorWidget::editingFinished, this, &MultiTagEditorDockWidget::onEditingFinished);
}

void MultiTagEditorDockWidget::onEditingFinished(TagEditorWidget* editor)
{
    if (!editor || !_operationQueue || !editor->hasPendingChanges())
        return;
    QObject parent;
    auto* operation = new ModelUpdateOperation(editor->selection(), &parent);
    editor->accept(operation);
    _operationQueue->apply(operation);
}

void MultiTagEditorDockWidget::setVisible(bool visible)
{
    ExtDockWidget::setVisible(visible);
    if (IMainWindowServices* services = IMainWindowServices::instance())
        services->updateActions();
}
