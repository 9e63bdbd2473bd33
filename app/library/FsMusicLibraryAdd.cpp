#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/AudioFile.h"
#include "app/script/NamingPatternPath.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/PlatformFileSystem.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <sys/stat.h>

namespace {

constexpr unsigned int addFailedId = 0x916fcebf;
constexpr unsigned int plannedDuplicateId = 0xf6e95883;
constexpr unsigned int removingPlannedDuplicateId = 0xed504a8c;
constexpr unsigned int existingDuplicateId = 0x8fdd2f00;
constexpr unsigned int removingExistingDuplicateId = 0x60ba5e93;
constexpr unsigned int creatingFolderId = 0xf485a30f;
constexpr unsigned int targetExistsId = 0xbeb0e8c6;
constexpr unsigned int copyingId = 0x669b9269;
constexpr unsigned int movingId = 0x80057a66;
constexpr unsigned int relatedFailedId = 0x503e54b4;
constexpr unsigned int copyingRelatedId = 0x6bc527b3;
constexpr unsigned int movingRelatedId = 0x0c6e658c;
constexpr unsigned int removingEmptyFolderId = 0xde884aa9;
constexpr unsigned int creatingDuplicateFolderId = 0x9aed47bc;
constexpr unsigned int movingDuplicateId = 0x331e565f;
constexpr unsigned int copyingDuplicateId = 0xeac2a25a;
// Errors of the library's own checks and of undoing a failed step.
constexpr unsigned int duplicateOutsideRootId = 0x2f6a0d97;
constexpr unsigned int keptFileMissingId = 0x58e1b3c4;
constexpr unsigned int undoFailedId = 0xc03a91e5;
constexpr unsigned int restoredAsideId = 0x1b7d4e62;

// The hidden folder below the root where library files wait, under their own relative paths,
// while the file that replaces them is placed. A run that ended early leaves them there, and the
// next run puts them back.
QString const asideFolderName = QStringLiteral(".brindletune-aside");

std::atomic<bool> reversedOrder{false};

QString addNative(QString const& path)
{
    return QDir::toNativeSeparators(path);
}

bool isBelow(QString const& path, QString const& root)
{
    QString const base = FileSystem::slashPath(FileSystem::cleanPath(root));
    return !root.isEmpty() && FileSystem::cleanPath(path).startsWith(base, FileSystem::caseSensitivity());
}

bool sameFile(QString const& a, QString const& b)
{
    PlatformFileSystem::FileIdentity const x = PlatformFileSystem::fileIdentity(a);
    return x.isValid() && x == PlatformFileSystem::fileIdentity(b);
}

bool sameContent(QString const& a, QString const& b)
{
    QFile x(a);
    QFile y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size())
        return false;
    while (!x.atEnd()) {
        if (x.read(1 << 16) != y.read(1 << 16))
            return false;
    }
    return true;
}

// The folders of the path that do not exist, the outermost first.
QStringList missingFolders(QString const& folder)
{
    QStringList missing;
    for (QString f = folder; !f.isEmpty() && !FileSystem::exists(f); f = FileSystem::parentDirPath(f))
        missing.prepend(f);
    return missing;
}

void removeCreatedFolders(QStringList const& created)
{
    for (int i = created.size() - 1; i >= 0; --i) {
        if (FileSystem::isEmptyDir(created.at(i)))
            QDir().rmdir(created.at(i));
    }
}

// A step to undo when a file fails: the entry now at current goes back to original.
struct Undo
{
    QString current;
    QString original;
};

void undoAll(QList<Undo> const& steps)
{
    for (int i = steps.size() - 1; i >= 0; --i) {
        try {
            FileSystem::move_E(steps.at(i).current, steps.at(i).original);
        } catch (Exception const&) {
            Logger::logError(undoFailedId, {addNative(steps.at(i).current), addNative(steps.at(i).original)});
        }
    }
}

std::atomic<FsMusicLibraryFlush::Hook> flushHook{nullptr};

int flushFileSystemOf(QString const& folder)
{
    FsMusicLibraryFlush::Hook const hook = flushHook;
    return hook ? hook(folder) : PlatformFileSystem::flushFileSystem(folder);
}

