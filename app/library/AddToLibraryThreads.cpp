#include "app/library/AddToLibraryThreads.h"
#include "app/model/CountedText.h"

#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "basalkit/io/FileSystem.h"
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

Identity identityOf(QString const& path)
{
    PlatformFileSystem::FileIdentity const id = PlatformFileSystem::fileIdentity(path);
    return {id.device, id.inode};
}

QString parentOfPath(QString const& path)
{
    if (path.isEmpty() || FileSystem::isRoot(path))
        return QString();
    return FileSystem::cleanPath(FileSystem::joinPath(path, QStringLiteral("..")));
}

QString setKey(QString const& basePath, Qt::CaseSensitivity cs)
{
    return cs == Qt::CaseInsensitive ? basePath.toLower() : basePath;
}

QSet<QString> const& supportedSuffixSet()
{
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
    stop();
}

MusicLibraryProcessingData* AddToLibraryCreatePreviewThread::takeProcessingDataResult(QObject* parent)
{
    MusicLibraryProcessingData* plan = processingDataResult;
    processingDataResult = nullptr;
    if (plan)
        plan->setParent(parent);
    return plan;
}

AddToLibraryPreviewData AddToLibraryCreatePreviewThread::takePreviewDataResult()
{
    AddToLibraryPreviewData data{audioFilePaths, relatedFilePaths, newPaths, deletedPaths};
    audioFilePaths.clear();
    relatedFilePaths.clear();
    newPaths.clear();
    deletedPaths.clear();
    return data;
}

void AddToLibraryCreatePreviewThread::filterByRootPath(QStringList& paths, QString const& root)
{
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
    if (!plan || !library)
        return {};
    FolderListings listings;
    LinearProgressObject progress;
    return previewListsOf(plan, library, options, listings, &progress);
}

void AddToLibraryCreatePreviewThread::run()
{
    try {
        runPreview();
    } catch (Exception const& e) {
        logJobFailure(e.message().toUtf8().constData());
    } catch (std::exception const& e) {
        logJobFailure(e.what());
    } catch (...) {
        logJobFailure("unknown error");
    }
}

