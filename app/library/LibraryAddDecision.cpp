/*
 * Works out what a library add does with each planned file and with the duplicates in its set.
 * Decider goes through the planned files twice: first the duplicates whose fate can be settled
 * ahead, then the files to be placed. Each decision is noted in an overlay over the real disk, so
 * a later file sees the places that earlier ones took or freed. When a placement turns out to be
 * impossible, the decisions tied to it are taken back. The path lists at the end are read from the
 * finished decision and have to follow the same rules as the overlay.
 */
#include "app/library/LibraryAddDecision.h"

#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/platform/PlatformFileSystem.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>

// Without the validity check, two paths that both have no identity could pass for one file.
bool LibraryAddPaths::sameFile(QString const& a, QString const& b)
{
    PlatformFileSystem::FileIdentity const x = PlatformFileSystem::fileIdentity(a);
    return x.isValid() && x == PlatformFileSystem::fileIdentity(b);
}

// Compares cleaned paths as text, under the file system's own case rule. An empty root has nothing
// below it.
bool LibraryAddPaths::isBelow(QString const& path, QString const& root)
{
    QString const base = FileSystem::slashPath(FileSystem::cleanPath(root));
    return !root.isEmpty() && FileSystem::cleanPath(path).startsWith(base, FileSystem::caseSensitivity());
}

namespace {

using LibraryAddPaths::isBelow;
using LibraryAddPaths::sameFile;

// The disk as the add leaves it step by step: what went and what came so far. The paths are
// clean (planned targets, the files' own paths, places in the duplicate folder).
class Overlay
{
public:
    // The add's own changes win over the disk. An arrival is looked up first, so the cached answer
    // that a folder is missing does no harm once a file has been planned into it.
    bool exists(QString const& path)
    {
        QString const key = keyOf(path);
        if (_arrived.contains(key))
            return true;
        if (_left.contains(key))
            return false;
        // Most targets lie in folders the add makes: one look at each folder.
        QString const folder = path.left(path.lastIndexOf(QLatin1Char('/')));
        auto found = _folders.constFind(folder);
        // The folder part is empty for an entry directly under /, as in /x.mp3, and such a folder
        // counts as present. The answer is kept for the whole decision.
        if (found == _folders.constEnd())
            found = _folders.insert(folder, folder.isEmpty() || FileSystem::isDir(folder));
        return found.value() && FileSystem::exists(path);
    }
    void arrive(QString const& path)
    {
        // A path is in at most one of the two sets, so the latest event decides. leave() keeps the
        // same rule the other way round.
        QString const key = keyOf(path);
        _arrived.insert(key);
        _left.remove(key);
    }
    void leave(QString const& path)
    {
        QString const key = keyOf(path);
        _left.insert(key);
        _arrived.remove(key);
    }
    // Takes back an arrival or a departure of a step that does not happen after all.
    void forgetArrival(QString const& path) { _arrived.remove(keyOf(path)); }
    // Differs from arrive() in that nothing is recorded: the path is simply answered from the disk
    // again.
    void forgetDeparture(QString const& path) { _left.remove(keyOf(path)); }

    // Every access to the two sets has to go through this key. Where case does not matter, A.mp3
    // and a.mp3 must meet in one entry.
    static QString keyOf(QString const& path)
    {
        return FileSystem::caseSensitivity() == Qt::CaseInsensitive ? path.toLower() : path;
    }

private:
    QSet<QString> _arrived;
    QSet<QString> _left;
    QHash<QString, bool> _folders;
};

// Works the decision out in the add's order.
class Decider
{
public:
    // The planned paths are held by reference, so the plan must outlive the Decider. _rootSlash is
    // made from _root and relies on being declared after it.
    Decider(MusicLibraryProcessingData const* plan, FsMusicLibrary const* library,
            MusicLibrary::AddFileOptions const& options)
        : _library(library)
        , _planned(plan->newAudioFilePaths)
        , _root(FileSystem::cleanPath(library->rootPath))
        , _rootSlash(FileSystem::slashPath(_root))
        , _strategy(library->duplicateResolutionStrategy)
        , _move(options.move)
        , _setIndex(plan->duplicateSetIndex())
    {
        // QMap hands out its keys sorted by pointer, so this order says nothing about names or
        // paths. Both passes use the same list, which the placement indexes depend on.
        _order = _planned.keys();
        if (FsMusicLibraryOrder::isReversed())
            std::reverse(_order.begin(), _order.end());
    }

