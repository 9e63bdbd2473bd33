/*
 * Builds the main window in two stages and then keeps its parts in step. The constructor makes
 * only the services and the command bar holder; instanceInitializer() adds the model, the log and
 * the widgets, each stage using what the one before it made. After that, changes arrive through
 * slots: a new selection goes from the table through the services to the commands, the find
 * dialog, the status bar and the docks, and a change in the operation queue goes to the docks and
 * then the commands. closeEvent() settles unsaved files before it stores the window's layout for
 * the next start.
 */
#include "app/shell/AppMainWindow.h"

#include "app/editors/ArtworkEditorCommands.h"
#include "app/shell/CommonActionCode.h"
#include "app/editors/TableTagEditorProvider.h"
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
#include "app/shell/AppMainWindowCommandBars.h"
#include "app/shell/AppMainWindowDocks.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/shell/AudioFileTableView.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/EditActions.h"
#include "app/shell/FileActions.h"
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

#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableView>

#include <mutex>

namespace {

// Set by instance() and cleared again by the destructor, so exists() can answer without building a
// window.
AppMainWindow* theWindow = nullptr;
std::once_flag windowOnce;

} // namespace

// Runs inside call_once, so nothing here may call instance(): a nested call on the same flag would
// not return. Whatever may need the window while it is built belongs in instanceInitializer().
AppMainWindow::AppMainWindow()
    : QMainWindow(nullptr, Qt::WindowFlags())
    , _services(std::make_unique<AppMainWindowServices>(this))
    , _commandBars(std::make_unique<AppMainWindowCommandBars>(this))
{
    updateGui();
}

AppMainWindow::~AppMainWindow()
{
    // Withdrawn only while these are still the installed services, so that another object
    // installed in the meantime stays. It must happen here because _services is destroyed right
    // after this body.
    if (IMainWindowServices::instance() == _services.get())
        IMainWindowServices::install(nullptr);
    if (theWindow == this)
        theWindow = nullptr;
    // The model objects go first, the operations before the files they name.
    delete _appModel;
    // The slots and the getters of the services test this pointer before they use the model.
    _appModel = nullptr;
}

AppMainWindow* AppMainWindow::instance()
{
    std::call_once(windowOnce, [] { theWindow = new AppMainWindow; });
    // The second stage runs after call_once has returned, which is why code called during it can
    // use instance() itself.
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
    // Set before any work: a call of instance() made by one of the steps below then gets the
    // partly built window instead of starting the whole initialization again.
    _initialized = true;
    // Installed ahead of the model and the widgets, so code that runs while those are built
    // already finds the services. Until createAppModel() has stored the model, their model getters
    // return null.
    IMainWindowServices::install(_services.get());
    ArtworkEditorCommands::downloadCommand = &ToolsActions::downloadArtwork;
    // The order matters from here on: the components connect to the model, the log dock needs the
    // program log, and the saved layout can only be restored onto docks and tool bars that exist.
    createAppModel();
    createAppComponents();
    createAppWidgets();
    initializeWindowStateAndGeometry();
    // These three calls bring the new window to the state its slots would give it. The command
    // bars were just made from the same setting, so normally only the columns and colours are
    // applied here.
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
    // A signal that comes before the table view exists does no harm, since the slot returns early
    // without a view.
    connect(_appModel->tableModel(), &AudioFileModel::selectionUpdated, this, &AppMainWindow::onSelectionUpdated);
    // Starts with a selection of no files over the new model, so that the services have one before
    // the table reports its first.
    _services->setCurrentSelection(AudioFileSelection(_appModel->model()));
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
    // The side areas get all four corners: docks on the left and right run the full height, and a
    // bottom dock spans only the width between them.
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    // The docks come first because the find dialog takes its results dock from them and the
    // command tree takes the cover editor's commands. The command bars need the finished tree.
    createDockWidgets();
    createTableView();
    createNonModalDialogs();
    createActions();
    createCommandBars();
    createStatusBar();
}

void AppMainWindow::createDockWidgets()
{
    _docks = new AppMainWindowDocks(this);
    _docks->create(_appModel->operationQueue(), _appModel->modelData(), _appModel->searchHandler(), _programLogger);
}

