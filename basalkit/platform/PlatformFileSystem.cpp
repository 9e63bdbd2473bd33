/*
 * Answers questions about mounts, links and file identity, and renames, copies and flushes files
 * by direct system calls. Names go through QFile::encodeName on their way to the kernel, and
 * failures come back as an errno value, an empty string, false or zeros. Renaming and copying
 * share one pattern: try the kernel's atomic no-replace operation first, and take another route
 * only on the errors that mean it is not supported. A copy is written under no name or a hidden
 * one, given its attributes, and only then published under the target name.
 */
#include "basalkit/platform/PlatformFileSystem.h"

#include "basalkit/platform/WorkFiles.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <cstdlib>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<PlatformFileSystem::RemoteMountQuery> remoteMountQuery{nullptr};

// statfs magic numbers of the network file systems (linux/magic.h and the file systems' own).
constexpr quint64 nfsMagic = 0x6969;
constexpr quint64 smbMagic = 0x517B;
constexpr quint64 cifsMagic = 0xFF534D42;
constexpr quint64 smb2Magic = 0xFE534D42;
constexpr quint64 v9fsMagic = 0x01021997;
constexpr quint64 cephMagic = 0x00C36400;
constexpr quint64 afsMagic = 0x5346414F;
constexpr quint64 kafsMagic = 0x6B414653;
constexpr quint64 codaMagic = 0x73757245;
constexpr quint64 ncpMagic = 0x564C;
constexpr quint64 fuseMagic = 0x65735546;

// Undoes the octal escapes (\040 for a blank and the like) of a mountinfo path field.
QByteArray unescapeMountField(QByteArray const& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        char const c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            QByteArray const digits = field.mid(i + 1, 3);
            bool ok = false;
            int const value = digits.toInt(&ok, 8);
            if (ok && value < 256) {
                out.append(char(value));
                // Three digits here and the loop's own step pass over all four characters of the
                // escape.
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// Compares whole path components: /mnt/data holds /mnt/data/x but not /mnt/database, because the
// character after the prefix must be a slash. The root is handled apart, since its own slash is
// already the separator.
bool isUnder(QString const& path, QString const& mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The equality test comes first, so the prefix branch is reached only with a longer path and
    // at() stays within it.
    return path == mountPoint
        || (path.startsWith(mountPoint) && path.at(mountPoint.size()) == QLatin1Char('/'));
}

// The path itself or its nearest existing ancestor, absolute; empty when there is none.
QString nearestExisting(QString const& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    while (!current.isEmpty()) {
        if (QFileInfo::exists(current))
            return current;
        QString const parent = QFileInfo(current).path();
        // The root is its own parent; without this test the loop would not end there.
        if (parent == current)
            return QString();
        current = parent;
    }
    return current;
}

} // namespace

bool PlatformFileSystem::isRemoteMount(QString const& path)
{
    if (RemoteMountQuery const query = remoteMountQuery.load())
        return query(path);
    return systemIsRemoteMount(path);
}

void PlatformFileSystem::setRemoteMountQuery(RemoteMountQuery query)
{
    remoteMountQuery.store(query);
}

bool PlatformFileSystem::systemIsRemoteMount(QString const& path)
{
    if (path.isEmpty())
        return false;
    QString const existing = nearestExisting(path);
    if (existing.isEmpty())
        return false;
    struct statfs info {};
    if (::statfs(QFile::encodeName(existing).constData(), &info) != 0)
        return false;
    // f_type is a signed type, and where it is 32 bits wide a magic such as 0xFF534D42 would be
    // sign-extended to 64 bits and match no constant. The mask keeps the low 32 bits.
    quint64 const magic = quint64(info.f_type) & 0xFFFFFFFFu;
    if (magic != fuseMagic)
        return isRemoteFileSystemMagic(magic);
    // FUSE serves local and remote file systems alike; the mount table names the one it is.
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // The mount table lists mount points with links resolved, so the path has to be resolved as
    // well before prefixes are compared.
    QString const canonical = QFileInfo(existing).canonicalFilePath();
    return isRemoteFileSystemType(mountFileSystemType(mounts.readAll(), canonical));
}

// The FUSE magic is not among the cases, so it gives false here; systemIsRemoteMount handles it
// before calling this.
bool PlatformFileSystem::isRemoteFileSystemMagic(quint64 magic)
{
    switch (magic) {
    case nfsMagic:
    case smbMagic:
    case cifsMagic:
    case smb2Magic:
    case v9fsMagic:
    case cephMagic:
    case afsMagic:
    case kafsMagic:
    case codaMagic:
    case ncpMagic:
        return true;
    default:
        return false;
    }
}

// Matches the full name, so a FUSE type that is not listed, or a plain "fuse", counts as local.
bool PlatformFileSystem::isRemoteFileSystemType(QString const& type)
{
    static char const* const remoteTypes[] = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "ceph", "afs", "coda", "ncpfs",
        "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.curlftpfs", "fuse.smbnetfs",
        "fuse.glusterfs",
    };
    for (char const* remote : remoteTypes) {
        if (type == QLatin1String(remote))
            return true;
    }
    return false;
}

