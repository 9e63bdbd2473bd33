#include "basalkit/io/StagedFileCommit.h"

#include "basalkit/io/StagedStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString const leftoverSuffix = QStringLiteral(".saving");
// "XXXXXX" of the name template: six letters or digits.
int const leftoverRandomSize = 6;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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

// The new file beside the old one until it takes the old one's place; removed when it does not.
class NewFile
{
public:
    ~NewFile() { discard(); }

    void discard()
    {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
        if (!_path.isEmpty())
            ::unlink(QFile::encodeName(_path).constData());
        _path.clear();
    }

    // Creates the file (mode 0600, a name no other file has); returns errno on failure.
    int create(QString const& folder, QString const& fileName)
    {
        QByteArray name = QFile::encodeName(folder + QLatin1Char('/') + QLatin1Char('.') + fileName
                                            + QLatin1Char('.') + QString(leftoverRandomSize, QLatin1Char('X'))
                                            + leftoverSuffix);
        _fd = ::mkostemps(name.data(), int(leftoverSuffix.size()), O_CLOEXEC);
        if (_fd < 0)
            return errno;
        _path = QFile::decodeName(name);
        return 0;
    }

    int fd() const { return _fd; }
    QString const& path() const { return _path; }

    // Closes the descriptor; returns errno on failure.
    int close()
    {
        int const result = ::close(_fd);
        _fd = -1;
        return result == 0 ? 0 : errno;
    }

    // The file took the old one's place under its name: nothing to remove any more.
    void release() { _path.clear(); }

private:
    int _fd = -1;
    QString _path;
};

