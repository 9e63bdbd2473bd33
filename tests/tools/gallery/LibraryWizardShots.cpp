// The dialogs and wizards of the destination folders: the editor, the list, the new-library and
// start-up wizards, and the add-to-library wizard with its preview and duplicate pages.

#include "tests/tools/gallery/Gallery.h"

#include "app/library/AddToLibraryThreads.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/library/MusicLibraryRegistry.h"
#include "app/library/pages/AddNewLibraryWizard.h"
#include "app/library/pages/AddToLibraryDuplicatePage.h"
#include "app/library/pages/AddToLibraryPreviewPage.h"
#include "app/library/pages/AddToLibraryWizard.h"
#include "app/library/pages/DuplicateResolutionConditionEditorDialog.h"
#include "app/library/pages/LibraryConfigDialog.h"
#include "app/library/pages/LibraryDuplicateSettingsPages.h"
#include "app/library/pages/LibraryEditorDialog.h"
#include "app/library/pages/LibraryRenamingSettingsPages.h"
#include "app/library/pages/StartupWizard.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/CountedText.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "app/tools/FolderPatternEditorWidget.h"
#include "app/tools/SimplePatternEditorWidget.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtRadioButton.h"
#include "facetkit/widgets/ExtTreeWidget.h"
#include "facetkit/widgets/LogMessageWidget.h"
#include "tests/support/AppTestUtil.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMutexLocker>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>

namespace {

// The program's defaults, no libraries, a home of its own while the shot runs.
class LibrarySettings
{
public:
    // The old HOME is read in the initialiser list, before the body replaces it, so the destructor
    // can put it back. The body then swaps in the default settings and an empty settings document,
    // and has the registry built from them.
    LibrarySettings()
        : _savedHome(qgetenv("HOME"))
    {
        // QDir::homePath() follows HOME on Unix, so paths built from it while the object lives lie
        // in the temporary folder.
        qputenv("HOME", _home.path().toLocal8Bit());
        {
            // The lock covers the cache and both documents, so they change together. It ends with
            // the inner block, before the registry is rebuilt.
            QMutexLocker lock(&Settings::_mutex);
            Settings::_cache.clear();
            Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
            Settings::settings() =
                XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        }
        MusicLibraryRegistry::rebuild();
    }
    // Leaves an empty settings document, so libraries and values set by one shot do not reach the
    // next. The settings in place before the constructor ran are not brought back. The temporary
    // home is deleted after this body, when the members are destroyed.
    ~LibrarySettings()
    {
        {
            QMutexLocker lock(&Settings::_mutex);
            Settings::_cache.clear();
            Settings::settings() =
                XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        }
        MusicLibraryRegistry::rebuild();
        qputenv("HOME", _savedHome);
    }

    // Only builds the path below the temporary home; nothing is created. "Music/notes.txt" becomes
    // "<home>/Music/notes.txt".
    QString folder(QString const& name) const { return _home.filePath(name); }

