#pragma once

#include "app/model/ModelDataType.h"
#include "app/shell/AppMainWindowState.h"
#include "app/shell/common/AppMainWindowSettings.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QMainWindow>

#include <memory>

class AppMainWindowCommandBars;
class AppMainWindowDocks;
class AppMainWindowServices;
class AppModel;
class BufferedLogger;
class FindReplaceDialog;
class Operation;

// The one main window of the process. It assembles and owns the data model objects of the run
// (one AppModel: file store, table model, proxy, operation queue, change tracker, search handler),
// the program log, the docks (docks()), the file table, the find and replace dialog and the
// command bars built from one tree of commands (commandBars()), and keeps them in step. What it
// offers the rest of the program are its services (services()).
class AppMainWindow : public QMainWindow, public AppMainWindowSettings, public AppMainWindowState
{
    Q_OBJECT

public:
    // The window, built on the first call (the calls made while it is built get the partly built
    // window). Never null.
    static AppMainWindow* instance();
    // Whether the window has been built (without building it).
    static bool exists();

    ~AppMainWindow() override;

    // The columns the settings name, in order; a name that matches no data type gives an invalid one.
    static QList<ModelDataType> columnsFromSettings();

    AppModel* appModel() const { return _appModel; }
    AppMainWindowServices* services() const { return _services.get(); }
    AppMainWindowDocks* docks() const { return _docks; }
    AppMainWindowCommandBars* commandBars() const { return _commandBars.get(); }
    BufferedLogger* programLogger() const { return _programLogger; }
    // The one find and replace dialog, built with the window and kept (hidden) for the run.
    FindReplaceDialog* findReplaceDialog() const { return _findReplaceDialog; }

    // Title and icon.
    void updateGui();
    // The ribbon bar, or the menu bar and the tool bars, as the settings say.
    void createCommandBars();
    // Applies the command bar kind, the columns and the highlight colours of the settings.
    void onSettingsChanged();

public slots:
    void onSelectionUpdated();
    void onDragAndDrop(QStringList const& paths);
    void onOperationQueueChanged(Operation* operation = nullptr);
    void onSearchQueryChanged();
    void onModifiedSelectionChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppMainWindow();

    void instanceInitializer();
    void createAppModel();
    void createAppComponents();
    void createAppWidgets();
    void createDockWidgets();
    void createTableView();
    void createNonModalDialogs();
    void createActions();
    void createRibbonBar();
    void createMenuBar();
    void createToolBars();
    void createStatusBar();
    void initializeWindowStateAndGeometry();

    std::unique_ptr<AppMainWindowServices> _services;
    std::unique_ptr<AppMainWindowCommandBars> _commandBars;
    AppMainWindowDocks* _docks = nullptr;
    AppModel* _appModel = nullptr;
    BufferedLogger* _programLogger = nullptr;
    FindReplaceDialog* _findReplaceDialog = nullptr;
    bool _initialized = false;

    static constexpr unsigned int filesSelectedId = 0x0854a4be;
    static constexpr unsigned int unsavedFilesQuestionId = 0x5450b26c;
    static constexpr unsigned int settingsSaveFailedId = 0x10c2c506;
};
