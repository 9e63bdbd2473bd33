#include "app/model/AudioFileHandler.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileReaderThread.h"
#include "app/model/AudioFileSearcherThread.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/AudioFileWriterThread.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/CountedText.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/IconProvider.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <algorithm>

// Marks a flow as running for its length.
class AudioFileHandler::BusyScope
{
public:
    BusyScope() { _busy = true; }
    ~BusyScope() { _busy = false; }
    BusyScope(BusyScope const&) = delete;
    BusyScope& operator=(BusyScope const&) = delete;
};

namespace {

unsigned int const unchangedFileSkippedId = 0xd473a285;
unsigned int const someSavesFailedId = 0x1d681f1f;
unsigned int const someSavesFailedSomeSkippedId = 0x6f7652b5;
unsigned int const savedWithErrorsId = 0x26968e5e;
unsigned int const savedWithErrorsSomeSkippedId = 0xa3ffde6d;
unsigned int const filesSavedId = 0xbfc04bff;
unsigned int const filesSavedSomeSkippedId = 0xc8a21172;

QString native(QString const& path)
{
    return QDir::toNativeSeparators(path);
}

// The key under which the file system tells two paths apart.
QString pathKey(QString const& absolutePath, Qt::CaseSensitivity sensitivity)
{
    return sensitivity == Qt::CaseSensitive ? absolutePath : absolutePath.toCaseFolded();
}

// Waits for every thread that still exists: a canceled one finishes its current file first, and
// nothing it uses may go away meanwhile.
void waitForThreads(QList<QPointer<ProgressThread>> const& threads)
{
    for (QPointer<ProgressThread> const& thread : threads) {
        if (thread)
            thread->wait();
    }
}

bool runThreads(QList<ProgressThread*> const& threads, QString const& text, IMainWindowServices* services)
{
    QList<QPointer<ProgressThread>> const guarded(threads.constBegin(), threads.constEnd());
    bool const ok = services->runProgressThreads(threads, text);
    waitForThreads(guarded);
    return ok;
}

// The search shows no bar: its amount of work is open until it ends.
bool runSearch(AudioFileSearcherThread* searcher, IMainWindowServices* services)
{
    QList<QPointer<ProgressThread>> const guarded{searcher};
    bool const ok = services->runProgressThread(searcher, false);
    waitForThreads(guarded);
    return ok;
}

bool hasErrorOrWarning(BufferedLogger const& logger)
{
    return logger.lastErrorOrWarning().type() != MessageType::None;
}

// Holds the operation queue for its length: the model does not change meanwhile.
class HeldOperationQueue
{
public:
    explicit HeldOperationQueue(OperationQueue* queue)
        : _queue(queue)
    {
        if (_queue)
            _queue->hold();
    }
    ~HeldOperationQueue()
    {
        if (_queue)
            _queue->release();
    }
    HeldOperationQueue(HeldOperationQueue const&) = delete;
    HeldOperationQueue& operator=(HeldOperationQueue const&) = delete;

private:
    QPointer<OperationQueue> _queue;
};

} // namespace

int AudioFileHandler::idealThreadCount()
{
    return _idealThreadCountOverride >= 0 ? _idealThreadCountOverride : QThread::idealThreadCount();
}

void AudioFileHandler::overrideIdealThreadCount(int count)
{
    _idealThreadCountOverride = count < 0 ? -1 : count;
}

void AudioFileHandler::setAutoTaggerAction(QObject* action)
{
    _autoTaggerAction = action;
}

