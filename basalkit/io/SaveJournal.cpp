#include "basalkit/io/SaveJournal.h"

#include "basalkit/io/FileDescriptorIo.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QPair>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString const journalSuffix = QStringLiteral(".journal");
QByteArray const journalMagic = QByteArrayLiteral("BTJRNL01");
// Magic, device, inode, birth time (seconds, nanoseconds), old size, start, count, hash, path size.
int const fixedHeaderSize = 8 + 7 * 8 + 32 + 4;
int const journalRandomSize = 6;

QString journalSystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifdef Q_OS_UNIX

// When the process started, as the file system stamps times: a file of ours older than that is
// no save of this process in progress.
struct timespec const processStart = [] {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();

QString randomLetters(int count)
{
    static char const letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return text;
}

// When the file was made, where the file system tells it (else 0): a new file can get the inode
// number of one removed before it.
QPair<qint64, qint64> birthTime(int fd)
{
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &info) == 0 && (info.stx_mask & STATX_BTIME))
        return {qint64(info.stx_btime.tv_sec), qint64(info.stx_btime.tv_nsec)};
    return {0, 0};
}

struct Header
{
    quint64 device = 0;
    quint64 inode = 0;
    QPair<qint64, qint64> born{0, 0};
    qint64 oldSize = 0;
    qint64 start = 0;
    qint64 count = 0;
    QByteArray hash;
    QString path;

    QByteArray bytes() const
    {
        QByteArray const name = QFile::encodeName(path);
        QByteArray out = journalMagic;
        auto put64 = [&](quint64 value) {
            char buffer[8];
            qToLittleEndian(value, buffer);
            out.append(buffer, 8);
        };
        put64(device);
        put64(inode);
        put64(quint64(born.first));
        put64(quint64(born.second));
        put64(quint64(oldSize));
        put64(quint64(start));
        put64(quint64(count));
        out.append(hash);
        char size[4];
        qToLittleEndian(quint32(name.size()), size);
        out.append(size, 4);
        out.append(name);
        return out;
    }
};

// Copies count bytes between two files through memory and hashes them; errno on failure.
int copyHashing(int from, qint64 fromOffset, int to, qint64 toOffset, qint64 count, QCryptographicHash* hash)
{
    std::vector<char> buffer(size_t(std::min<qint64>(std::max<qint64>(count, 1), 1 << 20)));
    while (count > 0) {
        qint64 const n = std::min<qint64>(count, qint64(buffer.size()));
        if (!FileDescriptorIo::readAllAt(from, buffer.data(), n, fromOffset))
            return EIO;
        if (hash)
            hash->addData(buffer.data(), int(n));
        if (to >= 0) {
            if (int const error = FileDescriptorIo::writeAllAt(to, buffer.data(), n, toOffset))
                return error;
        }
        fromOffset += n;
        toOffset += n;
        count -= n;
    }
    return 0;
}

QByteArray hashOfRange(int fd, qint64 offset, qint64 count, bool* ok)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    *ok = copyHashing(fd, offset, -1, 0, count, &hash) == 0;
    return hash.result();
}

// The header of a complete journal; false for one cut short or of another kind.
bool readHeader(int fd, Header* header)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    QByteArray fixed(fixedHeaderSize, '\0');
    if (info.st_size < fixedHeaderSize || !FileDescriptorIo::readAllAt(fd, fixed.data(), fixedHeaderSize, 0)
        || !fixed.startsWith(journalMagic))
        return false;
    auto const* p = reinterpret_cast<uchar const*>(fixed.constData()) + 8;
    header->device = qFromLittleEndian<quint64>(p);
    header->inode = qFromLittleEndian<quint64>(p + 8);
    header->born = {qint64(qFromLittleEndian<quint64>(p + 16)), qint64(qFromLittleEndian<quint64>(p + 24))};
    header->oldSize = qint64(qFromLittleEndian<quint64>(p + 32));
    header->start = qint64(qFromLittleEndian<quint64>(p + 40));
    header->count = qint64(qFromLittleEndian<quint64>(p + 48));
    header->hash = fixed.mid(8 + 56, 32);
    quint32 const nameSize = qFromLittleEndian<quint32>(p + 56 + 32);
    if (header->start < 0 || header->count < 0 || header->oldSize != header->start + header->count || nameSize > 65536
        || qint64(info.st_size) != fixedHeaderSize + qint64(nameSize) + header->count)
        return false;
    QByteArray name(int(nameSize), '\0');
    if (!FileDescriptorIo::readAllAt(fd, name.data(), nameSize, fixedHeaderSize))
        return false;
    header->path = QFile::decodeName(name);
    bool ok = false;
    QByteArray const hash = hashOfRange(fd, fixedHeaderSize + nameSize, header->count, &ok);
    return ok && hash == header->hash;
}

