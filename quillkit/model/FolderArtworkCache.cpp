#include "quillkit/model/FolderArtworkCache.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/image/ImageUtil.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QDateTime>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <algorithm>
#include <atomic>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <time.h>
#endif

namespace {

// Modification times this close to the time of a listing may hide a change made in the same tick
// of the file system's clock (two seconds on FAT): such a folder is listed again next time.
constexpr qint64 racyNanoseconds = qint64(3) * 1000 * 1000 * 1000;

// What tells a file or folder apart from its earlier states.
struct Stamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    qint64 changed = 0;

    bool operator==(Stamp const& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified == other.modified && changed == other.changed;
    }
    bool operator!=(Stamp const& other) const { return !(*this == other); }
};

Stamp stampOf(QString const& path)
{
    Stamp stamp;
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
    stamp.size = qint64(status.st_size);
    stamp.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changed = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
#else
    QFileInfo const info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
    stamp.changed = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

qint64 nowNanoseconds()
{
#ifdef Q_OS_UNIX
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#else
    return QDateTime::currentMSecsSinceEpoch() * 1000000;
#endif
}

struct Listed
{
    FolderArtworkCache::Picture picture;
    Stamp stamp;
};

struct Entry
{
    QString folder;
    Stamp stamp;
    QList<Listed> files;
    QList<FolderArtworkCache::Picture> pictures; // in linking order
    qint64 bytes = 0;
};

struct Cache
{
    QMutex mutex;
    QList<std::shared_ptr<Entry const>> entries; // most recently asked first
    qint64 bytes = 0;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

std::atomic<quint64> picturesRead{0};

// Whether the name ends in a dot and the name of a readable image format, in any letter case.
bool hasArtworkImageSuffix(QString const& name)
{
    int const dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && dot + 1 < name.size() && ImageUtil::isReadFormat(name.mid(dot + 1));
}

// The entries of the folder that QDir lists by default (no hidden names, no broken links, no
// devices, sockets or pipes) whose names end in an image suffix, sorted by name without regard to
// case as QDir sorts them.
QStringList imageNames(QString const& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries);
    while (it.hasNext()) {
        it.next();
        QString const name = it.fileName();
        if (hasArtworkImageSuffix(name))
            names.append(name);
    }
    QList<QPair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (QString const& name : qAsConst(names))
        keyed.append({name.toLower(), name});
    std::stable_sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    names.clear();
    for (auto const& pair : qAsConst(keyed))
        names.append(pair.second);
    return names;
}

// Lists the folder and reads its pictures; cacheable tells whether the answer may be given again
// while the stamps hold.
std::shared_ptr<Entry> build_E(QString const& folder, bool& cacheable)
{
    auto entry = std::make_shared<Entry>();
    entry->folder = folder;
    qint64 const now = nowNanoseconds();
    entry->stamp = stampOf(folder);
    cacheable = entry->stamp.exists && entry->stamp.modified < now - racyNanoseconds;

    if (FileSystem::entryCount_E(folder, FolderArtworkCache::maxEntries) > FolderArtworkCache::maxEntries)
        return entry;

    QMap<ArtworkTagType, QList<FolderArtworkCache::Picture>> byType;
    for (QString const& name : imageNames(folder)) {
        Listed listed;
        listed.stamp = stampOf(FileSystem::joinPath(folder, name));
        if (!listed.stamp.exists || listed.stamp.modified >= now - racyNanoseconds)
            cacheable = false;
        ArtworkTagType const type = FolderArtworkCache::pictureType(name);
        ArtworkTagItem const item(folder, name, type, QString(), nullptr);
        ++picturesRead;
        // A file that could not be read is never linked: a save would write it back empty. Its
        // warning is logged again at the next ask.
        if (item.isEmpty()) {
            cacheable = false;
            continue;
        }
        listed.picture = {name, type, item.image};
        entry->bytes += item.image.data().size();
        entry->files.append(listed);
        byType[type].append(listed.picture);
    }
    for (ArtworkTagType type : ArtworkTagItem::sortedArtworkTagTypes())
        entry->pictures += byType.value(type);
    return entry;
}

// Whether the entry still tells the folder as it is.
bool isCurrent(Entry const& entry)
{
    if (stampOf(entry.folder) != entry.stamp)
        return false;
    for (Listed const& listed : entry.files) {
        if (stampOf(FileSystem::joinPath(entry.folder, listed.picture.fileName)) != listed.stamp)
            return false;
    }
    return true;
}

} // namespace

QList<FolderArtworkCache::Picture> FolderArtworkCache::pictures_E(QString const& folder)
{
    Cache& c = cache();
    std::shared_ptr<Entry const> found;
    {
        QMutexLocker locker(&c.mutex);
        for (int i = 0; i < c.entries.size(); ++i) {
            if (c.entries.at(i)->folder == folder) {
                found = c.entries.at(i);
                c.entries.move(i, 0);
                break;
            }
        }
    }
    // Checked outside the lock: other threads ask meanwhile.
    if (found && isCurrent(*found))
        return found->pictures;

    bool cacheable = false;
    std::shared_ptr<Entry> const built = build_E(folder, cacheable);
    {
        QMutexLocker locker(&c.mutex);
        for (int i = c.entries.size() - 1; i >= 0; --i) {
            if (c.entries.at(i)->folder == folder) {
                c.bytes -= c.entries.at(i)->bytes;
                c.entries.removeAt(i);
            }
        }
        if (cacheable && built->bytes <= maxBytes) {
            c.entries.prepend(built);
            c.bytes += built->bytes;
            while (c.entries.size() > maxFolders || c.bytes > maxBytes) {
                c.bytes -= c.entries.last()->bytes;
                c.entries.removeLast();
            }
        }
    }
    return built->pictures;
}

ArtworkTagType FolderArtworkCache::pictureType(QString const& name)
{
    if (name.contains(QLatin1String("back"), Qt::CaseInsensitive))
        return ArtworkTagType::BackCover;
    if (name.contains(QLatin1String("albumart"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("cover"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("folder"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("front"), Qt::CaseInsensitive))
        return ArtworkTagType::FrontCover;
    QStringList const words = StringUtil::tokenize(name, StringUtil::AllTokenProcessing);
    if (words.contains(QLatin1String("cd")) || words.contains(QLatin1String("disc")))
        return ArtworkTagType::Media;
    return ArtworkTagType::FrontCover;
}

void FolderArtworkCache::clear()
{
    Cache& c = cache();
    QMutexLocker locker(&c.mutex);
    c.entries.clear();
    c.bytes = 0;
}

quint64 FolderArtworkCache::filesRead()
{
    return picturesRead.load();
}
