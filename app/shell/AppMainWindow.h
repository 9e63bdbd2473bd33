#pragma once

#include "app/model/AudioFileSelection.h"
#include "app/shell/common/AppSettings.h"
#include "app/shell/common/DesktopMainWindowServices.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtWidgets/QMainWindow>

class ActionTree;
class AppModel;
class AudioFileModel;
class AudioFileModelData;
class AudioFileProxyModel;
class BufferedLogger;
class FindReplaceDialog;
class IAudioFileModel;
class ModifiedSelectionTracker;
class Operation;
class OperationQueue;
class QDockWidget;
class QMenuBar;
class QTableView;
class QToolBar;
class RibbonBar;
class SearchHandler;

// The one main window of the process. It owns the data model objects of the run (one AppModel:
// file store, table model, proxy, operation queue, change tracker, search handler) and the program
// log, the docks, the file table and the command bars built from one tree of commands, and keeps
// them in step.
class AppMainWindow : public QMainWindow, public DesktopMainWindowServices, public AppMainWindowSettings
{
    Q_OBJECT

public:
    inline static QString const windowGeometrySetting = QStringLiteral("appMainWindow/windowGeometry");
    inline static QString const windowStateSetting = QStringLiteral("appMainWindow/windowState");

    // The window, built on the first call (the calls made while it is built get the partly built
    // window). Never null.
    static AppMainWindow* instance();
    // Whether the window has been built (without building it).
    static bool exists();

    ~AppMainWindow() override;

    // The size of the window on the first start for the primary screen's size (an empty size when
    // there is no screen).
    static QSize firstStartSize(QSize const& screenSize);

    // The columns the settings name, in order; a name that matches no data type gives an invalid one.
    static QList<ModelDataType> columnsFromSettings();

    IAudioFileModel* model() const { return _model; }
    AppModel* appModel() const { return _appModel; }
    AudioFileProxyModel* proxyModel() const { return _proxy; }
    BufferedLogger* programLogger() const { return _programLogger; }
    ActionTree* actionTree() const { return _actionTree; }
    RibbonBar* ribbonBar() const { return _ribbonBar; }
    QMenuBar* classicMenuBar() const { return _menuBar; }
    QList<QToolBar*> const& toolBars() const { return _toolBars; }
    QDockWidget* displayFilterDock() const { return _displayFilterDock; }
    QDockWidget* logDock() const { return _logDock; }
    // The docks of the editors and of the search results; null until those parts exist.
    QDockWidget* tagEditorDock() const { return _tagEditorDock; }
    QDockWidget* artworkDock() const { return _artworkDock; }
    QDockWidget* findReplaceDock() const { return _findReplaceDock; }
    // The one find and replace dialog, built with the window and kept (hidden) for the run.
    FindReplaceDialog* findReplaceDialog() const { return _findReplaceDialog; }

    // Title and icon.
    void updateGui();
    void createCommandBars();

    // DesktopMainWindowServices
    QWidget* dialogParent() override { return this; }
    QString dialogTitle() const override { return windowTitle(); }
    void setBusyCursor(bool busy) override;
    AudioFileModelData* modelData() override { return _modelData; }
    AudioFileModel* tableModel() override { return _tableModel; }
    IAudioFileModel* fileModel() override { return _model; }
    AudioFileSelection currentSelection() const override { return _currentSelection; }
    OperationQueue* operationQueue() override { return _queue; }
    ModifiedSelectionTracker* changeTracker() override { return _tracker; }
    SearchHandler* searchHandler() override { return _searchHandler; }
    QTableView* tableView() override { return _tableView; }
    void updateActions() override;
    // "Edit currently selected tags" (F2).
    QAction* editSelectionAction() override;
    void onSettingsChanged() override;

    // The files with unsaved changes that are still in the model.
    QList<AudioFile const*> unsavedAudioFiles() const;

public slots:
    void onSelectionUpdated();
    void onDragAndDrop(QStringList const& paths);
    void onOperationQueueChanged(Operation* operation = nullptr);
    void onSearchQueryChanged();
    void onModifiedSelectionChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    void removeCommandBars();
    void createStatusBar();
    void initializeWindowStateAndGeometry();
    // The first start's dock sizes, once the window is laid out at its size: the left docks take
    // at most 30 % of the width, the cover dock the height its content needs.
    void fitDocksOnFirstStart();
    // A bottom dock that opens takes at most a third of the table's height.
    void fitOpenedBottomDock(QDockWidget* dock);
    // A docked cover dock whose content's least height grew gets that height.
    void fitGrownDock(QDockWidget* dock);

    IAudioFileModel* _model = nullptr;
    AudioFileSelection _currentSelection;
    BufferedLogger* _programLogger = nullptr;
    OperationQueue* _queue = nullptr;
    SearchHandler* _searchHandler = nullptr;
    ModifiedSelectionTracker* _tracker = nullptr;
    ActionTree* _actionTree = nullptr;
    RibbonBar* _ribbonBar = nullptr;
    QMenuBar* _menuBar = nullptr;
    QList<QToolBar*> _toolBars;
    QDockWidget* _tagEditorDock = nullptr;
    QDockWidget* _displayFilterDock = nullptr;
    QDockWidget* _artworkDock = nullptr;
    QDockWidget* _findReplaceDock = nullptr;
    QDockWidget* _logDock = nullptr;
    QTableView* _tableView = nullptr;
    FindReplaceDialog* _findReplaceDialog = nullptr;

    AppModel* _appModel = nullptr;
    AudioFileModelData* _modelData = nullptr;
    AudioFileModel* _tableModel = nullptr;
    AudioFileProxyModel* _proxy = nullptr;
    bool _initialized = false;
    bool _fitDocksOnShow = false;
    // The cover dock's least height when last seen.
    int _coverDockLeastHeight = 0;
};