// A copy into the library: whole under its name or not there, never in place of an entry, and
// not flushed one by one (the add stores everything it wrote at once).
void copyIntoLibrary_E(QString const& source, QString const& target)
{
    if (int const error = PlatformFileSystem::copyFileUnflushed(source, target)) {
        throw Exception(0xd2010c73, {addNative(source), addNative(target), QString::fromLocal8Bit(std::strerror(error))});
    }
}

} // namespace

// What one add wrote, in order, and the deletions that wait until it is stored.
struct FsMusicLibraryAddRecord
{
    // An entry the add made or moved: a copy to remove, or an entry to move back to original.
    struct Step
    {
        QString current;
        QString original;
        bool copy = false;
    };
    // An entry that goes once the kept file is stored, with the way back when it cannot go.
    struct Deletion
    {
        QString path;
        unsigned int messageId = 0;
        QString keptPath;
        QList<Step> undo;
    };
    QList<Step> steps;
    QList<Deletion> deletions;

    void copied(QString const& path) { steps.append({path, QString(), true}); }
    void moved(QString const& current, QString const& original) { steps.append({current, original, false}); }

    // Stores everything written (one flush per file system written to); false when that failed.
    bool flush() const
    {
        QSet<QString> folders;
        for (Step const& step : steps)
            folders.insert(FileSystem::parentDirPath(step.current));
        for (Deletion const& deletion : deletions)
            folders.insert(FileSystem::parentDirPath(deletion.keptPath));
        QHash<quint64, QString> byDevice;
        for (QString const& folder : qAsConst(folders)) {
            struct stat info;
            if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && !byDevice.contains(info.st_dev))
                byDevice.insert(info.st_dev, folder);
        }
        for (QString const& folder : qAsConst(byDevice)) {
            if (int const error = flushFileSystemOf(folder)) {
                Logger::logError(FsMusicLibrary::flushFailedId,
                                 {addNative(folder), QString::fromLocal8Bit(std::strerror(error))});
                return false;
            }
        }
        return true;
    }

    // Undoes every step, the last first.
    void undo() const
    {
        for (int i = steps.size() - 1; i >= 0; --i) {
            Step const& step = steps.at(i);
            if (step.copy)
                QFile::remove(step.current);
            else
                undoAll({{step.current, step.original}});
        }
    }

    void deleteWaiting() const
    {
        for (Deletion const& deletion : deletions) {
            try {
                if (!FileSystem::exists(deletion.keptPath) || sameFile(deletion.keptPath, deletion.path))
                    throw Exception(keptFileMissingId, {addNative(deletion.path)});
                Logger::logInfo(deletion.messageId, {addNative(deletion.path)});
                FileSystem::remove_E(deletion.path);
            } catch (Exception const&) {
                for (Step const& step : deletion.undo)
                    undoAll({{step.current, step.original}});
            }
        }
    }
};

namespace FsMusicLibraryFlush {
void setHookForTests(Hook hook)
{
    flushHook = hook;
}
} // namespace FsMusicLibraryFlush

namespace FsMusicLibraryOrder {
// Processes the planned files in the reverse of their usual order (tests use it to show that the
// outcome does not depend on the order).
void setReversed(bool reversed)
{
    reversedOrder = reversed;
}
} // namespace FsMusicLibraryOrder

QString FsMusicLibrary::duplicateFolderTarget_E(QString const& relativePath, QSet<QString> const* reserved) const
{
    QString const root = FileSystem::cleanPath(rootPath);
    QStringList components = NamingPatternPath::pathComponents(duplicateSubfolderPath);
    components += NamingPatternPath::pathComponents(relativePath);
    QString const target = NamingPatternPath::pathBelowRoot(root, components);
    if (target.isEmpty())
        throw Exception(duplicateOutsideRootId, {addNative(relativePath), addNative(root)});
    QString candidate = target;
    QString const suffix = FileSystem::fileSuffix(target);
    QString const base = FileSystem::fileCompleteBasePath(target);
    auto const taken = [reserved](QString const& path) {
        return FileSystem::exists(path) || QFileInfo(path).isSymLink() || (reserved && reserved->contains(path));
    };
    for (int n = 2; taken(candidate); ++n) {
        candidate = suffix.isEmpty() ? QStringLiteral("%1 (%2)").arg(base).arg(n)
                                     : QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix);
    }
    return candidate;
}

