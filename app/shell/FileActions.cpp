/*
 * Builds the tree of file commands and runs them. The constructor puts shared actions, handed out
 * by static accessors, into groups and connects them to slots; updateActions enables them from the
 * main window's selection and model. The slots take their files from selectedFiles or allFiles,
 * ask through the user prompt, and pass the work to the file handler, the operation queue, a
 * wizard or the desktop. Window, model and selection are fetched again from the installed services
 * at each use, and without a window the file lists are empty. Saving, tagging and adding to a
 * library first call finishPendingEdits, so that an edit still open counts.
 */
#include "app/shell/FileActions.h"

#include "app/editors/TagEditorWidgetEventFilter.h"
#include "app/library/MusicLibrary.h"
#include "app/library/pages/AddNewLibraryWizard.h"
#include "app/library/pages/AddToLibraryWizard.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/CountedText.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/OperationQueue.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/CommonActionCode.h"
#include "app/shell/common/ModifiedFilesSaver.h"
#include "app/tools/FileInfoDialog.h"
#include "app/shell/common/DesktopMainWindowServices.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/platform/PlatformDesktop.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/itemviews/ExtItemDelegate.h"
#include "facetkit/util/ActionUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/AudioStream.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QTableView>

#include <algorithm>

namespace {

constexpr unsigned int libraryCommandWhatsThisId = 0xd70224c3;
constexpr unsigned int libraryCommandsConfigureId = 0x590caae0;
// reportDesktopFailure puts one of these two texts into its message as the reason: this one when
// xdg-open is found, the next one when it is not.
constexpr unsigned int noProgramForFileId = 0xe192b2d4;
constexpr unsigned int noOpenerInstalledId = 0xa3b451d7;

// Both ids are turned into text here, when the action is made. Without a shortcut argument the
// action gets an empty key sequence, so no key triggers it.
QAction* makeFileAction(char const* icon, unsigned int text, unsigned int whatsThis,
                    QKeySequence const& shortcut = QKeySequence())
{
    return ActionUtil::createAction(IconProvider::icon(icon), UiString(text).toString(true),
                                    UiString(whatsThis).toString(true), shortcut);
}

// Moving and copying share one help text: the verb goes in twice, then the name of the configure
// command, in that order.
QString libraryWhatsThis(unsigned int verb)
{
    UiString text(libraryCommandWhatsThisId);
    text.arg(UiString(verb)).arg(UiString(verb)).arg(UiString(libraryCommandsConfigureId));
    return text.toString(true);
}

// The file commands and the tools show one automatic tagger action: its command is connected
// once, where the action is made, not by the trees that list it, so that a trigger runs one tagger.
QAction* withAutoTaggerCommand(QAction* action)
{
    // The action is also the context of the connection, so the command lasts exactly as long as
    // the action and needs no FileActions object.
    QObject::connect(action, &QAction::triggered, action, [] {
        // Must come before the tagger starts, so that it works on the tags as the user has just
        // typed them.
        FileActions::finishPendingEdits();
        CommonActionCode::autoTagSelectedFiles();
    });
    return action;
}

// Null while no main window services are installed, so a caller has to test the result before
// using it.
IMainWindowServices* fileServices()
{
    return IMainWindowServices::instance();
}

// Without a window this is null, and the prompt then gets no parent for its dialog.
QWidget* fileDialogParent()
{
    IMainWindowServices* window = fileServices();
    return window ? window->dialogParent() : nullptr;
}

// The program's name stands in for the title when there is no window to ask.
QString dialogTitle()
{
    IMainWindowServices* window = fileServices();
    return window ? window->dialogTitle() : BrindletuneApp::appName;
}

// The path the "open in" commands hand on: the file's own path, absolute, in native separators.
QString singleSelectedFilePath()
{
    QList<AudioFile const*> const files = FileActions::selectedFiles();
    // With no file or several files selected there is no single path: the empty text tells the
    // "open in" slots to do nothing.
    if (files.size() != 1)
        return QString();
    return QDir::toNativeSeparators(QFileInfo(files.first()->path()).absoluteFilePath());
}

// Tells the user, and the log, that the desktop did not open the file (messageId: "Could not ...
// %1: %2", the path and the reason).
void reportDesktopFailure(unsigned int messageId, QString const& path)
{
    // Without the desktop's launcher nothing can be started; otherwise the desktop knows no
    // program for the file or could not start it.
    bool const launcher = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
    QString const reason = UiString(launcher ? noProgramForFileId : noOpenerInstalledId).toString(false);
    // The log and the dialog get the same id and arguments, so the user can find the message seen
    // on the screen in the log.
    Logger::logWarning(messageId, {path, reason});
    IUserPrompt::instance()->warning(fileDialogParent(), dialogTitle(), UiString::message(messageId, {path, reason}));
}

} // namespace