QString anotherFileText()
{
    return QStringLiteral("another file has the name now");
}

// Puts the journal's bytes back into its file and checks them; an error text on failure.
QString putBack(int journalFd, Header const& header)
{
    QByteArray const name = QFile::encodeName(header.path);
    int const fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? anotherFileText() : journalSystemError(errno);
    struct stat info {};
    QString error;
    if (::fstat(fd, &info) != 0 || quint64(info.st_dev) != header.device || quint64(info.st_ino) != header.inode
        || !S_ISREG(info.st_mode) || birthTime(fd) != header.born) {
        error = anotherFileText();
    } else {
        bool ok = false;
        bool const same = qint64(info.st_size) == header.oldSize
                          && hashOfRange(fd, header.start, header.count, &ok) == header.hash && ok;
        if (!same) {
            qint64 const dataOffset = fixedHeaderSize + name.size();
            int result = copyHashing(journalFd, dataOffset, fd, header.start, header.count, nullptr);
            if (result == 0 && ::ftruncate(fd, off_t(header.oldSize)) != 0)
                result = errno;
            if (result == 0 && ::fdatasync(fd) != 0)
                result = errno;
            if (result != 0) {
                error = journalSystemError(result);
            } else {
                struct stat after {};
                bool const sized = ::fstat(fd, &after) == 0 && qint64(after.st_size) == header.oldSize;
                if (!sized || hashOfRange(fd, header.start, header.count, &ok) != header.hash || !ok)
                    error = QStringLiteral("the bytes put back do not read back right");
            }
        }
    }
    ::close(fd);
    return error;
}

// Of this user and a regular file (not a link), with its status.
bool isOwnRegularFile(QByteArray const& path, struct stat* info)
{
    return ::lstat(path.constData(), info) == 0 && S_ISREG(info->st_mode) && info->st_uid == ::geteuid();
}

bool isBeforeProcessStart(struct stat const& info)
{
    return info.st_mtim.tv_sec < processStart.tv_sec
           || (info.st_mtim.tv_sec == processStart.tv_sec && info.st_mtim.tv_nsec < processStart.tv_nsec);
}

// Of this user, a regular file, and written before this process started.
bool isStaleOwnFile(QByteArray const& path)
{
    struct stat info {};
    return isOwnRegularFile(path, &info) && isBeforeProcessStart(info);
}

// A save holds its journal locked from the moment it is made until it is removed, so that a
// journal anyone else can lock belongs to a save that ended without removing it: killed, or
// failed with the bytes not put back.
enum class JournalLock { Taken, Held, Unsupported };

JournalLock lockJournal(int fd, bool wait)
{
    if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0)
        return JournalLock::Taken;
    return errno == EWOULDBLOCK ? JournalLock::Held : JournalLock::Unsupported;
}

QString userJournalFolder()
{
    QString const base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/journals");
}

