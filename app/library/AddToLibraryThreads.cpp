/*
 * Plans an addition to the music library, lists what it would change, and carries it out, with one
 * thread for the preview and one for the work. The preview computes target paths, gathers files
 * that meet at one path into duplicate groups, resolves these and derives the path lists from the
 * resulting decision. Its results are filled after its last cancel check, so a run canceled before
 * that leaves none. The worker hands the job's processing data to the library and turns the
 * outcome into summary lines. File identities and folder listings pass through the preview steps,
 * so a file is recognised under different spellings of its path.
 */
#include "app/library/AddToLibraryThreads.h"
#include "app/model/CountedText.h"

#include "app/library/DuplicateGroup.h"
#include "app/library/LibraryAddDecision.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/PlatformFileSystem.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/progress/ThreadUtil.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <exception>

namespace {

using Identity = QPair<quint64, quint64>;

// Device and inode together name a file whatever path leads to it, so links and other spellings
// compare equal where the path strings differ.
Identity identityOf(QString const& path)
{
    PlatformFileSystem::FileIdentity const id = PlatformFileSystem::fileIdentity(path);
    return {id.device, id.inode};
}

QString parentOfPath(QString const& path)
{
    // The empty result for a root ends the upward walk in createdPaths().
    if (path.isEmpty() || FileSystem::isRoot(path))
        return QString();
    return FileSystem::cleanPath(FileSystem::joinPath(path, QStringLiteral("..")));
}

QString setKey(QString const& basePath, Qt::CaseSensitivity cs)
{
    // On a file system that ignores letter case, "A/Song" and "a/song" are one place and must give
    // one key.
    return cs == Qt::CaseInsensitive ? basePath.toLower() : basePath;
}

QSet<QString> const& supportedSuffixSet()
{
    // Built on the first call and then kept. The suffixes are lower-cased here and the asked one
    // in isAudioName(), so "MP3" and "mp3" are the same.
    static QSet<QString> const set = [] {
        QSet<QString> s;
        for (QString const& suffix : AudioFile::supportedFileExtensions())
            s.insert(suffix.toLower());
        return s;
    }();
    return set;
}

bool isAudioName(QString const& name)
{
    return supportedSuffixSet().contains(QFileInfo(name).suffix().toLower());
}

// The file names of one folder, listed once per run; empty for a folder that is missing.
class FolderListings
{
public:
    // The listing is a snapshot: files that come or go after the first call for a folder are not
    // seen through this object. A folder that fails to list is stored as empty as well, so it is
    // not tried again.
    QStringList const& names(QString const& folder)
    {
        auto it = _names.find(folder);
        if (it == _names.end()) {
            QStringList names;
            try {
                if (FileSystem::isDir(folder))
                    names = FileSystem::entryList_E(folder, FileSystem::allFilesFilter, QDir::NoSort, false, false);
            } catch (Exception const&) {
            }
            it = _names.insert(folder, names);
        }
        return it.value();
    }

private:
    QHash<QString, QStringList> _names;
};

// The parts of the preview's progress, made and added in the order the run goes.
struct PreviewProgress
{
    explicit PreviewProgress(CombinedProgressObject* progress);
    // Has to be declared before the parts: members are initialised in the order of their
    // declaration, and the constructor passes the owner's address to each part.
    QObject owner;
    CombinedProgressObject* plan;
    LinearProgressObject* scan;
    LinearProgressObject* paths;
    LinearProgressObject* related;
    CombinedProgressObject* detection;
    LinearProgressObject* collect;
    LinearProgressObject* existing;
    LinearProgressObject* groups;
    LinearProgressObject* resolution;
};

// The sets of files by the target path they meet at (suffix aside), in the order first met.
struct DuplicateCandidates
{
    // The keys carry the order, which the two hashes do not keep.
    QStringList keys;
    QHash<QString, DuplicateSet> sets;
    // The path as first spelled; the key may be lower-cased and is unfit for finding the folder on
    // disk or showing its name.
    QHash<QString, QString> basePaths;
};

// The steps of the preview; each false when the run was canceled.
bool makePlan(MusicLibraryProcessingData* plan, MusicLibrary const* library, PreviewProgress const& parts);
bool detectDuplicates(MusicLibraryProcessingData* plan, MusicLibrary const* library, FolderListings& listings,
                      PreviewProgress const& parts);
bool collectPlannedFiles(MusicLibraryProcessingData const* plan, DuplicateCandidates& candidates,
                         LinearProgressObject* progress);
bool collectLibraryFiles(MusicLibraryProcessingData* plan, QSet<Identity> const& addedIdentities,
                         FolderListings& listings, DuplicateCandidates& candidates, LinearProgressObject* progress);
bool groupDuplicates(MusicLibraryProcessingData* plan, MusicLibrary const* library,
                     DuplicateCandidates const& candidates, LinearProgressObject* progress);
bool resolveDuplicates(MusicLibraryProcessingData* plan, MusicLibrary const* library, LinearProgressObject* progress);
AddToLibraryPreviewData previewListsOf(MusicLibraryProcessingData const* plan, MusicLibrary const* library,
                                       MusicLibrary::AddFileOptions const& options, FolderListings& listings,
                                       LinearProgressObject* progress);

void logJobFailure(char const* what)
{
    Logger::logError(AddToLibraryCreatePreviewThread::jobFailedId, {QString::fromUtf8(what)});
}

} // namespace