// Connects the shared actions to slots of this object. Two instances alive at once would both be
// connected to the same actions, and one trigger would run a command twice.
FileActions::FileActions(QObject* parent)
    : ActionTree(UiString(fileId).toString(true), parent)
{
    setShowInToolBar(true);

    ActionTree* add = addGroup(UiString(addId).toString(true), parent, true);
    add->addAction(addFileAction(), this, &FileActions::onAddFile);
    add->addAction(addFolderAction(), this, &FileActions::onAddFolder);
    add->addAction(addSubfolderAction(), this, &FileActions::onAddSubfolder);

    ActionTree* save = addGroup(UiString(saveId).toString(true), parent, true);
    save->addAction(saveAction(), this, &FileActions::onSave);
    save->addAction(saveAllAction(), this, &FileActions::onSaveAll);

    ActionTree* organize = addGroup(UiString(organizeId).toString(true), parent, true);
    organize->addAction(autoTaggerAction());
    organize->addAction(moveToLibraryAction(), this, &FileActions::onMoveToLibrary);
    organize->addAction(copyToLibraryAction(), this, &FileActions::onCopyToLibrary);

    ActionTree* remove = addGroup(UiString(removeId).toString(true), parent, true);
    remove->addAction(removeAction(), this, &FileActions::onRemove);
    remove->addAction(removeAllAction(), this, &FileActions::onRemoveAll);

    ActionTree* openIn = addGroup(UiString(openInId).toString(true), parent);
    openIn->addAction(openInFileManagerAction(), this, &FileActions::onOpenInFileManager);
    openIn->addAction(openInMusicPlayerAction(), this, &FileActions::onOpenInMusicPlayer);

    ActionTree* properties = addGroup(UiString(propertiesId).toString(true), parent);
    properties->addAction(showPropertiesAction(), this, &FileActions::onShowProperties);
}

FileActions::~FileActions() = default;

// This accessor and those below must answer the same action at each call: the constructor connects
// it and updateActions enables it, which has an effect only on one shared object. The first call
// makes the icon and therefore needs a running application object. QKeySequence::Open lets the
// platform decide the actual keys.
QAction* FileActions::addFileAction()
{
    return Static::constant([] { return makeFileAction("addFile", 0x763fa3cc, 0xc8a3ec5e, QKeySequence::Open); });
}

QAction* FileActions::addFolderAction()
{
    return Static::constant([] { return makeFileAction("addFolder", 0x088b6e2d, 0x9b1acdc9); });
}

QAction* FileActions::addSubfolderAction()
{
    return Static::constant([] { return makeFileAction("addSubfolder", 0x28b3418e, 0x580f3f1a); });
}

QAction* FileActions::saveAction()
{
    return Static::constant([] { return makeFileAction("save", 0xf4513afa, 0xbfb8ca08, QKeySequence::Save); });
}

QAction* FileActions::saveAllAction()
{
    return Static::constant([] { return makeFileAction("saveAll", 0xc7f8a5e7, 0x3a47c0b7); });
}