void AddToLibraryCreatePreviewThread::runPreview()
{
    processingDataResult = nullptr;
    audioFilePaths.clear();
    relatedFilePaths.clear();
    newPaths.clear();
    deletedPaths.clear();
    CombinedProgressObject* progress = progressObject();
    MusicLibrary const* library = job ? job->library : nullptr;
    if (!library) {
        progress->finish();
        return;
    }
    // The parts of the progress are the progress's own once added; one that a canceled progress
    // no longer takes goes with this owner.
    QObject childOwner;
    auto* planProgress = new CombinedProgressObject(&childOwner);
    auto* scanProgress = new LinearProgressObject(&childOwner);
    progress->addChildProgress(planProgress, 35, true);
    progress->addChildProgress(scanProgress, 10, true);
    auto* pathProgress = new LinearProgressObject(&childOwner);
    auto* relatedProgress = new LinearProgressObject(&childOwner);
    auto* detectionProgress = new CombinedProgressObject(&childOwner);
    auto* resolutionProgress = new LinearProgressObject(&childOwner);
    planProgress->addChildProgress(pathProgress, 15, true);
    planProgress->addChildProgress(relatedProgress, 1, true);
    planProgress->addChildProgress(detectionProgress, 5, true);
    planProgress->addChildProgress(resolutionProgress, 1, true);

    QObject scratch;
    auto* plan = new MusicLibraryProcessingData(&scratch);
    plan->audioFiles = job->audioFiles;
    plan->createNewAudioFilePaths(library, pathProgress);
    if (progress->isCanceled())
        return;
    plan->createNewRelatedFilePaths(relatedProgress);
    if (progress->isCanceled())
        return;

    QString const root = FileSystem::cleanPath(library->rootPath);
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    FolderListings listings;

    if (library->duplicateDetectionStrategy & DuplicateFilesGroup::detectSameTargetPath) {
        auto* collectProgress = new LinearProgressObject(&childOwner);
        auto* existingProgress = new LinearProgressObject(&childOwner);
        auto* groupProgress = new LinearProgressObject(&childOwner);
        detectionProgress->addChildProgress(collectProgress, 1, true);
        detectionProgress->addChildProgress(existingProgress, 10, true);
        detectionProgress->addChildProgress(groupProgress, 1, true);

        // The files being added, by identity: a library file found below is never one of them,
        // whatever way its path is spelled (a linked root, a second link, another letter case).
        QSet<Identity> addedIdentities;
        QStringList keys;
        QHash<QString, DuplicateSet> sets;
        QHash<QString, QString> basePaths;
        collectProgress->setTargetValue(plan->newAudioFilePaths.size());
        for (auto it = plan->newAudioFilePaths.constBegin(); it != plan->newAudioFilePaths.constEnd(); ++it) {
            Identity const identity = identityOf(it.key()->path());
            if (identity != Identity())
                addedIdentities.insert(identity);
            QString const base = FileSystem::fileCompleteBasePath(it.value());
            QString const key = setKey(base, cs);
            if (!sets.contains(key)) {
                keys.append(key);
                basePaths.insert(key, base);
            }
            sets[key].audioFiles.append(it.key());
            if (collectProgress->isCanceled())
                return;
            collectProgress->increaseCurrentValue();
        }

        // The library's files: one listing per target folder, suffixes in any letter case.
        existingProgress->setTargetValue(keys.size());
        QHash<QString, QStringList> keysByFolder;
        for (QString const& key : keys)
            keysByFolder[parentOfPath(basePaths.value(key))].append(key);
        for (auto it = keysByFolder.constBegin(); it != keysByFolder.constEnd(); ++it) {
            QString const& folder = it.key();
            QSet<QString> const folderKeys(it.value().begin(), it.value().end());
            for (QString const& name : listings.names(folder)) {
                if (!isAudioName(name))
                    continue;
                QString const path = FileSystem::joinPath(folder, name);
                QString const key = setKey(FileSystem::fileCompleteBasePath(path), cs);
                if (!folderKeys.contains(key) || addedIdentities.contains(identityOf(path)))
                    continue;
                auto* existing = new AudioFile(path, plan);
                try {
                    existing->readTag_E();
                } catch (Exception const&) {
                }
                sets[key].audioFiles.append(existing);
            }
            existingProgress->increaseCurrentValue(it.value().size());
            if (existingProgress->isCanceled())
                return;
        }

        QList<QString> kept;
        for (QString const& key : keys) {
            if (sets.value(key).audioFiles.size() >= 2)
                kept.append(key);
        }
        groupProgress->setTargetValue(kept.size());
        QHash<QString, DuplicateFilesGroup*> groups;
        for (QString const& key : kept) {
            QString const folder = parentOfPath(basePaths.value(key));
            DuplicateFilesGroup*& group = groups[folder];
            if (!group) {
                group = new DuplicateFilesGroup(plan);
                group->name = QDir::toNativeSeparators(FileSystem::relativePath(root, folder));
                plan->duplicateGroups.append(group);
            }
            group->duplicateSets.append(sets.value(key));
            if (groupProgress->isCanceled()) {
                plan->duplicateGroups.clear();
                return;
            }
            groupProgress->increaseCurrentValue();
        }
        detectionProgress->finish();
    }

    resolutionProgress->setTargetValue(plan->duplicateGroups.size());
    for (DuplicateGroup* group : plan->duplicateGroups) {
        group->resolveDuplicates(library->duplicateResolutionConditions, plan->audioFiles);
        if (resolutionProgress->isCanceled())
            return;
        resolutionProgress->increaseCurrentValue();
    }
    planProgress->finish();
    if (progress->isCanceled())
        return;

    AddToLibraryPreviewData const lists = previewListsOf(plan, library, job->addFileOptions, listings, scanProgress);
    if (progress->isCanceled())
        return;
    audioFilePaths = lists.audioFilePaths;
    relatedFilePaths = lists.relatedFilePaths;
    newPaths = lists.newPaths;
    deletedPaths = lists.deletedPaths;
    plan->setParent(nullptr);
    ThreadUtil::setParent(plan, this);
    processingDataResult = plan;
    progress->finish();
}

