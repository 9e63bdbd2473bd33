/*
 * Carries out the disk work of a library add and takes it back when something fails. The steps
 * whose names end in _E throw on failure, and the record lists what was done so that it can be
 * reversed. Deletions are kept apart from the other steps because they have no way back once done:
 * flush() comes first, then deleteWaiting(). Undoing a move logs a failure instead of throwing, so
 * one stuck entry does not keep the others from going back.
 */
#include "app/library/FsMusicLibraryAddSteps.h"

#include "app/library/LibraryAddDecision.h"
#include "app/library/MusicLibrary.h"
#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/PlatformFileSystem.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace LibraryAddSteps {

namespace {

constexpr unsigned int undoFailedId = 0xc03a91e5;
constexpr unsigned int creatingDuplicateFolderId = 0x9aed47bc;
constexpr unsigned int movingDuplicateId = 0x331e565f;
constexpr unsigned int copyingDuplicateId = 0xeac2a25a;
constexpr unsigned int copyFailedId = 0xd2010c73;

std::atomic<FsMusicLibraryFlush::Hook> flushHook{nullptr};

QString native(QString const& path)
{
    return QDir::toNativeSeparators(path);
}

// A copy left its source in place, so removing it is enough. A move goes through undoAll as a list
// of one, which logs a failure.
void undoStep(FsMusicLibraryAddRecord::Step const& step)
{
    if (step.copy)
        QFile::remove(step.current);
    else
        undoAll({{step.current, step.original}});
}

} // namespace

// Sizes are compared before any byte is read. A file that cannot be opened counts as different,
// and two empty files count as the same.
bool sameContent(QString const& a, QString const& b)
{
    QFile x(a);
    QFile y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size())
        return false;
    while (!x.atEnd()) {
        // Reads 64 KiB at a time to keep memory use flat: 150000 bytes take chunks of 65536, 65536
        // and 18928.
        if (x.read(1 << 16) != y.read(1 << 16))
            return false;
    }
    return true;
}

QStringList missingFolders(QString const& folder)
{
    QStringList missing;
    // Climbs until a folder exists. With only /m there, /m/a/b gives /m/a, /m/a/b, the order
    // removeCreatedFolders expects.
    for (QString f = folder; !f.isEmpty() && !FileSystem::exists(f); f = FileSystem::parentDirPath(f))
        missing.prepend(f);
    return missing;
}

void removeCreatedFolders(QStringList const& created)
{
    // A parent only becomes empty once its child is gone, hence the walk from the end. Folders
    // that hold something are left alone.
    for (int i = created.size() - 1; i >= 0; --i) {
        if (FileSystem::isEmptyDir(created.at(i)))
            QDir().rmdir(created.at(i));
    }
}

void undoAll(QList<Undo> const& steps)
{
    for (int i = steps.size() - 1; i >= 0; --i) {
        // The try sits inside the loop so that a failed move does not stop the earlier steps from
        // being undone.
        try {
            FileSystem::move_E(steps.at(i).current, steps.at(i).original);
        } catch (Exception const&) {
            Logger::logError(undoFailedId, {native(steps.at(i).current), native(steps.at(i).original)});
        }
    }
}

int flushFileSystemOf(QString const& folder)
{
    // The hook is read once, so the pointer tested is the pointer called even if another thread
    // changes it in between.
    FsMusicLibraryFlush::Hook const hook = flushHook;
    return hook ? hook(folder) : PlatformFileSystem::flushFileSystem(folder);
}

void copyIntoLibrary_E(QString const& source, QString const& target)
{
    if (int const error = PlatformFileSystem::copyFileUnflushed(source, target)) {
        // A name that is too long gets its own error, which names the target alone.
        if (error == ENAMETOOLONG)
            throw Exception(FileSystem::nameTooLongId, {native(target)});
        throw Exception(copyFailedId, {native(source), native(target), QString::fromLocal8Bit(std::strerror(error))});
    }
}

void checkUnchanged_E(AudioFile const* file)
{
    FileIdentity const loaded = file->fileIdentity();
    if (loaded.valid && !FileIdentity::ofPath(file->path()).isUnchangedSince(loaded))
        throw Exception(FileIdentity::changedOnDiskId, {native(file->path())});
}

