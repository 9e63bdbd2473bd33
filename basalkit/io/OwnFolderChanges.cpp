/*
 * Remembers folder changes as pairs of stamps taken before and after, and tells whether such
 * changes alone lead from one state of a folder to another. record adds a pair and drops the
 * oldest entries beyond its limits; leadsFrom follows the pairs backwards. Both work on one
 * process-wide log under its mutex. A needed pair that was dropped or not recorded breaks the
 * chain, and the answer is then false.
 */
#include "basalkit/io/OwnFolderChanges.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPair>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

struct FolderLog
{
    QString folder;
    QList<QPair<OwnFolderChanges::Stamp, OwnFolderChanges::Stamp>> changes; // before, after; oldest first
};

struct Log
{
    QMutex mutex;
    QList<FolderLog> folders; // most recently changed first
};

Log& log()
{
    static Log instance;
    return instance;
}

} // namespace

OwnFolderChanges::Stamp OwnFolderChanges::Stamp::of(QString const& path)
{
    Stamp stamp;
#ifdef Q_OS_UNIX
    struct stat status {};
    // A path that cannot be examined yields the default stamp, which record refuses when exists is
    // false.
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
    // Milliseconds are scaled to nanoseconds, the unit of the other branch.
    stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
    stamp.changed = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

void OwnFolderChanges::record(QString const& folder, Stamp const& before, Stamp const& after)
{
    if (!before.exists || !after.exists || before == after)
        return;
    Log& l = log();
    QMutexLocker const locker(&l.mutex);
    // The folder changed now goes to the front, so cutting the list at its end drops the one
    // unchanged longest.
    int index = 0;
    while (index < l.folders.size() && l.folders.at(index).folder != folder)
        ++index;
    if (index == l.folders.size())
        l.folders.prepend({folder, {}});
    else
        l.folders.move(index, 0);
    while (l.folders.size() > maxFolders)
        l.folders.removeLast();
    auto& changes = l.folders.first().changes;
    changes.append({before, after});
    while (changes.size() > maxChanges)
        changes.removeFirst();
}

bool OwnFolderChanges::leadsFrom(QString const& folder, Stamp const& from, Stamp const& to)
{
    if (from == to)
        return true;
    Log& l = log();
    QMutexLocker const locker(&l.mutex);
    for (FolderLog const& entry : qAsConst(l.folders)) {
        if (entry.folder != folder)
            continue;
        // Back from the newest change: each step to the stamp its change started from.
        Stamp current = to;
        int position = entry.changes.size();
        while (position > 0) {
            // With changes A to B and B to C, the question from A to C steps from C to B to A and
            // is true. Had the second been X to C, no change would end in X, and the answer would
            // be false.
            int i = position - 1;
            while (i >= 0 && entry.changes.at(i).second != current)
                --i;
            if (i < 0)
                return false;
            current = entry.changes.at(i).first;
            if (current == from)
                return true;
            // The search goes on only among older changes, so the walk ends even when a stamp
            // occurs more than once.
            position = i;
        }
        return false;
    }
    return false;
}

void OwnFolderChanges::clear()
{
    Log& l = log();
    QMutexLocker const locker(&l.mutex);
    l.folders.clear();
}
