#include "app/shell/AppMainWindow.h"

#include "app/editors/ArtworkEditorCommands.h"
#include "app/shell/CommonActionCode.h"
#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/editors/MultiTagEditorDockWidget.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/TableTagEditorProvider.h"
#include "app/editors/TagEditorDockWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/CountedText.h"
#include "app/model/ModelDataTypeNames.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "app/script/AppModel.h"
#include "app/script/SearchHandler.h"
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "app/shell/common/ActionTree.h"
#include "app/shell/AppMenuActions.h"
#include "app/shell/AudioFileTableView.h"
#include "app/shell/DisplayFilterDockWidget.h"
#include "app/shell/LogDockWidget.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/EditActions.h"
#include "app/shell/FileActions.h"
#include "app/shell/FindReplaceDockWidget.h"
#include "app/shell/ToolsActions.h"
#include "app/shell/ViewActions.h"
#include "app/tools/FindReplaceDialog.h"
#include "basalkit/common/ByteArrayUtil.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "facetkit/ribbon/RibbonBar.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtDockWidget.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>

#include <cmath>
#include <mutex>

namespace {

AppMainWindow* theWindow = nullptr;
std::once_flag windowOnce;

} // namespace

AppMainWindow::AppMainWindow()
    : QMainWindow(nullptr, Qt::WindowFlags())
{
    updateGui();
}

AppMainWindow::~AppMainWindow()
{
    if (IMainWindowServices::instance() == this)
        IMainWindowServices::install(nullptr);
    if (theWindow == this)
        theWindow = nullptr;
    // The model objects go first, the operations before the files they name.
    delete _appModel;
    _appModel = nullptr;
    _queue = nullptr;
}

AppMainWindow* AppMainWindow::instance()
{
    std::call_once(windowOnce, [] { theWindow = new AppMainWindow; });
    if (!theWindow->_initialized)
        theWindow->instanceInitializer();
    return theWindow;
}

bool AppMainWindow::exists()
{
    return theWindow != nullptr;
}

void AppMainWindow::instanceInitializer()
{
    _initialized = true;
    IMainWindowServices::install(this);
    ArtworkEditorCommands::downloadCommand = &CommonActionCode::downloadArtwork;
    createAppModel();
    createAppComponents();
    createAppWidgets();
    initializeWindowStateAndGeometry();
    onSettingsChanged();
    onSelectionUpdated();
    onOperationQueueChanged(nullptr);
}

void AppMainWindow::updateGui()
{
    setWindowTitle(QCoreApplication::applicationName());
    setWindowIcon(QApplication::windowIcon());
}

void AppMainWindow::createAppModel()
{
    _appModel = new AppModel(columnsFromSettings(), this);
    _modelData = _appModel->modelData();
    _tableModel = _appModel->tableModel();
    _proxy = _appModel->proxyModel();
    _model = _proxy;
    _queue = _appModel->operationQueue();
    _searchHandler = _appModel->searchHandler();
    _tracker = _appModel->changeTracker();
    connect(_tableModel, &AudioFileModel::selectionUpdated, this, &AppMainWindow::onSelectionUpdated);
    _currentSelection = AudioFileSelection(_model);
}

void AppMainWindow::createAppComponents()
{
    _programLogger = new BufferedLogger(this);
    // The program log keeps every event of the run, two for each file read by the reader threads.
    _programLogger->setKeepsEventsInOwnThread(true);
    // The model objects highlight the modified cells and the search results themselves.
    connect(_appModel, &AppModel::operationQueueChanged, this, &AppMainWindow::onOperationQueueChanged);
}

void AppMainWindow::createAppWidgets()
{
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    createDockWidgets();
    createTableView();
    createNonModalDialogs();
    createActions();
    createCommandBars();
    createStatusBar();
}

