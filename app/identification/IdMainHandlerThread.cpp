/*
 * Tags a selection of audio files in a worker thread, one parent folder after another, and words
 * the estimate of the time left. The run groups the selected files by folder, adds the folder's
 * other audio files as context, and lets one shared update operation collect the new tags of all
 * folders. The weights it gives to the progress objects have a second use: the estimate reads them
 * back to count finished and outstanding server lookups. The start time is the link between the
 * run, which stores it, and the progress text, which turns it into elapsed time.
 */
#include "app/identification/IdMainHandlerThread.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdMainHandler.h"
#include "app/model/AudioFile.h"
#include "app/model/ImageHandler.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/progress/ThreadUtil.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioStream.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr unsigned int timeLeftBetweenId = 0x4f917072;
constexpr unsigned int timeLeftAboutId = 0xa0c251f0;
constexpr unsigned int timeLeftFewSecondsId = 0x6bb91474;

// The reading is the start time of a fresh timer, so only the difference between two results has a
// meaning, as a span in milliseconds.
qint64 monotonicMs()
{
    QElapsedTimer timer;
    timer.start();
    // Never 0, which stands for "not started".
    return qMax<qint64>(1, timer.msecsSinceReference());
}

bool isListedSuffix(QString const& suffix)
{
    for (AudioStream::Description const& description : AudioStream::streamDescriptions()) {
        for (QString const& listed : description.suffixes) {
            if (listed.compare(suffix, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// The file is opened only once a description with a magic turns up, and then serves all further
// comparisons. Each read moves the position, hence the seek back to the start before the next one.
// A file that cannot be opened counts as no match.
bool hasListedMagic(QString const& path)
{
    QFile file(path);
    bool opened = false;
    for (AudioStream::Description const& description : AudioStream::streamDescriptions()) {
        if (description.magic.isEmpty())
            continue;
        if (!opened) {
            if (!file.open(QIODevice::ReadOnly))
                return false;
            opened = true;
        }
        if (!file.seek(0))
            return false;
        if (file.read(description.magic.size()) == description.magic)
            return true;
    }
    return false;
}

} // namespace

IdMainHandlerThread::IdMainHandlerThread(AudioFileSelection const& selection, QObject* parent)
    : ProgressThread(parent)
    , selection(selection)
{
}

IdMainHandlerThread::~IdMainHandlerThread()
{
    // run() reads the selection copy: it must have returned before the copy goes.
    stop();
}

QStringList IdMainHandlerThread::contextFilePaths(QString const& folder, QSet<QString> const& selectedPaths)
{
    QStringList paths;
    try {
        QStringList const entries = FileSystem::entryList_E(
            folder, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort, false, false);
        // Counts the folder's unselected entries, whatever their type, before any is examined.
        // Above the limit the folder gets no context files at all, not a part of them.
        if (entries.size() - selectedPaths.size() > maximumContextEntries)
            return paths;
        for (QString const& entry : entries) {
            // Cleaned, as the selected files' paths are: a folder spelled otherwise must not
            // bring a selected file in a second time.
            QString const path = FileSystem::cleanPath(FileSystem::joinPath(folder, entry));
            if (selectedPaths.contains(path))
                continue;
            QString const suffix = FileSystem::fileSuffix(FileSystem::absolutePath(entry));
            bool context = false;
            // The name decides wherever there is a suffix; only files without one are opened and
            // compared by content, which keeps the listing of a large folder cheap.
            if (!suffix.isEmpty())
                context = isListedSuffix(suffix);
            else
                context = hasListedMagic(path);
            if (context)
                paths.append(path);
        }
    } catch (Exception const&) {
        // A folder that cannot be listed keeps what was found; nothing is reported.
    }
    return paths;
}

void IdMainHandlerThread::run()
{
    // Cleared first and set again only near the end, so that it stays null when the run fails.
    operation = nullptr;
    _startedMs.store(monotonicMs());
    // Owns the result while the run can still fail: the early return after an error then deletes
    // the operation with this object.
    QObject resultParent;
    auto* result = new ModelUpdateOperation(selection, &resultParent);
    CombinedProgressObject* progress = progressObject();

    QList<AudioFile const*> const selectedFiles = selection.audioFiles();
    QMap<QString, QList<AudioFile const*>> folders;
    QMap<QString, QSet<QString>> selectedPaths;
    for (AudioFile const* file : selectedFiles) {
        QString const path = FileSystem::cleanPath(file->path());
        QString const folder = FileSystem::parentDirPath(path);
        folders[folder].append(file);
        selectedPaths[folder].insert(path);
    }

    // The files of a folder share its parent folders: each is listed once in the run, not once
    // per file (a folder of thousands of files would cost the square of its size).
    IdAudioFile::FolderListingCache const listings;
    bool failed = false;
    try {
        // Every folder is listed before the first one is identified, because the progress objects
        // below need the number of context files as their target.
        QMap<QString, QStringList> contextPaths;
        for (auto it = folders.cbegin(); it != folders.cend(); ++it)
            contextPaths.insert(it.key(), contextFilePaths(it.key(), selectedPaths.value(it.key())));

        QObject progressParent;
        auto* contextProgress = new CombinedProgressObject(&progressParent);
        auto* identificationProgress = new CombinedProgressObject(&progressParent);
        QMap<QString, LinearProgressObject*> folderContextProgress;
        QMap<QString, CombinedProgressObject*> folderProgress;
        for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
            int const contextCount = contextPaths.value(it.key()).size();
            // A folder without context files gets no object here; the later lookup by folder then
            // gives null, which the loop over the context files tests for.
            if (contextCount > 0) {
                auto* child = new LinearProgressObject(&progressParent);
                child->setTargetValue(contextCount);
                contextProgress->addChildProgress(child, 1.0, true);
                folderContextProgress.insert(it.key(), child);
            }
            auto* child = new CombinedProgressObject(&progressParent);
            // The weight is the number of selected files: a folder with 30 of 40 files fills three
            // quarters of the identification's progress. lookups() turns this weight back into a
            // file count, so it cannot be rescaled on its own.
            identificationProgress->addChildProgress(child, it.value().size(), true);
            folderProgress.insert(it.key(), child);
        }
        if (!contextProgress->childProgresses().isEmpty())
            progress->addChildProgress(contextProgress, contextWeight, true);
        progress->addChildProgress(identificationProgress, identificationWeight, true);

        for (auto it = folders.cbegin(); it != folders.cend() && !progress->isCanceled(); ++it) {
            // The analysed files of one folder (with their words and segments) and its context
            // files are freed when the folder is done: the operation needs none of them.
            auto work = std::make_unique<QObject>();
            QList<IdAudioFile*> selected;
            for (AudioFile const* file : it.value())
                selected.append(new IdAudioFile(file, work.get()));
            QList<IdAudioFile*> all = selected;
            LinearProgressObject* contextObject = folderContextProgress.value(it.key());
            for (QString const& path : contextPaths.value(it.key())) {
                try {
                    auto* context = new AudioFile(path, work.get());
                    context->readTag_E();
                    all.append(new IdAudioFile(context, work.get()));
                } catch (Exception const&) {
                    // A context file that cannot be read is left out.
                }
                // Reached for an unreadable file as well, so the count still arrives at its target
                // when some files were left out.
                if (contextObject) {
                    if (contextObject->isCanceled())
                        break;
                    contextObject->increaseCurrentValue(1);
                }
            }
            if (progress->isCanceled())
                break;
            CombinedProgressObject* folderObject = folderProgress.value(it.key());
            // Each file lies in one folder: the update set restricts the whole result once, after
            // the last folder (restricting again would add pictures a second time).
            IdMainHandler::identify_E(selected, all, folderObject, result, false);
        }
        if (!progress->isCanceled())
            IdMainHandler::restrictOperation(result);
    } catch (Exception const&) {
        // Unlike an unreadable context file, an exception from the identification of one folder
        // ends the whole run, and the results of the folders before it are dropped too.
        failed = true;
    } catch (std::exception const&) {
        failed = true;
    }

    if (failed) {
        Logger::logError(failedId);
        progress->finish();
        return;
    }
    result->setDescription(UiString(descriptionId).arg(toUiString(selectedFiles).toString(false)).toString(false));
    result->setSelectOnApply(true);
    operation = result;
    // Has to happen before resultParent goes out of scope, which would delete the result. The
    // operation was created in the worker thread, while this object belongs to the thread that
    // made it; plain QObject::setParent does not allow that. The progress is finished last, so
    // that whoever reacts to it finds the operation in place.
    ThreadUtil::setParent(result, this);
    progress->finish();
}

namespace {

// The sentence for the shortest and the longest time left, in seconds.
QString estimateSentence(int tmin, int tmax)
{
    QString const minutes = QStringLiteral("%1 minutes");
    QString const seconds = QStringLiteral("%1 seconds");
    // Minutes are used only when both bounds reach 60 seconds, and each is rounded down and raised
    // by one: 130 and 250 seconds give 3 and 5 minutes, 130 and 170 both give 3 and so a single
    // figure.
    if (tmin >= 60 && tmax >= 60) {
        int const mmin = tmin / 60;
        int const mmax = tmax / 60;
        if (mmin != mmax)
            return UiString(timeLeftBetweenId).arg(minutes.arg(mmin + 1)).arg(minutes.arg(mmax + 1)).toString(true);
        return UiString(timeLeftAboutId).arg(minutes.arg(mmin + 1)).toString(true);
    }
    // At least one bound is below a minute here. Bounds of 50 and 90 seconds give their mean, 70
    // seconds; 5 and 200 give the few-seconds sentence, as one small bound is enough.
    if (tmin <= 10 || tmax <= 10)
        return UiString(timeLeftFewSecondsId).toString(true);
    return UiString(timeLeftAboutId).arg(seconds.arg((tmin + tmax) / 2)).toString(true);
}

// The lookups of a folder's selected files: one per group of up to 100 of them, at the least.
int lookupsOf(int selectedFiles)
{
    // Rounds up: 100 files need one lookup, 101 need two, and 0 still counts as one.
    return std::max(1, (selectedFiles + 99) / 100);
}

} // namespace

IdMainHandlerThread::Lookups IdMainHandlerThread::lookups() const
{
    Lookups counted;
    // The folders' progress objects are the children of the identification's; each weighs as
    // many as the folder's selected files.
    CombinedProgressObject const* identification = nullptr;
    for (CombinedProgressObject::ChildProgress const& part : progressObject()->childProgresses()) {
        // The identification part is recognised by its weight alone, so the weights of the two
        // parts must differ.
        if (part.weight == identificationWeight)
            identification = qobject_cast<CombinedProgressObject const*>(part.child);
    }
    if (identification) {
        for (CombinedProgressObject::ChildProgress const& folder : identification->childProgresses()) {
            // A folder's lookups move from left to done only when the whole folder is finished;
            // one in progress still counts in full as left.
            int const lookups = lookupsOf(int(std::lround(folder.weight)));
            (folder.child->state() == ProgressObject::Finished ? counted.done : counted.left) += lookups;
        }
        return counted;
    }
    // Before the run has attached its progress objects, the folders are counted from the
    // selection, with paths cleaned as in run(), and every lookup is still left.
    QHash<QString, int> filesOfFolder;
    for (AudioFile const* file : selection.audioFiles())
        ++filesOfFolder[FileSystem::parentDirPath(FileSystem::cleanPath(file->path()))];
    for (int files : qAsConst(filesOfFolder))
        counted.left += lookupsOf(files);
    return counted;
}

QString IdMainHandlerThread::measuredEstimateText(int n, double p, qint64 elapsedMs, Lookups lookups)
{
    double const spacing = ServerApiCall::minimumSpacingMs / 1000.0;
    double const done = n * p;
    // The lookups' waiting time is taken out before the time per file is worked out, as it grows
    // with lookups and not with files. With 200 files, a quarter done in 60 seconds, one lookup
    // done, two left and a spacing of, say, 10 seconds, a file costs (60 - 10) / 50 = 1 second,
    // and 2 * 10 + 150 * 1 = 170 seconds remain. The lower bound of 0 covers lookups that took
    // less than the spacing.
    double const perFile = done > 0 ? std::max(0.0, elapsedMs / 1000.0 - lookups.done * spacing) / done : 0.0;
    int const left = int(lookups.left * spacing + (n - done) * perFile);
    return estimateSentence(left, left);
}

QString IdMainHandlerThread::estimateText(int n, double p, qint64 elapsedSeconds, bool artworkDownload)
{
    int const done = int(n * p);
    int const remaining = n - done;
    // Both rates are files per minute, assumed at first and replaced by the measured rate as p
    // grows. For 1000 files without artwork, half done after 60 seconds, the measured rate is 500,
    // slow becomes 400 and fast 700; the 500 files left then take between 42 and 75 seconds.
    int slow = artworkDownload ? 100 : 300;
    int fast = artworkDownload ? 300 : 900;
    if (elapsedSeconds > 0) {
        qint64 const measured = qint64(done) * 60 / elapsedSeconds;
        // The minimum of 1 keeps the divisions below from dividing by zero when the measured rate
        // is 0 and p is close to 1.
        slow = qMax(1, int(slow * (1.0 - p) + measured * p));
        fast = qMax(1, int(fast * (1.0 - p) + measured * p));
    }
    int const tmin = remaining * 60 / fast;
    int const tmax = remaining * 60 / slow;
    return estimateSentence(tmin, tmax);
}

void IdMainHandlerThread::updateProgressText()
{
    CombinedProgressObject* progress = progressObject();
    int const n = selection.filesToTypes().size();
    qint64 const started = _startedMs.load();
    qint64 const elapsedMs = started > 0 ? monotonicMs() - started : 0;
    double const p = progress->currentProgress();
    // Without some progress there is no time per file to measure, so the assumed rates serve until
    // both conditions hold.
    bool const measured = elapsedMs >= measuredAfterMs && n * p > 0;
    QString const text = UiString(progressTextId).arg(n).toString(true) + QLatin1Char('\n')
                         + (measured ? measuredEstimateText(n, p, elapsedMs, lookups())
                                     : estimateText(n, p, elapsedMs / 1000,
                                                    Settings::boolValue(ImageHandler::downloadArtworkSetting)));
    // This runs in response to progress updates; a signal sent by setText could lead straight back
    // here.
    QSignalBlocker const blocker(progress);
    progress->setText(text);
}

void IdMainHandlerThread::onProgressUpdated()
{
    updateProgressText();
}