AddToLibraryCreatePreviewThread::AddToLibraryCreatePreviewThread(QObject* parent)
    : ProgressThread(parent)
{
}

AddToLibraryCreatePreviewThread::~AddToLibraryCreatePreviewThread()
{
    // Called here and not left to the base class, whose destructor runs after the result members
    // of this class are gone.
    stop();
}

MusicLibraryProcessingData* AddToLibraryCreatePreviewThread::takeProcessingDataResult(QObject* parent)
{
    // Hands the plan over once: a second call gives null. With a null parent the caller has to
    // delete it. Qt wants a parent to live in the same thread as its child, so the parent given
    // must belong to the plan's thread.
    MusicLibraryProcessingData* plan = processingDataResult;
    processingDataResult = nullptr;
    if (plan)
        plan->setParent(parent);
    return plan;
}

AddToLibraryPreviewData AddToLibraryCreatePreviewThread::takePreviewDataResult()
{
    // The values have to stand in the order of the fields. Several are string lists, so two of
    // them swapped would still compile and show up in the wrong place.
    AddToLibraryPreviewData data{audioFilePaths, relatedFilePaths, newPaths, deletedPaths, spaceNeeds,
                                 deletedOutsidePaths};
    audioFilePaths.clear();
    relatedFilePaths.clear();
    newPaths.clear();
    deletedPaths.clear();
    spaceNeeds.clear();
    deletedOutsidePaths.clear();
    return data;
}

QList<LogEvent> AddToLibraryCreatePreviewThread::takeMessages()
{
    QList<LogEvent> taken;
    taken.swap(messages);
    return taken;
}

void AddToLibraryCreatePreviewThread::filterByRootPath(QStringList& paths, QString const& root)
{
    // The slash at the end keeps a sibling out: with the root "/music" the path "/music2/a.mp3" is
    // dropped, and "/music/a/b.mp3" becomes "a/b.mp3". The root itself is dropped too, since
    // nothing of it would remain. An empty root gives an empty prefix and leaves the paths whole.
    QString const prefix = root.isEmpty() || root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    QStringList kept;
    for (QString const& path : paths) {
        if (path.startsWith(prefix, cs) && path.size() > prefix.size())
            kept.append(path.mid(prefix.size()));
    }
    paths = kept;
}

AddToLibraryPreviewData AddToLibraryCreatePreviewThread::previewLists(MusicLibraryProcessingData const* plan,
                                                                      MusicLibrary const* library,
                                                                      MusicLibrary::AddFileOptions const& options)
{
    // Makes the lists from a finished plan, outside a thread's run. It uses fresh listings, so the
    // folders are read anew, and a progress object of its own that nothing here cancels.
    if (!plan || !library)
        return {};
    FolderListings listings;
    LinearProgressObject progress;
    return previewListsOf(plan, library, options, listings, &progress);
}

void AddToLibraryCreatePreviewThread::run()
{
    messages.clear();
    // What this plan logs, for the preview to show: otherwise only the log file would hold why a
    // file is left out.
    BufferedLogger logger;
    // Qt does not allow an exception to leave run(), so failures end here as a log entry.
    // runPreview() clears the old results before it starts, so a failed plan does not show those
    // of an earlier run.
    try {
        runPreview();
    } catch (Exception const& e) {
        logJobFailure(e.message().toUtf8().constData());
    } catch (std::exception const& e) {
        logJobFailure(e.what());
    } catch (...) {
        logJobFailure("unknown error");
    }
    // Stands after the handlers, so that a failure logged there reaches the messages as well.
    for (LogEvent const& event : logger.events()) {
        if (event.type() == MessageType::Error || event.type() == MessageType::Warning)
            messages.append(event);
    }
}