QString FsMusicLibrary::putFileIntoDuplicateFolder_E(QString const& path, QString const& relativePath, bool move) const
{
    QString const candidate = duplicateFolderTarget_E(relativePath);
    QString const folder = FileSystem::parentDirPath(candidate);
    if (!FileSystem::exists(folder)) {
        Logger::logInfo(creatingDuplicateFolderId, {addNative(folder)});
        FileSystem::createDir_E(folder);
    }
    if (move) {
        Logger::logInfo(movingDuplicateId, {addNative(path), addNative(candidate)});
        FileSystem::move_E(path, candidate);
    } else {
        Logger::logInfo(copyingDuplicateId, {addNative(path), addNative(candidate)});
        copyIntoLibrary_E(path, candidate);
    }
    return candidate;
}

void FsMusicLibrary::tagAudioFile_E(QString const& path, AudioTag const* tag) const
{
    if (!retagFiles)
        return;
    AudioFile file(path);
    file.setOptions(taggingOptions);
    if (tag)
        file.setTag(tag->clone(nullptr), AudioTagType::All);
    file.saveTag_E();
}

QList<AudioFile const*> FsMusicLibrary::addFiles(MusicLibraryProcessingData const* data, AddFileOptions const& options,
                                                 CombinedProgressObject* progress)
{
    QObject scratch;
    auto* fileProgress = new LinearProgressObject(&scratch);
    auto* relatedProgress = new LinearProgressObject(&scratch);
    auto* folderProgress = new LinearProgressObject(&scratch);
    // The parts leave the caller's progress before the scratch object deletes them: it may be read
    // in another thread meanwhile.
    auto const leaveProgress = qScopeGuard([&] {
        if (progress) {
            for (QObject* part : {static_cast<QObject*>(fileProgress), static_cast<QObject*>(relatedProgress),
                                  static_cast<QObject*>(folderProgress)})
                progress->removeChildProgress(part);
        }
    });
    if (progress) {
        progress->addChildProgress(fileProgress, 20, false);
        if (options.considerRelatedFiles)
            progress->addChildProgress(relatedProgress, 2, false);
        if (options.move && options.removeEmptyFolders)
            progress->addChildProgress(folderProgress, 1, false);
    }
    taggingOptions = AudioTaggingOptions::readFromSettings(taggingOptionsSetting);
    QList<AudioFile const*> result;
    if (!data) {
        if (progress)
            progress->finish();
        return result;
    }
    restoreSetAsideFiles();

    QMap<AudioFile const*, QString> const planned = data->newAudioFilePaths;
    // Files are copied without a flush each; what the add wrote is stored at once before any file
    // it replaces goes and before it counts anything as added. When that fails, every step is
    // undone and no file counts as added.
    FsMusicLibraryAddRecord record;
    _addRecord = &record;
    auto const forgetRecord = qScopeGuard([this] { _addRecord = nullptr; });
    auto const commit = [&] {
        _addRecord = nullptr;
        if (record.steps.isEmpty() && record.deletions.isEmpty())
            return true;
        if (!record.flush()) {
            record.undo();
            for (AudioFile const* file : qAsConst(result))
                Logger::logError(addFailedId, {addNative(file->path()), addNative(planned.value(file))});
            result.clear();
            return false;
        }
        record.deleteWaiting();
        return true;
    };
    QList<AudioFile const*> order = planned.keys();
    if (reversedOrder)
        std::reverse(order.begin(), order.end());
    fileProgress->setTargetValue(order.size());
    bool const deleting = duplicateResolutionStrategy == DeleteDuplicates;

    // Looked up for every planned file: by hash, not by a walk over all sets.
    QHash<AudioFile const*, DuplicateSet const*> const setIndex = data->duplicateSetIndex();
    auto const setOf = [&setIndex](AudioFile const* file) { return setIndex.value(file, nullptr); };
    auto const isDuplicate = [&setOf](AudioFile const* file) {
        DuplicateSet const* set = setOf(file);
        return set && set->keptAudioFile && set->keptAudioFile != file;
    };

    // Planned losers whose deletion waits for the file that is kept in their place.
    QSet<AudioFile const*> deferred;
    auto const canceled = [&] { return fileProgress->isCanceled(); };

    // First every planned file that loses goes where its strategy says; those whose deletion
    // must wait for their kept file are left for the second pass.
    for (AudioFile const* file : order) {
        if (!isDuplicate(file))
            continue;
        DuplicateSet const* set = setOf(file);
        AudioFile const* kept = set ? set->keptAudioFile : nullptr;
        if (deleting && options.move && kept && planned.contains(kept) && !isDuplicate(kept)) {
            deferred.insert(file);
            continue;
        }
        try {
            addDuplicateFile_E(file, planned.value(file), options, kept);
            result.append(file);
        } catch (Exception const&) {
            Logger::logError(addFailedId, {addNative(file->path()), addNative(planned.value(file))});
        }
        if (canceled()) {
            commit();
            return result;
        }
        fileProgress->increaseCurrentValue();
    }

    // Then each kept file: the library files it replaces are set aside, it is placed and tagged,
    // and only then are they and its deferred planned losers deleted or left in the duplicate
    // folder. A failure puts everything back.
    for (AudioFile const* file : order) {
        if (isDuplicate(file))
            continue;
        QList<AudioFile const*> losers;
        if (DuplicateSet const* set = setOf(file)) {
            for (AudioFile const* other : set->audioFiles) {
                if (deferred.contains(other))
                    losers.append(other);
            }
        }
        QString const newPath = planned.value(file);
        try {
            if (addLibraryFile_E(file, newPath, options, data, losers))
                result.append(file);
            result += losers;
        } catch (Exception const&) {
            Logger::logError(addFailedId, {addNative(file->path()), addNative(newPath)});
        }
        if (canceled()) {
            commit();
            return result;
        }
        fileProgress->increaseCurrentValue(1 + losers.size());
    }

    bool const relatedDone = !options.considerRelatedFiles || addRelatedFiles(data, options, relatedProgress);
    bool const stored = commit();
    // Nothing stays set aside: what was not deleted goes back, the hidden folder goes.
    restoreSetAsideFiles();
    if (!relatedDone)
        return result;
    if (stored && options.move && options.removeEmptyFolders) {
        if (!removeEmptySourceFolders(planned, folderProgress))
            return result;
    }
    if (progress)
        progress->finish();
    return result;
}

