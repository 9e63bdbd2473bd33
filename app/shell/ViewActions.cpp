/*
 * Builds the commands that show and hide the main window's docks and those that open the
 * user-interface settings pages. The constructor sorts them into two groups and connects each to a
 * slot of this tree. A dock command runs from its triggered signal through its slot to toggle(),
 * which changes only the dock; updateActions() copies the dock's state back into the command's
 * check mark. The settings slots hand a page's id to SettingsDialog and need no such way back.
 */
#include "app/shell/ViewActions.h"

#include "app/settings/SettingsDialog.h"
#include "app/settings/UserInterfaceColorsSettingsPage.h"
#include "app/settings/UserInterfaceColumnsSettingsPage.h"
#include "app/settings/UserInterfaceLanguageSettingsPage.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowDocks.h"
#include "basalkit/common/Static.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/TagItemCategory.h"
#include "quillkit/model/TagItemType.h"

#include <QtWidgets/QDockWidget>

namespace {

QAction* dockAction(char const* icon, QString const& text)
{
    QAction* action = ActionUtil::createAction(IconProvider::icon(icon), text, QString());
    action->setCheckable(true);
    return action;
}

QAction* settingsAction(char const* icon, unsigned int text, unsigned int whatsThis)
{
    return ActionUtil::createAction(IconProvider::icon(icon), UiString(text).toString(true),
                                    UiString(whatsThis).toString(true));
}

// Works from what the dock shows, not from the action's check mark, which Qt has already flipped
// when triggered arrives. A null dock is left alone.
void toggle(QDockWidget* dock)
{
    if (dock)
        dock->setVisible(!dock->isVisible());
}

// setChecked() emits toggled but not triggered, the signal the slots are connected to, so updating
// the check mark here does not toggle the dock again.
void follow(QAction* action, QDockWidget* dock)
{
    // A dock whose part is not in the program yet has a disabled, unchecked command.
    action->setEnabled(dock != nullptr);
    // isVisible() is also false while a window around the dock is hidden, so the mark then stays
    // off even for a dock that will appear with its window.
    action->setChecked(dock && dock->isVisible());
}

} // namespace

ViewActions::ViewActions(QObject* parent)
    : ActionTree(UiString(viewId).toString(true), parent)
{
    // Both groups become Qt children of the given parent, not of this tree, and keep the default
    // of no tool bar. The order of the calls is the order of the commands in the bars.
    ActionTree* docks = addGroup(UiString(dockWindowsId).toString(true), parent);
    docks->addAction(showTagEditorDockAction(), this, &ViewActions::onShowTagEditorDock);
    docks->addAction(showDisplayFilterDockAction(), this, &ViewActions::onShowDisplayFilterDock);
    docks->addAction(showArtworkDockAction(), this, &ViewActions::onShowArtworkDock);
    docks->addAction(showFindReplaceDockAction(), this, &ViewActions::onShowFindReplaceDock);
    docks->addAction(showLoggingDockAction(), this, &ViewActions::onShowLoggingDock);
    ActionTree* settings = addGroup(UiString(userInterfaceSettingsId).toString(true), parent);
    settings->addAction(changeLanguageAction(), this, &ViewActions::onChangeLanguage);
    settings->addAction(changeColumnsAction(), this, &ViewActions::onChangeColumns);
    settings->addAction(changeColorsAction(), this, &ViewActions::onChangeColors);
}

ViewActions::~ViewActions() = default;

void ViewActions::updateActions()
{
    ActionTree::updateActions();
    // Without a main window or its docks there is nothing to compare with, and the actions keep
    // the state they had.
    if (!AppMainWindow::exists())
        return;
    AppMainWindowDocks const* docks = AppMainWindow::instance()->docks();
    if (!docks)
        return;
    follow(showTagEditorDockAction(), docks->tagEditorDock());
    follow(showDisplayFilterDockAction(), docks->displayFilterDock());
    follow(showArtworkDockAction(), docks->artworkDock());
    follow(showFindReplaceDockAction(), docks->findReplaceDock());
    follow(showLoggingDockAction(), docks->logDock());
}

// The constructor and updateActions() both fetch the action through this function, so it must give
// the same object each time; a fresh one would leave the shown command without updates. The same
// holds for the other dock commands.
QAction* ViewActions::showTagEditorDockAction()
{
    return Static::constant([] { return dockAction("editTag", UiString(tagEditorId).toString(true)); });
}

QAction* ViewActions::showDisplayFilterDockAction()
{
    return Static::constant([] { return dockAction("folder", UiString(fileBrowserId).toString(true)); });
}

// The title comes from the tag item type, which is why the class has no text id of its own for
// this dock.
QAction* ViewActions::showArtworkDockAction()
{
    return Static::constant([] { return dockAction("image", toUiString(TagItemType::Artwork).toString(true)); });
}

QAction* ViewActions::showFindReplaceDockAction()
{
    return Static::constant([] { return dockAction("find", UiString(searchResultsId).toString(true)); });
}

QAction* ViewActions::showLoggingDockAction()
{
    return Static::constant([] { return dockAction("list", UiString(programLogId).toString(true)); });
}

QAction* ViewActions::changeLanguageAction()
{
    return Static::constant([] { return settingsAction("comment", 0xea109f2f, 0x7ef30b30); });
}

QAction* ViewActions::changeColumnsAction()
{
    return Static::constant([] { return settingsAction("column", 0xddef22b9, 0x46db901e); });
}

QAction* ViewActions::changeColorsAction()
{
    return Static::constant([] { return settingsAction("color", 0xa17f20b3, 0x5130b393); });
}

void ViewActions::onShowTagEditorDock()
{
    toggle(AppMainWindow::instance()->docks()->tagEditorDock());
}

void ViewActions::onShowDisplayFilterDock()
{
    toggle(AppMainWindow::instance()->docks()->displayFilterDock());
}

void ViewActions::onShowArtworkDock()
{
    toggle(AppMainWindow::instance()->docks()->artworkDock());
}

void ViewActions::onShowFindReplaceDock()
{
    toggle(AppMainWindow::instance()->docks()->findReplaceDock());
}

void ViewActions::onShowLoggingDock()
{
    toggle(AppMainWindow::instance()->docks()->logDock());
}

void ViewActions::onChangeLanguage()
{
    SettingsDialog::openFromCommand(UserInterfaceLanguageSettingsPage::id);
}

void ViewActions::onChangeColumns()
{
    SettingsDialog::openFromCommand(UserInterfaceColumnsSettingsPage::id);
}

void ViewActions::onChangeColors()
{
    SettingsDialog::openFromCommand(UserInterfaceColorsSettingsPage::id);
}
