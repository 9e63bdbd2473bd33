/*
 * Declares the application menu's command tree: static accessors that hand out the actions, and
 * the slots that the constructor connects them to.
 */
#pragma once

#include "app/shell/common/ActionTree.h"

class QAction;

// The command tree of the application menu (the ribbon's application button, or the first menu).
class AppMenuActions : public ActionTree
{
    Q_OBJECT

public:
    explicit AppMenuActions(QObject* parent);
    ~AppMenuActions() override;

    void updateActions() override;

    // Static, so an action can be reached without holding the tree. A new command needs an
    // accessor, a slot and a line in the constructor.
    static QAction* editLibrariesAction();
    static QAction* showSettingsAction();
    static QAction* startupWizardAction();
    static QAction* aboutAction();
    static QAction* checkForUpdatesAction();
    static QAction* exitAction();

public slots:
    void onEditLibraries();
    void onShowSettings();
    void onStartupWizard();
    void onAbout();
    void onCheckForUpdates();
    void onExit();

private:
    // Ids that UiString turns into the actions' texts when the accessors create them.
    static constexpr unsigned int configureDestinationFoldersId = 0x590caae0;
    static constexpr unsigned int settingsId = 0x70a00605;
    static constexpr unsigned int startupWizardId = 0xf250016d;
    static constexpr unsigned int aboutId = 0x75545ab8;
    static constexpr unsigned int checkForUpdatesId = 0x12453b44;
    static constexpr unsigned int exitId = 0x11000a31;
    static constexpr unsigned int exitWhatsThisId = 0x598c39b4;
};