// Writes all bytes at offset; returns errno on failure.
int writeAll(int fd, char const* data, qint64 count, qint64 offset)
{
    while (count > 0) {
        ssize_t const n = ::pwrite(fd, data, size_t(count), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        count -= n;
        offset += n;
    }
    return 0;
}

// Copies count bytes from one file to another; returns errno on failure. The kernel copies them
// where it can (no trip through this process's memory, and a shared extent on file systems that
// have them); otherwise they are read and written here.
int copyRange(int from, qint64 fromOffset, int to, qint64 toOffset, qint64 count, std::vector<char>& buffer)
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
        ssize_t const n = ::pread(from, buffer.data(), size_t(std::min<qint64>(count, qint64(buffer.size()))),
                                  off_t(fromOffset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO; // the old file became shorter under us
        if (int const error = writeAll(to, buffer.data(), n, toOffset))
            return error;
        fromOffset += n;
        toOffset += n;
        count -= n;
    }
    return 0;
}

// The leftovers of killed saves, by folder and by the name of the file each was saving. Only a
// process that was killed leaves one (a save that fails removes its own new file), so a process
// lists a folder once, at its first save into it, rather than at every save: saving every file of
// a large folder would list it once per file. What the listing found goes save by save.
class Leftovers
{
public:
    static QStringList take(QString const& folder, QString const& fileName)
    {
        static Leftovers instance;
        QMutexLocker const lock(&instance._mutex);
        auto found = instance._byFolder.find(folder);
        if (found == instance._byFolder.end())
            found = instance._byFolder.insert(folder, list(folder));
        return found->take(fileName);
    }

private:
    static QHash<QString, QStringList> list(QString const& folder)
    {
        QHash<QString, QStringList> byFile;
        QStringList const names = QDir(folder).entryList({QLatin1Char('*') + leftoverSuffix},
                                                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // ".NAME.XXXXXX.saving"
        int const decoration = 1 + 1 + leftoverRandomSize + int(leftoverSuffix.size());
        for (QString const& name : names) {
            if (name.size() <= decoration)
                continue;
            QString const fileName = name.mid(1, name.size() - decoration);
            if (StagedFileCommit::isSaveLeftoverOf(name, fileName))
                byFile[fileName].append(name);
        }
        return byFile;
    }

    QMutex _mutex;
    QHash<QString, QHash<QString, QStringList>> _byFolder;
};

void removeLeftovers(QString const& folder, QString const& fileName)
{
    QDir const dir(folder);
    for (QString const& name : Leftovers::take(folder, fileName)) {
        QByteArray const path = QFile::encodeName(dir.filePath(name));
        struct stat info {};
        // Only a file of our own, never what a link points to.
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        Logger::logInfo(0x488c2944, {QDir::toNativeSeparators(dir.filePath(name))});
        ::unlink(path.constData());
    }
}

StagedFileCommit::Method moveInPlace_E(StagedStream* staged, unsigned int reasonId)
{
    Logger::logInfo(reasonId, {staged->identifier()});
    staged->commitInPlace_E();
    return StagedFileCommit::Method::MovedInPlace;
}

#endif

} // namespace

bool StagedFileCommit::isSaveLeftoverOf(QString const& leftoverName, QString const& fileName)
{
    QString const prefix = QLatin1Char('.') + fileName + QLatin1Char('.');
    if (leftoverName.size() != prefix.size() + leftoverRandomSize + leftoverSuffix.size()
        || !leftoverName.startsWith(prefix) || !leftoverName.endsWith(leftoverSuffix))
        return false;
    for (int i = prefix.size(); i < prefix.size() + leftoverRandomSize; ++i) {
        QChar const c = leftoverName.at(i);
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

StagedFileCommit::Method StagedFileCommit::commit_E(StagedStream* staged, Blocks blocks)
{
    if (staged->isUnchanged())
        return Method::Unchanged;
    IoStream* const base = staged->base();
    auto* const file = qobject_cast<QFile*>(base->device());
    QString const path = base->relatedFilePath();
    if (!file || path.isEmpty() || goesInPlace_E(staged, blocks)) {
        staged->commitInPlace_E();
        return Method::InPlace;
    }
#ifdef Q_OS_UNIX
    int const oldFd = file->handle();
    struct stat info {};
    if (oldFd < 0 || ::fstat(oldFd, &info) != 0) {
        staged->commitInPlace_E();
        return Method::InPlace;
    }
    // A link's target is replaced, not the link.
    QFileInfo const target(QFileInfo(path).isSymLink() ? QFileInfo(path).canonicalFilePath() : path);
    QString const folder = target.absolutePath();
    QString const fileName = target.fileName();
    removeLeftovers(folder, fileName);
    if (info.st_nlink > 1)
        return moveInPlace_E(staged, 0x1dbec212);

    NewFile newFile;
    if (int const error = newFile.create(folder, fileName)) {
        if (error == EACCES || error == EPERM || error == EROFS)
            return moveInPlace_E(staged, 0x21334f20);
        throw Exception(0x616621c9, {staged->identifier(), QDir::toNativeSeparators(folder), systemError(error)});
    }
    auto fail = [&](int error) {
        throw Exception(0x616621c9, {staged->identifier(), QDir::toNativeSeparators(newFile.path()),
                                     systemError(error)});
    };
    qint64 const newSize = staged->size();
    if (newSize > 0) {
        if (int const error = ::posix_fallocate(newFile.fd(), 0, off_t(newSize))) {
            if (error == ENOSPC || error == EDQUOT) {
                // The copy's blocks go before the old file grows in place.
                newFile.discard();
                return moveInPlace_E(staged, 0x60dee007);
            }
            fail(error);
        }
    }
    std::vector<char> buffer(size_t(std::min<qint64>(IoStream::moveChunkSize(), 1 << 20)));
    qint64 offset = 0;
    for (StagedStream::Piece const& piece : staged->pieces()) {
        int const error = piece.source >= 0
                              ? copyRange(oldFd, piece.source, newFile.fd(), offset, piece.size, buffer)
                              : writeAll(newFile.fd(), piece.bytes.constData(), piece.size, offset);
        if (error)
            fail(error);
        offset += piece.size;
    }
    // Owner and group first: a change of owner clears the set-user-id and set-group-id bits.
    if (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) {
        if (::fchown(newFile.fd(), info.st_uid, info.st_gid) != 0)
            (void)::fchown(newFile.fd(), uid_t(-1), info.st_gid);
    }
    if (::fchmod(newFile.fd(), info.st_mode & 07777) != 0)
        fail(errno);
    // The new bytes reach the disk before the new file takes the old one's name. The folder is not
    // synced after the rename: a crash before the system writes it leaves the old file (and a
    // leftover the next save removes), which is as safe and saves a second flush per file.
    if (::fdatasync(newFile.fd()) != 0)
        fail(errno);
    if (int const error = newFile.close())
        fail(error);
    if (::rename(QFile::encodeName(newFile.path()).constData(), QFile::encodeName(target.filePath()).constData())
        != 0)
        throw Exception(0xf7ff5c73, {staged->identifier(), systemError(errno)});
    newFile.release();
    Logger::logInfo(0x81f538ee, {staged->identifier()});
    return Method::Replaced;
#else
    staged->commitInPlace_E();
    return Method::InPlace;
#endif
}
