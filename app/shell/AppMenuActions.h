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
};