void AudioFileHandler::addAudioFiles(QStringList const& paths, QString const& folder)
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (!services || paths.isEmpty())
        return;
    if (_busy) {
        Logger::logWarning(busyId);
        return;
    }
    BusyScope const busy;
    QObject temporary;

    // Paths are compared in their absolute, clean form, as the loaded files hold them, so that no
    // file is loaded twice (and later written from two threads).
    Qt::CaseSensitivity const sensitivity = FileSystem::caseSensitivity();
    QSet<QString> known;
    for (AudioFile const* file : services->modelData()->audioFiles())
        known.insert(pathKey(file->path(), sensitivity));
    QStringList candidates;
    for (QString const& path : paths) {
        QString const absolute = FileSystem::absolutePath(path);
        QString const key = pathKey(absolute, sensitivity);
        if (known.contains(key) || !AudioFile::isSupportedFilePath(absolute))
            continue;
        known.insert(key);
        candidates.append(absolute);
    }
    int const n = candidates.size();
    if (n == 0)
        return;
    if (n > maximumFilesWithoutQuestion) {
        if (!services->askYesNo(UiString(manyFilesQuestionId).arg(n).toString(true), false))
            return;
    }
    if (n > maximumFilesWithHistory)
        services->operationQueue()->clear();
    std::sort(candidates.begin(), candidates.end());

    QList<ProgressThread*> threads;
    QList<AudioFileReaderThread*> readers;
    auto const folders = std::make_shared<LoadedFolders>();
    for (QList<QString> const& list : splitForWorkers(candidates, idealThreadCount())) {
        auto* reader = new AudioFileReaderThread(list, &temporary, folders);
        readers.append(reader);
        threads.append(reader);
    }
    QList<QPointer<AudioFileReaderThread>> guarded(readers.constBegin(), readers.constEnd());
    BufferedLogger logger;
    if (!runThreads(threads, UiString(CountedText::id(readingAudioFilesId, n)).arg(n).toString(true), services))
        return;

    services->setBusyCursor(true);
    QList<AudioFile*> loaded;
    for (QPointer<AudioFileReaderThread> const& reader : qAsConst(guarded)) {
        if (!reader || reader->isRunning())
            continue;
        for (AudioFile* file : reader->takeResults()) {
            file->setParent(&temporary);
            loaded.append(file);
        }
    }
    if (!loaded.isEmpty()) {
        auto* operation = new ModelInsertOperation(services->currentSelection(), &temporary);
        operation->setAudioFiles(loaded);
        if (folder.isEmpty()) {
            operation->setDescription(UiString(CountedText::id(addFilesDescriptionId, loaded.size())).arg(loaded.size()).toString(false));
            Logger::logInfo(CountedText::id(filesAddedId, loaded.size()), {loaded.size()});
        } else {
            operation->setDescription(UiString(CountedText::id(addFilesFromFolderDescriptionId, loaded.size())).arg(loaded.size()).arg(native(folder)).toString(false));
            Logger::logInfo(CountedText::id(filesAddedFromFolderId, loaded.size()), {loaded.size(), native(folder)});
        }
        services->operationQueue()->apply(operation);
    }
    services->setBusyCursor(false);

    if (loaded.size() < n) {
        Logger::logWarning(CountedText::id(someLoadsFailedId, {n - loaded.size(), n}), {n - loaded.size(), n});
        services->showLogMessages(logger);
    } else if (Settings::boolValue(showAutoTaggerHintSetting)) {
        showAutoTaggerHint();
    }
}

void AudioFileHandler::showAutoTaggerHint()
{
    // The hint names the automatic tagger's command: none without one.
    if (!_autoTaggerAction)
        return;
    IMainWindowServices* services = IMainWindowServices::instance();
    QString const hint =
        QStringLiteral("<p style='margin-bottom: 30px;'>%1</p><p align='center'><img src='%2'/> <b>%3</b></p>")
            .arg(UiString(autoTaggerHintId).toString(true), IconProvider::iconUrl("autoTag", 32),
                 _autoTaggerAction->property("text").toString().toHtmlEscaped());
    if (!services->showHint(hint))
        return;
    Settings::setValue(showAutoTaggerHintSetting, false);
    BrindletuneAppSettings::saveConfigFile(hintSaveFailedId);
}

void AudioFileHandler::addAudioFilesInFolders(QStringList const& folders, bool includeSubfolders)
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (!services || folders.isEmpty())
        return;
    if (_busy) {
        Logger::logWarning(busyId);
        return;
    }
    QStringList found;
    {
        BusyScope const busy;
        QObject temporary;
        BufferedLogger logger;
        auto* searcher = new AudioFileSearcherThread(folders, includeSubfolders, &temporary);
        QPointer<AudioFileSearcherThread> guarded(searcher);
        if (!runSearch(searcher, services) || !guarded)
            return;
        found = guarded->foundFiles();
        if (found.isEmpty()) {
            if (hasErrorOrWarning(logger)) {
                services->showLogMessages(logger);
            } else {
                QString text = UiString(noAudioFilesInFolderId).toString(true);
                if (!includeSubfolders)
                    text = QStringLiteral("%1\n\n%2")
                               .arg(text, UiString(subfoldersNotSearchedId)
                                              .arg(UiString(addFolderWithSubfoldersId).toString(true))
                                              .toString(true));
                services->showInformation(text);
            }
            return;
        }
    }
    addAudioFiles(found, folders.size() == 1 ? FileSystem::cleanPath(folders.first()) : QString());
}

