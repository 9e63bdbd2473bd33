#include "basalkit/io/SaveJournal.h"

#include "basalkit/io/FileDescriptorIo.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/WorkFiles.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPair>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr unsigned int journalWrittenId = 0x3c7a91e4;
constexpr unsigned int journalNotWrittenId = 0x9d40b6a2;
constexpr unsigned int journalRestoredId = 0x6e15c0d8;
constexpr unsigned int journalNotRestoredId = 0xc2f8a35b;
constexpr unsigned int journalCutShortId = 0x47d9e01f;
constexpr unsigned int journalTargetAbsentId = 0xa8b36c14;
constexpr unsigned int journalTargetReplacedId = 0xd4d037f0;
constexpr unsigned int journalTargetElsewhereId = 0x83732bc4;
constexpr unsigned int journalTargetLinkedId = 0xbc7c5705;

QByteArray const journalSuffix = QByteArrayLiteral(".journal");
// The first version: the file's absolute path. This one: the target as said in SaveJournal.h.
QByteArray const journalMagic1 = QByteArrayLiteral("BTJRNL01");
QByteArray const journalMagic2 = QByteArrayLiteral("BTJRNL02");
// Magic, device, inode, birth time (seconds, nanoseconds), old size, start, count, hash, target size.
int const fixedHeaderSize1 = 8 + 7 * 8 + 32 + 4;
// The same with the folder's device and inode before the target size.
int const fixedHeaderSize2 = 8 + 7 * 8 + 32 + 2 * 8 + 4;
// The random part of an earlier version's journal name.
int const oldJournalRandomSize = 6;

QString journalSystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString shownPath(QString const& path)
{
    return QDir::toNativeSeparators(path);
}

// The tag of a journal's name: the first 64 bits of the SHA-256 hash of the target it records, in
// hexadecimal.
QByteArray digestTag(QByteArray const& recorded)
{
    return QCryptographicHash::hash(recorded, QCryptographicHash::Sha256).left(8).toHex();
}

// One entry of a folder: not empty, no "/", not "." or "..".
bool isPlainName(QByteArray const& name)
{
    return !name.isEmpty() && !name.contains('/') && name != "." && name != ".." && !name.contains('\0');
}

// An absolute path with no empty, "." or ".." component, as the program writes them.
bool isCleanAbsolutePath(QByteArray const& path)
{
    if (!path.startsWith('/') || path.size() < 2 || path.endsWith('/'))
        return false;
    QList<QByteArray> const parts = path.mid(1).split('/');
    return std::all_of(parts.begin(), parts.end(), [](QByteArray const& part) { return isPlainName(part); });
}

// The name of the file an earlier version's journal beside it was made for (".NAME.XXXXXX.journal");
// empty for any other name.
QByteArray oldJournalTarget(QByteArray const& name)
{
    int const decoration = 1 + 1 + oldJournalRandomSize + journalSuffix.size();
    if (name.size() <= decoration || !name.startsWith('.') || !name.endsWith(journalSuffix))
        return QByteArray();
    int const dot = name.size() - journalSuffix.size() - oldJournalRandomSize - 1;
    if (name.at(dot) != '.')
        return QByteArray();
    for (int i = dot + 1; i < dot + 1 + oldJournalRandomSize; ++i) {
        char const c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return QByteArray();
    }
    return name.mid(1, dot - 1);
}