    LibraryAddDecision decide()
    {
        _decision.placements.reserve(_order.size());
        if (!_setIndex.isEmpty()) {
            // The placement of each kept file, for the losers that share its fate.
            int index = 0;
            // Numbers the kept files as the second pass will append them. With the order A, B, C
            // and B a duplicate of C, A gets 0 and C gets 1, so B is tied to placement 1. This
            // holds only as long as decidePlacement appends exactly one placement per call.
            for (AudioFile const* file : qAsConst(_order)) {
                if (!isDuplicate(file))
                    _placementIndex.insert(file, index++);
            }
        }
        // Runs before any placement, because a placement picks up its first losers by index and
        // must see the places they took or left.
        for (AudioFile const* file : qAsConst(_order)) {
            if (isDuplicate(file) && !waitsForKept(file))
                decideFirstLoser(file);
        }
        for (AudioFile const* file : qAsConst(_order)) {
            if (!isDuplicate(file))
                decidePlacement(file);
        }
        return _decision;
    }

private:
    FsMusicLibrary const* _library;
    QMap<AudioFile const*, QString> const& _planned;
    QString _root;
    QString _rootSlash;
    int _strategy;
    bool _move;
    QHash<AudioFile const*, DuplicateSet const*> _setIndex;
    QList<AudioFile const*> _order;
    QHash<AudioFile const*, int> _placementIndex;
    // The first losers (indexes) that share each placement's fate.
    QHash<int, QList<int>> _firstLosersOf;
    // Places already given out or planned, which duplicateTarget must not hand out again. A place
    // is removed when the step that wanted it is dropped.
    QSet<QString> _reserved;
    bool _reservedPlanned = false;
    Overlay _disk;
    LibraryAddDecision _decision;

    DuplicateSet const* setOf(AudioFile const* file) const { return _setIndex.value(file, nullptr); }
    // A set without a kept file makes none of its members a duplicate, so they are all placed
    // normally.
    bool isDuplicate(AudioFile const* file) const
    {
        DuplicateSet const* set = setOf(file);
        return set && set->keptAudioFile && set->keptAudioFile != file;
    }
    AudioFile const* keptOf(AudioFile const* file) const
    {
        DuplicateSet const* set = setOf(file);
        return set ? set->keptAudioFile : nullptr;
    }
    // A loser being added whose deletion waits until the file kept in its place is placed.
    bool waitsForKept(AudioFile const* file) const
    {
        AudioFile const* kept = keptOf(file);
        return _strategy == MusicLibrary::DeleteDuplicates && _move && kept && _planned.contains(kept)
            && !isDuplicate(kept);
    }

    // The free place in the duplicate folder for the relative path; empty when there is none.
    QString duplicateTarget(QString const& relativePath)
    {
        // Done on the first request only, so an add without duplicates to house skips the work.
        if (!_reservedPlanned) {
            // No duplicate goes where a planned file goes (a duplicate folder that is the root).
            for (QString const& target : _planned)
                _reserved.insert(target);
            _reservedPlanned = true;
        }
        try {
            QString const target = _library->duplicateFolderTarget_E(relativePath, &_reserved);
            // Reserved at once, so that the next duplicate with the same file name is looked up
            // with this place already taken.
            _reserved.insert(target);
            return target;
        } catch (Exception const&) {
            // The failure becomes an empty target, which callers turn into the fate Blocked.
            return QString();
        }
    }