void AppMainWindow::createDockWidgets()
{
    // The editor docks and the search results join here as their parts become part of the program.
    QDockWidget::DockWidgetFeatures const features = QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable;

    auto* tagEditor = new MultiTagEditorDockWidget(_queue, this);
    tagEditor->setObjectName(QStringLiteral("MultiTagEditorDockWidget"));
    tagEditor->setWindowTitle(UiString(0xeb403899).toString(true));
    tagEditor->setIcon(IconProvider::icon("editTag"));
    tagEditor->setFeatures(features);
    tagEditor->setMinimumSize(100, 38);
    addDockWidget(Qt::LeftDockWidgetArea, tagEditor);
    _tagEditorDock = tagEditor;

    auto* browser = new DisplayFilterDockWidget(this);
    browser->setObjectName(QStringLiteral("DisplayFilterDockWidget"));
    browser->setWindowTitle(UiString(0x1bbcbdf3).toString(true));
    browser->setIcon(IconProvider::icon("folder"));
    browser->setFeatures(features);
    browser->setMinimumSize(200, 50);
    addDockWidget(Qt::LeftDockWidgetArea, browser);
    browser->addSource(_modelData);
    browser->updateTree();
    browser->setPath({AudioFileModelData::pathPrefix});
    _displayFilterDock = browser;
    tabifyDockWidget(tagEditor, browser);
    tagEditor->raise();

    auto* artwork = new TagEditorDockWidget(_queue, this);
    artwork->setObjectName(QStringLiteral("TagEditorDockWidget"));
    artwork->setWindowTitle(toUiString(TagItemType::Artwork).toString(true));
    artwork->setIcon(IconProvider::icon("image"));
    artwork->setFeatures(features);
    artwork->setMinimumSize(100, 38);
    artwork->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    addDockWidget(Qt::LeftDockWidgetArea, artwork);
    // Empty while no album cover editor is registered.
    TagEditorWidget::AbstractFactory const* artworkFactory = TagEditorWidget::findFactory(TagItemType::Artwork);
    if (artworkFactory) {
        artwork->setEditor(TagEditorWidget::create(
            TagItemType::Artwork, artworkFactory->supportsDock ? TagEditorType::Dock : TagEditorType::FirstValue,
            artwork));
    }
    _artworkDock = artwork;
    artwork->installEventFilter(this);

    // The search results set their own title, icon, features and name.
    auto* findReplace = new FindReplaceDockWidget(_searchHandler, this);
    addDockWidget(Qt::BottomDockWidgetArea, findReplace);
    _findReplaceDock = findReplace;

    auto* log = new LogDockWidget(_programLogger, this);
    log->setObjectName(QStringLiteral("LogDockWidget"));
    log->setWindowTitle(UiString(0x8c88e8d5).toString(true));
    log->setIcon(IconProvider::icon("list"));
    log->setFeatures(features);
    addDockWidget(Qt::BottomDockWidgetArea, log);
    _logDock = log;
    tabifyDockWidget(findReplace, log);
    findReplace->raise();
    findReplace->installEventFilter(this);
    log->installEventFilter(this);
}

void AppMainWindow::createTableView()
{
    // Cells are edited with the tag editors, in place or in the editor dialogs.
    TableTagEditorProvider::installForTable();
    auto* view = new AudioFileTableView(_queue, _model, this);
    // The cell menu holds the commands that exist; the others join with their parts.
    view->menus()->setCellContextMenuActions(
        {FileActions::autoTaggerAction(), FileActions::moveToLibraryAction(), FileActions::copyToLibraryAction(),
         nullptr, EditActions::cutAction(), EditActions::copyAction(), EditActions::pasteAction(), nullptr,
         EditActions::editAction(), EditActions::swapAction(), EditActions::revertAction(),
         EditActions::deleteAction(), nullptr, ToolsActions::capitalizeAction(), ToolsActions::insertSequenceAction(),
         nullptr, FileActions::showPropertiesAction()});
    view->menus()->setChangeColumnsAction(ViewActions::changeColumnsAction());
    connect(view, &AudioFileTableView::selectionChanged, this, &AppMainWindow::onSelectionUpdated, Qt::QueuedConnection);
    connect(view, &AudioFileTableView::dragAndDrop, this, &AppMainWindow::onDragAndDrop);
    _tableView = view;
    setCentralWidget(view);
}