void FsMusicLibrary::addDuplicateFile_E(AudioFile const* file, QString const& newPath, AddFileOptions const& options,
                                        AudioFile const* kept) const
{
    QString const path = file->path();
    Logger::logInfo(plannedDuplicateId, {addNative(path)});
    if (duplicateResolutionStrategy == LeaveDuplicates)
        return;
    // The file only goes while the one kept in its place is there and is another file.
    if (options.move && (!kept || !FileSystem::exists(kept->path()) || sameFile(kept->path(), path)))
        throw Exception(keptFileMissingId, {addNative(path)});
    auto const record = [this, &options, &path](QString const& target) {
        if (!_addRecord)
            return;
        if (options.move)
            _addRecord->moved(target, path);
        else
            _addRecord->copied(target);
    };
    if (duplicateResolutionStrategy == DuplicateFolder) {
        record(putFileIntoDuplicateFolder_E(path, FileSystem::fileOrDirName(path), options.move));
    } else if (duplicateResolutionStrategy == OrganizedDuplicateFolder) {
        QString const target = putFileIntoDuplicateFolder_E(path, FileSystem::relativePath(rootPath, newPath),
                                                            options.move);
        try {
            tagAudioFile_E(target, file->tag(AudioTagType::All));
        } catch (Exception const&) {
            // Nothing half-done stays: the copy goes, a moved file returns.
            if (options.move)
                undoAll({{target, path}});
            else
                QFile::remove(target);
            throw;
        }
        record(target);
    } else if (duplicateResolutionStrategy == DeleteDuplicates && options.move) {
        Logger::logInfo(removingPlannedDuplicateId, {addNative(path)});
        FileSystem::remove_E(path);
    }
}