    void decideFirstLoser(AudioFile const* file)
    {
        LibraryAddDecision::FirstLoser first;
        LibraryAddLoser& loser = first.loser;
        loser.file = file;
        loser.kept = keptOf(file);
        // Stays -1 when the kept file gets no placement in this add, and then no placement can
        // take this decision back.
        first.placement = _placementIndex.value(loser.kept, -1);
        QString const path = file->path();
        if (_strategy == MusicLibrary::DuplicateFolder || _strategy == MusicLibrary::OrganizedDuplicateFolder) {
            bool const organised = _strategy == MusicLibrary::OrganizedDuplicateFolder;
            // The organised folder mirrors the planned path below the root, while the plain one
            // uses the bare file name. For a file planned as root/Artist/x.mp3 that is
            // Artist/x.mp3 against the name it has now.
            QString const relative = organised ? FileSystem::relativePath(_root, _planned.value(file))
                                               : FileSystem::fileOrDirName(path);
            loser.target = duplicateTarget(relative);
            loser.tagged = organised;
            loser.fate = loser.target.isEmpty() ? LibraryAddLoser::Fate::Blocked : LibraryAddLoser::Fate::ToDuplicateFolder;
            if (loser.fate == LibraryAddLoser::Fate::Blocked)
                loser.target = relative;
        } else if (_strategy == MusicLibrary::DeleteDuplicates && _move) {
            loser.fate = LibraryAddLoser::Fate::Deleted;
        }
        if (loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder)
            _disk.arrive(loser.target);
        // When copying, the source of a duplicate stays where it is, so only a move or a deletion
        // frees its path.
        if ((loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder && _move) || loser.fate == LibraryAddLoser::Fate::Deleted)
            _disk.leave(path);
        // The index is taken before the append below, so it is the position this loser is about to
        // get.
        if (first.placement >= 0)
            _firstLosersOf[first.placement].append(_decision.firstLosers.size());
        _decision.firstLosers.append(std::move(first));
    }

    // The library file stops the placement: it alone stays in the list, the places taken for
    // the others are free again.
    void stopAt(LibraryAddPlacement& placement, LibraryAddLoser const& loser, LibraryAddPlacement::Outcome outcome)
    {
        // The stopping file itself is not in the list yet, so only places reserved for the set's
        // earlier files are released.
        for (LibraryAddLoser const& other : qAsConst(placement.libraryLosers)) {
            if (!other.target.isEmpty())
                _reserved.remove(other.target);
        }
        placement.libraryLosers = {loser};
        placement.outcome = outcome;
    }

    // The library files of the set go first; false when one of them stops the file (Left or
    // Blocked set on the placement).
    bool decideLibraryLosers(LibraryAddPlacement& placement, DuplicateSet const* set)
    {
        QString const src = placement.file->path();
        for (AudioFile const* other : set->audioFiles) {
            if (other == placement.file)
                continue;
            // Files that are being added themselves were settled in the first pass, unless they
            // wait for this one. They are not library files, so the strategy below does not apply
            // to them.
            if (_planned.contains(other)) {
                if (waitsForKept(other)) {
                    LibraryAddLoser loser;
                    loser.file = other;
                    loser.kept = placement.file;
                    loser.fate = LibraryAddLoser::Fate::Deleted;
                    // Only a waiting file inside the library is set aside before the placement, so
                    // only such a file can make room for the target.
                    loser.setAside = isBelow(other->path(), _root);
                    placement.waitingLosers.append(loser);
                }
                continue;
            }
            QString const path = other->path();
            // One file under two names (a link, another spelling) is not its own duplicate.
            if (!_disk.exists(path) || sameFile(path, src))
                continue;
            LibraryAddLoser loser;
            loser.file = other;
            loser.kept = placement.file;
            if (_strategy == MusicLibrary::LeaveDuplicates) {
                stopAt(placement, loser, LibraryAddPlacement::Outcome::Left);
                return false;
            }
            if (_strategy == MusicLibrary::DuplicateFolder || _strategy == MusicLibrary::OrganizedDuplicateFolder) {
                // A library file keeps its present path below the root in the organised folder,
                // unlike a file being added, which uses its planned path.
                QString const relative = _strategy == MusicLibrary::DuplicateFolder ? FileSystem::fileOrDirName(path)
                                                                                    : FileSystem::relativePath(_root, path);
                loser.target = duplicateTarget(relative);
                if (loser.target.isEmpty()) {
                    loser.fate = LibraryAddLoser::Fate::Blocked;
                    loser.target = relative;
                    stopAt(placement, loser, LibraryAddPlacement::Outcome::Blocked);
                    return false;
                }
                loser.fate = LibraryAddLoser::Fate::ToDuplicateFolder;
            } else if (_strategy == MusicLibrary::DeleteDuplicates) {
                loser.fate = LibraryAddLoser::Fate::Deleted;
                loser.setAside = true;
            } else {
                // Under any other strategy the library file stays and is not listed.
                continue;
            }
            placement.libraryLosers.append(loser);
        }
        return true;
    }