void AppMainWindow::createNonModalDialogs()
{
    _findReplaceDialog = new FindReplaceDialog(_model, _searchHandler, this);
    _findReplaceDialog->setResultsDock(_findReplaceDock);
    connect(_searchHandler, &SearchHandler::queryChanged, _findReplaceDialog, &FindReplaceDialog::updateGui);
}

void AppMainWindow::createActions()
{
    _actionTree = new ActionTree(this);
    _actionTree->addChildTree(new AppMenuActions(this));
    _actionTree->addChildTree(new FileActions(this));
    _actionTree->addChildTree(new EditActions(this));
    // The album cover editor of the cover dock brings its own commands.
    if (auto* artwork = static_cast<TagEditorDockWidget*>(_artworkDock)) {
        if (auto* editor = qobject_cast<ArtworkTagEditorWidget*>(artwork->editor()); editor && editor->commands()->actionTree())
            _actionTree->addChildTree(editor->commands()->actionTree());
    }
    _actionTree->addChildTree(new ToolsActions(this));
    _actionTree->addChildTree(new ViewActions(this));
}

void AppMainWindow::createCommandBars()
{
    if (Settings::boolValue(useRibbonBarSetting)) {
        createRibbonBar();
    } else {
        createMenuBar();
        createToolBars();
    }
}

void AppMainWindow::createRibbonBar()
{
    _ribbonBar = _actionTree->toRibbonBar(this);
    for (QAction* action : {FileActions::saveAction(), EditActions::undoAction(), EditActions::redoAction(),
                            FileActions::autoTaggerAction(),
                            FileActions::moveToLibraryAction(), FileActions::copyToLibraryAction()})
        _ribbonBar->addQuickAccessAction(action);
    setMenuWidget(_ribbonBar);
    _menuBar = nullptr;
    _toolBars.clear();
}

void AppMainWindow::createMenuBar()
{
    _ribbonBar = nullptr;
    _menuBar = _actionTree->toMenuBar(this);
    setMenuBar(_menuBar);
}

void AppMainWindow::createToolBars()
{
    _toolBars = _actionTree->toToolBars(IconProvider::defaultIconExtent(), this);
    for (QToolBar* bar : _toolBars)
        addToolBar(bar);
}

void AppMainWindow::removeCommandBars()
{
    // setMenuWidget and setMenuBar delete the widget they replace.
    setMenuWidget(nullptr);
    setMenuBar(nullptr);
    _ribbonBar = nullptr;
    _menuBar = nullptr;
    for (QToolBar* bar : _toolBars) {
        removeToolBar(bar);
        delete bar;
    }
    _toolBars.clear();
}

void AppMainWindow::createStatusBar()
{
    setStatusBar(new QStatusBar(this));
}

QSize AppMainWindow::firstStartSize(QSize const& screenSize)
{
    if (screenSize.isEmpty())
        return QSize(1200, 800);
    int const width = int(std::floor(0.75 * screenSize.width() + 0.5));
    int const height = int(std::floor(0.75 * screenSize.height() + 0.5));
    return QSize(qBound(1200, width, 1920), qBound(800, height, 1350));
}

void AppMainWindow::initializeWindowStateAndGeometry()
{
    if (Settings::boolValue(BrindletuneApp::firstStartSetting)) {
        if (_findReplaceDock)
            _findReplaceDock->setVisible(false);
        if (_logDock)
            _logDock->setVisible(false);
        QScreen const* screen = QGuiApplication::primaryScreen();
        QSize size = firstStartSize(screen ? screen->geometry().size() : QSize());
        // Never beyond the screen's work area (the least size is taller than a laptop's screen).
        if (screen)
            size = size.boundedTo(screen->availableGeometry().size());
        resize(size);
        _fitDocksOnShow = true;
        return;
    }
    restoreGeometry(ByteArrayUtil::fromBase64(Settings::stringValue(windowGeometrySetting)));
    restoreState(ByteArrayUtil::fromBase64(Settings::stringValue(windowStateSetting)), 0);
}

void AppMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!_fitDocksOnShow)
        return;
    _fitDocksOnShow = false;
    // Once the layout has placed the docks at the window's size.
    QTimer::singleShot(0, this, &AppMainWindow::fitDocksOnFirstStart);
}

void AppMainWindow::fitDocksOnFirstStart()
{
    QList<QDockWidget*> left;
    for (QDockWidget* dock : {_tagEditorDock, _displayFilterDock, _artworkDock}) {
        if (dock && !dock->isFloating() && dockWidgetArea(dock) == Qt::LeftDockWidgetArea)
            left.append(dock);
    }
    if (left.isEmpty())
        return;
    // A dock's own minimum still holds.
    int const leftWidth = int(width() * 0.3);
    QList<int> widths;
    for (int i = 0; i < left.size(); ++i)
        widths.append(leftWidth);
    resizeDocks(left, widths, Qt::Horizontal);
    if (_tagEditorDock && _artworkDock && left.contains(_artworkDock) && _artworkDock->isVisible()) {
        // The cover dock gets the height its content needs (its least height follows what it
        // shows), the tag editor the rest: its shown page without scrolling where the screen
        // leaves room, and any height beyond.
        int const total = _tagEditorDock->height() + _artworkDock->height();
        int const covers = qMax(_artworkDock->minimumSizeHint().height(), _artworkDock->sizeHint().height());
        int const tagEditor = qMax(0, total - covers);
        resizeDocks({_tagEditorDock, _artworkDock}, {tagEditor, total - tagEditor}, Qt::Vertical);
    }
}

void AppMainWindow::fitOpenedBottomDock(QDockWidget* dock)
{
    if (!dock || dock->isFloating() || dockWidgetArea(dock) != Qt::BottomDockWidgetArea || !centralWidget())
        return;
    // The table and the dock share the height; the dock keeps at most a third of the table's.
    int const shared = centralWidget()->height() + dock->height();
    int const most = shared / 4;
    if (dock->height() > most)
        resizeDocks({dock}, {most}, Qt::Vertical);
}

void AppMainWindow::fitGrownDock(QDockWidget* dock)
{
    if (!dock || dock->isFloating() || !dock->isVisible())
        return;
    // The dock layout keeps the height it gave the dock: a dock whose content came to need more
    // (the cover editor showing a cover where its task list was) would reach below the window.
    // Told the height the dock now needs, the layout takes it from its neighbours.
    int const least = dock->minimumSizeHint().height();
    if (least <= _coverDockLeastHeight) {
        _coverDockLeastHeight = least;
        return;
    }
    _coverDockLeastHeight = least;
    resizeDocks({dock}, {qMax(least, dock->height())}, Qt::Vertical);
}

bool AppMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && watched == _artworkDock) {
        QPointer<QDockWidget> dock = _artworkDock;
        // Once the dock has taken its content's new hints.
        QTimer::singleShot(0, this, [this, dock] { fitGrownDock(dock); });
    }
    if (event->type() == QEvent::ShowToParent && (watched == _logDock || watched == _findReplaceDock)) {
        QPointer<QDockWidget> dock = static_cast<QDockWidget*>(watched);
        // Once the layout has made room for it.
        QTimer::singleShot(0, this, [this, dock] { fitOpenedBottomDock(dock); });
    }
    return QMainWindow::eventFilter(watched, event);
}

QList<ModelDataType> AppMainWindow::columnsFromSettings()
{
    QList<ModelDataType> columns;
    int const count = Settings::count(userInterfaceColumnsSetting);
    for (int i = 0; i < count; ++i)
        columns.append(ModelDataTypeNames::modelDataTypeFromName(Settings::stringValue(userInterfaceColumnsSetting, i)));
    return columns;
}