QString setAside_E(QString const& rootPath, QString const& path)
{
    QString const root = FileSystem::cleanPath(rootPath);
    QString const aside = FileSystem::joinPath(root, FsMusicLibrary::setAsideFolderName);
    QString const target = FileSystem::cleanPath(FileSystem::joinPath(aside, FileSystem::relativePath(root, path)));
    // All checks come before the first change on disk. An existing target is refused too, so
    // nothing set aside earlier is replaced.
    if (!LibraryAddPaths::isBelow(path, root) || !LibraryAddPaths::isBelow(target, aside) || FileSystem::exists(target))
        throw Exception(duplicateOutsideRootId, {native(path), native(root)});
    FileSystem::createDir_E(FileSystem::parentDirPath(target));
    FileSystem::move_E(path, target);
    return target;
}

void placeDuplicate_E(QString const& path, QString const& target, bool move)
{
    QString const folder = FileSystem::parentDirPath(target);
    if (!FileSystem::exists(folder)) {
        Logger::logInfo(creatingDuplicateFolderId, {native(folder)});
        FileSystem::createDir_E(folder);
    }
    if (move) {
        Logger::logInfo(movingDuplicateId, {native(path), native(target)});
        FileSystem::move_E(path, target);
    } else {
        Logger::logInfo(copyingDuplicateId, {native(path), native(target)});
        copyIntoLibrary_E(path, target);
    }
}

} // namespace LibraryAddSteps

void FsMusicLibraryAddRecord::putBack(AudioFile const* file)
{
    // Running backwards keeps the remaining indexes right while entries are removed, and undoes
    // the file's latest step first.
    for (int i = steps.size() - 1; i >= 0; --i) {
        if (steps.at(i).file == file) {
            LibraryAddSteps::undoStep(steps.at(i));
            steps.removeAt(i);
        }
    }
}

bool FsMusicLibraryAddRecord::flush() const
{
    QSet<QString> folders;
    for (Step const& step : steps)
        folders.insert(FileSystem::parentDirPath(step.current));
    // The kept file may lie in a folder no step wrote to, yet it must be stored before its
    // duplicate is deleted.
    for (Deletion const& deletion : deletions)
        folders.insert(FileSystem::parentDirPath(deletion.keptPath));
    QHash<quint64, QString> byDevice;
    for (QString const& folder : qAsConst(folders)) {
        struct stat info;
        // The first folder seen on a device stands for the others there: three folders on two
        // devices need two flushes.
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && !byDevice.contains(info.st_dev))
            byDevice.insert(info.st_dev, folder);
    }
    for (QString const& folder : qAsConst(byDevice)) {
        if (int const error = LibraryAddSteps::flushFileSystemOf(folder)) {
            Logger::logError(FsMusicLibrary::flushFailedId,
                             {LibraryAddSteps::native(folder), QString::fromLocal8Bit(std::strerror(error))});
            return false;
        }
    }
    return true;
}

// The steps stay in the record, unlike with putBack.
void FsMusicLibraryAddRecord::undo() const
{
    for (int i = steps.size() - 1; i >= 0; --i)
        LibraryAddSteps::undoStep(steps.at(i));
}

QList<FsMusicLibraryAddRecord::Deletion> FsMusicLibraryAddRecord::deleteWaiting() const
{
    QList<Deletion> stayed;
    for (Deletion const& deletion : deletions) {
        try {
            // If both paths lead to one file, deleting the duplicate would take the kept file with
            // it. Throwing here leads to the same way back as a failed removal.
            if (!FileSystem::exists(deletion.keptPath) || LibraryAddPaths::sameFile(deletion.keptPath, deletion.path))
                throw Exception(LibraryAddSteps::keptFileMissingId, {LibraryAddSteps::native(deletion.path)});
            if (deletion.identity.valid && FileIdentity::ofPath(deletion.path) != deletion.identity)
                throw Exception(FileIdentity::changedOnDiskId, {LibraryAddSteps::native(deletion.path)});
            Logger::logInfo(deletion.messageId, {LibraryAddSteps::native(deletion.path)});
            FileSystem::remove_E(deletion.path);
        } catch (Exception const&) {
            // These steps are treated as moves; their copy flag is not looked at.
            for (Step const& step : deletion.undo)
                LibraryAddSteps::undoAll({{step.current, step.original}});
            stayed.append(deletion);
        }
    }
    return stayed;
}

namespace FsMusicLibraryFlush {
// A null hook brings back the platform's own flush.
void setHookForTests(Hook hook)
{
    LibraryAddSteps::flushHook = hook;
}
} // namespace FsMusicLibraryFlush