    void decidePlacement(AudioFile const* file)
    {
        LibraryAddPlacement placement;
        placement.file = file;
        placement.target = _planned.value(file);
        // The current size is the index this placement will get, which matches the numbers given
        // out in decide().
        placement.firstLosers = _firstLosersOf.value(_decision.placements.size());
        QString const src = file->path();
        QString const& target = placement.target;
        bool going = true;
        if (DuplicateSet const* set = setOf(file))
            going = decideLibraryLosers(placement, set);
        if (going) {
            // The target may be held by a file that leaves with this one.
            QSet<QString> freed;
            for (LibraryAddLoser const& loser : qAsConst(placement.libraryLosers))
                freed.insert(Overlay::keyOf(loser.file->path()));
            for (LibraryAddLoser const& loser : qAsConst(placement.waitingLosers)) {
                if (loser.setAside)
                    freed.insert(Overlay::keyOf(loser.file->path()));
            }
            // Where case does not matter, renaming a.mp3 to A.mp3 finds its own source at the
            // target. That must not count as occupied.
            bool const differ = QString::compare(src, target, FileSystem::caseSensitivity()) != 0;
            if (differ && _disk.exists(target) && !freed.contains(Overlay::keyOf(target))) {
                // An occupied target that is the source under another name needs no work; a
                // different file there is not replaced.
                placement.outcome = sameFile(src, target) ? LibraryAddPlacement::Outcome::AlreadyThere
                                                          : LibraryAddPlacement::Outcome::Refused;
            }
        }
        bool const placed = placement.outcome == LibraryAddPlacement::Outcome::Place
            || placement.outcome == LibraryAddPlacement::Outcome::AlreadyThere;
        if (placed) {
            // The departures come before the arrival of the target further down. If a loser held
            // that path, the reverse order would leave it marked as gone.
            for (LibraryAddLoser const& loser : qAsConst(placement.libraryLosers)) {
                _disk.leave(loser.file->path());
                if (loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder)
                    _disk.arrive(loser.target);
            }
            for (LibraryAddLoser const& loser : qAsConst(placement.waitingLosers))
                _disk.leave(loser.file->path());
            if (placement.outcome == LibraryAddPlacement::Outcome::Place) {
                bool const differ = QString::compare(src, target, FileSystem::caseSensitivity()) != 0;
                // A source outside the library is nothing a later step looks at.
                if ((_move || !differ) && src != target && src.startsWith(_rootSlash, FileSystem::caseSensitivity()))
                    _disk.leave(src);
                _disk.arrive(target);
            }
        } else {
            // Nothing of the set changes: the library files stay, and so do the losers being
            // added that would have gone first or after it (these stay listed, to be counted
            // with it).
            for (LibraryAddLoser const& loser : qAsConst(placement.libraryLosers)) {
                if (!loser.target.isEmpty())
                    _reserved.remove(loser.target);
            }
            // Left and Blocked keep the one library file that stopped them, as stopAt put it
            // there. For a refusal the list would name files that are not touched.
            if (placement.outcome != LibraryAddPlacement::Outcome::Left
                && placement.outcome != LibraryAddPlacement::Outcome::Blocked)
                placement.libraryLosers.clear();
            // The duplicates decided ahead shared the fate of this file, so their moves are called
            // off as well.
            for (int i : qAsConst(placement.firstLosers))
                keepFirstLoser(_decision.firstLosers[i].loser);
        }
        _decision.placements.append(std::move(placement));
    }