void AppMainWindow::setBusyCursor(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void AppMainWindow::updateActions()
{
    if (_actionTree)
        _actionTree->updateActions();
}

QAction* AppMainWindow::editSelectionAction()
{
    return EditActions::editSelectionAction();
}

void AppMainWindow::onSettingsChanged()
{
    bool const useRibbon = Settings::boolValue(useRibbonBarSetting);
    if ((_ribbonBar != nullptr) != useRibbon && _actionTree) {
        removeCommandBars();
        createCommandBars();
    }
    if (_model)
        _model->setColumns(columnsFromSettings());
    if (_tableModel)
        _tableModel->readHighlightColors();
}

void AppMainWindow::onSelectionUpdated()
{
    if (!_tableView || !_model)
        return;
    try {
        QItemSelection const selection = ItemSelectionUtil::simplified(_tableView->selectionModel()->selection());
        _currentSelection = _model->audioFileSelection(selection);
        updateActions();
        if (_findReplaceDialog)
            _findReplaceDialog->updateGui();
        statusBar()->showMessage(UiString(CountedText::id(0x0854a4be, _model->itemModel()->rowCount()))
                                     .arg(_currentSelection.filesToTypes().size())
                                     .arg(_model->itemModel()->rowCount())
                                     .toString(true));
        // Both docks load their editors from the files' current tags, also after every update, once
        // per turn of the event loop and only while they are shown.
        if (_tagEditorDock)
            static_cast<MultiTagEditorDockWidget*>(_tagEditorDock)->setSelection(_currentSelection);
        if (_artworkDock)
            static_cast<TagEditorDockWidget*>(_artworkDock)->setSelection(_currentSelection);
    } catch (Exception const&) {
        // Logged where it was raised; the window keeps its last selection.
    }
}

void AppMainWindow::onDragAndDrop(QStringList const& paths)
{
    try {
        AudioFileHandler::addAudioFilesFromPaths(paths);
    } catch (Exception const&) {
    }
}

void AppMainWindow::onOperationQueueChanged(Operation* operation)
{
    // The docks read the files whose tags the operation replaced again (before a file the
    // operation no longer holds is deleted).
    if (_tagEditorDock)
        static_cast<MultiTagEditorDockWidget*>(_tagEditorDock)->noteOperation(operation);
    if (_artworkDock)
        static_cast<TagEditorDockWidget*>(_artworkDock)->noteOperation(operation);
    updateActions();
    // Then the model objects delete the files no operation holds any more.
}

void AppMainWindow::onSearchQueryChanged()
{
    // Only a list of matches is highlighted; a search that steps from cell to cell selects instead.
    if (_appModel)
        _appModel->onSearchQueryChanged();
}

void AppMainWindow::onModifiedSelectionChanged()
{
    if (_appModel)
        _appModel->onModifiedSelectionChanged();
}

QList<AudioFile const*> AppMainWindow::unsavedAudioFiles() const
{
    QList<AudioFile const*> files;
    if (!_tracker || !_modelData)
        return files;
    QSet<AudioFile const*> const& inModel = _modelData->audioFiles();
    for (AudioFile const* file : _tracker->modifiedSelection().audioFiles()) {
        if (inModel.contains(file))
            files.append(file);
    }
    return files;
}

void AppMainWindow::closeEvent(QCloseEvent* event)
{
    // An edit still open in a dock or a cell counts before the files are looked at.
    FileActions::finishPendingEdits();
    QList<AudioFile const*> const unsaved = unsavedAudioFiles();
    if (!unsaved.isEmpty()) {
        QMessageBox::StandardButton const answer = IUserPrompt::instance()->question(
            this, windowTitle(), UiString(CountedText::id(0x5450b26c, unsaved.size())).arg(unsaved.size()).toString(true),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        if (answer == QMessageBox::Save) {
            bool saved = false;
            try {
                saved = FileActions::saveFiles(unsaved, false);
            } catch (Exception const&) {
                saved = false;
            }
            if (!saved) {
                event->ignore();
                return;
            }
        } else if (answer != QMessageBox::Discard) {
            event->ignore();
            return;
        }
    }
    Settings::setValue(windowGeometrySetting, ByteArrayUtil::toBase64(saveGeometry()));
    Settings::setValue(windowStateSetting, ByteArrayUtil::toBase64(saveState(0)));
    try {
        Settings::save_E(BrindletuneApp::configFile());
    } catch (Exception const&) {
        Logger::logError(0x10c2c506);
    }
    QMainWindow::closeEvent(event);
}
