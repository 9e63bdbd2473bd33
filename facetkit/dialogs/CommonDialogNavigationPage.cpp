/*
 * Builds, on first load, a task list with one action per child page and turns a click into
 * pageLinkActivated for that child. Action and page are matched by position alone.
 */
#include "facetkit/dialogs/CommonDialogNavigationPage.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/TaskWidget.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

CommonDialogNavigationPage::CommonDialogNavigationPage(QWidget* parent)
    : CommonDialogPage(parent)
{
}

bool CommonDialogNavigationPage::isLoaded() const
{
    return taskWidget != nullptr;
}

void CommonDialogNavigationPage::load()
{
    // The task widget doubles as the loaded flag, so children added to childPages later get no
    // link.
    if (isLoaded())
        return;
    taskWidget = new TaskWidget();
    setLayout(LayoutUtil::wrapWidget(taskWidget));
    taskWidget->headerLabel->setText(UiString(selectSubpageId).toString(true));
    taskWidget->autoUpdate = false;
    // Actions are added in the order of childPages, since onShowChildPage uses the action's index
    // as the index of the page.
    for (CommonDialogPage* child : childPages) {
        auto* action = new QAction(child->icon, child->title(), taskWidget);
        taskWidget->addAction(action);
        connect(action, &QAction::triggered, this, &CommonDialogNavigationPage::onShowChildPage);
    }
    taskWidget->updateTasks();
}

void CommonDialogNavigationPage::onShowChildPage()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !taskWidget)
        return;
    int const position = taskWidget->actions().indexOf(action);
    // The third action, index 2, opens childPages.at(2); the bounds hold even if the list has
    // become shorter since load.
    if (position >= 0 && position < childPages.size())
        emit pageLinkActivated(childPages.at(position));
}