void AudioFileHandler::addAudioFilesFromPaths(QStringList const& paths)
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (!services || paths.isEmpty())
        return;
    if (_busy) {
        Logger::logWarning(busyId);
        return;
    }
    QStringList files;
    QStringList folders;
    BufferedLogger logger;
    {
        BusyScope const busy;
        for (QString const& path : paths) {
            QString const clean = FileSystem::cleanPath(path);
            QFileInfo const info(clean);
            if (info.isDir())
                folders.append(clean);
            else if (info.isFile())
                files.append(clean);
        }
        if (!folders.isEmpty()) {
            QObject temporary;
            auto* searcher = new AudioFileSearcherThread(folders, true, &temporary);
            QPointer<AudioFileSearcherThread> guarded(searcher);
            if (!runSearch(searcher, services) || !guarded)
                return;
            files += guarded->foundFiles();
        }
    }
    if (!files.isEmpty())
        addAudioFiles(files, paths.size() == 1 && folders.size() == 1 ? folders.first() : QString());
    else if (hasErrorOrWarning(logger))
        services->showLogMessages(logger);
}

namespace {
// The help file of the given name pattern ("help/name-%1.txt") in the user interface locale, which
// the program hands the data model at start-up; the English text for a language it is not written in.
QString localizedHelpFile(QString const& pattern)
{
    QString const code = LocaleUtil::languageToCode(ModelDataProvider::uiLocale().language(), LocaleUtil::Iso639Part1);
    if (!code.isEmpty() && QFileInfo::exists(QStringLiteral(":/") + pattern.arg(code)))
        return pattern.arg(code);
    return pattern.arg(QStringLiteral("en"));
}
}

QString AudioFileHandler::fileSystemErrorHelp()
{
    return localizedHelpFile(QStringLiteral("help/file-system-error-%1.txt"));
}

QString AudioFileHandler::serverAccessErrorHelp()
{
    return localizedHelpFile(QStringLiteral("help/server-access-error-%1.txt"));
}

