/*
 * Adds up the bytes an add will write, grouped by the device of each target, and compares the sums
 * with the free space. The decision's losers, placements and related files are fed one by one into
 * a tally, which looks up the device of the nearest existing folder above each target, since
 * target folders may not have been made yet. A move within one device counts nothing. The sums are
 * a plain result, so the free space is read only when they are checked for shortages.
 */
#include "app/library/LibraryAddSpace.h"

#include "app/library/LibraryAddDecision.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/AudioFile.h"
#include "basalkit/io/FileIdentity.h"
#include "basalkit/io/FileSystem.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QStorageInfo>

#include <sys/stat.h>

namespace {

// The folder at or above the path that exists; empty when none does.
QString existingFolderAt(QString const& path)
{
    QString folder = FileSystem::cleanPath(path);
    while (!folder.isEmpty() && !FileSystem::isDir(folder)) {
        QString const parent = FileSystem::parentDirPath(folder);
        // At the top the parent is the folder itself; without this test the climb would never end.
        if (parent == folder)
            return QString();
        folder = parent;
    }
    return folder;
}

// The bytes an add writes, summed by the file system of their targets.
class SpaceTally
{
public:
    // A file that goes to the target: copied, or moved onto another file system, it is written
    // there whole.
    void write(QString const& source, QString const& target, bool copy)
    {
        FileIdentity const file = FileIdentity::ofPath(source);
        // A source that cannot be identified adds nothing to the sum.
        if (!file.valid)
            return;
        QString folder;
        quint64 device = 0;
        if (!deviceOf(FileSystem::parentDirPath(target), &folder, &device))
            return;
        LibraryAddSpace::Need& need = _needs[device];
        // An empty folder marks a device seen for the first time; the first folder found there
        // stands for the whole file system.
        if (need.folder.isEmpty()) {
            need.folder = folder;
            _order.append(device);
        }
        // A 10 MB file moved within its device adds 0 bytes, copied there it adds 10 MB.
        if (copy || file.device != device)
            need.bytes += file.size;
    }

    QList<LibraryAddSpace::Need> needs() const
    {
        QList<LibraryAddSpace::Need> result;
        for (quint64 device : _order) {
            LibraryAddSpace::Need const need = _needs.value(device);
            if (need.bytes > 0)
                result.append(need);
        }
        return result;
    }

private:
    bool deviceOf(QString const& targetFolder, QString* folder, quint64* device)
    {
        // Failed lookups are remembered too, so each target folder is examined once per tally.
        auto known = _folders.constFind(targetFolder);
        if (known == _folders.constEnd()) {
            Place place;
            place.folder = existingFolderAt(targetFolder);
            struct stat info;
            place.valid = !place.folder.isEmpty() && ::stat(QFile::encodeName(place.folder).constData(), &info) == 0;
            if (place.valid)
                place.device = info.st_dev;
            known = _folders.insert(targetFolder, place);
        }
        *folder = known->folder;
        *device = known->device;
        return known->valid;
    }

    struct Place
    {
        QString folder;
        quint64 device = 0;
        bool valid = false;
    };

    QHash<QString, Place> _folders;
    QHash<quint64, LibraryAddSpace::Need> _needs;
    // Devices in the order they were first met, because the hash keeps none.
    QList<quint64> _order;
};

} // namespace

QList<LibraryAddSpace::Need> LibraryAddSpace::needs(LibraryAddDecision const& decision,
                                                    MusicLibraryProcessingData const* plan, MusicLibrary const* library,
                                                    MusicLibrary::AddFileOptions const& options)
{
    if (!plan || !library)
        return {};
    bool const copy = !options.move;
    SpaceTally tally;
    for (LibraryAddDecision::FirstLoser const& first : decision.firstLosers) {
        if (first.loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder)
            tally.write(first.loser.file->path(), first.loser.target, copy);
    }
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    for (LibraryAddPlacement const& placement : decision.placements) {
        // With the other outcomes the set stays as it is, so neither the file nor its losers write
        // anything.
        if (placement.outcome != LibraryAddPlacement::Outcome::Place
            && placement.outcome != LibraryAddPlacement::Outcome::AlreadyThere)
            continue;
        // The library files it replaces move within the library.
        for (LibraryAddLoser const& loser : placement.libraryLosers) {
            // Passed as a move even when the add copies, so only a duplicate folder on another
            // device costs space.
            if (loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder)
                tally.write(loser.file->path(), loser.target, false);
        }
        QString const source = placement.file->path();
        // A path that differs at most in letter case, where the file system ignores it, is a
        // rename in place.
        if (placement.outcome == LibraryAddPlacement::Outcome::Place
            && QString::compare(source, placement.target, cs) != 0)
            tally.write(source, placement.target, copy);
    }
    if (options.considerRelatedFiles) {
        for (auto it = plan->newRelatedFilePaths.constBegin(); it != plan->newRelatedFilePaths.constEnd(); ++it) {
            // A related file whose target exists already is not counted.
            if (QString::compare(it.key(), it.value(), cs) != 0 && !FileSystem::exists(it.value()))
                tally.write(it.key(), it.value(), copy);
        }
    }
    return tally.needs();
}

QList<LibraryAddSpace::Shortage> LibraryAddSpace::shortages(QList<Need> const& needs)
{
    QList<Shortage> result;
    for (Need const& need : needs) {
        QString const folder = existingFolderAt(need.folder);
        if (folder.isEmpty())
            continue;
        QStorageInfo const storage(folder);
        // Unknown free space becomes -1 and is not reported as a shortage.
        qint64 const available = storage.isValid() ? storage.bytesAvailable() : -1;
        // Needing 500 bytes with 500 free is enough; with 499 free it is a shortage.
        if (available >= 0 && available < need.bytes)
            result.append({folder, need.bytes, available});
    }
    return result;
}
