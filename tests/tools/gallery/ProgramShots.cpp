// The program mode of the gallery: the real main window, started as the program starts, over a
// folder of real files made by tests/tools/make-audio-folder and added through the file command.
// The shots drive it through its own commands and photograph the window, its docks and the tool
// and settings dialogs those commands open.

#include "tests/tools/gallery/Gallery.h"

#include "app/editors/TagEditorWidgetEventFilter.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/UpdateSet.h"
#include "app/settings/SettingsDialog.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/shell/AppMainWindowDocks.h"
#include "app/script/AppModel.h"
#include "app/shell/AppMenuActions.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/EditActions.h"
#include "app/shell/FileActions.h"
#include "app/shell/ToolsActions.h"
#include "app/shell/ViewActions.h"
#include "quillkit/model/TagItemType.h"
#include "app/tools/FindReplaceDialog.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "facetkit/widgets/ExtTreeWidget.h"
#include "tests/support/AppTestUtil.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QMutexLocker>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <cstdio>

namespace {

struct Stage
{
    QTemporaryDir home;
    QTemporaryDir folders;
    QString folder;
    int fileCount = 0;
};

Stage& stage()
{
    static Stage instance;
    return instance;
}

AppMainWindow* window()
{
    return AppMainWindow::instance();
}

// Lets the event loop run until the condition holds or the time is up.
bool waitFor(std::function<bool()> const& condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Triggers the command from a running event loop, as a click does: its dialogs may start worker
// threads and delete objects later, which needs a loop.
void runCommand(QAction* action)
{
    AppTestUtil::fromEventLoop([action] {
        if (action->isEnabled())
            action->trigger();
        else
            std::fprintf(stderr, "the command \"%s\" is disabled\n", qPrintable(action->text()));
    });
}

// The program's audio files of the folder (the script's manifest left out).
int audioFileCount(QString const& folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (!it.next().endsWith(QLatin1String(".json")))
            ++count;
    }
    return count;
}

// Makes the first count rows of the table the selection (whole rows, or the cells of one column),
// the first one current, and waits until the window has taken it over (the editor docks follow it).
void selectRows(int count, int column = -1)
{
    QTableView* view = window()->services()->tableView();
    QAbstractItemModel* model = view->model();
    count = qMin(count, model->rowCount());
    int const first = column < 0 ? 0 : column;
    int const last = column < 0 ? model->columnCount() - 1 : column;
    view->setFocus(Qt::OtherFocusReason);
    QItemSelection selection(model->index(0, first), model->index(count - 1, last));
    view->selectionModel()->setCurrentIndex(model->index(0, first), QItemSelectionModel::NoUpdate);
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    waitFor([count] { return window()->services()->currentSelection().filesToTypes().size() == count; }, 5000);
    // The commands' enabled states follow the selection through the event loop too.
    waitFor([] { return false; }, 100);
}

// The column of the table that shows the tag field, or -1.
int tagColumn(TagItemType type)
{
    return window()->appModel()->model()->columns().indexOf(ModelDataType::tagItem(int(type)));
}

// Photographs each dialog the command runs through the prompt and closes it unchanged.
void shootDialogs(GalleryCamera& camera, QAction* action, QString const& suffix = QString())
{
    camera.execHandler = [&camera, &suffix](QDialog* dialog) {
        camera.shoot(dialog, suffix);
        return int(QDialog::Rejected);
    };
    runCommand(action);
    camera.execHandler = nullptr;
}

// Adds the folder through "add folder incl. subfolders", once: every shot starts with it, so
// that any of them can be taken alone.
void loadFolder(GalleryCamera& camera)
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    camera.folderAnswer = stage().folder;
    runCommand(FileActions::addSubfolderAction());
    camera.folderAnswer.clear();
    if (!waitFor([] { return window()->services()->modelData()->audioFiles().size() >= stage().fileCount; }, 30000))
        std::fprintf(stderr, "%d of %d files loaded\n", int(window()->services()->modelData()->audioFiles().size()),
                     stage().fileCount);
}

} // namespace