namespace {

// The files, each once: two writers must never write the same file.
QList<AudioFile const*> withoutRepeats(QList<AudioFile const*> const& files)
{
    QList<AudioFile const*> once;
    QSet<AudioFile const*> seen;
    for (AudioFile const* file : files) {
        if (!seen.contains(file)) {
            seen.insert(file);
            once.append(file);
        }
    }
    return once;
}

// The files to write of those given: all of them when the settings say so or without a change
// tracker, else the modified ones; the others are logged as left out.
QList<AudioFile const*> filesToSave(QList<AudioFile const*> const& given, ModifiedSelectionTracker const* tracker)
{
    if (Settings::boolValue(BrindletuneAppSettings::updateUnchangedFilesSetting) || !tracker)
        return given;
    QList<AudioFile const*> toSave;
    QSet<AudioFile const*> const modified = tracker->modifiedSelection().selectedFileSet();
    for (AudioFile const* file : qAsConst(given)) {
        if (modified.contains(file))
            toSave.append(file);
        else
            Logger::logInfo(unchangedFileSkippedId, {native(file->path())});
    }
    return toSave;
}

// What the writers of a save did.
struct WriteOutcome
{
    bool ok = false; // none was canceled
    QList<AudioFile const*> saved;
    QList<AudioFile const*> attempted; // the files they began, saved or not
};

// Runs one writer per share of the files under the progress window with the text, the writers
// owned by owner, and collects what each did once it has finished the file it was writing.
WriteOutcome writeFiles(QList<AudioFile const*> const& files, QString const& text, IMainWindowServices* services,
                        QObject* owner)
{
    QList<ProgressThread*> threads;
    QList<QPointer<AudioFileWriterThread>> writers;
    for (QList<AudioFile const*> const& list :
         AudioFileHandler::splitForWorkers(files, AudioFileHandler::idealThreadCount())) {
        if (list.isEmpty())
            continue;
        auto* writer = new AudioFileWriterThread(list, owner);
        writers.append(writer);
        threads.append(writer);
    }
    WriteOutcome outcome;
    outcome.ok = services->runProgressThreads(threads, text);

    // A canceled writer finishes the file it is writing and begins no other; its thread may end
    // later, with nothing of the model left to touch.
    for (QPointer<AudioFileWriterThread> const& writer : qAsConst(writers)) {
        if (!writer)
            continue;
        writer->waitForCurrentFile();
        outcome.saved += writer->saved();
        outcome.attempted += writer->files().mid(0, writer->attempted());
    }
    return outcome;
}

// Logs the summary of a save of toSave files, skipped others left out as unchanged: canceled,
// failed for some, written with errors logged on the way, or written.
void logSaveSummary(WriteOutcome const& outcome, int toSave, int skipped, bool errorsLogged)
{
    int const saved = outcome.saved.size();
    int const failed = outcome.attempted.size() - saved;
    if (!outcome.ok)
        Logger::logInfo(CountedText::id(AudioFileHandler::saveCanceledId, toSave), {saved, toSave});
    if (failed > 0) {
        QString const help = AudioFileHandler::fileSystemErrorHelp();
        if (skipped == 0)
            Logger::logWarning(CountedText::id(someSavesFailedId, {failed, toSave}), {failed, toSave, help});
        else
            Logger::logWarning(CountedText::id(someSavesFailedSomeSkippedId, {failed, toSave, skipped}), {failed, toSave, help, skipped});
    } else if (outcome.ok && errorsLogged) {
        // Every file was written, but something went wrong on the way (a picture link, the audio
        // read again afterwards): the files are saved, as the tracker will say, and the errors
        // are shown.
        if (skipped == 0)
            Logger::logWarning(CountedText::id(savedWithErrorsId, saved), {saved});
        else
            Logger::logWarning(CountedText::id(savedWithErrorsSomeSkippedId, {saved, skipped}), {saved, skipped});
    } else if (outcome.ok) {
        if (skipped == 0)
            Logger::logInfo(CountedText::id(filesSavedId, saved), {saved});
        else
            Logger::logInfo(CountedText::id(filesSavedSomeSkippedId, {saved, skipped}), {saved, skipped});
    }
}

} // namespace

bool AudioFileHandler::saveAudioFiles(QList<AudioFile const*> const& files, bool successDialog)
{
    IMainWindowServices* services = IMainWindowServices::instance();
    if (files.isEmpty())
        return true;
    if (!services)
        return false;
    if (_busy) {
        Logger::logWarning(busyId);
        return false;
    }
    BusyScope const busy;
    // The writers write the tags the files hold when the save starts, and the tracker takes what
    // they wrote as saved: until the save has ended, an edit that arrives (from the event loop of
    // the progress window or of the summary) waits and is applied afterwards.
    HeldOperationQueue const held(services->operationQueue());
    QObject temporary;
    BufferedLogger logger;

    ModifiedSelectionTracker* tracker = services->changeTracker();
    QList<AudioFile const*> const given = withoutRepeats(files);
    QList<AudioFile const*> const toSave = filesToSave(given, tracker);
    int const skipped = given.size() - toSave.size();
    WriteOutcome const outcome =
        writeFiles(toSave, UiString(writingAudioFilesId).toString(true), services, &temporary);
    bool const errorsLogged = logger.lastError().type() != MessageType::None;
    logSaveSummary(outcome, toSave.size(), skipped, errorsLogged);
    // Done when every file given to the writers was written (errors on the way aside); the
    // summary is shown after failures and errors, and after a full success when asked for, but
    // not after a cancel without failures.
    bool const failures = outcome.attempted.size() > outcome.saved.size();
    bool const result = outcome.ok && !failures;
    bool const dialog = failures || (outcome.ok && (errorsLogged || successDialog));

    // What the table shows of the written files (sizes, dates, tagging date) is read again; the
    // files a canceled save did not get to are as they were.
    services->modelData()->dropCachedValues(outcome.attempted);
    services->tableModel()->refresh(outcome.attempted);
    if (!outcome.saved.isEmpty() && tracker)
        tracker->onAudioFilesSaved(outcome.saved);
    if (dialog)
        services->showLogMessages(logger);
    return result;
}