namespace {

// What the add will do, worked out in the order the add does it, so that the lists match the
// disk afterwards: the files each folder then holds, what appears and what goes.
AddToLibraryPreviewData previewListsOf(MusicLibraryProcessingData const* plan, MusicLibrary const* library,
                                       MusicLibrary::AddFileOptions const& options, FolderListings& listings,
                                       LinearProgressObject* progress)
{
    QString const root = FileSystem::cleanPath(library->rootPath);
    auto const* fsLibrary = qobject_cast<FsMusicLibrary const*>(library);
    int const strategy = library->duplicateResolutionStrategy;
    bool const move = options.move;
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    QMap<AudioFile const*, QString> const& planned = plan->newAudioFilePaths;
    // Looked up for every planned file, several times: by hash, not by a walk over all sets.
    QHash<AudioFile const*, DuplicateSet const*> const setIndex = plan->duplicateSetIndex();
    auto const setOf = [&setIndex](AudioFile const* file) { return setIndex.value(file, nullptr); };
    auto const isDuplicate = [&setOf](AudioFile const* file) {
        DuplicateSet const* set = setOf(file);
        return set && set->keptAudioFile && set->keptAudioFile != file;
    };

    QSet<QString> reserved;
    QStringList arriving;
    QStringList gone;
    QSet<QString> goneSet;
    QSet<Identity> goneIdentities;
    auto const dupTarget = [&](QString const& relative) {
        if (!fsLibrary)
            return QString();
        try {
            return fsLibrary->duplicateFolderTarget_E(relative, &reserved);
        } catch (Exception const&) {
            return QString();
        }
    };
    auto const deferredLoser = [&](AudioFile const* file) {
        DuplicateSet const* set = setOf(file);
        AudioFile const* kept = set ? set->keptAudioFile : nullptr;
        return strategy == MusicLibrary::DeleteDuplicates && move && kept && planned.contains(kept)
            && !isDuplicate(kept);
    };
    auto const goes = [&](QString const& path, Identity const& identity) {
        gone.append(path);
        goneSet.insert(path);
        goneIdentities.insert(identity);
    };

    for (auto it = planned.constBegin(); it != planned.constEnd(); ++it) {
        AudioFile const* file = it.key();
        if (!isDuplicate(file) || deferredLoser(file))
            continue;
        QString target;
        if (strategy == MusicLibrary::DuplicateFolder)
            target = dupTarget(FileSystem::fileOrDirName(file->path()));
        else if (strategy == MusicLibrary::OrganizedDuplicateFolder)
            target = dupTarget(FileSystem::relativePath(root, it.value()));
        if (!target.isEmpty()) {
            reserved.insert(target);
            arriving.append(target);
        }
        if (move && (!target.isEmpty() || strategy == MusicLibrary::DeleteDuplicates))
            goes(file->path(), identityOf(file->path()));
    }

    for (auto it = planned.constBegin(); it != planned.constEnd(); ++it) {
        AudioFile const* file = it.key();
        if (isDuplicate(file))
            continue;
        QString const src = file->path();
        QString const& target = it.value();
        Identity const srcIdentity = identityOf(src);
        QStringList localArriving;
        QStringList localGone;
        QSet<QString> localReserved;
        bool placed = true;
        if (DuplicateSet const* set = setOf(file)) {
            for (AudioFile const* other : set->audioFiles) {
                if (other == file)
                    continue;
                QString const path = other->path();
                if (planned.contains(other)) {
                    if (deferredLoser(other))
                        localGone.append(path);
                    continue;
                }
                if (!FileSystem::exists(path) || identityOf(path) == srcIdentity)
                    continue;
                if (strategy == MusicLibrary::LeaveDuplicates) {
                    placed = false;
                    break;
                }
                QString dup;
                if (strategy == MusicLibrary::DuplicateFolder)
                    dup = dupTarget(FileSystem::fileOrDirName(path));
                else if (strategy == MusicLibrary::OrganizedDuplicateFolder)
                    dup = dupTarget(FileSystem::relativePath(root, path));
                if (!dup.isEmpty()) {
                    reserved.insert(dup);
                    localReserved.insert(dup);
                    localArriving.append(dup);
                }
                if (!dup.isEmpty() || strategy == MusicLibrary::DeleteDuplicates)
                    localGone.append(path);
            }
        }
        if (!placed) {
            for (QString const& dup : localReserved)
                reserved.remove(dup);
            continue;
        }
        bool const differ = QString::compare(src, target, cs) != 0;
        bool const targetFreed = std::any_of(localGone.begin(), localGone.end(), [&](QString const& path) {
            return QString::compare(path, target, cs) == 0;
        });
        if (differ && FileSystem::exists(target) && identityOf(target) != srcIdentity && !targetFreed) {
            for (QString const& dup : localReserved)
                reserved.remove(dup);
            continue;
        }
        arriving += localArriving;
        for (QString const& path : localGone)
            goes(path, identityOf(path));
        if (!(differ && FileSystem::exists(target) && identityOf(target) == srcIdentity)) {
            arriving.append(target);
            if (move && src != target)
                goes(src, srcIdentity);
        }
    }

    // The audio files of every folder that receives one, as they will be.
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
    for (QString const& folder : folders) {
        for (QString const& name : listings.names(folder)) {
            if (!isAudioName(name))
                continue;
            QString const path = FileSystem::joinPath(folder, name);
            if (goneSet.contains(path) || goneIdentities.contains(identityOf(path)))
                continue;
            if (!listed.contains(path)) {
                listed.insert(path);
                audio.append(path);
            }
        }
        if (progress->isCanceled())
            return {};
        progress->increaseCurrentValue();
    }
    for (QString const& path : arriving) {
        if (!listed.contains(path)) {
            listed.insert(path);
            audio.append(path);
        }
    }

    AddToLibraryPreviewData data;
    data.audioFilePaths = audio;
    data.relatedFilePaths = plan->newRelatedFilePaths.values();
    QStringList created;
    for (QString const& path : arriving) {
        if (!FileSystem::exists(path) || goneSet.contains(path))
            created.append(path);
    }
    for (QString const& path : plan->newRelatedFilePaths) {
        if (!FileSystem::exists(path))
            created.append(path);
    }
    QSet<QString> missing;
    for (QString const& path : created) {
        for (QString folder = parentOfPath(path); !folder.isEmpty(); folder = parentOfPath(folder)) {
            if (FileSystem::exists(folder) || missing.contains(folder))
                break;
            missing.insert(folder);
        }
    }
    QStringList missingFolders = missing.values();
    std::sort(missingFolders.begin(), missingFolders.end());
    data.newPaths = created + missingFolders;
    data.deletedPaths = gone;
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
    stop();
}

void AddToLibraryWorkerThread::run()
{
    try {
        MusicLibrary* library = job ? job->library : nullptr;
        bool const ready = library && job->processingData;
        if (ready)
            addedAudioFiles = library->addFiles(job->processingData, job->addFileOptions, progressObject());
        if (progressObject()->isCanceled())
            return;
        if (ready) {
            int const n = job->audioFiles.size();
            int const k = addedAudioFiles.size();
            if (k == n)
                Logger::logInfo(allAddedId, {k});
            else if (k == 0)
                Logger::logError(noneAddedId, {n, AudioFileHandler::fileSystemErrorHelp()});
            else
                Logger::logWarning(CountedText::id(someAddedId, {k, n}), {k, n, AudioFileHandler::fileSystemErrorHelp()});
        }
        progressObject()->finish();
    } catch (Exception const& e) {
        logJobFailure(e.message().toUtf8().constData());
    } catch (std::exception const& e) {
        logJobFailure(e.what());
    } catch (...) {
        logJobFailure("unknown error");
    }
}
