#include "basalkit/io/StagedFileCommit.h"

#include "basalkit/io/FileDescriptorIo.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/OwnFolderChanges.h"
#include "basalkit/io/SaveJournal.h"
#include "basalkit/io/StagedStream.h"
#include "basalkit/io/StreamMoveChunk.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/WorkFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace {

QByteArray const leftoverSuffix = QByteArrayLiteral(".saving");
// The random part of the names earlier versions gave their copies (".NAME.XXXXXX.saving").
int const oldLeftoverRandomSize = 6;
constexpr unsigned int leftoverRemovedId = 0x488c2944;

std::function<void(StagedFileCommit::Step, QString const&)>& stepHook()
{
    static std::function<void(StagedFileCommit::Step, QString const&)> hook;
    return hook;
}

void runStepHook(StagedFileCommit::Step step, QString const& path)
{
    if (stepHook())
        stepHook()(step, path);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A clean path from the root as it is; any other worked out from the working folder.
QString absoluteFilePath(QString const& path)
{
    return FileSystem::isCleanAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath();
}

// The change takes one step in place, or steps between which the file is a valid one (see the
// header).
bool goesInPlace_E(StagedStream const* staged, StagedFileCommit::Blocks blocks)
{
    // A content without the old bytes costs the same writes as a copy, which is safe.
    if (!staged->keepsBaseInPlace() || !staged->keepsBaseBytes())
        return false;
    bool const cuts = staged->size() < staged->baseSize();
    if (blocks == StagedFileCommit::Blocks::SelfContained && !cuts)
        return true;
    // A cut is a step of its own.
    return staged->changesAtMostRuns_E(cuts ? 0 : 1);
}

#ifdef Q_OS_UNIX

// A folder opened for the names in it, closed with the object; fd -1 and the error when it cannot
// be opened.
struct FolderDescriptor
{
    explicit FolderDescriptor(QString const& folder)
        : fd(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
        , error(fd < 0 ? errno : 0)
    {
    }
    ~FolderDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderDescriptor(FolderDescriptor const&) = delete;
    FolderDescriptor& operator=(FolderDescriptor const&) = delete;

    int const fd;
    int const error;
};

// The new file beside the old one until it takes the old one's place; removed when it does not.
// Made in the open folder under a hidden name of fixed length (WorkFiles), locked until it has
// taken the old file's name or is gone.
class NewFile
{
public:
    ~NewFile()
    {
        discard();
        if (_lockFd >= 0)
            ::close(_lockFd);
    }

    void discard()
    {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
        if (!_name.isEmpty())
            recordingFolderChange(_folder, [this] { return ::unlinkat(_dirFd, _name.constData(), 0); });
        _name.clear();
    }

    // Creates the file in the open folder with the mode (less the process's umask) and a name no
    // other file has; returns errno on failure.
    int create(int dirFd, QString const& folder, mode_t mode)
    {
        WorkFiles::Created created;
        int const error = recordingFolderChange(
            folder, [&] { return WorkFiles::create(dirFd, folder, QByteArray(), leftoverSuffix, mode & 0777, &created); });
        if (error)
            return error;
        _fd = created.fd;
        _name = created.name;
        _dirFd = dirFd;
        _folder = folder;
        // The lock goes with the last descriptor of the file: one stays until the file has its name.
        _lockFd = ::fcntl(_fd, F_DUPFD_CLOEXEC, 0);
        return 0;
    }

    int fd() const { return _fd; }
    QByteArray const& name() const { return _name; }
    QString path() const { return _folder + QLatin1Char('/') + QFile::decodeName(_name); }

    // Closes the descriptor written through; returns errno on failure.
    int close()
    {
        int const result = ::close(_fd);
        _fd = -1;
        return result == 0 ? 0 : errno;
    }

    // The file took the old one's place under its name: nothing to remove any more.
    void release() { _name.clear(); }

private:
    int _fd = -1;
    int _lockFd = -1;
    int _dirFd = -1;
    QByteArray _name;
    QString _folder;
};

// The buffer of a copy the kernel cannot make: taken only then, and never filled before its reads.
class CopyBuffer
{
public:
    char* data()
    {
        if (!_bytes)
            _bytes.reset(new char[std::size_t(size())]);
        return _bytes.get();
    }
    static qint64 size() { return std::min<qint64>(StreamMoveChunk::moveChunkSize(), 1 << 20); }

private:
    std::unique_ptr<char[]> _bytes;
};

// Copies count bytes from one file to another; returns errno on failure. The kernel copies them
// where it can, from one open file to the other in as few calls as it takes (no trip through this
// process's memory, and a shared extent on file systems that clone: the kernel tries a clone of
// the range first); otherwise they are read and written here.
int copyRange(int from, qint64 fromOffset, int to, qint64 toOffset, qint64 count, CopyBuffer& buffer)
{
#ifdef Q_OS_LINUX
    while (count > 0) {
        off_t in = off_t(fromOffset);
        off_t out = off_t(toOffset);
        ssize_t const n = ::copy_file_range(from, &in, to, &out, size_t(count), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
                break; // copied below
            return errno;
        }
        if (n == 0)
            return EIO; // the old file became shorter under us
        fromOffset += n;
        toOffset += n;
        count -= n;
    }
#endif
    while (count > 0) {
        ssize_t const n = ::pread(from, buffer.data(), size_t(std::min<qint64>(count, CopyBuffer::size())),
                                  off_t(fromOffset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO; // the old file became shorter under us
        if (int const error = FileDescriptorIo::writeAllAt(to, buffer.data(), n, toOffset))
            return error;
        fromOffset += n;
        toOffset += n;
        count -= n;
    }
    return 0;
}

// Whether the name is that of the copy of a save that an earlier version made (".NAME.XXXXXX.saving").
bool isOldLeftoverName(QByteArray const& name)
{
    int const decoration = 1 + 1 + oldLeftoverRandomSize + leftoverSuffix.size();
    if (name.size() <= decoration || !name.startsWith('.') || !name.endsWith(leftoverSuffix))
        return false;
    int const dot = name.size() - leftoverSuffix.size() - oldLeftoverRandomSize - 1;
    if (name.at(dot) != '.')
        return false;
    for (int i = dot + 1; i < dot + 1 + oldLeftoverRandomSize; ++i) {
        char const c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the copies and rolls back the journals that saves which did not finish left in the
// folder: only files of this user that are no links and that no running save holds (a copy of
// an earlier version, which held no lock, only when it is older than this process). False when
// the folder is not there.
bool tidyFolderNow(QString const& folder)
{
    QByteArray const path = QFile::encodeName(folder);
    int dirFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0 && errno == ELOOP) {
        errno = ENOENT;
        // A folder named through a link of its own is tidied where the link leads.
        QString const resolved = QFileInfo(folder).canonicalFilePath();
        if (!resolved.isEmpty())
            dirFd = ::open(QFile::encodeName(resolved).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (dirFd < 0) {
        int const error = errno;
        return error != ENOENT && error != ENOTDIR;
    }
    // One listing for the copies and the journals killed saves left.
    QList<QByteArray> copies;
    QList<QByteArray> journals;
    if (DIR* dir = ::fdopendir(::dup(dirFd))) {
        while (dirent const* entry = ::readdir(dir)) {
            QByteArray const name(entry->d_name);
            if (!name.startsWith('.'))
                continue;
            if (name.endsWith(leftoverSuffix) && (WorkFiles::isName(name, leftoverSuffix) || isOldLeftoverName(name)))
                copies.append(name);
            else if (SaveJournal::isJournalName(name))
                journals.append(name);
        }
        ::closedir(dir);
    }
    for (QByteArray const& name : qAsConst(copies)) {
        WorkFiles::Found const found = WorkFiles::openUnheld(dirFd, name);
        if (found.fd < 0)
            continue;
        bool const current = WorkFiles::isName(name, leftoverSuffix);
        if ((current && found.locked) || found.earlier) {
            Logger::logInfo(leftoverRemovedId, {QDir::toNativeSeparators(folder + QLatin1Char('/') + QFile::decodeName(name))});
            recordingFolderChange(folder, [&] { return WorkFiles::removeEntry(dirFd, name, found.fd); });
        }
        ::close(found.fd);
    }
    SaveJournal::recoverFolderAt(dirFd, folder, journals);
    ::close(dirFd);
    return true;
}

// The folders tidied by this process. Only a process that was killed leaves a hidden file or a
// journal (a save that fails removes its own), so a process lists a folder once, at its first
// save into it, rather than at every save: saving every file of a large folder would list it once
// per file. What a save of this process is writing is held locked and stays.
class TidiedFolders
{
public:
    // Whether the folder (or the per-user folder) was looked at now: a journal rolled back may have
    // changed any file there.
    static bool tidy(QString const& folder)
    {
        TidiedFolders& tidied = instance();
        QMutexLocker const lock(&tidied._mutex);
        bool looked = false;
        if (!tidied._userFolderDone) {
            tidied._userFolderDone = true;
            SaveJournal::recoverUserFolder();
            looked = true;
        }
        if (folder.isEmpty() || tidied._folders.contains(folder))
            return looked;
        tidied._folders.insert(folder);
        tidyFolderNow(folder);
        return true;
    }

    // Tidies the folders where processes that ended without finishing their saves made hidden
    // files, and rolls back the journals of the per-user folder.
    static void tidyAfterEndedProcesses()
    {
        TidiedFolders& tidied = instance();
        QMutexLocker const lock(&tidied._mutex);
        tidied._userFolderDone = true;
        SaveJournal::recoverUserFolder();
        WorkFiles::visitFoldersOfEndedProcesses([&tidied](QString const& folder) {
            tidied._folders.insert(folder);
            return tidyFolderNow(folder);
        });
    }

private:
    static TidiedFolders& instance()
    {
        static TidiedFolders tidied;
        return tidied;
    }

    QMutex _mutex;
    QSet<QString> _folders;
    bool _userFolderDone = false;
};

// The first offset inside the old end that the in-place steps overwrite or cut off; the old size
// when none.
qint64 firstOverwrittenOffset(StagedStream const* staged)
{
    qint64 const oldSize = staged->baseSize();
    qint64 first = std::min(oldSize, staged->size());
    staged->forEachInPlaceStep([&](qint64, qint64 to, qint64) { first = std::min(first, to); },
                               [&](qint64 at, QByteArray const&) { first = std::min(first, at); });
    return first;
}

// Gives the new file the extended attributes of the old one, and only those (a folder's default
// access control list may have given it others); false when one cannot be set or removed.
bool copyExtendedAttributes(int from, int to)
{
    auto names = [](int fd, QByteArray* list) {
        for (;;) {
            ssize_t const size = ::flistxattr(fd, nullptr, 0);
            if (size < 0)
                return errno == ENOTSUP;
            list->resize(int(size));
            ssize_t const got = size > 0 ? ::flistxattr(fd, list->data(), size_t(size)) : 0;
            if (got >= 0) {
                list->resize(int(got));
                return true;
            }
            if (errno != ERANGE)
                return false;
        }
    };
    QByteArray oldNames;
    QByteArray newNames;
    if (!names(from, &oldNames) || !names(to, &newNames))
        return false;
    QList<QByteArray> const wanted = oldNames.split('\0');
    for (QByteArray const& name : newNames.split('\0')) {
        if (!name.isEmpty() && !wanted.contains(name) && ::fremovexattr(to, name.constData()) != 0)
            return false;
    }
    for (QByteArray const& name : wanted) {
        if (name.isEmpty())
            continue;
        QByteArray value;
        for (;;) {
            ssize_t const size = ::fgetxattr(from, name.constData(), nullptr, 0);
            if (size < 0)
                return false;
            value.resize(int(size));
            ssize_t const got = size > 0 ? ::fgetxattr(from, name.constData(), value.data(), size_t(size)) : 0;
            if (got >= 0) {
                value.resize(int(got));
                break;
            }
            if (errno != ERANGE)
                return false;
        }
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

// The fallback: the content moves in place, the bytes it overwrites kept in a journal until it is
// done, so that a kill half-way is rolled back; a failure half-way puts them back at once.
StagedFileCommit::Method moveInPlace_E(StagedStream* staged, int fd, QString const& target,
                                       FileIdentity const& expected, unsigned int reasonId)
{
    QString const id = staged->identifier();
    Logger::logInfo(reasonId, {id});
    std::unique_ptr<SaveJournal> journal = SaveJournal::create_E(fd, target, firstOverwrittenOffset(staged), id);
    // Copying the bytes into the journal took time: the file is checked again right before it changes.
    FileIdentity::verify_E(fd, target, expected, id);
    try {
        staged->commitInPlace_E();
    } catch (Exception const& e) {
        if (journal && journal->rollBack())
            throw Exception(0xe3a05c71, {id, e.message()});
        throw;
    }
    if (journal)
        journal->finish();
    return StagedFileCommit::Method::MovedInPlace;
}

#endif

} // namespace

void StagedFileCommit::tidyFolder(QString const& folder)
{
#ifdef Q_OS_UNIX
    if (!folder.isEmpty())
        TidiedFolders::tidy(folder);
#else
    Q_UNUSED(folder)
#endif
}

void StagedFileCommit::recoverInterruptedSaves()
{
#ifdef Q_OS_UNIX
    TidiedFolders::tidyAfterEndedProcesses();
#endif
}

void StagedFileCommit::setStepHookForTests(std::function<void(Step, QString const&)> hook)
{
    stepHook() = std::move(hook);
}

StagedFileCommit::Method StagedFileCommit::commit_E(StagedStream* staged, Blocks blocks, FileIdentity const& expected,
                                                   FileIdentity* saved)
{
    IoStream* const base = staged->base();
    auto* const file = qobject_cast<QFile*>(base->device());
    QString const path = base->relatedFilePath();
    if (saved)
        *saved = FileIdentity();
    if (!file || path.isEmpty()) {
        if (staged->isUnchanged())
            return Method::Unchanged;
        staged->commitInPlace_E();
        return Method::InPlace;
    }
    int const oldFd = file->handle();
#ifdef Q_OS_UNIX
    // A link's target is replaced, not the link. One look at the path tells both whether it is a
    // link and, where not, what it names now.
    QByteArray const encodedPath = QFile::encodeName(path);
    struct stat pathStatus {};
    bool const looked = ::lstat(encodedPath.constData(), &pathStatus) == 0;
    bool const isLink = looked && S_ISLNK(pathStatus.st_mode);
    QString const targetPath = isLink ? QFileInfo(path).canonicalFilePath() : absoluteFilePath(path);
    FileIdentity const atPath = isLink ? FileIdentity::ofPath(targetPath)
                                       : looked ? FileIdentity::ofStatus(pathStatus) : FileIdentity();
#else
    QFileInfo const info(path);
    QString const targetPath = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
#endif
    int const slash = int(targetPath.lastIndexOf(QLatin1Char('/')));
    QString const folder = slash > 0 ? targetPath.left(slash) : QStringLiteral("/");
    QString const fileName = targetPath.mid(slash + 1);
#ifdef Q_OS_UNIX
    bool const tidiedNow = !folder.isEmpty() && TidiedFolders::tidy(folder);
#else
    tidyFolder(folder);
#endif
    if (staged->isUnchanged())
        return Method::Unchanged;
    QString const id = staged->identifier();
    runStepHook(Step::Built, targetPath);
#ifdef Q_OS_UNIX
    // The file must still be the one the save was built from, unchanged. A file stream knows the
    // identity of its opening; its base was not written since.
    auto const* fileStream = qobject_cast<FileStream const*>(base);
    FileIdentity const open = fileStream ? fileStream->openFileIdentity() : FileIdentity::ofDescriptor(oldFd);
    // The look at the path above holds unless a journal rolled back since, or the step hook changed
    // the file as another program would.
    FileIdentity const current = tidiedNow || stepHook() ? FileIdentity::ofPath(targetPath) : atPath;
    FileIdentity::verify_E(open, current, expected, id);
#endif
    if (goesInPlace_E(staged, blocks)) {
        staged->commitInPlace_E();
        Logger::logInfo(0x2e6f4b90, {id});
        if (saved)
            *saved = FileIdentity::ofDescriptor(oldFd);
        return Method::InPlace;
    }
#ifdef Q_OS_UNIX
    if (oldFd < 0 || !open.valid) {
        staged->commitInPlace_E();
        return Method::InPlace;
    }
    // What the path names now is the open file: its links, owner and mode are the file's own.
    FileIdentity const& info = current;
    auto moveInPlace = [&](unsigned int reasonId) {
        Method const method = moveInPlace_E(staged, oldFd, targetPath, expected, reasonId);
        if (saved)
            *saved = FileIdentity::ofDescriptor(oldFd);
        return method;
    };
    if (info.links > 1)
        return moveInPlace(0x1dbec212);

    // The new file is made, checked and renamed within the folder opened once: its name and the
    // old file's are single names there, whatever the length of the folder's path.
    FolderDescriptor const dir(folder);
    QByteArray const encodedName = QFile::encodeName(fileName);
    auto nameInFolder = [&] {
        struct stat status {};
        return ::fstatat(dir.fd, encodedName.constData(), &status, 0) == 0 ? FileIdentity::ofStatus(status)
                                                                             : FileIdentity();
    };
    NewFile newFile;
    if (int const error = dir.fd < 0 ? dir.error : newFile.create(dir.fd, folder, mode_t(info.mode))) {
        if (error == EACCES || error == EPERM || error == EROFS)
            return moveInPlace(0x21334f20);
        if (error == ENOSPC || error == EDQUOT)
            return moveInPlace(0x60dee007);
        if (error == ENAMETOOLONG)
            throw Exception(FileSystem::nameTooLongId, {id});
        throw Exception(0x616621c9, {id, QDir::toNativeSeparators(folder), systemError(error)});
    }
    auto fail = [&](int error) {
        throw Exception(0x616621c9, {id, QDir::toNativeSeparators(newFile.path()), systemError(error)});
    };
    // Owner and group first: a change of owner clears the set-user-id and set-group-id bits. A new
    // file that cannot belong to the old one's owner and group does not replace it.
    if (info.owner != ::geteuid() || info.group != ::getegid()) {
        if (::fchown(newFile.fd(), uid_t(info.owner), gid_t(info.group)) != 0) {
            newFile.discard();
            return moveInPlace(0x71c3d5aa);
        }
    }
    if (!copyExtendedAttributes(oldFd, newFile.fd())) {
        newFile.discard();
        return moveInPlace(0xd0e4a7b3);
    }
    // The mode last: it sets the mask of an access control list to the old group bits, which the
    // old list's mask is.
    if (::fchmod(newFile.fd(), mode_t(info.mode) & 07777) != 0)
        fail(errno);
    qint64 const newSize = staged->size();
    if (newSize > 0) {
        if (int const error = ::posix_fallocate(newFile.fd(), 0, off_t(newSize))) {
            if (error == ENOSPC || error == EDQUOT) {
                // The copy's blocks go before the old file grows in place.
                newFile.discard();
                return moveInPlace(0x60dee007);
            }
            fail(error);
        }
    }
    CopyBuffer buffer;
    qint64 offset = 0;
    for (StagedStream::Piece const& piece : staged->pieces()) {
        int const error = piece.source >= 0
                              ? copyRange(oldFd, piece.source, newFile.fd(), offset, piece.size, buffer)
                              : FileDescriptorIo::writeAllAt(newFile.fd(), piece.bytes.constData(), piece.size, offset);
        if (error)
            fail(error);
        offset += piece.size;
    }
    // The new bytes reach the disk before the new file takes the old one's name. The folder is not
    // synced after the rename: a crash before the system writes it leaves the old file (and a
    // leftover the next save removes), which is as safe and saves a second flush per file.
    if (::fdatasync(newFile.fd()) != 0)
        fail(errno);
    FileIdentity const written = FileIdentity::ofDescriptor(newFile.fd());
    if (int const error = newFile.close())
        fail(error);
    runStepHook(Step::Copied, targetPath);
    // The copy was made from the open file: it must still be what the path names, unchanged.
    FileIdentity::verify_E(open, nameInFolder(), expected, id);
    // The folder changes only by this save's own files: a cache of the folder's other files may
    // tell it so (OwnFolderChanges).
    if (int const error = recordingFolderChange(folder, [&] {
            bool const renamed =
                ::renameat(dir.fd, newFile.name().constData(), dir.fd, encodedName.constData()) == 0;
            return renamed ? 0 : errno;
        })) {
        if (error == EPERM || error == EACCES) {
            // A folder whose sticky bit keeps others' files from being replaced.
            newFile.discard();
            return moveInPlace(0x8a2f61c5);
        }
        if (error == ENAMETOOLONG)
            throw Exception(FileSystem::nameTooLongId, {id});
        throw Exception(0xf7ff5c73, {id, systemError(error)});
    }
    newFile.release();
    Logger::logInfo(0x81f538ee, {id});
    if (saved) {
        // The rename set the new file's change time: the identity is taken again by its name, as
        // long as the name still holds the file as written.
        FileIdentity const renamed = nameInFolder();
        *saved = renamed == written ? renamed : written;
    }
    return Method::Replaced;
#else
    staged->commitInPlace_E();
    return Method::InPlace;
#endif
}