void AddToLibraryCreatePreviewThread::runPreview()
{
    processingDataResult = nullptr;
    audioFilePaths.clear();
    relatedFilePaths.clear();
    newPaths.clear();
    deletedPaths.clear();
    spaceNeeds.clear();
    deletedOutsidePaths.clear();
    CombinedProgressObject* progress = progressObject();
    MusicLibrary const* library = job ? job->library : nullptr;
    // Without a job or a library there is nothing to plan; the progress is still finished and the
    // results stay cleared.
    if (!library) {
        progress->finish();
        return;
    }
    PreviewProgress const parts(progress);
    // Owns the plan while it is being made. A cancel or an exception on the way destroys this
    // object and with it the plan and its children.
    QObject scratch;
    auto* plan = new MusicLibraryProcessingData(&scratch);
    plan->audioFiles = job->audioFiles;
    if (!makePlan(plan, library, parts) || progress->isCanceled())
        return;
    // Shared by the duplicate search and the lists below, so both go by the same state of the
    // folders and a folder is listed once.
    FolderListings listings;
    if (library->duplicateDetectionStrategy & DuplicateFilesGroup::detectSameTargetPath) {
        if (!detectDuplicates(plan, library, listings, parts))
            return;
    }
    if (!resolveDuplicates(plan, library, parts.resolution))
        return;
    // Completes the planning part also when duplicate detection was off and its progress was not
    // advanced.
    parts.plan->finish();
    if (progress->isCanceled())
        return;

    AddToLibraryPreviewData const lists = previewListsOf(plan, library, job->addFileOptions, listings, parts.scan);
    if (progress->isCanceled())
        return;
    // Filled after the last cancel check, so the caller gets the complete lists or none.
    audioFilePaths = lists.audioFilePaths;
    relatedFilePaths = lists.relatedFilePaths;
    newPaths = lists.newPaths;
    deletedPaths = lists.deletedPaths;
    spaceNeeds = lists.spaceNeeds;
    deletedOutsidePaths = lists.deletedOutsidePaths;
    // The plan has to leave scratch first, or it would be deleted when this method returns.
    plan->setParent(nullptr);
    ThreadUtil::setParent(plan, this);
    processingDataResult = plan;
    progress->finish();
}

