#pragma once

#include "app/library/MusicLibrary.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

class AudioFile;
class MusicLibraryProcessingData;

// A file that loses its duplicate resolution, and what happens to it.
struct LibraryAddLoser
{
    enum class Fate {
        // It is left where it is.
        Stays,
        // It goes into the duplicate folder, at target.
        ToDuplicateFolder,
        // It is deleted; a file in the library is set aside until the file kept in its place is
        // stored.
        Deleted,
        // It has no place in the duplicate folder (that would lie outside the library): it fails.
        Blocked,
    };

    AudioFile const* file = nullptr;
    // The file kept in its place.
    AudioFile const* kept = nullptr;
    Fate fate = Fate::Stays;
    // Its place in the duplicate folder; with Blocked the relative path that has none.
    QString target;
    // Tagged in the duplicate folder: a file being added, organised there.
    bool tagged = false;
    // Set aside before the kept file is placed, because it lies in the library.
    bool setAside = false;
};

// A file that is placed (the kept file of a duplicate set, or a file of none) with what it
// replaces.
struct LibraryAddPlacement
{
    enum class Outcome {
        // Copied or moved to target, or renamed in place to the target's letter case.
        Place,
        // It is at its target already, under another name (a linked root, a second link).
        AlreadyThere,
        // Another file or folder holds the target: nothing of its set changes.
        Refused,
        // A library file of its set stays (duplicates are left alone): so does the file.
        Left,
        // A library file of its set has no place in the duplicate folder: the file fails.
        Blocked,
    };

    AudioFile const* file = nullptr;
    QString target;
    Outcome outcome = Outcome::Place;
    // The library files of its set, which go before it is placed (with Left and Blocked the one
    // that stops it).
    QList<LibraryAddLoser> libraryLosers;
    // Files being added that lose to it and are deleted once it is placed (they stay where they
    // are when it is not).
    QList<LibraryAddLoser> waitingLosers;
    // The files being added that lose to it and go before any file is placed (indexes into the
    // decision's firstLosers): they share its fate, put back when it fails.
    QList<int> firstLosers;
};

// What an add does with each planned file and with the library files they replace, in the order
// the add does it: worked out once from the plan and the disk, shown by the preview and carried
// out by the add.
struct LibraryAddDecision
{
    struct FirstLoser
    {
        LibraryAddLoser loser;
        // The placement whose fate it shares; -1 when the file kept in its place is in the
        // library already.
        int placement = -1;
    };

    // The losing files being added, handled before any file is placed (one may stand where a
    // kept file goes).
    QVector<FirstLoser> firstLosers;
    QVector<LibraryAddPlacement> placements;

    // The decision for the plan as it stands (its kept files as chosen) and the disk as it is now.
    static LibraryAddDecision decide(MusicLibraryProcessingData const* plan, FsMusicLibrary const* library,
                                     MusicLibrary::AddFileOptions const& options);

    // The absolute paths the add fills, in its order.
    QStringList arrivingPaths() const;
    // The absolute paths the add empties (files moved away or deleted), in its order.
    QStringList leavingPaths(bool move) const;
    // The absolute paths of the files the add deletes (duplicates that lose, in the library or
    // being added), in its order.
    QStringList deletedPaths() const;
};

// Path tests the decision and the add share.
namespace LibraryAddPaths {
// Both paths lead to one file (device and inode).
bool sameFile(QString const& a, QString const& b);
// The path lies below the root (in the file system's letter case rule).
bool isBelow(QString const& path, QString const& root);
} // namespace LibraryAddPaths