    void keepFirstLoser(LibraryAddLoser& loser)
    {
        // Gives the reserved place back and drops the arrival, so later files may use that place.
        // Calling leave() instead would hide an entry that really exists on disk there.
        if (loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder) {
            _reserved.remove(loser.target);
            _disk.forgetArrival(loser.target);
        }
        _disk.forgetDeparture(loser.file->path());
        loser.fate = LibraryAddLoser::Fate::Stays;
        loser.target.clear();
    }
};

} // namespace

// Without a plan or a library the decision is empty, so the path lists are empty as well. The
// options matter here only through move.
LibraryAddDecision LibraryAddDecision::decide(MusicLibraryProcessingData const* plan, FsMusicLibrary const* library,
                                              MusicLibrary::AddFileOptions const& options)
{
    if (!plan || !library)
        return {};
    return Decider(plan, library, options).decide();
}

// Refused, left and blocked placements add nothing. A file that is already there contributes the
// places of its library duplicates but not its own target, because nothing new appears at it.
QStringList LibraryAddDecision::arrivingPaths() const
{
    QStringList paths;
    for (FirstLoser const& first : firstLosers) {
        if (first.loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder)
            paths.append(first.loser.target);
    }
    for (LibraryAddPlacement const& placement : placements) {
        if (placement.outcome != LibraryAddPlacement::Outcome::Place
            && placement.outcome != LibraryAddPlacement::Outcome::AlreadyThere)
            continue;
        for (LibraryAddLoser const& loser : placement.libraryLosers) {
            if (loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder)
                paths.append(loser.target);
        }
        if (placement.outcome == LibraryAddPlacement::Outcome::Place)
            paths.append(placement.target);
    }
    return paths;
}

// Waiting losers are included although their deletion comes last; they count only if their
// placement goes through.
QStringList LibraryAddDecision::deletedPaths() const
{
    QStringList paths;
    for (FirstLoser const& first : firstLosers) {
        if (first.loser.fate == LibraryAddLoser::Fate::Deleted)
            paths.append(first.loser.file->path());
    }
    for (LibraryAddPlacement const& placement : placements) {
        if (placement.outcome != LibraryAddPlacement::Outcome::Place
            && placement.outcome != LibraryAddPlacement::Outcome::AlreadyThere)
            continue;
        for (QList<LibraryAddLoser> const* losers : {&placement.libraryLosers, &placement.waitingLosers}) {
            for (LibraryAddLoser const& loser : *losers) {
                if (loser.fate == LibraryAddLoser::Fate::Deleted)
                    paths.append(loser.file->path());
            }
        }
    }
    return paths;
}

// Pass the same move value the decision was made with, since it is not stored there. Library
// duplicates are listed whatever it says, because they leave their path in either mode.
QStringList LibraryAddDecision::leavingPaths(bool move) const
{
    QStringList paths;
    for (FirstLoser const& first : firstLosers) {
        if ((first.loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder && move)
            || first.loser.fate == LibraryAddLoser::Fate::Deleted)
            paths.append(first.loser.file->path());
    }
    for (LibraryAddPlacement const& placement : placements) {
        if (placement.outcome != LibraryAddPlacement::Outcome::Place
            && placement.outcome != LibraryAddPlacement::Outcome::AlreadyThere)
            continue;
        for (LibraryAddLoser const& loser : placement.libraryLosers)
            paths.append(loser.file->path());
        for (LibraryAddLoser const& loser : placement.waitingLosers)
            paths.append(loser.file->path());
        QString const src = placement.file->path();
        // Mirrors the test in decidePlacement: a copy from a.mp3 to A.mp3 lists the source as
        // leaving where case does not matter, and an unchanged path is not listed.
        bool const differ = QString::compare(src, placement.target, FileSystem::caseSensitivity()) != 0;
        if (placement.outcome == LibraryAddPlacement::Outcome::Place && (move || !differ) && src != placement.target)
            paths.append(src);
    }
    return paths;
}