QString FsMusicLibrary::setAside_E(QString const& path) const
{
    QString const root = FileSystem::cleanPath(rootPath);
    QString const target = NamingPatternPath::pathBelowRoot(
        root, QStringList{asideFolderName} + FileSystem::relativePath(root, path).split(QLatin1Char('/')));
    if (target.isEmpty() || FileSystem::exists(target))
        throw Exception(duplicateOutsideRootId, {addNative(path), addNative(root)});
    FileSystem::createDir_E(FileSystem::parentDirPath(target));
    FileSystem::move_E(path, target);
    return target;
}

void FsMusicLibrary::restoreSetAsideFiles() const
{
    QString const root = FileSystem::cleanPath(rootPath);
    QString const aside = FileSystem::joinPath(root, asideFolderName);
    if (root.isEmpty() || !FileSystem::isDir(aside))
        return;
    try {
        QStringList const entries = FileSystem::entryList_E(aside, FileSystem::allFilesFilter, QDir::NoSort, true, false);
        for (QString const& entry : entries) {
            QString const original = FileSystem::joinPath(root, entry);
            if (FileSystem::exists(original))
                continue;
            FileSystem::createDir_E(FileSystem::parentDirPath(original));
            FileSystem::move_E(FileSystem::joinPath(aside, entry), original);
            Logger::logInfo(restoredAsideId, {addNative(original)});
        }
        QStringList dirs = FileSystem::entryList_E(aside, FileSystem::allDirsFilter, QDir::NoSort, true, false);
        std::sort(dirs.begin(), dirs.end(), std::greater<QString>());
        for (QString const& dir : dirs)
            QDir().rmdir(FileSystem::joinPath(aside, dir));
        QDir().rmdir(aside);
    } catch (Exception const&) {
    }
}