void AppMainWindow::createTableView()
{
    // Cells are edited with the tag editors, in place or in the editor dialogs.
    TableTagEditorProvider::installForTable();
    auto* view = new AudioFileTableView(_appModel->operationQueue(), _appModel->model(), this);
    // The cell menu holds the commands that exist; the others join with their parts.
    view->menus()->setCellContextMenuActions(
        {FileActions::autoTaggerAction(), FileActions::moveToLibraryAction(), FileActions::copyToLibraryAction(),
         nullptr, EditActions::cutAction(), EditActions::copyAction(), EditActions::pasteAction(), nullptr,
         EditActions::editAction(), EditActions::swapAction(), EditActions::revertAction(),
         EditActions::deleteAction(), nullptr, ToolsActions::capitalizeAction(), ToolsActions::insertSequenceAction(),
         nullptr, FileActions::showPropertiesAction()});
    view->menus()->setChangeColumnsAction(ViewActions::changeColumnsAction());
    // Queued, so the slot runs from the event loop after the view has finished changing its
    // selection. The slot reads the selection as it is then, not as it was when the signal was
    // sent.
    connect(view, &AudioFileTableView::selectionChanged, this, &AppMainWindow::onSelectionUpdated, Qt::QueuedConnection);
    connect(view, &AudioFileTableView::dragAndDrop, this, &AppMainWindow::onDragAndDrop);
    // From here on onSelectionUpdated() does its work; before this it finds no view and returns.
    _services->setTableView(view);
    setCentralWidget(view);
}

void AppMainWindow::createNonModalDialogs()
{
    SearchHandler* searchHandler = _appModel->searchHandler();
    _findReplaceDialog = new FindReplaceDialog(_appModel->model(), searchHandler, this);
    _findReplaceDialog->setResultsDock(_docks->findReplaceDock());
    connect(searchHandler, &SearchHandler::queryChanged, _findReplaceDialog, &FindReplaceDialog::updateGui);
}

void AppMainWindow::createActions()
{
    // The trees are added in the order Menu, File, Edit, cover editor if there is one, Tools,
    // View. The root must be stored before createCommandBars() runs, which uses it without a null
    // check.
    auto* tree = new ActionTree(this);
    tree->addChildTree(new AppMenuActions(this));
    tree->addChildTree(new FileActions(this));
    tree->addChildTree(new EditActions(this));
    // The album cover editor of the cover dock brings its own commands.
    if (ActionTree* artworkCommands = _docks->artworkEditorCommands())
        tree->addChildTree(artworkCommands);
    tree->addChildTree(new ToolsActions(this));
    tree->addChildTree(new ViewActions(this));
    _commandBars->setActionTree(tree);
}

void AppMainWindow::createCommandBars()
{
    // Expects that no bars are shown: at the start there are none, and onSettingsChanged() calls
    // removeAll() first.
    if (Settings::boolValue(useRibbonBarSetting)) {
        createRibbonBar();
    } else {
        createMenuBar();
        createToolBars();
    }
}

void AppMainWindow::createRibbonBar()
{
    RibbonBar* bar = _commandBars->actionTree()->toRibbonBar(this);
    for (QAction* action : {FileActions::saveAction(), EditActions::undoAction(), EditActions::redoAction(),
                            FileActions::autoTaggerAction(),
                            FileActions::moveToLibraryAction(), FileActions::copyToLibraryAction()})
        bar->addQuickAccessAction(action);
    _commandBars->installRibbonBar(bar);
}

void AppMainWindow::createMenuBar()
{
    _commandBars->installMenuBar(_commandBars->actionTree()->toMenuBar(this));
}

void AppMainWindow::createToolBars()
{
    _commandBars->installToolBars(_commandBars->actionTree()->toToolBars(IconProvider::defaultIconExtent(), this));
}

void AppMainWindow::createStatusBar()
{
    setStatusBar(new QStatusBar(this));
}

void AppMainWindow::initializeWindowStateAndGeometry()
{
    // Shared by the real first start and by a start whose saved geometry can't be restored.
    // Without a primary screen the size is worked out from an invalid QSize and isn't limited.
    auto const firstStartGeometry = [this] {
        QScreen const* screen = QGuiApplication::primaryScreen();
        QSize size = firstStartSize(screen ? screen->geometry().size() : QSize());
        // Never beyond the screen's work area (the least size is taller than a laptop's screen).
        if (screen)
            size = size.boundedTo(screen->availableGeometry().size());
        // boundedTo() takes the smaller value of each dimension on its own: a size of 1400 x 1000
        // on a work area of 1366 x 728 becomes 1366 x 728.
        resize(size);
    };
    // On a first start the stored geometry and state aren't read at all.
    if (Settings::boolValue(BrindletuneApp::firstStartSetting)) {
        _docks->arrangeForFirstStart();
        firstStartGeometry();
        return;
    }
    // A window that was never closed saved nothing (the program ended otherwise): it starts as
    // at the first start, not with the docks at Qt's own sizes.
    if (!restoreGeometry(ByteArrayUtil::fromBase64(Settings::stringValue(windowGeometrySetting))))
        firstStartGeometry();
    // Qt finds docks and tool bars by their object names, so renaming one loses its saved place.
    // The version 0 must equal the one closeEvent() passes to saveState(); with another number
    // restoreState() returns false and the first start's arrangement is used.
    if (!restoreState(ByteArrayUtil::fromBase64(Settings::stringValue(windowStateSetting)), 0))
        _docks->arrangeForFirstStart();
}