bool startProgram(QString const& language)
{
    Stage& s = stage();
    if (!s.home.isValid() || !s.folders.isValid())
        return false;
    // As the program starts (BrindletuneApp::run), without its log file, event loop and wizard.
    qputenv("HOME", s.home.path().toLocal8Bit());
    qApp->setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(BrindletuneApp::appName);
    QApplication::setApplicationVersion(BrindletuneApp::appVersion);
    QApplication::setOrganizationDomain(BrindletuneApp::appWebsite);
    QApplication::setWindowIcon(IconProvider::icon("appIcon"));
    try {
        {
            QMutexLocker lock(&Settings::_mutex);
            Settings::_cache.clear();
            Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
            Settings::settings() =
                XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        }
        Settings::setValue(BrindletuneApp::guiLocaleSetting, language);
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        QLocale const locale = BrindletuneApp::guiLocale();
        QLocale::setDefault(locale);
        UiString::createTranslations_E(locale, english);
        ModelDataProvider::setUiLocale(locale);
        // The built-in update set is named in the language of the run.
        UpdateSet::reloadUpdateSetMap();
        if (locale.language() != QLocale::English) {
            auto* translator = new QTranslator(qApp);
            if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/translations")))
                QApplication::installTranslator(translator);
        }
    } catch (Exception const& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return false;
    }
    BrindletuneApp::setGlobalGuiStyles();
    TagEditorWidgetEventFilter::instance()->install();

    AppMainWindow* main = window();
    main->showMaximized();
    // Xvfb has no window manager to maximise the window: it is given the screen's work area.
    main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    QApplication::setActiveWindow(main);

    // The newcomer's folder of real files, with covers in the album tracks.
    // At least 24 files, so that twenty of them can be selected: copies of the album tracks when
    // the script makes fewer.
    s.folder = s.folders.filePath(QStringLiteral("Music"));
    if (!AppTestUtil::makeAudioFolder(s.folder, {QStringLiteral("--cover")}))
        return false;
    s.fileCount = audioFileCount(s.folder);
    if (s.fileCount < 24) {
        s.folder = s.folders.filePath(QStringLiteral("Music and copies"));
        if (!AppTestUtil::makeAudioFolder(
                s.folder, {QStringLiteral("--cover"), QStringLiteral("--copies"), QString::number(24 - s.fileCount)}))
            return false;
        s.fileCount = audioFileCount(s.folder);
    }
    return true;
}

// The window after "add folder incl. subfolders" of the folder, in the ribbon style.
PROGRAM_SHOT(mainWindow)
{
    loadFolder(camera);
    window()->services()->tableView()->clearSelection();
    camera.shoot(window());
}

// The program log opened from the view commands: it takes a third of the table's height.
PROGRAM_SHOT(logDock)
{
    loadFolder(camera);
    window()->services()->tableView()->clearSelection();
    runCommand(ViewActions::showLoggingDockAction());
    waitFor([] { return false; }, 200);
    camera.shoot(window());
    runCommand(ViewActions::showLoggingDockAction());
}

// The editor docks with one file, then with twenty of several formats (values and covers differ).
PROGRAM_SHOT(editorDock)
{
    loadFolder(camera);
    selectRows(1);
    camera.shoot(window(), QStringLiteral("one"));
    selectRows(20);
    camera.shoot(window(), QStringLiteral("twenty"));
}

// The table scrolled to its cover column, the first six rows selected: the small covers, plain
// and in the selection's colours.
PROGRAM_SHOT(coverColumn)
{
    loadFolder(camera);
    QTableView* view = window()->services()->tableView();
    QAbstractItemModel* model = view->model();
    int cover = -1;
    for (int column = 0; column < model->columnCount() && cover < 0; ++column) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, column).data(Qt::DisplayRole).userType() == QMetaType::QImage) {
                cover = column;
                break;
            }
        }
    }
    selectRows(6);
    if (cover >= 0)
        view->scrollTo(model->index(0, cover), QAbstractItemView::PositionAtCenter);
    waitFor([] { return false; }, 100);
    camera.shoot(window());
}

// A file with two large covers in the cover dock of the first start's layout: the tool bar, the
// picture, its caption and the navigation, none over another.
PROGRAM_SHOT(coverDockTwoCovers)
{
    loadFolder(camera);
    selectRows(1);
    AudioFileSelection const selection = window()->services()->currentSelection();
    auto* operation = new ModelUpdateOperation(selection);
    for (AudioFile const* file : selection.audioFiles()) {
        AudioTag* tag = operation->newAudioTag(file);
        tag->appendTagItem(new ArtworkTagItem(coverImage(QSize(600, 600), QColor(0x1f, 0x4e, 0x79), QColor(0x8a, 0xb6, 0xd6),
                                                         QStringLiteral("Harbour")),
                                              ArtworkTagType::FrontCover, QStringLiteral("Front"), tag->newItemParent()));
        tag->appendTagItem(new ArtworkTagItem(coverImage(QSize(500, 500), QColor(0x6b, 0x2d, 0x12), QColor(0xe0, 0x9b, 0x5a),
                                                         QStringLiteral("Low Tide")),
                                              ArtworkTagType::BackCover, QStringLiteral("Back"), tag->newItemParent()));
    }
    window()->services()->operationQueue()->apply(operation);
    selectRows(2);
    selectRows(1);
    waitFor([] { return false; }, 300);
    camera.shoot(window());
    window()->services()->operationQueue()->undo();
}