namespace {

PreviewProgress::PreviewProgress(CombinedProgressObject* progress)
    : plan(new CombinedProgressObject(&owner))
    , scan(new LinearProgressObject(&owner))
    , paths(new LinearProgressObject(&owner))
    , related(new LinearProgressObject(&owner))
    , detection(new CombinedProgressObject(&owner))
    , collect(new LinearProgressObject(&owner))
    , existing(new LinearProgressObject(&owner))
    , groups(new LinearProgressObject(&owner))
    , resolution(new LinearProgressObject(&owner))
{
    // The parts are the progress's own once added; one that a canceled progress no longer
    // takes goes with the owner.
    progress->addChildProgress(plan, 35, true);
    progress->addChildProgress(scan, 10, true);
    plan->addChildProgress(paths, 15, true);
    plan->addChildProgress(related, 1, true);
    // The parts of the detection are added in detectDuplicates(), so without detection they stay
    // with the owner and are deleted with it.
    plan->addChildProgress(detection, 5, true);
    plan->addChildProgress(resolution, 1, true);
}

bool makePlan(MusicLibraryProcessingData* plan, MusicLibrary const* library, PreviewProgress const& parts)
{
    plan->createNewAudioFilePaths(library, parts.paths);
    // The cancel is read from the progress after each step; a canceled step may have left its
    // paths incomplete, so the plan must not be used then.
    if (parts.paths->isCanceled())
        return false;
    plan->createNewRelatedFilePaths(parts.related);
    return !parts.related->isCanceled();
}

// The whole names of the library's audio files at a base path, as the naming gives them: what
// tells a library file of the same song from one of another song when a cut name meets it.
QStringList libraryNamesAt(QString const& basePath, AudioFileGroupType type, MusicLibrary const* library,
                           QSet<Identity> const& addedIdentities, FolderListings& listings)
{
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    QString const folder = parentOfPath(basePath);
    QString const key = setKey(basePath, cs);
    QStringList names;
    for (QString const& name : listings.names(folder)) {
        if (!isAudioName(name))
            continue;
        QString const path = FileSystem::joinPath(folder, name);
        // Keeps the files whose path without suffix meets the asked one, except those being added:
        // with its own name in the list, a file would be compared with itself.
        if (setKey(FileSystem::fileCompleteBasePath(path), cs) != key || addedIdentities.contains(identityOf(path)))
            continue;
        AudioFile existing(path);
        // A tag that cannot be read does not drop the file: its name is then built from what the
        // object holds without it.
        try {
            existing.readTag_E();
        } catch (Exception const&) {
        }
        names.append(MusicLibraryProcessingData::wholeBasePath(&existing, library, type));
    }
    return names;
}

bool detectDuplicates(MusicLibraryProcessingData* plan, MusicLibrary const* library, FolderListings& listings,
                      PreviewProgress const& parts)
{
    parts.detection->addChildProgress(parts.collect, 1, true);
    parts.detection->addChildProgress(parts.existing, 10, true);
    parts.detection->addChildProgress(parts.groups, 1, true);
    // The files being added, by identity: a library file found below is never one of them,
    // whatever way its path is spelled (a linked root, a second link, another letter case).
    QSet<Identity> addedIdentities;
    for (auto it = plan->newAudioFilePaths.constBegin(); it != plan->newAudioFilePaths.constEnd(); ++it) {
        Identity const identity = identityOf(it.key()->path());
        // The default pair stands for a file without identity. If it were stored, library files
        // without one would be taken for files being added and be left out of the search.
        if (identity != Identity())
            addedIdentities.insert(identity);
    }
    // A cut name that meets a library file of another song is numbered first.
    if (plan->hasCutNames()) {
        // Runs before the candidates are collected, because these are keyed by the target paths in
        // the plan. The listings it fills are used again by collectLibraryFiles().
        plan->numberCutNames([&](QString const& basePath, AudioFileGroupType type) {
            return libraryNamesAt(basePath, type, library, addedIdentities, listings);
        });
    }
    DuplicateCandidates candidates;
    // The order is fixed: the planned files create the keys, the library files join the sets of
    // those keys, and the grouping reads the full sets. The short circuit skips the later steps
    // after a cancel, and the partly filled groups are taken off the plan.
    if (!collectPlannedFiles(plan, candidates, parts.collect)
        || !collectLibraryFiles(plan, addedIdentities, listings, candidates, parts.existing)
        || !groupDuplicates(plan, library, candidates, parts.groups)) {
        plan->duplicateGroups.clear();
        return false;
    }
    parts.detection->finish();
    return true;
}

bool collectPlannedFiles(MusicLibraryProcessingData const* plan, DuplicateCandidates& candidates,
                         LinearProgressObject* progress)
{
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    progress->setTargetValue(plan->newAudioFilePaths.size());
    for (auto it = plan->newAudioFilePaths.constBegin(); it != plan->newAudioFilePaths.constEnd(); ++it) {
        QString const base = FileSystem::fileCompleteBasePath(it.value());
        // The key leaves out the suffix, so "A/Song.mp3" and "A/Song.flac" land in one set. Where
        // letter case does not count, "A/song.flac" joins them, and the base path keeps the
        // spelling met first.
        QString const key = setKey(base, cs);
        if (!candidates.sets.contains(key)) {
            candidates.keys.append(key);
            candidates.basePaths.insert(key, base);
        }
        candidates.sets[key].audioFiles.append(it.key());
        if (progress->isCanceled())
            return false;
        progress->increaseCurrentValue();
    }
    return true;
}

// The library's files: one listing per target folder, suffixes in any letter case.
bool collectLibraryFiles(MusicLibraryProcessingData* plan, QSet<Identity> const& addedIdentities,
                         FolderListings& listings, DuplicateCandidates& candidates, LinearProgressObject* progress)
{
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    progress->setTargetValue(candidates.keys.size());
    // Gathering the keys by folder lets a single pass over the folder's names serve all of its
    // keys, with a set lookup for each name.
    QHash<QString, QStringList> keysByFolder;
    for (QString const& key : qAsConst(candidates.keys))
        keysByFolder[parentOfPath(candidates.basePaths.value(key))].append(key);
    for (auto it = keysByFolder.constBegin(); it != keysByFolder.constEnd(); ++it) {
        QString const& folder = it.key();
        QSet<QString> const folderKeys(it.value().begin(), it.value().end());
        for (QString const& name : listings.names(folder)) {
            if (!isAudioName(name))
                continue;
            QString const path = FileSystem::joinPath(folder, name);
            QString const key = setKey(FileSystem::fileCompleteBasePath(path), cs);
            // Skips files that no planned file meets, and files being added that already lie in
            // the library; the latter would otherwise be duplicates of themselves.
            if (!folderKeys.contains(key) || addedIdentities.contains(identityOf(path)))
                continue;
            // The plan is the parent, so the object lives as long as the duplicate sets that point
            // to it. It joins its set even when the tag cannot be read, since the place is taken
            // all the same.
            auto* existing = new AudioFile(path, plan);
            try {
                existing->readTag_E();
            } catch (Exception const&) {
            }
            candidates.sets[key].audioFiles.append(existing);
        }
        // Advances by the number of keys, the unit of the target value: five keys in two folders,
        // three and two, add up to 5.
        progress->increaseCurrentValue(it.value().size());
        if (progress->isCanceled())
            return false;
    }
    return true;
}

// The sets of two files or more, one group per target folder.
bool groupDuplicates(MusicLibraryProcessingData* plan, MusicLibrary const* library,
                     DuplicateCandidates const& candidates, LinearProgressObject* progress)
{
    QString const root = FileSystem::cleanPath(library->rootPath);
    QList<QString> kept;
    for (QString const& key : candidates.keys) {
        // A set of one file has nothing to compete with. Two can be two files being added, or one
        // being added and one of the library.
        if (candidates.sets.value(key).audioFiles.size() >= 2)
            kept.append(key);
    }
    progress->setTargetValue(kept.size());
    QHash<QString, DuplicateFilesGroup*> groups;
    for (QString const& key : qAsConst(kept)) {
        QString const folder = parentOfPath(candidates.basePaths.value(key));
        // A reference into the hash: a new folder gives a null pointer, and the group made below
        // is stored through it. Later keys of the same folder then find that group.
        DuplicateFilesGroup*& group = groups[folder];
        if (!group) {
            group = new DuplicateFilesGroup(plan);
            group->name = QDir::toNativeSeparators(FileSystem::relativePath(root, folder));
            plan->duplicateGroups.append(group);
        }
        group->duplicateSets.append(candidates.sets.value(key));
        if (progress->isCanceled())
            return false;
        progress->increaseCurrentValue();
    }
    return true;
}

bool resolveDuplicates(MusicLibraryProcessingData* plan, MusicLibrary const* library, LinearProgressObject* progress)
{
    // The cancel is read between groups. After a cancel some groups are unresolved, but
    // runPreview() then returns and the plan goes with its temporary owner.
    progress->setTargetValue(plan->duplicateGroups.size());
    for (DuplicateGroup* group : qAsConst(plan->duplicateGroups)) {
        group->resolveDuplicates(library->duplicateResolutionConditions, plan->audioFiles);
        if (progress->isCanceled())
            return false;
        progress->increaseCurrentValue();
    }
    return true;
}

// The audio files of every folder that receives one, as they will be: the folders' files that
// stay, then the arriving ones.
QStringList audioFilesAfter(QStringList const& arriving, QSet<QString> const& gone, QSet<Identity> const& goneIdentities,
                            FolderListings& listings, LinearProgressObject* progress, bool* canceled)
{
    // The list keeps the folders in the order of arrival, while the set just answers whether one
    // was met.
    QStringList folders;
    QSet<QString> folderSet;
    for (QString const& path : arriving) {
        QString const folder = parentOfPath(path);
        if (!folderSet.contains(folder)) {
            folderSet.insert(folder);
            folders.append(folder);
        }
    }
    progress->setTargetValue(folders.size());
    QStringList audio;
    QSet<QString> listed;
    for (QString const& folder : qAsConst(folders)) {
        for (QString const& name : listings.names(folder)) {
            if (!isAudioName(name))
                continue;
            QString const path = FileSystem::joinPath(folder, name);
            // Compares by identity as well, because a leaving file may be listed here under
            // another spelling than in the decision.
            if (gone.contains(path) || goneIdentities.contains(identityOf(path)))
                continue;
            if (!listed.contains(path)) {
                listed.insert(path);
                audio.append(path);
            }
        }
        // Reported through the pointer, since an empty list is also a proper result when nothing
        // arrives.
        if (progress->isCanceled()) {
            *canceled = true;
            return {};
        }
        progress->increaseCurrentValue();
    }
    // A path that both leaves and arrives, as when a file is replaced, was passed over above and
    // comes in here. One that stays and is also a target is already listed and is not added twice.
    for (QString const& path : arriving) {
        if (!listed.contains(path)) {
            listed.insert(path);
            audio.append(path);
        }
    }
    return audio;
}

// What the run creates: the arriving files and related files that are not there (or whose
// place is emptied first), then the folders missing on their way.
QStringList createdPaths(QStringList const& arriving, QSet<QString> const& gone, QStringList const& related)
{
    QStringList created;
    for (QString const& path : arriving) {
        // A target that exists counts as new just when its present file goes first; otherwise
        // nothing appears at that path that was not there before.
        if (!FileSystem::exists(path) || gone.contains(path))
            created.append(path);
    }
    for (QString const& path : related) {
        if (!FileSystem::exists(path))
            created.append(path);
    }
    QSet<QString> missing;
    for (QString const& path : qAsConst(created)) {
        // Climbs until a folder exists or is already noted, as its parents are then settled too.
        // With just "/m" present, "/m/A/B/x.mp3" adds "/m/A/B" and "/m/A"; a further
        // "/m/A/C/y.mp3" adds "/m/A/C" and stops at "/m/A".
        for (QString folder = parentOfPath(path); !folder.isEmpty(); folder = parentOfPath(folder)) {
            if (FileSystem::exists(folder) || missing.contains(folder))
                break;
            missing.insert(folder);
        }
    }
    QStringList missingFolders = missing.values();
    // A set has no fixed order. Sorting makes the result repeatable and puts a folder before the
    // ones inside it.
    std::sort(missingFolders.begin(), missingFolders.end());
    return created + missingFolders;
}

// The lists show the decision the add carries out: the files each folder then holds, what
// appears and what goes.
AddToLibraryPreviewData previewListsOf(MusicLibraryProcessingData const* plan, MusicLibrary const* library,
                                       MusicLibrary::AddFileOptions const& options, FolderListings& listings,
                                       LinearProgressObject* progress)
{
    // The decision needs a library of this type; for another type the lists are empty, though
    // runPreview() still hands over the plan.
    auto const* fsLibrary = qobject_cast<FsMusicLibrary const*>(library);
    if (!fsLibrary)
        return {};
    LibraryAddDecision const decision = LibraryAddDecision::decide(plan, fsLibrary, options);
    QStringList const arriving = decision.arrivingPaths();
    // Depends on the move option, so the same plan can give different lists with other options.
    QStringList const gone = decision.leavingPaths(options.move);
    QSet<QString> const goneSet(gone.begin(), gone.end());
    QSet<Identity> goneIdentities;
    for (QString const& path : gone)
        goneIdentities.insert(identityOf(path));
    bool canceled = false;
    AddToLibraryPreviewData data;
    data.audioFilePaths = audioFilesAfter(arriving, goneSet, goneIdentities, listings, progress, &canceled);
    if (canceled)
        return {};
    data.relatedFilePaths = plan->newRelatedFilePaths.values();
    data.newPaths = createdPaths(arriving, goneSet, data.relatedFilePaths);
    data.deletedPaths = gone;
    data.spaceNeeds = LibraryAddSpace::needs(decision, plan, library, options);
    QString const root = FileSystem::cleanPath(library->rootPath);
    // Has to look at the absolute paths, because the filter below drops whatever is not under the
    // root. This list is left out of that filter for the same reason.
    for (QString const& path : decision.deletedPaths()) {
        if (!LibraryAddPaths::isBelow(path, root) && !data.deletedOutsidePaths.contains(path))
            data.deletedOutsidePaths.append(path);
    }
    // These four lists become relative to the root, and a path reached twice is shown once.
    for (QStringList* list : {&data.audioFilePaths, &data.relatedFilePaths, &data.newPaths, &data.deletedPaths}) {
        AddToLibraryCreatePreviewThread::filterByRootPath(*list, root);
        list->removeDuplicates();
    }
    return data;
}

} // namespace