// Rolls back or removes one journal that a save which did not finish left, of this process or
// an earlier one; a journal whose save still runs stays.
void recoverJournal(QString const& journalPath, QString const& requiredFolder)
{
    QByteArray const name = QFile::encodeName(journalPath);
    struct stat info {};
    if (!isOwnRegularFile(name, &info))
        return;
    int const fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    // Where the file system keeps no locks, only a journal older than this process is surely of
    // no save still running.
    bool const earlier = isBeforeProcessStart(info);
    JournalLock const lock = lockJournal(fd, false);
    if (lock == JournalLock::Held || (lock == JournalLock::Unsupported && !earlier)) {
        ::close(fd);
        return;
    }
    Header header;
    QString const shown = QDir::toNativeSeparators(journalPath);
    if (!readHeader(fd, &header)) {
        // Cut short: the save stopped before its first byte moved. A journal made a moment ago
        // may not be locked by its save yet: only an earlier process's goes.
        if (earlier) {
            Logger::logInfo(0x47d9e01f, {shown});
            ::unlink(name.constData());
        }
    } else if (!requiredFolder.isEmpty() && QFileInfo(header.path).absolutePath() != requiredFolder) {
        // A journal beside files is only ever of a file of the same folder.
        Logger::logWarning(0xa8b36c14, {shown, QDir::toNativeSeparators(header.path)});
        ::unlink(name.constData());
    } else {
        QString const error = putBack(fd, header);
        if (error.isEmpty()) {
            Logger::logInfo(0x6e15c0d8, {QDir::toNativeSeparators(header.path), shown});
            ::unlink(name.constData());
        } else {
            if (error == anotherFileText()) {
                Logger::logWarning(0xa8b36c14, {shown, QDir::toNativeSeparators(header.path)});
                ::unlink(name.constData());
            } else {
                Logger::logWarning(0xc2f8a35b, {QDir::toNativeSeparators(header.path), shown, error});
            }
        }
    }
    ::close(fd);
}

#endif

} // namespace

SaveJournal::~SaveJournal()
{
#ifdef Q_OS_UNIX
    if (_fd >= 0)
        ::close(_fd);
#endif
}

QString SaveJournal::journalNameFilter()
{
    return QLatin1Char('*') + journalSuffix;
}

