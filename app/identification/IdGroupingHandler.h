#pragma once

#include <QtCore/QList>

class IdTrackNumberGroup;
class IdWord;

// A number word that may join a track-number group, with its number; ordered by the number.
struct IdGroupingTrackEntry {
    IdWord* word = nullptr;
    int number = 0;

    friend bool operator<(IdGroupingTrackEntry const& a, IdGroupingTrackEntry const& b)
    {
        return a.number < b.number;
    }
};

// The grouping of a folder's strings into word groups.
class IdGroupingHandler
{
public:
    IdGroupingHandler() = delete;

    // Before a string joins a track-number group with the entry's word: extends each default group
    // that the group's strings share by the same words of the new string. False when the number
    // is taken or lies more than one beyond the group's numbers, or no default group was extended.
    // The track-number group itself is not changed.
    static bool addEntryToTrackNumberGroup(IdGroupingTrackEntry const& entry, IdTrackNumberGroup* group);

    // Sorts by number, smallest first; equal numbers keep their order.
    static void sortTrackEntries(QList<IdGroupingTrackEntry>& entries);
};