QAction* FileActions::autoTaggerAction()
{
    return Static::constant([] { return withAutoTaggerCommand(makeFileAction("autoTag", 0xcf939b97, 0x724f6ddf)); });
}

// This action and the copy action do not use makeFileAction, because their help text is composed
// by libraryWhatsThis and has no single id of its own.
QAction* FileActions::moveToLibraryAction()
{
    return Static::constant([] {
        return ActionUtil::createAction(IconProvider::icon("moveToFolder"),
                                        UiString(moveToDestinationFolderId).toString(true),
                                        libraryWhatsThis(moveId));
    });
}

QAction* FileActions::copyToLibraryAction()
{
    return Static::constant([] {
        return ActionUtil::createAction(IconProvider::icon("copyToFolder"),
                                        UiString(copyToDestinationFolderId).toString(true),
                                        libraryWhatsThis(copyId));
    });
}

// Uses the platform's standard keys for closing. Another active action with the same keys would
// make the shortcut ambiguous, and Qt would then trigger neither.
QAction* FileActions::removeAction()
{
    return Static::constant([] { return makeFileAction("removeFile", 0x07ad8095, 0xda8c5605, QKeySequence::Close); });
}

QAction* FileActions::removeAllAction()
{
    return Static::constant([] { return makeFileAction("removeAllFiles", 0xabc857cc, 0x946fb80d); });
}

QAction* FileActions::openInFileManagerAction()
{
    return Static::constant([] { return makeFileAction("open", 0x16760f76, 0x8d1f6fab); });
}

QAction* FileActions::openInMusicPlayerAction()
{
    return Static::constant([] { return makeFileAction("play", 0x4999bf89, 0x804e1dbe); });
}

QAction* FileActions::showPropertiesAction()
{
    return Static::constant([] { return makeFileAction("list", 0x7952b989, 0x66072dd9); });
}

// Reads the selection at the moment of the call. A command that finishes pending edits or shows a
// dialog has to choose whether to call this before or after it.
QList<AudioFile const*> FileActions::selectedFiles()
{
    IMainWindowServices* window = fileServices();
    return window ? window->currentSelection().audioFiles() : QList<AudioFile const*>();
}

QList<AudioFile const*> FileActions::allFiles()
{
    IMainWindowServices* window = fileServices();
    if (!window || !window->modelData())
        return {};
    QSet<AudioFile const*> const& files = window->modelData()->audioFiles();
    // The pointers are copied into a list of its own, so the model's set may change while a caller
    // still goes through the list, as removing all files does.
    QList<AudioFile const*> list(files.begin(), files.end());
    // A stable order (by path), so that saving and removing go through the files as the table does.
    std::sort(list.begin(), list.end(), [](AudioFile const* a, AudioFile const* b) { return a->path() < b->path(); });
    return list;
}

void FileActions::updateActions()
{
    ActionTree::updateActions();
    IMainWindowServices* window = fileServices();
    // Without a window the selection is empty and anyFile is false, which leaves only the three
    // add commands enabled.
    AudioFileSelection const selection = window ? window->currentSelection() : AudioFileSelection();
    bool const selected = !selection.isEmpty();
    bool const anyFile = window && window->modelData() && !window->modelData()->audioFiles().isEmpty();
    // Counts files, not cells: three selected cells of one file still allow the "open in"
    // commands, while one cell in each of two files does not.
    bool const oneFile = selection.filesToTypes().size() == 1;

    saveAction()->setEnabled(selected);
    removeAction()->setEnabled(selected);
    showPropertiesAction()->setEnabled(selected);
    autoTaggerAction()->setEnabled(selected);
    moveToLibraryAction()->setEnabled(selected);
    copyToLibraryAction()->setEnabled(selected);
    saveAllAction()->setEnabled(anyFile);
    removeAllAction()->setEnabled(anyFile);
    openInFileManagerAction()->setEnabled(oneFile);
    openInMusicPlayerAction()->setEnabled(oneFile);
    // Adding needs neither a selection nor a file in the table, so these three do not depend on
    // the state read above.
    addFileAction()->setEnabled(true);
    addFolderAction()->setEnabled(true);
    addSubfolderAction()->setEnabled(true);
}