bool SaveJournal::isJournalName(QString const& name)
{
    int const decoration = 1 + 1 + journalRandomSize + int(journalSuffix.size());
    if (name.size() <= decoration || !name.startsWith(QLatin1Char('.')) || !name.endsWith(journalSuffix))
        return false;
    int const dot = name.size() - int(journalSuffix.size()) - journalRandomSize - 1;
    if (name.at(dot) != QLatin1Char('.'))
        return false;
    for (int i = dot + 1; i < dot + 1 + journalRandomSize; ++i) {
        QChar const c = name.at(i);
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

std::unique_ptr<SaveJournal> SaveJournal::create_E(int fd, QString const& path, qint64 start, QString const& identifier)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw Exception(0x9d40b6a2, {identifier, 0, QString(), journalSystemError(errno)});
    Header header;
    header.device = quint64(info.st_dev);
    header.inode = quint64(info.st_ino);
    header.born = birthTime(fd);
    header.oldSize = qint64(info.st_size);
    header.start = std::min(start, header.oldSize);
    header.count = header.oldSize - header.start;
    header.path = path;
    header.hash = QByteArray(32, '\0');
    qint64 const headerSize = header.bytes().size();

    QFileInfo const file(path);
    QString const userFolder = userJournalFolder();
    QStringList candidates = {file.absolutePath() + QStringLiteral("/.") + file.fileName() + QLatin1Char('.')};
    if (!userFolder.isEmpty())
        candidates.append(userFolder + QLatin1Char('/'));
    int lastError = 0;
    for (int place = 0; place < candidates.size(); ++place) {
        if (place == 1)
            QDir().mkpath(userFolder);
        int journalFd = -1;
        QString journalPath;
        for (int attempt = 0; attempt < 100 && journalFd < 0; ++attempt) {
            journalPath = candidates.at(place) + randomLetters(journalRandomSize) + journalSuffix;
            journalFd = ::open(QFile::encodeName(journalPath).constData(),
                               O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (journalFd < 0 && errno != EEXIST)
                break;
        }
        if (journalFd < 0) {
            lastError = errno;
            continue;
        }
        lockJournal(journalFd, true);
        auto journal = std::unique_ptr<SaveJournal>(new SaveJournal());
        journal->_fd = journalFd;
        journal->_path = journalPath;
        journal->_filePath = path;
        journal->_start = header.start;
        journal->_oldSize = header.oldSize;
        int error = ::posix_fallocate(journalFd, 0, off_t(headerSize + header.count));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (error == 0)
            error = copyHashing(fd, header.start, journalFd, headerSize, header.count, &hash);
        if (error == 0) {
            // The header goes last: a journal whose header is missing or whose bytes do not match
            // its hash was cut short before the file was touched.
            header.hash = hash.result();
            QByteArray const bytes = header.bytes();
            error = FileDescriptorIo::writeAllAt(journalFd, bytes.constData(), bytes.size(), 0);
        }
        if (error == 0 && ::fdatasync(journalFd) != 0)
            error = errno;
        if (error == 0) {
            Logger::logInfo(0x3c7a91e4, {identifier, header.count, QDir::toNativeSeparators(journalPath)});
            return journal;
        }
        ::unlink(QFile::encodeName(journalPath).constData());
        journal->_path.clear();
        lastError = error;
        if (error != ENOSPC && error != EDQUOT && error != EFBIG)
            break;
    }
    throw Exception(0x9d40b6a2, {identifier, header.count, QDir::toNativeSeparators(userFolder),
                                 journalSystemError(lastError)});
#else
    Q_UNUSED(fd) Q_UNUSED(path) Q_UNUSED(start) Q_UNUSED(identifier)
    return nullptr;
#endif
}

bool SaveJournal::isOwnFileOfEarlierProcess(QString const& path)
{
#ifdef Q_OS_UNIX
    return isStaleOwnFile(QFile::encodeName(path));
#else
    Q_UNUSED(path)
    return false;
#endif
}

void SaveJournal::finish()
{
#ifdef Q_OS_UNIX
    // Removed before its lock goes with the descriptor: a journal of a finished save, found
    // unlocked, would be rolled back over the new file.
    if (!_path.isEmpty())
        ::unlink(QFile::encodeName(_path).constData());
    _path.clear();
    if (_fd >= 0)
        ::close(_fd);
    _fd = -1;
#endif
}

bool SaveJournal::rollBack()
{
#ifdef Q_OS_UNIX
    if (_fd < 0 || _path.isEmpty())
        return false;
    Header header;
    if (!readHeader(_fd, &header))
        return false;
    QString const error = putBack(_fd, header);
    if (!error.isEmpty()) {
        Logger::logWarning(0xc2f8a35b, {QDir::toNativeSeparators(_filePath), QDir::toNativeSeparators(_path), error});
        return false;
    }
    Logger::logInfo(0x6e15c0d8, {QDir::toNativeSeparators(_filePath), QDir::toNativeSeparators(_path)});
    finish();
    return true;
#else
    return false;
#endif
}

void SaveJournal::recoverFolder(QString const& folder)
{
#ifdef Q_OS_UNIX
    // Read for the names alone: a folder is looked at before each load of it.
    QStringList names;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        QByteArray const suffix = journalSuffix.toLatin1();
        while (dirent const* entry = ::readdir(dir)) {
            std::size_t const length = std::strlen(entry->d_name);
            if (entry->d_name[0] == '.' && length > std::size_t(suffix.size())
                && std::memcmp(entry->d_name + length - suffix.size(), suffix.constData(), std::size_t(suffix.size())) == 0)
                names.append(QFile::decodeName(entry->d_name));
        }
        ::closedir(dir);
    }
    recoverFolder(folder, names);
#else
    Q_UNUSED(folder)
#endif
}

void SaveJournal::recoverFolder(QString const& folder, QStringList const& names)
{
#ifdef Q_OS_UNIX
    for (QString const& name : names) {
        if (isJournalName(name))
            recoverJournal(folder + QLatin1Char('/') + name, folder);
    }
#else
    Q_UNUSED(folder)
    Q_UNUSED(names)
#endif
}

void SaveJournal::recoverUserFolder()
{
#ifdef Q_OS_UNIX
    QString const folder = userJournalFolder();
    if (folder.isEmpty())
        return;
    QStringList const names =
        QDir(folder).entryList({QLatin1Char('*') + journalSuffix}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (QString const& name : names)
        recoverJournal(folder + QLatin1Char('/') + name, QString());
#endif
}
