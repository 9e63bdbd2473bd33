#include "basalkit/platform/WorkFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray const workFilePrefix = QByteArrayLiteral(".brindletune-");
QByteArray const recordSuffix = QByteArrayLiteral(".folders");
int const workFileRandomSize = 12;
// A record holds one path per folder; more than this is read no further.
qint64 const maximumRecordSize = 64 << 20;

// When the process started, as the file system stamps times: a file of ours older than that is
// no file that this process is still writing.
struct timespec const workFilesProcessStart = [] {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();

QByteArray randomPart()
{
    static char const letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray text;
    for (int i = 0; i < workFileRandomSize; ++i)
        text += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return text;
}

bool isRandomPart(QByteArray const& text)
{
    if (text.size() != workFileRandomSize)
        return false;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool sameFile(struct stat const& a, struct stat const& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The record of this process: the folders it made hidden files in, one path after another, each
// ended by a zero byte. It is made at the first note and held locked until the process ends; a
// process that ends normally leaves nothing in those folders and removes it.
class FolderRecord
{
public:
    static FolderRecord& instance()
    {
        static FolderRecord record;
        return record;
    }

    ~FolderRecord()
    {
        if (_fd >= 0) {
            ::unlinkat(_dirFd, _name.constData(), 0);
            ::close(_fd);
            ::close(_dirFd);
        }
    }

    void note(QString const& folder)
    {
        QMutexLocker const lock(&_mutex);
        if (_noted.contains(folder) || _failed)
            return;
        if (_fd < 0 && !open()) {
            _failed = true;
            return;
        }
        QByteArray const entry = QFile::encodeName(folder) + '\0';
        qint64 done = 0;
        while (done < entry.size()) {
            ssize_t const n = ::write(_fd, entry.constData() + done, size_t(entry.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            done += n;
        }
        _noted.insert(folder);
    }

private:
    bool open()
    {
        QString const folder = WorkFiles::userFolder();
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return false;
        _dirFd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (_dirFd < 0)
            return false;
        WorkFiles::Created created;
        if (WorkFiles::create(_dirFd, QString(), QByteArray(), recordSuffix, 0600, &created) != 0) {
            ::close(_dirFd);
            _dirFd = -1;
            return false;
        }
        _fd = created.fd;
        _name = created.name;
        return true;
    }

    QMutex _mutex;
    QSet<QString> _noted;
    int _dirFd = -1;
    int _fd = -1;
    QByteArray _name;
    bool _failed = false;
};

} // namespace

int WorkFiles::create(int dirFd, QString const& folder, QByteArray const& tag, QByteArray const& suffix,
                      unsigned int mode, Created* created)
{
    // Noted before the name exists: a kill right after it is made leaves a folder to look in.
    if (!folder.isEmpty())
        FolderRecord::instance().note(folder);
    QByteArray const head = tag.isEmpty() ? workFilePrefix : workFilePrefix + tag + '-';
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray const name = head + randomPart() + suffix;
        int const fd = ::openat(dirFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                mode_t(mode & 0777));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            // Someone tidying the folder took it in the moment between: it goes, another name comes.
            ::close(fd);
            continue;
        }
        // The name must still be this file: a tidy may have removed it before the lock was taken.
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0 || ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || !sameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        created->fd = fd;
        created->name = name;
        return 0;
    }
    return EEXIST;
}

bool WorkFiles::isName(QByteArray const& name, QByteArray const& suffix, QByteArray* tag)
{
    if (!name.startsWith(workFilePrefix) || !name.endsWith(suffix))
        return false;
    QByteArray const middle = name.mid(workFilePrefix.size(), name.size() - workFilePrefix.size() - suffix.size());
    int const dash = middle.lastIndexOf('-');
    QByteArray const random = dash < 0 ? middle : middle.mid(dash + 1);
    if (!isRandomPart(random))
        return false;
    QByteArray const ownTag = dash < 0 ? QByteArray() : middle.left(dash);
    if (dash >= 0 && ownTag.isEmpty())
        return false;
    if (tag)
        *tag = ownTag;
    return true;
}

bool WorkFiles::isBeforeProcessStart(struct stat const& info)
{
    return info.st_mtim.tv_sec < workFilesProcessStart.tv_sec
           || (info.st_mtim.tv_sec == workFilesProcessStart.tv_sec && info.st_mtim.tv_nsec < workFilesProcessStart.tv_nsec);
}

WorkFiles::Found WorkFiles::openUnheld(int dirFd, QByteArray const& name)
{
    Found found;
    struct stat named {};
    if (::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
        || named.st_uid != ::geteuid())
        return found;
    int const fd = ::openat(dirFd, name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return found;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !sameFile(opened, named) || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return found;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        found.locked = true;
    } else if (errno == EWOULDBLOCK) {
        ::close(fd);
        return found;
    }
    found.fd = fd;
    found.earlier = isBeforeProcessStart(opened);
    return found;
}

bool WorkFiles::removeEntry(int dirFd, QByteArray const& name, int fd)
{
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || !sameFile(opened, named))
        return false;
    return ::unlinkat(dirFd, name.constData(), 0) == 0;
}

QString WorkFiles::userFolder()
{
    QString const base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/journals");
}

void WorkFiles::visitFoldersOfEndedProcesses(std::function<bool(QString const&)> const& visit)
{
    QString const folder = userFolder();
    if (folder.isEmpty())
        return;
    int const dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    QList<QByteArray> names;
    if (DIR* dir = ::fdopendir(::dup(dirFd))) {
        while (dirent const* entry = ::readdir(dir)) {
            QByteArray const name(entry->d_name);
            if (isName(name, recordSuffix))
                names.append(name);
        }
        ::closedir(dir);
    }
    for (QByteArray const& name : qAsConst(names)) {
        Found const record = openUnheld(dirFd, name);
        if (record.fd < 0)
            continue;
        struct stat info {};
        // Where locks are not kept, only a record older than this process is surely of one that ended.
        if ((!record.locked && !record.earlier) || ::fstat(record.fd, &info) != 0) {
            ::close(record.fd);
            continue;
        }
        // Of a record larger than any process writes, the folders at its start.
        QByteArray content(int(std::min<qint64>(info.st_size, maximumRecordSize)), '\0');
        qint64 done = 0;
        while (done < content.size()) {
            ssize_t const n = ::pread(record.fd, content.data() + done, size_t(content.size() - done), off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        content.truncate(int(done));
        bool allVisited = true;
        // Each path ends with its zero byte; what follows the last one was cut short by the kill.
        QList<QByteArray> paths = content.split('\0');
        paths.removeLast();
        for (QByteArray const& path : qAsConst(paths)) {
            QString const noted = QFile::decodeName(path);
            // Only whole absolute paths, as the record is written.
            if (!path.isEmpty() && noted.startsWith(QLatin1Char('/')) && !visit(noted))
                allVisited = false;
        }
        if (allVisited)
            removeEntry(dirFd, name, record.fd);
        ::close(record.fd);
    }
    ::close(dirFd);
}