// Whether the name is that of an earlier version's journal in the per-user folder ("XXXXXX.journal").
bool isOldUserJournalName(QByteArray const& name)
{
    if (name.size() != oldJournalRandomSize + journalSuffix.size() || !name.endsWith(journalSuffix))
        return false;
    for (int i = 0; i < oldJournalRandomSize; ++i) {
        char const c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

#ifdef Q_OS_UNIX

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
    int version = 2;
    quint64 device = 0;
    quint64 inode = 0;
    QPair<qint64, qint64> born{0, 0};
    qint64 oldSize = 0;
    qint64 start = 0;
    qint64 count = 0;
    QByteArray hash;
    // Of the folder, for a journal of the per-user folder (0 beside the file).
    quint64 folderDevice = 0;
    quint64 folderInode = 0;
    // The file's name beside it, its folder's path and its name in the per-user folder; the
    // file's absolute path in the first version.
    QByteArray target;

    qint64 size() const { return (version == 1 ? fixedHeaderSize1 : fixedHeaderSize2) + target.size(); }

    QByteArray bytes() const
    {
        QByteArray out = journalMagic2;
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
        put64(folderDevice);
        put64(folderInode);
        char size[4];
        qToLittleEndian(quint32(target.size()), size);
        out.append(size, 4);
        out.append(target);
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

// The header of a complete journal of either version; false for one cut short or of another kind.
bool readHeader(int fd, Header* header)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    QByteArray fixed(fixedHeaderSize2, '\0');
    if (info.st_size < fixedHeaderSize1 || !FileDescriptorIo::readAllAt(fd, fixed.data(), fixedHeaderSize1, 0))
        return false;
    if (fixed.startsWith(journalMagic1))
        header->version = 1;
    else if (fixed.startsWith(journalMagic2) && info.st_size >= fixedHeaderSize2
             && FileDescriptorIo::readAllAt(fd, fixed.data(), fixedHeaderSize2, 0))
        header->version = 2;
    else
        return false;
    auto const* p = reinterpret_cast<uchar const*>(fixed.constData()) + 8;
    header->device = qFromLittleEndian<quint64>(p);
    header->inode = qFromLittleEndian<quint64>(p + 8);
    header->born = {qint64(qFromLittleEndian<quint64>(p + 16)), qint64(qFromLittleEndian<quint64>(p + 24))};
    header->oldSize = qint64(qFromLittleEndian<quint64>(p + 32));
    header->start = qint64(qFromLittleEndian<quint64>(p + 40));
    header->count = qint64(qFromLittleEndian<quint64>(p + 48));
    header->hash = fixed.mid(8 + 56, 32);
    uchar const* rest = p + 56 + 32;
    if (header->version == 2) {
        header->folderDevice = qFromLittleEndian<quint64>(rest);
        header->folderInode = qFromLittleEndian<quint64>(rest + 8);
        rest += 16;
    }
    quint32 const targetSize = qFromLittleEndian<quint32>(rest);
    qint64 const fixedSize = header->version == 1 ? fixedHeaderSize1 : fixedHeaderSize2;
    if (header->start < 0 || header->count < 0 || header->oldSize != header->start + header->count || targetSize > 65536
        || qint64(info.st_size) != fixedSize + qint64(targetSize) + header->count)
        return false;
    header->target = QByteArray(int(targetSize), '\0');
    if (!FileDescriptorIo::readAllAt(fd, header->target.data(), targetSize, fixedSize))
        return false;
    bool ok = false;
    QByteArray const hash = hashOfRange(fd, fixedSize + targetSize, header->count, &ok);
    return ok && hash == header->hash;
}

// Puts the journal's bytes back into the open file and checks them; an error text on failure.
QString putBack(int journalFd, Header const& header, int fd)
{
    bool ok = false;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return journalSystemError(errno);
    if (qint64(info.st_size) == header.oldSize && hashOfRange(fd, header.start, header.count, &ok) == header.hash && ok)
        return QString();
    int result = copyHashing(journalFd, header.size(), fd, header.start, header.count, nullptr);
    if (result == 0 && ::ftruncate(fd, off_t(header.oldSize)) != 0)
        result = errno;
    if (result == 0 && ::fdatasync(fd) != 0)
        result = errno;
    if (result != 0)
        return journalSystemError(result);
    struct stat after {};
    bool const sized = ::fstat(fd, &after) == 0 && qint64(after.st_size) == header.oldSize;
    if (!sized || hashOfRange(fd, header.start, header.count, &ok) != header.hash || !ok)
        return QStringLiteral("the bytes put back do not read back right");
    return QString();
}

// Why a journal changes no file.
enum class Refusal {
    None,
    // The file, or the folder of a journal of the per-user folder, is not there.
    Absent,
    // Another file (or folder) has its name now.
    Replaced,
    // What it records is no file of the folder it lies in, or does not match its name.
    Elsewhere,
    // The way to the file leads through a symbolic link.
    Linked,
    // The file could not be opened.
    Failed,
};

// Opens the folder at the clean absolute path one component after the other, never through a
// link; -1 with the refusal otherwise.
int openFolderWithoutLinks(QByteArray const& path, Refusal* refusal, int* error)
{
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *refusal = Refusal::Failed;
        *error = errno;
        return -1;
    }
    for (QByteArray const& part : path.mid(1).split('/')) {
        struct stat named {};
        int next = -1;
        if (::fstatat(fd, part.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
            *refusal = errno == ENOENT ? Refusal::Absent : Refusal::Failed;
            *error = errno;
        } else if (S_ISLNK(named.st_mode)) {
            *refusal = Refusal::Linked;
        } else if (!S_ISDIR(named.st_mode)) {
            *refusal = Refusal::Replaced;
        } else {
            next = ::openat(fd, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat opened {};
            if (next < 0 || ::fstat(next, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
                *refusal = Refusal::Replaced;
                if (next >= 0)
                    ::close(next);
                next = -1;
            }
        }
        ::close(fd);
        if (next < 0)
            return -1;
        fd = next;
    }
    return fd;
}

// The file a journal stands for, opened for writing, and how it is shown; or why it is refused.
struct JournalTarget
{
    int fd = -1;
    QString shown;
    Refusal refusal = Refusal::None;
    int error = 0;
};

// Opens the file of the journal with the header: beside says whether the journal lies beside its
// file (in the open folder dirFd at folder) or in the per-user folder; name is the journal's own.
JournalTarget openTarget(Header const& header, int dirFd, QString const& folder, QByteArray const& name, bool beside)
{
    JournalTarget target;
    QByteArray tag;
    bool const current = WorkFiles::isName(name, journalSuffix, &tag);
    QByteArray fileName;
    int folderFd = -1;
    bool ownFolder = false;
    target.shown = shownPath(QFile::decodeName(header.target));
    if (beside) {
        if (current && header.version == 2 && header.folderDevice == 0 && header.folderInode == 0
            && isPlainName(header.target) && digestTag(header.target) == tag) {
            fileName = header.target;
        } else if (!current && header.version == 1 && isCleanAbsolutePath(header.target)) {
            // The name stands for the file; the folder the path names may have been renamed since.
            QByteArray const named = oldJournalTarget(name);
            if (header.target.mid(header.target.lastIndexOf('/') + 1) == named)
                fileName = named;
        }
        if (fileName.isEmpty()) {
            target.refusal = Refusal::Elsewhere;
            return target;
        }
        folderFd = dirFd;
        target.shown = shownPath(folder + QLatin1Char('/') + QFile::decodeName(fileName));
    } else {
        bool const recorded = current ? header.version == 2 && digestTag(header.target) == tag
                                      : header.version == 1 && isOldUserJournalName(name);
        if (!recorded || !isCleanAbsolutePath(header.target)) {
            target.refusal = Refusal::Elsewhere;
            return target;
        }
        int const slash = header.target.lastIndexOf('/');
        fileName = header.target.mid(slash + 1);
        QByteArray const folderPath = slash == 0 ? QByteArrayLiteral("/") : header.target.left(slash);
        folderFd = folderPath == "/" ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                     : openFolderWithoutLinks(folderPath, &target.refusal, &target.error);
        if (folderFd < 0) {
            if (target.refusal == Refusal::None)
                target.refusal = Refusal::Failed;
            return target;
        }
        ownFolder = true;
        struct stat info {};
        if (header.version == 2
            && (::fstat(folderFd, &info) != 0 || quint64(info.st_dev) != header.folderDevice
                || quint64(info.st_ino) != header.folderInode)) {
            ::close(folderFd);
            target.refusal = Refusal::Replaced;
            return target;
        }
    }
    int const fd = ::openat(folderFd, fileName.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    int const openError = errno;
    if (ownFolder)
        ::close(folderFd);
    if (fd < 0) {
        target.refusal = openError == ENOENT ? Refusal::Absent : openError == ELOOP ? Refusal::Linked : Refusal::Failed;
        target.error = openError;
        return target;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || quint64(info.st_dev) != header.device || quint64(info.st_ino) != header.inode
        || !S_ISREG(info.st_mode) || birthTime(fd) != header.born) {
        ::close(fd);
        target.refusal = Refusal::Replaced;
        return target;
    }
    target.fd = fd;
    return target;
}

// Rolls back the journal of that name in the open folder, which a save that did not finish left,
// of this process or an earlier one; a journal whose save still runs stays, and so does one that
// names no file it may restore (a warning says why).
void recoverJournal(int dirFd, QString const& folder, QByteArray const& name, bool beside)
{
    bool const current = WorkFiles::isName(name, journalSuffix);
    if (!current && !(beside ? !oldJournalTarget(name).isEmpty() : isOldUserJournalName(name)))
        return;
    WorkFiles::Found const found = WorkFiles::openUnheld(dirFd, name);
    if (found.fd < 0)
        return;
    // Where the file system keeps no locks, only a journal older than this process is surely of
    // no save still running.
    if (!found.locked && !found.earlier) {
        ::close(found.fd);
        return;
    }
    QString const shown = shownPath(folder + QLatin1Char('/') + QFile::decodeName(name));
    Header header;
    if (!readHeader(found.fd, &header)) {
        // Cut short: the save stopped before its first byte moved. An earlier version's journal
        // made a moment ago may not be locked by its save yet: only an earlier process's goes.
        if ((current && found.locked) || found.earlier) {
            Logger::logInfo(journalCutShortId, {shown});
            WorkFiles::removeEntry(dirFd, name, found.fd);
        }
        ::close(found.fd);
        return;
    }
    JournalTarget const target = openTarget(header, dirFd, folder, name, beside);
    QString error;
    switch (target.refusal) {
    case Refusal::None:
        error = putBack(found.fd, header, target.fd);
        ::close(target.fd);
        if (error.isEmpty()) {
            Logger::logInfo(journalRestoredId, {target.shown, shown});
            WorkFiles::removeEntry(dirFd, name, found.fd);
        } else {
            Logger::logWarning(journalNotRestoredId, {target.shown, shown, error});
        }
        break;
    case Refusal::Absent:
        Logger::logWarning(journalTargetAbsentId, {shown, target.shown});
        break;
    case Refusal::Replaced:
        Logger::logWarning(journalTargetReplacedId, {shown, target.shown});
        break;
    case Refusal::Elsewhere:
        Logger::logWarning(journalTargetElsewhereId, {shown, target.shown});
        break;
    case Refusal::Linked:
        Logger::logWarning(journalTargetLinkedId, {shown, target.shown});
        break;
    case Refusal::Failed:
        Logger::logWarning(journalNotRestoredId, {target.shown, shown, journalSystemError(target.error)});
        break;
    }
    ::close(found.fd);
}

// Opens the folder for listing, never through a link as its last component; a folder named through
// a link of its own (a loaded folder reached by one) is opened at the path the link leads to.
int openListedFolder(QString const& folder)
{
    QByteArray const path = QFile::encodeName(folder);
    int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP) {
        if (char* resolved = ::realpath(path.constData(), nullptr)) {
            fd = ::open(resolved, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            std::free(resolved);
        }
    }
    return fd;
}

// The names of the folder's entries that may be journals of the kind.
QList<QByteArray> journalNames(int dirFd, bool beside)
{
    QList<QByteArray> names;
    int const listed = ::dup(dirFd);
    if (listed < 0)
        return names;
    if (DIR* dir = ::fdopendir(listed)) {
        while (dirent const* entry = ::readdir(dir)) {
            QByteArray const name(entry->d_name);
            if (beside ? SaveJournal::isJournalName(name)
                       : WorkFiles::isName(name, journalSuffix) || isOldUserJournalName(name))
                names.append(name);
        }
        ::closedir(dir);
    } else {
        ::close(listed);
    }
    return names;
}

#endif

} // namespace

SaveJournal::~SaveJournal()
{
#ifdef Q_OS_UNIX
    for (int fd : {_fd, _dirFd, _targetFd}) {
        if (fd >= 0)
            ::close(fd);
    }
#endif
}

bool SaveJournal::isJournalName(QByteArray const& name)
{
    return WorkFiles::isName(name, journalSuffix) || !oldJournalTarget(name).isEmpty();
}

std::unique_ptr<SaveJournal> SaveJournal::create_E(int fd, QString const& path, qint64 start, QString const& identifier)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw Exception(journalNotWrittenId, {identifier, 0, QString(), journalSystemError(errno)});
    Header header;
    header.device = quint64(info.st_dev);
    header.inode = quint64(info.st_ino);
    header.born = birthTime(fd);
    header.oldSize = qint64(info.st_size);
    header.start = std::min(start, header.oldSize);
    header.count = header.oldSize - header.start;
    header.hash = QByteArray(32, '\0');

    QFileInfo const file(path);
    QString const folder = file.absolutePath();
    QByteArray const fileName = QFile::encodeName(file.fileName());
    QString const userFolder = WorkFiles::userFolder();
    auto journal = std::unique_ptr<SaveJournal>(new SaveJournal());
    journal->_filePath = path;
    // A failed save puts the bytes back into the file it has open, not into what the path names.
    journal->_targetFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (journal->_targetFd < 0)
        throw Exception(journalNotWrittenId, {identifier, header.count, QString(), journalSystemError(errno)});
    int lastError = 0;
    for (int place = 0; place < 2; ++place) {
        QString placeFolder = folder;
        if (place == 0) {
            header.target = fileName;
        } else {
            if (userFolder.isEmpty())
                break;
            QDir().mkpath(userFolder);
            placeFolder = userFolder;
            // The file's folder by a path without links, and which folder it is.
            char* resolved = ::realpath(QFile::encodeName(folder).constData(), nullptr);
            if (!resolved) {
                lastError = errno;
                break;
            }
            QByteArray const folderPath(resolved);
            std::free(resolved);
            struct stat folderInfo {};
            if (::stat(folderPath.constData(), &folderInfo) != 0) {
                lastError = errno;
                break;
            }
            header.folderDevice = quint64(folderInfo.st_dev);
            header.folderInode = quint64(folderInfo.st_ino);
            header.target = (folderPath == "/" ? QByteArray() : folderPath) + '/' + fileName;
        }
        int const dirFd = ::open(QFile::encodeName(placeFolder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) {
            lastError = errno;
            continue;
        }
        WorkFiles::Created created;
        if (int const error = WorkFiles::create(dirFd, place == 0 ? folder : QString(), digestTag(header.target),
                                                journalSuffix, 0600, &created)) {
            ::close(dirFd);
            lastError = error;
            continue;
        }
        journal->_fd = created.fd;
        journal->_dirFd = dirFd;
        journal->_name = created.name;
        journal->_path = placeFolder + QLatin1Char('/') + QFile::decodeName(created.name);
        qint64 const headerSize = header.size();
        int error = ::posix_fallocate(created.fd, 0, off_t(headerSize + header.count));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (error == 0)
            error = copyHashing(fd, header.start, created.fd, headerSize, header.count, &hash);
        if (error == 0) {
            // The header goes last: a journal whose header is missing or whose bytes do not match
            // its hash was cut short before the file was touched.
            header.hash = hash.result();
            QByteArray const bytes = header.bytes();
            error = FileDescriptorIo::writeAllAt(created.fd, bytes.constData(), bytes.size(), 0);
        }
        if (error == 0 && ::fdatasync(created.fd) != 0)
            error = errno;
        if (error == 0) {
            Logger::logInfo(journalWrittenId, {identifier, header.count, shownPath(journal->_path)});
            return journal;
        }
        ::unlinkat(dirFd, created.name.constData(), 0);
        ::close(created.fd);
        ::close(dirFd);
        journal->_fd = -1;
        journal->_dirFd = -1;
        journal->_name.clear();
        journal->_path.clear();
        lastError = error;
        if (error != ENOSPC && error != EDQUOT && error != EFBIG)
            break;
    }
    throw Exception(journalNotWrittenId, {identifier, header.count, shownPath(userFolder), journalSystemError(lastError)});
#else
    Q_UNUSED(fd) Q_UNUSED(path) Q_UNUSED(start) Q_UNUSED(identifier)
    return nullptr;
#endif
}

void SaveJournal::finish()
{
#ifdef Q_OS_UNIX
    // Removed before its lock goes with the descriptor: a journal of a finished save, found
    // unlocked, would be rolled back over the new file.
    if (!_name.isEmpty() && _dirFd >= 0)
        ::unlinkat(_dirFd, _name.constData(), 0);
    _name.clear();
    _path.clear();
    for (int* fd : {&_fd, &_dirFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
#endif
}

bool SaveJournal::rollBack()
{
#ifdef Q_OS_UNIX
    if (_fd < 0 || _name.isEmpty() || _targetFd < 0)
        return false;
    Header header;
    if (!readHeader(_fd, &header))
        return false;
    QString const error = putBack(_fd, header, _targetFd);
    if (!error.isEmpty()) {
        Logger::logWarning(journalNotRestoredId, {shownPath(_filePath), shownPath(_path), error});
        return false;
    }
    Logger::logInfo(journalRestoredId, {shownPath(_filePath), shownPath(_path)});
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
    int const dirFd = openListedFolder(folder);
    if (dirFd < 0)
        return;
    recoverFolderAt(dirFd, folder, journalNames(dirFd, true));
    ::close(dirFd);
#else
    Q_UNUSED(folder)
#endif
}

void SaveJournal::recoverFolderAt(int dirFd, QString const& folder, QList<QByteArray> const& names)
{
#ifdef Q_OS_UNIX
    for (QByteArray const& name : names) {
        if (isJournalName(name))
            recoverJournal(dirFd, folder, name, true);
    }
#else
    Q_UNUSED(dirFd) Q_UNUSED(folder) Q_UNUSED(names)
#endif
}

void SaveJournal::recoverUserFolder()
{
#ifdef Q_OS_UNIX
    QString const folder = WorkFiles::userFolder();
    if (folder.isEmpty())
        return;
    int const dirFd = openListedFolder(folder);
    if (dirFd < 0)
        return;
    for (QByteArray const& name : journalNames(dirFd, false))
        recoverJournal(dirFd, folder, name, false);
    ::close(dirFd);
#endif
}