QString FileActions::audioFileFilter()
{
    return Static::constant([] {
        QStringList suffixes;
        for (AudioStream::Description const& description : AudioStream::streamDescriptions())
            suffixes.append(description.suffixes);
        // The pattern supplies the first "*." and the separator the others: the suffixes mp3 and
        // flac give "(*.mp3 *.flac)" after the name, the form Qt's file dialogs read. Both values
        // go in with one arg call, so a percent sign in the name is not taken for a placeholder.
        return QStringLiteral("%1 (*.%2)")
            .arg(UiString(audioFilesId).toString(true), suffixes.join(QStringLiteral(" *.")));
    });
}

QString FileActions::pickFolder(QString const& caption)
{
    QString const start = BrindletuneApp::lastBrowsingPath();
    // The prompt answers with '/' separators already; a backslash is a name character here.
    QString const folder =
        QDir::fromNativeSeparators(IUserPrompt::instance()->existingDirectory(fileDialogParent(), caption, start));
    // An empty answer means that no folder was chosen. The stored folder then stays as it was, and
    // the callers add nothing.
    if (!folder.isEmpty())
        BrindletuneApp::storeLastBrowsingPath(folder);
    return folder;
}

void FileActions::removeFiles(QList<AudioFile const*> const& files)
{
    IMainWindowServices* window = fileServices();
    if (!window || files.isEmpty())
        return;
    QList<AudioFile*> removed;
    removed.reserve(files.size());
    for (AudioFile const* file : files)
        removed.append(const_cast<AudioFile*>(file)); // the model data owns the files
    // Set up before the operation is applied, so that it catches the errors logged meanwhile;
    // lastError below decides from them.
    BufferedLogger logger;
    // Parent of the new operation until someone else takes it over: if it still has this parent at
    // the end of the function, it is deleted along with it.
    QObject temporary;
    auto* operation = new ModelRemoveOperation(window->currentSelection(), &temporary);
    // The files given by the caller decide what is removed, not the selection passed to the
    // constructor: onRemoveAll also removes files that are not selected.
    operation->setAudioFiles(removed);
    operation->setDescription(UiString(removeFromProgramId).arg(toUiString(files)).toString(false));
    window->operationQueue()->apply(operation);
    // The number of removed files is reported only when applying the operation logged no error.
    if (logger.lastError().type() == MessageType::None)
        Logger::logInfo(CountedText::id(filesRemovedId, files.size()), {files.size()});
}

void FileActions::onAddFile()
{
    try {
        QStringList paths =
            IUserPrompt::instance()->openFileNames(fileDialogParent(), UiString(addFilesId).toString(true),
                                                   BrindletuneApp::lastBrowsingPath(), audioFileFilter());
        if (paths.isEmpty())
            return;
        for (QString& path : paths)
            path = QDir::fromNativeSeparators(path);
        // The next dialog starts in the folder of the first chosen file. Calling first() relies on
        // the check for an empty list above.
        BrindletuneApp::storeLastBrowsingPath(FileSystem::parentDirPath(paths.first()));
        AudioFileHandler::addAudioFiles(paths, QString());
    } catch (Exception const&) {
        // Loading reports its failures itself.
    }
}

void FileActions::onAddFolder()
{
    try {
        QString const folder = pickFolder(UiString(addFolderId).toString(true));
        // The false limits the search to the chosen folder itself; onAddSubfolder differs in
        // passing true, which takes in the folders below it. An empty text, from a cancelled
        // dialog, adds nothing.
        if (!folder.isEmpty())
            AudioFileHandler::addAudioFilesInFolders({folder}, false);
    } catch (Exception const&) {
    }
}