bool FsMusicLibrary::addLibraryFile_E(AudioFile const* file, QString const& newPath, AddFileOptions const& options,
                                      MusicLibraryProcessingData const* data,
                                      QList<AudioFile const*> const& deferredLosers) const
{
    QString const src = file->path();
    QList<Undo> undo;
    // Entries to delete once the file is in place: set-aside library files and planned losers.
    QList<QPair<QString, unsigned int>> toDelete;
    QStringList createdFolders;
    bool placed = false;
    bool copied = false;
    bool moved = false;
    try {
        if (DuplicateSet const* set = data->duplicateSetOf(file)) {
            for (AudioFile const* other : set->audioFiles) {
                if (other == file || data->newAudioFilePaths.contains(other))
                    continue;
                QString const path = other->path();
                // One file under two names (a link, another spelling) is not its own duplicate.
                if (!FileSystem::exists(path) || sameFile(path, src))
                    continue;
                Logger::logInfo(existingDuplicateId, {addNative(path)});
                if (duplicateResolutionStrategy == LeaveDuplicates)
                    return true;
                if (duplicateResolutionStrategy == DuplicateFolder) {
                    undo.append({putFileIntoDuplicateFolder_E(path, FileSystem::fileOrDirName(path), true), path});
                } else if (duplicateResolutionStrategy == OrganizedDuplicateFolder) {
                    undo.append({putFileIntoDuplicateFolder_E(path, FileSystem::relativePath(rootPath, path), true),
                                 path});
                } else if (duplicateResolutionStrategy == DeleteDuplicates) {
                    QString const aside = setAside_E(path);
                    undo.append({aside, path});
                    toDelete.append({aside, removingExistingDuplicateId});
                }
            }
            for (AudioFile const* loser : deferredLosers) {
                QString const path = loser->path();
                if (isBelow(path, rootPath)) {
                    // A library file being added again may stand where this file goes.
                    QString const aside = setAside_E(path);
                    undo.append({aside, path});
                    toDelete.append({aside, removingPlannedDuplicateId});
                } else {
                    toDelete.append({path, removingPlannedDuplicateId});
                }
            }
        }

        QString const folder = FileSystem::parentDirPath(newPath);
        if (!FileSystem::exists(folder)) {
            Logger::logInfo(creatingFolderId, {addNative(folder)});
            createdFolders = missingFolders(folder);
            FileSystem::createDir_E(folder);
        }
        bool const differ = QString::compare(src, newPath, FileSystem::caseSensitivity()) != 0;
        if (differ && FileSystem::exists(newPath)) {
            if (sameFile(src, newPath)) {
                // Already there under another name (a linked root, a second link): nothing moves.
                placed = true;
            } else {
                Logger::logWarning(targetExistsId, {addNative(src), addNative(newPath)});
                undoAll(undo);
                removeCreatedFolders(createdFolders);
                return false;
            }
        } else if (differ && !options.move) {
            Logger::logInfo(copyingId, {addNative(src), addNative(newPath)});
            copyIntoLibrary_E(src, newPath);
            placed = true;
            copied = true;
        } else {
            Logger::logInfo(movingId, {addNative(src), addNative(newPath)});
            FileSystem::move_E(src, newPath);
            moved = differ || src != newPath;
            placed = true;
        }
        tagAudioFile_E(newPath, file->tag(AudioTagType::All));
        // Alone (outside an add, which stores everything it wrote at once), the file is stored
        // before anything it replaces goes.
        if (!_addRecord && !toDelete.isEmpty()) {
            QString const folder = FileSystem::parentDirPath(newPath);
            if (int const error = flushFileSystemOf(folder))
                throw Exception(flushFailedId, {addNative(folder), QString::fromLocal8Bit(std::strerror(error))});
        }
    } catch (Exception const&) {
        // Nothing half-done: a copy goes, a moved file returns, the files set aside come back.
        if (placed && !options.move && QString::compare(src, newPath, FileSystem::caseSensitivity()) != 0
            && !sameFile(src, newPath))
            QFile::remove(newPath);
        else if (moved)
            undoAll({{newPath, src}});
        undoAll(undo);
        removeCreatedFolders(createdFolders);
        throw;
    }

    if (_addRecord) {
        // The files it replaces go once the add has stored what it wrote.
        for (Undo const& step : undo)
            _addRecord->moved(step.current, step.original);
        if (copied)
            _addRecord->copied(newPath);
        else if (moved)
            _addRecord->moved(newPath, src);
        for (auto const& [path, messageId] : toDelete) {
            FsMusicLibraryAddRecord::Deletion deletion{path, messageId, newPath, {}};
            for (Undo const& step : undo) {
                if (step.current == path)
                    deletion.undo.append({step.current, step.original, false});
            }
            _addRecord->deletions.append(deletion);
        }
        return true;
    }

    // Only now, with the file in place and stored, the files it replaces go.
    for (auto const& [path, messageId] : toDelete) {
        try {
            if (!FileSystem::exists(newPath) || sameFile(newPath, path))
                throw Exception(keptFileMissingId, {addNative(path)});
            Logger::logInfo(messageId, {addNative(path)});
            FileSystem::remove_E(path);
        } catch (Exception const&) {
            for (Undo const& step : undo) {
                if (step.current == path)
                    undoAll({step});
            }
        }
    }
    return true;
}

bool FsMusicLibrary::addRelatedFiles(MusicLibraryProcessingData const* data, AddFileOptions const& options,
                                     LinearProgressObject* progress) const
{
    progress->setTargetValue(data->newRelatedFilePaths.size());
    for (auto it = data->newRelatedFilePaths.constBegin(); it != data->newRelatedFilePaths.constEnd(); ++it) {
        QString const& src = it.key();
        QString const& dst = it.value();
        try {
            bool const differ = QString::compare(src, dst, FileSystem::caseSensitivity()) != 0;
            if (differ && FileSystem::exists(dst)) {
                if (sameFile(src, dst)) {
                } else if (sameContent(src, dst)) {
                    // The same file is there already.
                    if (options.move)
                        FileSystem::remove_E(src);
                } else {
                    Logger::logError(relatedFailedId, {addNative(src), addNative(dst)});
                }
            } else if (differ && !options.move) {
                Logger::logInfo(copyingRelatedId, {addNative(src), addNative(dst)});
                copyIntoLibrary_E(src, dst);
                if (_addRecord)
                    _addRecord->copied(dst);
            } else if (src != dst) {
                Logger::logInfo(movingRelatedId, {addNative(src), addNative(dst)});
                FileSystem::move_E(src, dst);
                if (_addRecord)
                    _addRecord->moved(dst, src);
            }
        } catch (Exception const&) {
            Logger::logError(relatedFailedId, {addNative(src), addNative(dst)});
        }
        if (progress->isCanceled())
            return false;
        progress->increaseCurrentValue();
    }
    return true;
}

