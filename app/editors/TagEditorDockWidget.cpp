#include "app/editors/TagEditorDockWidget.h"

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
    if (!editor || !_operationQueue || !editor->hasPendingChanges())
        return;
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