QList<ModelDataType> AppMainWindow::columnsFromSettings()
{
    QList<ModelDataType> columns;
    // A count of 3 reads the indexes 0 to 2; a count of 0 gives an empty list.
    int const count = Settings::count(userInterfaceColumnsSetting);
    for (int i = 0; i < count; ++i)
        columns.append(ModelDataTypeNames::modelDataTypeFromName(Settings::stringValue(userInterfaceColumnsSetting, i)));
    return columns;
}

void AppMainWindow::onSettingsChanged()
{
    bool const useRibbon = Settings::boolValue(useRibbonBarSetting);
    // Rebuilds only when the kind of bar changes: with a ribbon shown and the setting off, true !=
    // false holds and the bars are replaced. Without a command tree there is nothing to build bars
    // from, so the step is skipped.
    if ((_commandBars->ribbonBar() != nullptr) != useRibbon && _commandBars->actionTree()) {
        _commandBars->removeAll();
        createCommandBars();
    }
    if (!_appModel)
        return;
    _appModel->model()->setColumns(columnsFromSettings());
    _appModel->tableModel()->readHighlightColors();
}

void AppMainWindow::onSelectionUpdated()
{
    // Both can be missing while the window is being built, when signals may already arrive.
    QTableView const* view = _services->tableView();
    if (!view || !_appModel)
        return;
    try {
        IAudioFileModel* model = _appModel->model();
        QItemSelection const selection = ItemSelectionUtil::simplified(view->selectionModel()->selection());
        AudioFileSelection const current = model->audioFileSelection(selection);
        // Stored before the commands and the dialog are updated, so that whatever asks the
        // services during those updates gets the new selection.
        _services->setCurrentSelection(current);
        _services->updateActions();
        if (_findReplaceDialog)
            _findReplaceDialog->updateGui();
        // The row count picks the text, not the number of selected files: with 1 of 120 files
        // selected, the id is chosen for 120 and the arguments are 1 and 120.
        statusBar()->showMessage(UiString(CountedText::id(filesSelectedId, model->itemModel()->rowCount()))
                                     .arg(current.filesToTypes().size())
                                     .arg(model->itemModel()->rowCount())
                                     .toString(true));
        _docks->setSelection(current);
    } catch (Exception const&) {
        // Logged where it was raised; the window keeps its last selection.
    }
}

void AppMainWindow::onDragAndDrop(QStringList const& paths)
{
    // The exception is stopped here because Qt doesn't support exceptions that leave a slot.
    try {
        AudioFileHandler::addAudioFilesFromPaths(paths);
    } catch (Exception const&) {
    }
}

// The operation may be null, as in the call that ends the initialization; the commands are updated
// either way.
void AppMainWindow::onOperationQueueChanged(Operation* operation)
{
    // The docks read the files whose tags the operation replaced again (before a file the
    // operation no longer holds is deleted).
    if (_docks)
        _docks->noteOperation(operation);
    _services->updateActions();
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

void AppMainWindow::closeEvent(QCloseEvent* event)
{
    // An edit still open in a dock or a cell counts before the files are looked at.
    FileActions::finishPendingEdits();
    // Saving and closing depend on this one list: the question counts it, and the same files are
    // passed on to be saved.
    QList<AudioFile const*> const unsaved = _appModel->unsavedAudioFiles();
    if (!unsaved.isEmpty()) {
        QMessageBox::StandardButton const answer = IUserPrompt::instance()->question(
            this, windowTitle(), UiString(CountedText::id(unsavedFilesQuestionId, unsaved.size())).arg(unsaved.size()).toString(true),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        if (answer == QMessageBox::Save) {
            bool saved = false;
            try {
                // A false result and an exception are treated alike: the close is refused and the
                // window stays open with its files.
                saved = FileActions::saveFiles(unsaved, false);
            } catch (Exception const&) {
                saved = false;
            }
            if (!saved) {
                event->ignore();
                return;
            }
        } else if (answer != QMessageBox::Discard) {
            // Cancel lands here, as does any other answer that is neither Save nor Discard.
            // Discard goes on to close without saving.
            event->ignore();
            return;
        }
    }
    // Reached only once the close is certain, so a refused close leaves the stored layout as it
    // was. The bytes are kept as Base64 because the settings hold text.
    Settings::setValue(windowGeometrySetting, ByteArrayUtil::toBase64(saveGeometry()));
    Settings::setValue(windowStateSetting, ByteArrayUtil::toBase64(saveState(0)));
    BrindletuneApp::saveConfigFile(settingsSaveFailedId);
    QMainWindow::closeEvent(event);
}