bool FsMusicLibrary::removeEmptySourceFolders(QMap<AudioFile const*, QString> const& planned,
                                              LinearProgressObject* progress) const
{
    QSet<QString> folderSet;
    for (auto it = planned.constBegin(); it != planned.constEnd(); ++it)
        folderSet.insert(FileSystem::parentDirPath(it.key()->path()));
    folderSet.remove(QString());
    QStringList folders = folderSet.values();
    std::sort(folders.begin(), folders.end());
    progress->setTargetValue(folders.size());
    for (QString const& folder : folders) {
        if (FileSystem::isEmptyDir(folder)) {
            Logger::logInfo(removingEmptyFolderId, {addNative(folder)});
            try {
                FileSystem::remove_E(folder);
            } catch (Exception const&) {
            }
        }
        if (progress->isCanceled())
            return false;
        progress->increaseCurrentValue();
    }
    return true;
}

QList<AudioFile const*> FsMusicLibrary::removeFiles(QList<AudioFile const*> const& files,
                                                    RemoveFileOptions const& options, CombinedProgressObject* progress)
{
    QObject scratch;
    auto* fileProgress = new LinearProgressObject(&scratch);
    auto* relatedProgress = new LinearProgressObject(&scratch);
    auto* folderProgress = new LinearProgressObject(&scratch);
    // The parts leave the caller's progress before the scratch object deletes them: it may be read
    // in another thread meanwhile.
    auto const leaveProgress = qScopeGuard([&] {
        if (progress) {
            for (QObject* part : {static_cast<QObject*>(fileProgress), static_cast<QObject*>(relatedProgress),
                                  static_cast<QObject*>(folderProgress)})
                progress->removeChildProgress(part);
        }
    });
    if (progress) {
        progress->addChildProgress(fileProgress, 20, false);
        if (options.removeRelatedFiles)
            progress->addChildProgress(relatedProgress, 2, false);
        if (options.removeEmptyFolders)
            progress->addChildProgress(folderProgress, 1, false);
    }
    QSet<QString> folderSet;
    for (AudioFile const* file : files) {
        QString const path = file->path();
        if (!path.isEmpty() && !FileSystem::isRoot(path))
            folderSet.insert(FileSystem::cleanPath(FileSystem::joinPath(path, QStringLiteral(".."))));
    }
    QStringList folders = folderSet.values();
    std::sort(folders.begin(), folders.end());
    QList<AudioFile const*> result;
    fileProgress->setTargetValue(files.size());
    for (AudioFile const* file : files) {
        FileSystem::remove_E(file->path());
        result.append(file);
        fileProgress->increaseCurrentValue();
    }
    if (options.removeRelatedFiles) {
        QStringList const suffixes = MusicLibraryProcessingData::relatedFileSuffixes();
        relatedProgress->setTargetValue(folders.size());
        for (QString const& folder : folders) {
            try {
                QStringList const names = FileSystem::entryList_E(folder, FileSystem::allFilesFilter, QDir::NoSort, false, false);
                bool const allRelated = std::all_of(names.begin(), names.end(), [&suffixes](QString const& name) {
                    return suffixes.contains(QFileInfo(FileSystem::unslashPath(name)).suffix(), Qt::CaseInsensitive);
                });
                if (allRelated) {
                    for (QString const& name : names)
                        FileSystem::remove_E(FileSystem::joinPath(folder, name));
                }
            } catch (Exception const&) {
            }
            relatedProgress->increaseCurrentValue();
        }
    }
    if (options.removeEmptyFolders) {
        folderProgress->setTargetValue(folders.size());
        for (QString const& folder : folders) {
            try {
                if (FileSystem::isEmptyDir(folder))
                    FileSystem::remove_E(folder);
            } catch (Exception const&) {
            }
            folderProgress->increaseCurrentValue();
        }
    }
    if (progress)
        progress->finish();
    return result;
}