void FileActions::onAddSubfolder()
{
    try {
        QString const folder = pickFolder(UiString(addFolderWithSubfoldersId).toString(true));
        if (!folder.isEmpty())
            AudioFileHandler::addAudioFilesInFolders({folder}, true);
    } catch (Exception const&) {
    }
}

bool FileActions::saveFiles(QList<AudioFile const*> const& files, bool successDialog)
{
    // Nothing to save counts as success, so a caller that goes on only after a successful save is
    // not stopped by an empty list.
    if (files.isEmpty())
        return true;
    try {
        return AudioFileHandler::saveAudioFiles(files, successDialog);
    } catch (Exception const&) {
        // Saving reports its failures itself; what is not saved stays modified.
        return false;
    }
}

// Works from the outside in: first the edit in a tag editor, then cell edits already finished but
// still queued, and last a cell editor that is still open. Without a table view only the first
// step applies.
void FileActions::finishPendingEdits()
{
    TagEditorWidgetEventFilter::instance()->finishCurrentEdit();
    // A cell editor hands its finished edit to the table by a queued call: deliver it now, so that
    // the edit is applied before the command goes on.
    DesktopMainWindowServices* services = DesktopMainWindowServices::instance();
    QTableView* view = services ? services->tableView() : nullptr;
    if (!view)
        return;
    // Limited to queued calls whose receiver is the delegate: other posted events, such as
    // repaints or user input, wait for the event loop, so no unrelated handler runs in the middle
    // of a command.
    QCoreApplication::sendPostedEvents(view->itemDelegate(), QEvent::MetaCall);
    // A cell editor still open (a command's shortcut or a button that takes no focus ends no
    // edit) is committed as Enter would.
    auto* delegate = qobject_cast<ExtItemDelegate*>(view->itemDelegate());
    QWidget* editor = delegate ? delegate->currentEditor() : nullptr;
    // The editor is accepted only while the view itself holds it at the current cell. One that the
    // view has already let go is left alone and not committed a second time.
    if (editor && view->indexWidget(view->currentIndex()) == editor)
        delegate->acceptEditor();
}

void FileActions::onSave()
{
    // Has to run before selectedFiles is called, so that the last edit has reached its file when
    // the files are collected and saved.
    finishPendingEdits();
    saveFiles(selectedFiles(), true);
}

void FileActions::onSaveAll()
{
    finishPendingEdits();
    // Passes every file in the model, whatever is selected, in path order.
    saveFiles(allFiles(), true);
}

void FileActions::onMoveToLibrary()
{
    addToLibrary(true);
}

void FileActions::onCopyToLibrary()
{
    addToLibrary(false);
}

// Runs in a fixed order: make sure a library exists, apply the open edit, save modified files,
// then run the wizard. Each step that is refused or fails ends the command before the wizard is
// made, so no file has been moved or copied by then.
void FileActions::addToLibrary(bool move)
{
    IMainWindowServices* window = fileServices();
    if (!window)
        return;
    QWidget* parent = window->dialogParent();
    // The wizard needs a library to aim at. When the map is empty the user can set one up here;
    // declining the question or cancelling the dialog gives up the whole command.
    if (MusicLibrary::libraryMap().isEmpty()) {
        QString const question = UiString(firstLibraryQuestionId).toString(true);
        if (IUserPrompt::instance()->question(parent, dialogTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::Yes)
            != QMessageBox::Yes)
            return;
        AddNewLibraryWizard newLibrary(parent);
        if (IUserPrompt::instance()->exec(&newLibrary) != QDialog::Accepted)
            return;
        // Collects what writing and saving the settings log, so that the dialog can show the
        // reason if the configuration file cannot be saved.
        BufferedLogger logger;
        newLibrary.library->writeToSettings();
        if (!BrindletuneApp::saveConfigFile(librarySaveFailedId)) {
            LogMessageDialog::showDialog(&logger, parent);
            return;
        }
    }
    // The plan is made from the tags in the table and the files leave it: an edit still open is
    // applied, and unsaved edits are saved first, or nothing happens.
    finishPendingEdits();
    // Read only after the open edit has been applied, and sorted below because the selection
    // promises no order.
    QList<AudioFile const*> files = selectedFiles();
    if (files.isEmpty())
        return;
    std::sort(files.begin(), files.end(), [](AudioFile const* a, AudioFile const* b) { return a->path() < b->path(); });
    {
        // The braces end this logger before the wizard starts, so it gathers only the messages of
        // saving.
        BufferedLogger logger;
        if (!ModifiedFilesSaver::saveModifiedFilesFirst(parent, files, logger))
            return;
    }
    AddToLibraryWizard wizard(move, files, parent);
    wizard.start();
    IUserPrompt::instance()->exec(&wizard);
}