    // Makes a library under Music in the temporary home, with its folder on disk, and stores it in
    // the settings. With filled set, the album folder also gets one empty mp3 file.
    MusicLibrary* addLibrary(QString const& name, bool filled = false)
    {
        auto* library = new FsMusicLibrary();
        library->restoreDefaultSettings();
        library->name = name;
        library->rootPath = folder(QStringLiteral("Music/") + name);
        // Creates the root and the "Music" folder above it on the way; shots that later put a file
        // into "Music" rely on that.
        QDir().mkpath(library->rootPath + QStringLiteral("/Artists/Ola Brenner/2019 - Harbour Lights"));
        if (filled) {
            QFile file(library->rootPath
                       + QStringLiteral("/Artists/Ola Brenner/2019 - Harbour Lights/01 - Ola Brenner - Harbour Lights - Night Train.mp3"));
            file.open(QIODevice::WriteOnly);
        }
        // Written last, so that the name and root path set above are in the settings. A caller
        // that changes the library afterwards has to write it again to store the change, as the
        // long path shot does.
        library->writeToSettings();
        return library;
    }

private:
    QTemporaryDir _home;
    QByteArray _savedHome;
};

// Runs the event loop in slices of at most 50 ms until the condition holds or 20 seconds have
// passed. The result comes from a last call of the condition, so one that came true in the final
// slice still counts. The condition is called repeatedly and should therefore change nothing.
bool settle(std::function<bool()> const& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Shoots every page of a wizard reached by next from its first page.
void shootWizardPages(GalleryCamera& camera, WizardDialog* wizard, std::function<void(CommonDialogPage*)> const& prepare = {})
{
    // Pages already shot. Meeting one again means that next did not lead on, or led back, and ends
    // the walk; the limit of 20 steps bounds it in any case.
    QSet<CommonDialogPage*> seen;
    for (int i = 0; i < 20; ++i) {
        CommonDialogPage* page = wizard->currentPage();
        if (!page || seen.contains(page))
            break;
        seen.insert(page);
        // An empty function, the default, tests false and is skipped. Otherwise it can change the
        // page before the picture is taken.
        if (prepare)
            prepare(page);
        // The suffix is the step counted from one and padded to two digits: "01" for the first
        // page, "10" for the tenth.
        camera.shoot(wizard, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // Tested after the shot, so that a last page without a next button is still photographed.
        if (!wizard->nextButton->isVisible())
            break;
        wizard->nextButton->click();
    }
}

} // namespace

GALLERY_SHOT(libraryEditor)
{
    LibrarySettings settings;
    MusicLibrary* library = settings.addLibrary(QStringLiteral("My Sorted Music Folder"), true);
    {
        // As the program opens it, and the album pattern page chosen in its tree.
        LibraryEditorDialog opened(library);
        opened.show();
        // The page is found by its type among the dialog's children, so the shot does not depend
        // on its place in the tree.
        opened.showPage(opened.findChild<LibraryAlbumRenamingSettingsPage*>(), CommonDialogPage::Direct);
        camera.shoot(&opened, QStringLiteral("pattern"));
    }
    // A second editor over the same library, made after the first has been destroyed at the end of
    // its block.
    LibraryEditorDialog dialog(library);
    // Narrow: the page tree keeps the width of its longest entry.
    dialog.resize(900, 720);
    camera.shoot(&dialog, QStringLiteral("general-narrow"));
    dialog.resize(1100, 720);
    camera.shoot(&dialog, QStringLiteral("general"));
    // This folder does not exist on disk, as only its path is built.
    dialog.generalPage()->rootPathEdit()->setText(settings.folder(QStringLiteral("Elsewhere/Sorted Music")));
    camera.shoot(&dialog, QStringLiteral("general-moved"));
    dialog.generalPage()->rootPathEdit()->setText(QStringLiteral("relative\\path"));
    camera.shoot(&dialog, QStringLiteral("general-error"));
    // A file where the storage location would be.
    QFile(settings.folder(QStringLiteral("Music/notes.txt"))).open(QIODevice::WriteOnly);
    dialog.generalPage()->rootPathEdit()->setText(settings.folder(QStringLiteral("Music/notes.txt")));
    camera.shoot(&dialog, QStringLiteral("general-file"));
    // Puts the valid root back before leaving the page, so the error state of the previous shot is
    // not carried into the later ones.
    dialog.generalPage()->rootPathEdit()->setText(library->rootPath);
    dialog.setCurrentPageId(LibraryEditorDialog::renamingPageId);
    camera.shoot(&dialog, QStringLiteral("renaming"));
    // An advanced file name pattern with an open function.
    auto* album = dialog.findChild<LibraryAlbumRenamingSettingsPage*>();
    dialog.showPage(album, CommonDialogPage::Direct);
    // A copy is changed and given to the page; the library's own pattern is not touched here.
    NamingPattern broken = library->singleArtistAlbumsPattern;
    // The false marks the pattern as an advanced one, given as a single text. The parenthesis
    // after $num is never closed, which is what the parser has to report.
    broken.file = {false, {{QStringLiteral("$num(%trackNumber%,2 - %artist% - %title%")}}};
    album->setPattern(broken);
    camera.shoot(&dialog, QStringLiteral("renaming-parse-error"));
    auto* resolution = dialog.findChild<LibraryDuplicateResolutionSettingsPage*>();
    dialog.showPage(resolution, CommonDialogPage::Direct);
    // The condition goes straight into the page's list, behind the back of its widgets, so
    // showConditions() has to follow for it to appear.
    resolution->conditions.append(
        {ModelDataType::audioAttribute(1), DuplicateResolutionCondition::KeepCloser, QVariant(256000)});
    resolution->showConditions();
    camera.shoot(&dialog, QStringLiteral("resolution"));
    auto* action = dialog.findChild<LibraryDuplicateActionSettingsPage*>();
    dialog.showPage(action, CommonDialogPage::Direct);
    camera.shoot(&dialog, QStringLiteral("action"));
    // The root itself as the duplicate folder is refused.
    action->actionChoices().at(2)->click();
    action->subfolderEdit()->setText(QStringLiteral("."));
    // The page is refreshed explicitly after the text is set, so that the shot shows its verdict
    // on the new folder.
    action->updateGui();
    camera.shoot(&dialog, QStringLiteral("action-root"));
    // So is the folder where the library keeps the files it is replacing.
    action->subfolderEdit()->setText(QStringLiteral(".Brindletune-Aside"));
    action->updateGui();
    camera.shoot(&dialog, QStringLiteral("action-aside"));
    action->actionChoices().at(3)->click();
    camera.shoot(&dialog, QStringLiteral("action-delete"));
}

GALLERY_SHOT(libraryList)
{
    LibrarySettings settings;
    settings.addLibrary(QStringLiteral("My Sorted Music Folder"));
    MusicLibrary* second = settings.addLibrary(QStringLiteral("Audiobooks"));
    // The default library is stored by its id, written as text, not by its name. It is set before
    // the dialog is built, so the list can mark the second entry.
    Settings::setValue(MusicLibrary::librariesDefaultLibrarySetting, QString::number(second->id));
    LibraryConfigDialog dialog;
    dialog.editorWidget->listWidget->refreshMusicLibraries();
    camera.shoot(&dialog);
}

GALLERY_SHOT(newLibraryWizard)
{
    LibrarySettings settings;
    AddNewLibraryWizard wizard;
    // Chosen before the walk starts, since the pages that next leads to can depend on it. The
    // folder levels shot below makes the same choice before it clicks through to the album pattern
    // page.
    wizard.configPage->configureButton->setChecked(true);
    shootWizardPages(camera, &wizard);
}

GALLERY_SHOT(startupWizard)
{
    LibrarySettings settings;
    StartupWizard wizard;
    wizard.configPage->configureButton->setChecked(true);
    shootWizardPages(camera, &wizard);
}

// The start-up wizard opened again from the menu after the first start: its welcome page.
GALLERY_SHOT(startupWizardAgain)
{
    LibrarySettings settings;
    // Has to be set before the wizard is constructed. The value goes away with the settings
    // document when LibrarySettings is destroyed, so other shots still see a first start.
    Settings::setValue(BrindletuneApp::firstStartSetting, QStringLiteral("false"));
    StartupWizard wizard;
    camera.shoot(&wizard);
}

// The start-up wizard's album pattern page with five folder levels: taller than a small screen,
// it scrolls; photographed at its top and scrolled to its end.
GALLERY_SHOT(startupWizardFolderLevels)
{
    LibrarySettings settings;
    StartupWizard wizard;
    wizard.configPage->configureButton->setChecked(true);
    wizard.show();
    // Clicks through to the album pattern page, at most 20 times, so a page that does not let next
    // pass cannot hang the run.
    for (int i = 0; i < 20 && wizard.currentPage() != wizard.albumRenamingPage; ++i)
        wizard.nextButton->click();
    SimplePatternEditorWidget* levels = wizard.albumRenamingPage->folderPatternEditor()->simpleEditor();
    // Adds rows up to five, or fewer if addRow() refuses. Starting from two rows, for example, it
    // is called three times.
    while (levels->patternRowCount() < 5 && levels->addRow()) {
    }
    camera.shoot(&wizard, QStringLiteral("top"));
    // The widget inside a scroll area is a child of its viewport, and the viewport is a child of
    // the area, hence two steps up. If the page is not placed that way the cast gives null and the
    // second shot is taken unscrolled.
    if (auto* area = qobject_cast<QScrollArea*>(wizard.albumRenamingPage->parentWidget()->parentWidget()))
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    camera.shoot(&wizard, QStringLiteral("end"));
}

// The general page of both wizards with a file where the storage location would be.
GALLERY_SHOT(libraryWizardsFileAsRoot)
{
    LibrarySettings settings;
    // No library is added in this shot, so "Music" is not yet a folder and a file of that name can
    // be created.
    QString const file = settings.folder(QStringLiteral("Music"));
    QFile(file).open(QIODevice::WriteOnly);
    {
        // The block destroys the first wizard before the start-up wizard is made.
        AddNewLibraryWizard wizard;
        wizard.show();
        wizard.nextButton->click();
        wizard.generalPage->rootPathEdit()->setText(file);
        camera.shoot(&wizard, QStringLiteral("new"));
    }
    StartupWizard wizard;
    wizard.show();
    // Goes to the general page directly instead of clicking next through the pages before it.
    wizard.showPage(wizard.generalPage, CommonDialogPage::Next);
    wizard.generalPage->rootPathEdit()->setText(file);
    camera.shoot(&wizard, QStringLiteral("startup"));
}

GALLERY_SHOT(duplicateConditionValues)
{
    DuplicateResolutionConditionEditorDialog dialog;
    // Selects a data type in the box by searching its tree model, then checks the choice for the
    // closer value and refreshes the dialog, so that its value field fits the type.
    auto const choose = [&dialog](ModelDataType const& type) {
        QAbstractItemModel const* model = dialog.dataTypeBox()->model();
        // Held in a std::function because a lambda cannot call itself by name otherwise. The
        // search is depth first: a row is tested before its children, and its children before the
        // next row.
        std::function<QModelIndex(QModelIndex const&)> find = [&](QModelIndex const& parent) -> QModelIndex {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                QModelIndex const index = model->index(row, 0, parent);
                QVariant const value = index.data(Qt::UserRole);
                // The stored type is checked first, because value() on a variant that cannot be
                // converted gives a default-constructed ModelDataType, which could match by
                // accident.
                if (value.userType() == qMetaTypeId<ModelDataType>() && value.value<ModelDataType>() == type)
                    return index;
                QModelIndex const below = find(index);
                if (below.isValid())
                    return below;
            }
            // An invalid index tells the caller one level up to go on with its next row; from the
            // top level it means that the type is not in the box.
            return {};
        };
        dialog.dataTypeBox()->setCurrentModelIndex(find(QModelIndex()));
        dialog.closerChoice()->setChecked(true);
        dialog.updateGui();
    };
    choose(ModelDataType::fileAttribute(8));
    camera.shoot(&dialog, QStringLiteral("size"));
    choose(ModelDataType::tagItem(int(TagItemType::ReleaseDate)));
    camera.shoot(&dialog, QStringLiteral("date"));
}

GALLERY_SHOT(addToLibraryWizard)
{
    LibrarySettings settings;
    settings.addLibrary(QStringLiteral("My Sorted Music Folder"));
    // With two libraries the wizard stops at its selection page and needs next to reach the
    // preview. The shots with a single library wait for the preview straight after start().
    settings.addLibrary(QStringLiteral("Audiobooks"));
    // Declared before the wizard and so destroyed after it: the audio files given to this owner
    // outlive the wizard that uses them.
    QObject owner;
    // The fields are album, album artist, artist, compilation and title. The first two entries are
    // equal and so make a duplicate pair; the last has neither album artist nor title.
    QList<AudioFile*> files = AppTestUtil::taggedFiles(
        {"Harbour Lights|Ola Brenner|Ola Brenner||Night Train", "Harbour Lights|Ola Brenner|Ola Brenner||Night Train",
         "Harbour Lights|Ola Brenner|Ola Brenner||Copper River", "Summer Signals|Various Artists|Ana Harrow|1|Amber Wire",
         "Summer Signals|Various Artists|Jun Kestrel|1|Falling Static", "Paper Garden||Mira Quill||"},
        &owner);
    AddToLibraryWizard wizard(true, AppTestUtil::constFiles(files));
    wizard.start();
    camera.shoot(&wizard, QStringLiteral("selection"));
    wizard.nextButton->click();
    settle([&wizard] { return wizard.currentPage() == wizard.previewPage; });
    camera.shoot(&wizard, QStringLiteral("preview"));
    // The question of an add that writes more than its drive has free.
    qint64 const free = QStorageInfo(wizard.library->rootPath).bytesAvailable();
    // Asks for 3 GiB (3 * 2^30 = 3221225472 bytes) more than is free, so the question comes up
    // whatever the size of the drive. The shift is done in qint64 because the result does not fit
    // into a 32-bit int.
    wizard.previewData.spaceNeeds = {{wizard.library->rootPath, free + (qint64(3) << 30)}};
    // Rejecting the question keeps the add from starting, so the wizard can go on to the duplicate
    // page below.
    camera.execHandler = [&camera](QDialog* box) {
        camera.shoot(box, QStringLiteral("space-question"));
        return int(QDialog::Rejected);
    };
    wizard.okButton->click();
    camera.execHandler = nullptr;
    // Takes the invented need back, so the steps that follow do not raise the question again.
    wizard.previewData.spaceNeeds.clear();
    wizard.previewPage->manualResolutionCheckBox->click();
    wizard.nextButton->click();
    camera.shoot(&wizard, QStringLiteral("duplicates"));
    // Nothing is really added here: the log is emptied, the success message is logged by hand for
    // the six files above, and the finished page is opened directly.
    wizard.logger->reset();
    Logger::logInfo(AddToLibraryWorkerThread::allAddedId, {6});
    wizard.showPage(wizard.finishedPage, CommonDialogPage::Direct);
    camera.shoot(&wizard, QStringLiteral("finished"));
    // An add whose files went several ways: the summary's lines, as the worker logs them.
    using W = AddToLibraryWorkerThread;
    // HOME points at the temporary home, so this is a folder in the root of the first library
    // added above.
    QString const duplicates = QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/Music/My Sorted Music Folder/Duplicates"));
    // The count is given twice, once to choose the message id and once as an argument of the text.
    // Apart from the two displaced files, the counts add up to the six of the first line: 2 + 1 +
    // 1 + 1 + 1.
    QList<LogEvent> const lines{
        LogEvent(CountedText::id(W::someAddedId, {2, 6}), MessageType::Info, {2, 6}),
        LogEvent(CountedText::id(W::toDuplicateFolderId, 1), MessageType::Info, {1, duplicates}),
        LogEvent(CountedText::id(W::leftBesideDuplicatesId, 1), MessageType::Info, {1}),
        LogEvent(CountedText::id(W::displacedToDuplicateFolderId, 2), MessageType::Info, {2, duplicates}),
        LogEvent(CountedText::id(W::targetTakenId, 1), MessageType::Warning, {1}),
        LogEvent(CountedText::id(W::noneAddedId, 1), MessageType::Error, {1, AudioFileHandler::fileSystemErrorHelp()})};
    for (LogEvent const& line : lines)
        wizard.logger->log(&line);
    // The finished page is already open, so its message widget is given the lines directly and
    // told to redraw itself.
    wizard.finishedPage->logMessageWidget->lines = lines;
    wizard.finishedPage->logMessageWidget->updateMessage();
    camera.shoot(&wizard, QStringLiteral("finished-outcomes"));
}

// A file the naming gives no target (its artist is named like the folder where the library keeps
// the files it replaces, and the patterns start at the root): the preview says which and why.
GALLERY_SHOT(addToLibraryLeftOut)
{
    // Set before makeAudioFolder() is called; a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("BRINDLETUNE_SOURCE_DIR"))
        qputenv("BRINDLETUNE_SOURCE_DIR", BRINDLETUNE_GALLERY_SOURCE_TREE);
    LibrarySettings settings;
    MusicLibrary* library = settings.addLibrary(QStringLiteral("My Sorted Music Folder"));
    for (NamingPattern* pattern :
         {&library->singleArtistAlbumsPattern, &library->variousArtistAlbumsPattern, &library->nonAlbumTracksPattern})
        pattern->subfolderPath.clear();
    QTemporaryDir dir;
    if (!AppTestUtil::makeAudioFolder(dir.path(), {QStringLiteral("--seconds"), QStringLiteral("2")}))
        return;
    QStringList sources;
    QDirIterator it(dir.path(), {QStringLiteral("*.mp3"), QStringLiteral("*.flac")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        sources << it.next();
    // QDirIterator promises no order. Sorting makes the same files come first in every run.
    sources.sort();
    if (sources.size() < 2)
        return;
    QObject owner;
    // The first file is named normally, for contrast. The second has its artist in lower case,
    // where the editor shot writes ".Brindletune-Aside".
    QList<AudioFile*> const files{
        AppTestUtil::taggedFile(sources.at(0), QStringLiteral("Harbour Lights|Ola Brenner|Ola Brenner||Night Train"), &owner),
        AppTestUtil::taggedFile(sources.at(1), QStringLiteral("Hidden Rooms|.brindletune-aside|.brindletune-aside||Copper River"),
                                &owner)};
    AddToLibraryWizard wizard(false, AppTestUtil::constFiles(files));
    wizard.start();
    // No picture is taken if the preview does not come in time, rather than one of the wrong page.
    if (!settle([&wizard] { return wizard.currentPage() == wizard.previewPage; }))
        return;
    camera.shoot(&wizard, QStringLiteral("preview"));
}

// The preview of a library whose storage location is a long path: the options beside it stay whole.
GALLERY_SHOT(addToLibraryLongPath)
{
    LibrarySettings settings;
    MusicLibrary* library = settings.addLibrary(QStringLiteral("My Sorted Music Folder"));
    library->rootPath = settings.folder(QStringLiteral("Music/Collections of the Whole Family/Everything from the Old Attic "
                                                       "Computer/Sorted by the Program/My Sorted Music Folder"));
    QDir().mkpath(library->rootPath);
    // addLibrary() has already stored the short path, so the library is written again with the
    // long one.
    library->writeToSettings();
    QObject owner;
    QList<AudioFile*> files = AppTestUtil::taggedFiles(
        {"Harbour Lights|Ola Brenner|Ola Brenner||Night Train", "Harbour Lights|Ola Brenner|Ola Brenner||Copper River"},
        &owner);
    AddToLibraryWizard wizard(false, AppTestUtil::constFiles(files));
    wizard.start();
    if (settle([&wizard] { return wizard.currentPage() == wizard.previewPage; }))
        camera.shoot(&wizard, QStringLiteral("preview"));
}

// The duplicate page over real files (sizes, durations, bitrates and codecs to show) with the long
// names an album of long titles gets, and a condition of its own column. Each title is added twice,
// and the first is in the library already as a file of another format.
GALLERY_SHOT(addToLibraryDuplicates)
{
    if (qEnvironmentVariableIsEmpty("BRINDLETUNE_SOURCE_DIR"))
        qputenv("BRINDLETUNE_SOURCE_DIR", BRINDLETUNE_GALLERY_SOURCE_TREE);
    LibrarySettings settings;
    MusicLibrary* library = settings.addLibrary(QStringLiteral("My Sorted Music Folder"));
    library->duplicateResolutionConditions.append(
        {ModelDataType::tagItem(int(TagItemType::Title)), DuplicateResolutionCondition::KeepLarger, QVariant(0)});
    QTemporaryDir dir;
    if (!AppTestUtil::makeAudioFolder(dir.path(), {QStringLiteral("--seconds"), QStringLiteral("2")}))
        return;
    QStringList sources;
    QDirIterator it(dir.path(), {QStringLiteral("*.mp3"), QStringLiteral("*.flac")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        sources << it.next();
    sources.sort();
    QStringList const titles{QStringLiteral("Night Train to the Northern Harbour (Extended Version)"),
                             QStringLiteral("Copper River Lullaby (Live at the Old Lighthouse, 2019)"),
                             QStringLiteral("Amber Wire and the Falling Static (Remastered)")};
    QObject owner;
    QList<AudioFile*> files;
    // Stops at the shorter of the two lists, so fewer than three source files only give fewer
    // pairs.
    for (int i = 0; i < titles.size() && i < sources.size(); ++i) {
        // The index keeps the copies' names apart and the suffix keeps their format, as in
        // "copy-0.mp3". The list of sources is already complete, so the copies do not get into it.
        QString const copy = dir.filePath(QStringLiteral("copy-%1.%2").arg(i).arg(QFileInfo(sources.at(i)).suffix()));
        QFile::copy(sources.at(i), copy);
        QString const description = QStringLiteral("Harbour Lights and Other Songs of the Coast|Ola Brenner|Ola Brenner||")
                                    + titles.at(i);
        // Both files get the same description, so the naming gives them the same target name and
        // they meet as duplicates.
        files << AppTestUtil::taggedFile(sources.at(i), description, &owner)
              << AppTestUtil::taggedFile(copy, description, &owner);
    }
    // Empty if the folder has no flac file; the block below is then skipped, and the page is shot
    // without a file already in the library.
    QString const otherFormat = sources.filter(QStringLiteral(".flac")).value(0);
    if (!files.isEmpty() && !otherFormat.isEmpty()) {
        // A first wizard is run only as far as its preview, to learn which path the naming plans
        // for the first file. It is gone again before the real wizard is made.
        AddToLibraryWizard probe(true, AppTestUtil::constFiles(files));
        probe.start();
        if (!settle([&probe] { return probe.currentPage() == probe.previewPage; }) || !probe.processingData)
            return;
        QFileInfo const planned(probe.processingData->newAudioFilePaths.value(files.first()));
        QDir().mkpath(planned.path());
        // Same folder and base name with another ending: a planned "Night Train.mp3" is joined by
        // "Night Train.flac". completeBaseName() cuts only the last suffix, so dots within a title
        // stay.
        QFile::copy(otherFormat, planned.path() + QLatin1Char('/') + planned.completeBaseName() + QStringLiteral(".flac"));
    }
    // Made only now, so that its preview finds the file just put into the library.
    AddToLibraryWizard wizard(true, AppTestUtil::constFiles(files));
    wizard.start();
    if (!settle([&wizard] { return wizard.currentPage() == wizard.previewPage; }))
        return;
    wizard.previewPage->manualResolutionCheckBox->click();
    wizard.nextButton->click();
    camera.shoot(&wizard);
    // The tool tip of a file's row: where the file is now.
    QTreeWidget* tree = wizard.duplicatePage->treeWidget;
    QTreeWidgetItem* first = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
    // The second row of the first group, two levels below the top item. Each level is checked for
    // children first, and without such a row the tool tip shot is left out.
    QTreeWidgetItem* row = first && first->childCount() > 0 && first->child(0)->childCount() > 1
                               ? first->child(0)->child(1)
                               : nullptr;
    if (row) {
        QRect const rect = tree->visualItemRect(row);
        // visualItemRect() is in the viewport's coordinates while showText() wants a screen
        // position, hence the mapping through the viewport.
        QToolTip::showText(tree->viewport()->mapToGlobal(rect.center()), row->toolTip(0), tree->viewport(), rect);
        camera.shoot(&wizard, QStringLiteral("tooltip"));
        // The tool tip is a window of its own and would otherwise stay open into the next shot.
        QToolTip::hideText();
    }
}