// The longest mount point containing the path wins. With / as ext4 and /home as nfs4, the path
// /home/a/x matches both, with lengths 1 and 5, and the answer is nfs4.
QString PlatformFileSystem::mountFileSystemType(QByteArray const& mountInfo,
                                                QString const& absolutePath)
{
    QString bestType;
    int bestLength = -1;
    for (QByteArray const& line : mountInfo.split('\n')) {
        // "36 35 98:0 /root /mount/point options [optional fields] - fstype source options"
        QList<QByteArray> const fields = line.split(' ');
        // The number of optional fields varies from line to line, so the type is found relative to
        // the lone dash and not by a fixed index.
        int const separator = fields.indexOf(QByteArray("-"));
        // Drops the empty last line and any line too short to hold both a mount point and a type
        // after the dash.
        if (fields.size() < 5 || separator < 5 || separator + 1 >= fields.size())
            continue;
        QString const mountPoint = QFile::decodeName(unescapeMountField(fields.at(4)));
        if (!isUnder(absolutePath, mountPoint))
            continue;
        // Later mounts lie over earlier ones on the same point.
        if (mountPoint.size() >= bestLength) {
            bestLength = mountPoint.size();
            bestType = QString::fromLatin1(fields.at(separator + 1));
        }
    }
    return bestType;
}

// readlink neither terminates its result nor reports truncation, so a result that fills the buffer
// exactly is taken as cut off and read again into a buffer twice as large, starting from 256
// bytes.
QString PlatformFileSystem::readSymLink(QString const& path)
{
    QByteArray const native = QFile::encodeName(path);
    QByteArray buffer(256, Qt::Uninitialized);
    for (;;) {
        ssize_t const length = ::readlink(native.constData(), buffer.data(), size_t(buffer.size()));
        if (length < 0)
            return QString();
        if (length < buffer.size())
            return QFile::decodeName(buffer.left(int(length)));
        // Ends the doubling: a link that still fills a buffer of more than 1 MiB is given up as
        // unreadable.
        if (buffer.size() > (1 << 20))
            return QString();
        buffer.resize(buffer.size() * 2);
    }
}

bool PlatformFileSystem::createSymLink(QString const& target, QString const& path)
{
    if (target.isEmpty() || path.isEmpty())
        return false;
    QByteArray const nativeTarget = QFile::encodeName(target);
    return ::symlink(nativeTarget.constData(), QFile::encodeName(path).constData()) == 0;
}

// Tries the kernel's atomic rename first. ENOSYS (no such call) and EINVAL (flag not supported)
// lead to the fallback; other errors, EEXIST and EXDEV among them, are final.
int PlatformFileSystem::renameNoReplace(QString const& source, QString const& target)
{
    QByteArray const from = QFile::encodeName(source);
    QByteArray const to = QFile::encodeName(target);
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 1u /* RENAME_NOREPLACE */)
        == 0)
        return 0;
    int const error = errno;
    if (error != ENOSYS && error != EINVAL)
        return error;