void FileActions::onRemove()
{
    // Taken before the question, so the files counted in the text are exactly those removed, even
    // if the selection changes while the dialog is open.
    QList<AudioFile const*> const files = selectedFiles();
    if (files.isEmpty())
        return;
    // CountedText::id picks the message that suits the number, and arg then puts the number into
    // it.
    QString const text = UiString(CountedText::id(removeSelectedQuestionId, files.size())).arg(files.size()).toString(true);
    if (IUserPrompt::instance()->question(fileDialogParent(), dialogTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::Yes) == QMessageBox::Yes)
        removeFiles(files);
}

void FileActions::onRemoveAll()
{
    QList<AudioFile const*> const files = allFiles();
    if (files.isEmpty())
        return;
    QString const text = UiString(CountedText::id(removeAllQuestionId, files.size())).arg(files.size()).toString(true);
    // Yes is the default button, so Enter confirms. The removal goes through the operation queue
    // as one step, which undo can take back.
    if (IUserPrompt::instance()->question(fileDialogParent(), dialogTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::Yes) == QMessageBox::Yes)
        removeFiles(files);
}

void FileActions::onOpenInFileManager()
{
    QString const path = singleSelectedFilePath();
    // The path is tested first: without a single selected file the command ends silently, and a
    // failure is reported only when the desktop was really asked.
    if (!path.isEmpty() && !PlatformDesktop::showInFileManager(path))
        reportDesktopFailure(showInFileManagerFailedId, path);
}

void FileActions::onOpenInMusicPlayer()
{
    QString const path = singleSelectedFilePath();
    // Which player starts is the desktop's choice for this type of file; the program names none
    // itself.
    if (!path.isEmpty() && !PlatformDesktop::openFile(path))
        reportDesktopFailure(openInMusicPlayerFailedId, path);
}

void FileActions::onShowProperties()
{
    IMainWindowServices* window = fileServices();
    if (!window)
        return;
    // Declared outside the try block, because the handler below still shows its messages after the
    // dialog is gone.
    BufferedLogger logger;
    try {
        // Building the dialog reads the audio properties of every selected file.
        window->setBusyCursor(true);
        // Lets the busy cursor appear before the reading blocks the event loop. Other handlers may
        // run here, so the selection is read only afterwards.
        QCoreApplication::processEvents();
        FileInfoDialog dialog(window->currentSelection(), window->dialogParent());
        // Reset before exec, or the cursor would stay busy for as long as the user looks at the
        // dialog.
        window->setBusyCursor(false);
        IUserPrompt::instance()->exec(&dialog);
    } catch (Exception const& e) {
        // An exception from building the dialog skips the reset above, so it is done here as well.
        window->setBusyCursor(false);
        // Logging the exception puts it into the buffer that the message dialog shows. One that is
        // already logged would otherwise appear twice.
        if (!e.logged())
            Logger::logError(e.id(), e.arguments());
        LogMessageDialog::showDialog(&logger, window->dialogParent());
    }
}
