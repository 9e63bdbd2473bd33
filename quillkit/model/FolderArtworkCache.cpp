#include "quillkit/model/FolderArtworkCache.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/io/OwnFolderChanges.h"
#include "basalkit/image/ImageUtil.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <algorithm>
#include <atomic>
#include <memory>

#ifdef Q_OS_UNIX
#include <time.h>
#endif

namespace {

// Modification times this close to the time of a listing may hide a change made in the same tick
// of the file system's clock (two seconds on FAT): such a folder is listed again next time.
constexpr qint64 racyNanoseconds = qint64(3) * 1000 * 1000 * 1000;

using Stamp = OwnFolderChanges::Stamp;

Stamp stampOf(QString const& path)
{
    return Stamp::of(path);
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
    // When the stamps the listing saw are old enough to tell every later change apart; until
    // then the listing is given again while the stamps hold, and once more made after it.
    qint64 settlesAt = 0;
    bool settled = false;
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

// Of the entries of a folder that QDir lists by default (no hidden names, no broken links, no
// devices, sockets or pipes), those whose names end in an image suffix, sorted by name without
// regard to case as QDir sorts them.
QStringList imageNames(QStringList const& entries)
{
    QStringList names;
    for (QString const& name : entries) {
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
    cacheable = entry->stamp.exists;
    entry->settlesAt = entry->stamp.modified + racyNanoseconds;

    // One listing both counts the entries and names the pictures.
    QStringList entries;
    if (FileSystem::entryCount_E(folder, FolderArtworkCache::maxEntries, &entries) > FolderArtworkCache::maxEntries) {
        entry->settled = now >= entry->settlesAt;
        return entry;
    }

    QMap<ArtworkTagType, QList<FolderArtworkCache::Picture>> byType;
    for (QString const& name : imageNames(entries)) {
        Listed listed;
        listed.stamp = stampOf(FileSystem::joinPath(folder, name));
        if (!listed.stamp.exists)
            cacheable = false;
        entry->settlesAt = std::max(entry->settlesAt, listed.stamp.modified + racyNanoseconds);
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
    entry->settled = now >= entry->settlesAt;
    return entry;
}

// Whether the entry still tells the folder as it is: every listed picture unchanged, and the
// folder too or changed only by this process's own saves there, which add, rename and remove
// audio files and hidden copies, never a picture file (folderNow: the folder's stamp now). A
// listing made while its stamps were recent is made once more when they have settled.
bool isCurrent(Entry const& entry, Stamp* folderNow)
{
    *folderNow = stampOf(entry.folder);
    if (*folderNow != entry.stamp && !OwnFolderChanges::leadsFrom(entry.folder, entry.stamp, *folderNow))
        return false;
    if (!entry.settled && nowNanoseconds() >= entry.settlesAt)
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
    Stamp folderNow;
    if (found && isCurrent(*found, &folderNow)) {
        if (folderNow != found->stamp) {
            // Changed by our own saves only: the entry goes on from the folder's stamp now.
            auto moved = std::make_shared<Entry>(*found);
            moved->stamp = folderNow;
            QMutexLocker locker(&c.mutex);
            for (auto& entry : c.entries) {
                if (entry == found)
                    entry = moved;
            }
        }
        return found->pictures;
    }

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