#endif
    // A file system without the no-replace flag: a link cannot replace anything either (files
    // only); a folder is renamed once no entry of the target name exists.
    struct stat info;
    // lstat, so that a symbolic link is moved as a link and not judged by what it points to.
    if (::lstat(from.constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode)) {
        // link fails with EEXIST when the target name is taken, which makes the check and the
        // creation one step.
        if (::link(from.constData(), to.constData()) != 0)
            return errno;
        if (::unlink(from.constData()) != 0) {
            // Saved before the new name is taken back, because that unlink may overwrite errno.
            // Afterwards the entry is under its old name only.
            int const error = errno;
            ::unlink(to.constData());
            return error;
        }
        return 0;
    }
    if (::lstat(to.constData(), &info) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

namespace {

// Closes a descriptor when it goes out of scope.
struct ScopedDescriptor
{
    int fd = -1;
    explicit ScopedDescriptor(int descriptor) : fd(descriptor) {}
    ScopedDescriptor(ScopedDescriptor const&) = delete;
    ScopedDescriptor& operator=(ScopedDescriptor const&) = delete;
    // A return value is computed before local destructors run, so "return errno" in a function
    // holding one of these still reports the call that failed, not this close.
    ~ScopedDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Copies the rest of in into out: by copy_file_range while the kernel takes it, else by reads and
// writes. 0 or the error number.
int copyDescriptorContent(int in, int out)
{
    bool byRange = true;
    for (;;) {
        if (byRange) {
            // Asks for up to 1 GiB a round; fewer bytes may be copied, so the loop runs until a
            // call returns 0 for the end of the input.
            ssize_t const copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
            if (copied > 0)
                continue;
            if (copied == 0)
                return 0;
            if (errno == EINTR)
                continue;
            // These errors mean that this pair of files or this kernel cannot copy by range;
            // others, such as a full disk, are real failures.
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return errno;
            byRange = false;
        }
        char buffer[1 << 16];
        ssize_t const read = ::read(in, buffer, sizeof buffer);
        if (read == 0)
            return 0;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // write may take only part of the buffer, so the rest is offered again from where it
        // stopped.
        for (ssize_t done = 0; done < read;) {
            ssize_t const written = ::write(out, buffer + done, size_t(read - done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += written;
        }
    }
}

// Permission bits and, when asked, times of the source onto the copy.
int copyAttributes(int out, struct stat const& info, bool keepTimes)
{
    if (::fchmod(out, info.st_mode & 0777) != 0)
        return errno;
    if (keepTimes) {
        struct timespec const times[2] = {info.st_atim, info.st_mtim};
        if (::futimens(out, times) != 0)
            return errno;
    }
    return 0;
}

// The absolute path of the folder named relative to an open folder (or the working folder), for
// the record of the folders where hidden files are made; empty when it cannot be told.
QString folderPathOf(int dirFd, QByteArray const& folder)
{
    if (folder.startsWith('/'))
        return QFile::decodeName(folder);
    QByteArray base;
    if (dirFd == AT_FDCWD) {
        // With a null buffer glibc allocates one of the needed size, which is freed below once
        // base holds its own copy.
        char* current = ::getcwd(nullptr, 0);
        if (!current)
            return QString();
        base = current;
        ::free(current);
    } else {
        char link[4096];
        ssize_t const n = ::readlink(("/proc/self/fd/" + QByteArray::number(dirFd)).constData(), link, sizeof link);
        // A result that fills the buffer may be cut off, and one without a leading slash is no
        // folder path (a pipe, for example).
        if (n <= 0 || n >= ssize_t(sizeof link) || link[0] != '/')
            return QString();
        base = QByteArray(link, int(n));
    }
    // cleanPath removes the "." that stands for a target name without a folder: /m and "." give
    // /m.
    return QDir::cleanPath(QFile::decodeName(base + '/' + folder));
}

} // namespace

int PlatformFileSystem::copyFileUnflushed(QString const& source, QString const& target, bool keepTimes)
{
    // The working folder only matters for relative names; absolute ones ignore the descriptor.
    return copyFileUnflushedAt(AT_FDCWD, QFile::encodeName(source), AT_FDCWD, QFile::encodeName(target), keepTimes);
}

int PlatformFileSystem::copyFileUnflushedAt(int sourceDir, QByteArray const& sourceName, int targetDir,
                                            QByteArray const& targetName, bool keepTimes)
{
    ScopedDescriptor in(::openat(sourceDir, sourceName.constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return errno;
    struct stat info;
    if (::fstat(in.fd, &info) != 0)
        return errno;
    // Only regular files are copied; a folder or a device gives EINVAL.
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    // Splits the target name: "a/b" gives folder "a" and name "b", "/b" gives "/" and "b", and "b"
    // alone gives "." and "b".
    int const slash = targetName.lastIndexOf('/');
    QByteArray const folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : targetName.left(slash);
    QByteArray const name = targetName.mid(slash + 1);

    // An unnamed file in the target folder: until it is linked in, nothing of it can be seen, and
    // it vanishes with the descriptor whatever ends the process.
    ScopedDescriptor out(::openat(targetDir, folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.fd >= 0) {
        if (int const error = copyDescriptorContent(in.fd, out.fd))
            return error;
        if (int const error = copyAttributes(out.fd, info, keepTimes))
            return error;
        QByteArray const self = "/proc/self/fd/" + QByteArray::number(out.fd);
        // Gives the finished file its name through its /proc entry, which AT_SYMLINK_FOLLOW
        // resolves to the open file. An existing target makes this fail with EEXIST, and the
        // unnamed file goes when the descriptor closes.
        if (::linkat(AT_FDCWD, self.constData(), targetDir, targetName.constData(), AT_SYMLINK_FOLLOW) != 0)
            return errno;
        return 0;
    }
    // EOPNOTSUPP comes from a file system without unnamed files, EISDIR from a kernel that does
    // not know the flag. Other errors would meet the fallback too, so they are returned.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;

    // A file system without unnamed files: a hidden name of fixed length beside the target (it fits
    // wherever the target's name fits), renamed without replacing anything once whole.
    ScopedDescriptor const targetFolder(::openat(targetDir, folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (targetFolder.fd < 0)
        return errno;
    WorkFiles::Created created;
    if (int const error = WorkFiles::create(targetFolder.fd, folderPathOf(targetDir, folder), QByteArray(),
                                            QByteArrayLiteral(".saving"), 0600, &created))
        return error;
    ScopedDescriptor named(created.fd);
    QByteArray const& hidden = created.name;
    int error = copyDescriptorContent(in.fd, named.fd);
    if (error == 0)
        error = copyAttributes(named.fd, info, keepTimes);
    if (error == 0) {
#ifdef SYS_renameat2
        if (::syscall(SYS_renameat2, targetFolder.fd, hidden.constData(), targetFolder.fd, name.constData(),
                      1u /* RENAME_NOREPLACE */)
            != 0)
            error = errno;
        else
            return 0;
        // The target exists or the rename failed for good: the hidden file is removed before the
        // error is returned.
        if (error != ENOSYS && error != EINVAL) {
            ::unlinkat(targetFolder.fd, hidden.constData(), 0);
            return error;
        }
        error = 0;
#endif
        // Without the no-replace rename, a second link gives the file its target name, failing if
        // that is taken. The hidden name is then removed either way, which after a success leaves
        // the target name only.
        if (::linkat(targetFolder.fd, hidden.constData(), targetFolder.fd, name.constData(), 0) != 0)
            error = errno;
    }
    ::unlinkat(targetFolder.fd, hidden.constData(), 0);
    return error;
}

// syncfs accepts any descriptor on the file system, so path may be a file or a folder, but it must
// exist and be readable.
int PlatformFileSystem::flushFileSystem(QString const& path)
{
    ScopedDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0)
        return errno;
    return ::syncfs(fd.fd) == 0 ? 0 : errno;
}

PlatformFileSystem::FileIdentity PlatformFileSystem::fileIdentity(QString const& path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

// Uses stat directly, so an ancestor that cannot be examined is passed over like a missing one,
// and the device comes from the first that answers. The climb ends at the root, which is its own
// parent.
quint64 PlatformFileSystem::deviceOfNearestExisting(QString const& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (;;) {
        struct stat info;
        if (::stat(QFile::encodeName(current).constData(), &info) == 0)
            return static_cast<quint64>(info.st_dev);
        QString const parent = QFileInfo(current).absolutePath();
        if (parent == current || parent.isEmpty())
            return 0;
        current = parent;
    }
}