AddToLibraryWorkerThread::AddToLibraryWorkerThread(QObject* parent)
    : ProgressThread(parent)
{
}

AddToLibraryWorkerThread::~AddToLibraryWorkerThread()
{
    // Has to happen before the members go, as run() writes the added files and the summary to
    // them.
    stop();
}

namespace {

// The summary of an add: a headline when files were added, then a line for each other outcome
// that occurred, each counting its files, and for the files of the library that made room.
// Files the plan left out (no target) count as such.
QList<LogEvent> addSummary(MusicLibrary const* library, MusicLibrary::AddOutcome const& outcome, int all, int planned)
{
    using W = AddToLibraryWorkerThread;
    QList<LogEvent> lines;
    auto const line = [&lines](MessageType type, unsigned int id, int count, QList<QVariant> arguments = {}) {
        // An outcome that did not occur gives no line. The headline for a full add is exempt, so
        // an add of no files still gets its line with the count 0.
        if (count > 0 || id == W::allAddedId) {
            // The count is the first argument of the message; further ones, such as the folder,
            // follow it.
            arguments.prepend(count);
            lines.append(LogEvent(CountedText::id(id, count), type, arguments));
        }
    };
    // With five files, five added give the full headline, three give "3 of 5" as the two numbers,
    // and none gives no headline, just the lines for what happened instead.
    if (outcome.added == all)
        line(MessageType::Info, W::allAddedId, all);
    else if (outcome.added > 0)
        lines.append(LogEvent(CountedText::id(W::someAddedId, {outcome.added, all}), MessageType::Info, {outcome.added, all}));
    QString const duplicateFolder = FileSystem::cleanPath(FileSystem::joinPath(library->rootPath, library->duplicateSubfolderPath));
    line(MessageType::Info, W::toDuplicateFolderId, outcome.toDuplicateFolder, {QDir::toNativeSeparators(duplicateFolder)});
    line(MessageType::Info, W::deletedDuplicatesId, outcome.deletedDuplicates);
    line(MessageType::Info, W::leftBesideDuplicatesId, outcome.leftBesideDuplicates);
    line(MessageType::Info, W::lostToDuplicatesId, outcome.lostToDuplicates);
    line(MessageType::Info, W::displacedToDuplicateFolderId, outcome.displacedToDuplicateFolder,
         {QDir::toNativeSeparators(duplicateFolder)});
    line(MessageType::Info, W::displacedDeletedId, outcome.displacedDeleted);
    line(MessageType::Warning, W::targetTakenId, outcome.targetTaken);
    // Ten files with eight planned targets count two as left out.
    line(MessageType::Warning, W::leftOutId, qMax(0, all - planned));
    line(MessageType::Error, W::noneAddedId, outcome.failed, {AudioFileHandler::fileSystemErrorHelp()});
    return lines;
}

void logLine(LogEvent const& event)
{
    // The logger has one method per severity; a type other than error or warning is logged as
    // information.
    switch (event.type()) {
    case MessageType::Error:
        Logger::logError(event.id(), event.arguments());
        break;
    case MessageType::Warning:
        Logger::logWarning(event.id(), event.arguments());
        break;
    default:
        Logger::logInfo(event.id(), event.arguments());
        break;
    }
}

} // namespace

void AddToLibraryWorkerThread::run()
{
    try {
        MusicLibrary* library = job ? job->library : nullptr;
        // The job is read here just when the library is not null, which implies that there is a
        // job.
        bool const ready = library && job->processingData;
        if (ready)
            addedAudioFiles = library->addFiles(job->processingData, job->addFileOptions, progressObject());
        // After a cancel there is no summary and no finish, but addedAudioFiles keeps what
        // addFiles() returned.
        if (progressObject()->isCanceled())
            return;
        if (ready) {
            // Read after addFiles(), from the outcome the library keeps of its last add. The
            // summary stays in the thread for its user, and the same lines go to the log.
            summary = addSummary(library, library->lastAddOutcome, job->audioFiles.size(),
                                 job->processingData->newAudioFilePaths.size());
            for (LogEvent const& event : qAsConst(summary))
                logLine(event);
        }
        // Also reached without a library or a plan, so a run with nothing to do still ends its
        // progress.
        progressObject()->finish();
    } catch (Exception const& e) {
        logJobFailure(e.message().toUtf8().constData());
    } catch (std::exception const& e) {
        logJobFailure(e.what());
    } catch (...) {
        logJobFailure("unknown error");
    }
}
