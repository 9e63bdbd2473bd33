/*
 * Builds the application menu as a tree of four groups and ties its commands to slots. The static
 * accessors supply the actions with their icon, text, role and shortcut; the constructor places
 * them in the tree, and updateActions() reaches them again through the same accessors, so both
 * must get the same objects. Most slots show a dialog through IUserPrompt, while the exit command
 * just asks the main window to close.
 */
#include "app/shell/AppMenuActions.h"

#include "app/library/pages/LibraryConfigDialog.h"
#include "app/library/pages/StartupWizard.h"
#include "app/model/IMainWindowServices.h"
#include "app/settings/SettingsDialog.h"
#include "app/shell/AboutDialog.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/CommonActionCode.h"
#include "basalkit/common/Static.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"

#include <QtCore/QCoreApplication>

#include <memory>

// The application name becomes the tree's title here, so it has to be set before the tree is
// constructed.
AppMenuActions::AppMenuActions(QObject* parent)
    : ActionTree(QCoreApplication::applicationName(), parent)
{
    setApplicationMenu(true);
    // Untitled groups divide the commands into configuration, wizard, about and exit; the order of
    // these calls is the order in which they join the tree.
    ActionTree* configure = addGroup(QString(), parent);
    configure->addAction(editLibrariesAction(), this, &AppMenuActions::onEditLibraries);
    configure->addAction(showSettingsAction(), this, &AppMenuActions::onShowSettings);
    ActionTree* wizard = addGroup(QString(), parent);
    wizard->addAction(startupWizardAction(), this, &AppMenuActions::onStartupWizard);
    ActionTree* about = addGroup(QString(), parent);
    about->addAction(aboutAction(), this, &AppMenuActions::onAbout);
    about->addAction(checkForUpdatesAction(), this, &AppMenuActions::onCheckForUpdates);
    ActionTree* exit = addGroup(QString(), parent);
    exit->addAction(exitAction(), this, &AppMenuActions::onExit);
}

AppMenuActions::~AppMenuActions() = default;

void AppMenuActions::updateActions()
{
    // The base class goes first, so that the states set below have the last word on these actions.
    ActionTree::updateActions();
    // Every command of the application menu is always available.
    for (QAction* action : {editLibrariesAction(), startupWizardAction()})
        action->setEnabled(true);
    checkForUpdatesAction()->setEnabled(true);
}

QAction* AppMenuActions::editLibrariesAction()
{
    return Static::constant([] {
        return ActionUtil::createAction(IconProvider::icon("folder"),
                                        UiString(configureDestinationFoldersId).toString(true), QString());
    });
}

QAction* AppMenuActions::showSettingsAction()
{
    return Static::constant([] {
        // The role lets Qt move the entry to the system's own application menu on macOS; the about
        // and exit actions get theirs for the same reason.
        return ActionUtil::createSpecialRoleAction(QAction::PreferencesRole, IconProvider::icon("settings"),
                                                   UiString(settingsId).toString(true), QString(),
                                                   QKeySequence::Preferences);
    });
}

QAction* AppMenuActions::startupWizardAction()
{
    return Static::constant(
        [] { return ActionUtil::createAction(QIcon(), UiString(startupWizardId).toString(true), QString()); });
}

QAction* AppMenuActions::aboutAction()
{
    return Static::constant([] {
        // The text has a placeholder for the application name, filled in when the action is
        // created.
        return ActionUtil::createSpecialRoleAction(
            QAction::AboutRole, IconProvider::icon("info"),
            UiString(aboutId).arg(QCoreApplication::applicationName()).toString(true), QString());
    });
}

QAction* AppMenuActions::checkForUpdatesAction()
{
    return Static::constant(
        [] { return ActionUtil::createAction(QIcon(), UiString(checkForUpdatesId).toString(true), QString()); });
}

QAction* AppMenuActions::exitAction()
{
    return Static::constant([] {
        return ActionUtil::createSpecialRoleAction(QAction::QuitRole, IconProvider::icon("exit"),
                                                   UiString(exitId).toString(true),
                                                   UiString(exitWhatsThisId).toString(true), QKeySequence::Quit);
    });
}

namespace {

// Gives null when no main window services are installed; the dialog then opens without a parent.
QWidget* menuDialogParent()
{
    IMainWindowServices* window = IMainWindowServices::instance();
    return window ? window->dialogParent() : nullptr;
}

} // namespace

void AppMenuActions::onEditLibraries()
{
    // The dialog lives on the stack, so exec() must be finished with it when it returns. The
    // wizard below relies on the same.
    LibraryConfigDialog dialog(menuDialogParent());
    IUserPrompt::instance()->exec(&dialog);
}

void AppMenuActions::onStartupWizard()
{
    StartupWizard wizard(menuDialogParent());
    IUserPrompt::instance()->exec(&wizard);
}

void AppMenuActions::onShowSettings()
{
    SettingsDialog::openFromCommand();
}

void AppMenuActions::onAbout()
{
    // The parent is the main window itself here, not the one the services report.
    std::unique_ptr<AboutDialog> dialog(new AboutDialog(AppMainWindow::instance()));
    IUserPrompt::instance()->exec(dialog.get());
}

void AppMenuActions::onCheckForUpdates()
{
    CommonActionCode::runVersionCheck(true);
}

void AppMenuActions::onExit()
{
    // Closing goes through the window's close event, so the window can still refuse; nothing here
    // ends the program directly. The main window must exist at this point.
    AppMainWindow::instance()->close();
}