PROGRAM_SHOT(fileTagger)
{
    loadFolder(camera);
    selectRows(20);
    shootDialogs(camera, ToolsActions::filenameTaggerAction());
}

PROGRAM_SHOT(rename)
{
    loadFolder(camera);
    selectRows(20);
    shootDialogs(camera, ToolsActions::renameAction());
}

PROGRAM_SHOT(copyMove)
{
    loadFolder(camera);
    selectRows(20);
    shootDialogs(camera, ToolsActions::copyToFolderAction(), QStringLiteral("copy"));
    shootDialogs(camera, ToolsActions::moveToFolderAction(), QStringLiteral("move"));
}

PROGRAM_SHOT(textProcessing)
{
    loadFolder(camera);
    selectRows(20, tagColumn(TagItemType::TrackNumber));
    shootDialogs(camera, ToolsActions::insertSequenceAction(), QStringLiteral("sequence"));
    selectRows(20, tagColumn(TagItemType::Title));
    shootDialogs(camera, ToolsActions::insertTextAction(), QStringLiteral("insert"));
    shootDialogs(camera, ToolsActions::overwriteTextAction(), QStringLiteral("overwrite"));
    shootDialogs(camera, ToolsActions::removeTextAction(), QStringLiteral("remove"));
}

PROGRAM_SHOT(fileInfo)
{
    loadFolder(camera);
    selectRows(1);
    shootDialogs(camera, FileActions::showPropertiesAction(), QStringLiteral("one"));
    selectRows(20);
    shootDialogs(camera, FileActions::showPropertiesAction(), QStringLiteral("twenty"));
}

// The find and replace dialog in both modes, then the search results dock while stepping through
// the matches and with the list of all of them.
PROGRAM_SHOT(findReplace)
{
    loadFolder(camera);
    selectRows(20);
    runCommand(EditActions::findAction());
    FindReplaceDialog* dialog = window()->findReplaceDialog();
    dialog->widgets().findField->setText(QStringLiteral("Night"));
    camera.shoot(dialog, QStringLiteral("find"));
    runCommand(EditActions::replaceAction());
    dialog->widgets().replaceField->setText(QStringLiteral("Day"));
    camera.shoot(dialog, QStringLiteral("replace"));
    // The dock is hidden after the first start; the user shows it from the view commands.
    window()->docks()->findReplaceDock()->show();
    window()->docks()->findReplaceDock()->raise();
    runCommand(EditActions::findAction());
    dialog->widgets().findButton->click();
    dialog->hide();
    camera.shoot(window(), QStringLiteral("searching"));
    runCommand(EditActions::findAction());
    dialog->widgets().findAllButton->click();
    dialog->hide();
    camera.shoot(window(), QStringLiteral("matches"));
}

// Every page of the settings dialog as its command opens it.
PROGRAM_SHOT(settingsDialog)
{
    bool shown = false;
    camera.execHandler = [&camera, &shown](QDialog* dialog) {
        shown = true;
        auto* settings = qobject_cast<SettingsDialog*>(dialog);
        if (!settings) {
            camera.shoot(dialog, QStringLiteral("other"));
            return int(QDialog::Rejected);
        }
        settings->show();
        int number = 0;
        for (QTreeWidgetItemIterator it(settings->navigationTree); *it; ++it) {
            CommonDialogPage* page = settings->navigationItems.value(*it);
            settings->setCurrentPage(page);
            QString const name = page->identifier.isEmpty()
                ? QString::fromLatin1(page->metaObject()->className())
                : page->identifier;
            camera.shoot(dialog, QStringLiteral("%1-%2").arg(++number, 2, 10, QLatin1Char('0')).arg(name));
        }
        return int(QDialog::Rejected);
    };
    // The command opens the dialog from the event loop.
    runCommand(AppMenuActions::showSettingsAction());
    waitFor([&shown] { return shown; }, 10000);
    camera.execHandler = nullptr;
}

// The window in the menu style ("appMainWindow/useRibbonBar" false): menus and tool bars.
PROGRAM_SHOT(menuStyle)
{
    loadFolder(camera);
    Settings::setValue(AppMainWindow::useRibbonBarSetting, false);
    window()->onSettingsChanged();
    window()->docks()->findReplaceDock()->hide();
    selectRows(20);
    camera.shoot(window());
}
