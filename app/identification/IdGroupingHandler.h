#pragma once

#include "app/identification/IdTable.h"
#include "app/identification/IdTypes.h"

#include <QtCore/QList>

class IdAudioFile;
class IdDefaultGroup;
class IdGroup;
class IdSection;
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

    // The runs of equal words (compared by index string) that recur in the strings of the type
    // across the files, column by column of the files' strings; the groups are active children of
    // the parent. Recurring words that form no group get the number of strings sharing them as
    // their cardinality.
    static QList<IdDefaultGroup*> findDefaultGroups(QList<IdAudioFile*> const& files, IdStringType type,
                                                    QObject* parent);
    // The groups of one word table, searched from both ends of its rows.
    static QList<IdDefaultGroup*> findDefaultGroups(IdTable<IdWord*> const* table, int fileCount,
                                                    bool requireGroupedPrefix, QObject* parent);
    // The runs that start in the left half of the table's rows.
    static QList<IdDefaultGroup*> findDefaultGroupsFromLeftToRight(IdTable<IdWord*> const* table, int fileCount,
                                                                   bool requireGroupedPrefix, QObject* parent);
    // The words of the table whose file is in no active track-number group, as a new table.
    static IdTable<IdWord*>* remainingWordTable(IdTable<IdWord*> const* table, QObject* parent);
    // The entries a default group of one, two and of three or more words needs, for a folder of
    // the given number of files; the third is also the number of rows that start and extend a run.
    static QList<int> defaultGroupThresholds(int fileCount);

    // The entries, one per number, when the candidates form a track-number sequence; else none.
    // Sets the owning files' accepted flags of the entries it takes (and clears them first).
    static QList<IdGroupingTrackEntry> validateTrackNumberEntries(QList<IdGroupingTrackEntry> entries);
    // The track-number groups of the candidates: the whole sequence, else one group per disc of
    // numbers that came as disc x 100 + track. The groups are active children of the parent.
    static QList<IdTrackNumberGroup*> findTrackNumberGroups(QList<IdGroupingTrackEntry> entries, QObject* parent);

    // The grouping of one folder's files: the default groups of the file names and the artist,
    // album and title tags, then the track-number groups; combined disc-and-track numbers become
    // two words, default groups that cover too few files of a track sequence are pruned, and the
    // default groups are split at their own section borders. All groups are children of the
    // parent; the default groups come first.
    static QList<IdGroup*> findGroups(QList<IdAudioFile*> const& files, QObject* parent);

    // Track-number candidates of the rows: number words 1 to 1899 not yet in a track-number group.
    static QList<IdGroupingTrackEntry> findTrackNumbersAtTheBeginning(IdTable<IdWord*> const* table);
    static QList<IdGroupingTrackEntry> findTrackNumbersAtTheEnd(IdTable<IdWord*> const* table);
    // The number after each track-number word ("Track 5", "Track No 5").
    static QList<IdGroupingTrackEntry> findTrackNumbersAfterTrackNumberWords(IdTable<IdWord*> const* table);
    // Every number, but a number that a separator joins to a taken one ("3 of 12" gives 3).
    static QList<IdGroupingTrackEntry> findTrackNumbersAtAnyPosition(IdTable<IdWord*> const* table);
    // The word of each section that holds exactly one regular word.
    static QList<IdGroupingTrackEntry> findTrackNumbersInSections(IdTable<IdSection*> const* table);
    static QList<IdGroupingTrackEntry> findTrackNumbersAtTheBeginningOfSections(QList<IdSection*> const& sections);
    // The groups of the first place (beginning, end, sections, starts of sections, after track
    // words, anywhere) whose candidates form any.
    static QList<IdTrackNumberGroup*> findTrackNumberGroups(IdTable<IdWord*> const* table, QObject* parent);
    // All track-number groups of the strings of the type across the files, active.
    static QList<IdTrackNumberGroup*> findTrackNumberGroups(QList<IdAudioFile*> const& files, IdStringType type,
                                                            QList<IdDefaultGroup*> const& defaultGroups,
                                                            QObject* parent);
    static void setTrackNumberGroupsActive(QList<IdTrackNumberGroup*> const& groups, bool active);

    // Cuts default groups at the section borders inside their runs where the text of a piece
    // recurs in another place: a split group leaves the list (inactive, not deleted) and its
    // pieces, active children of the parent, are appended. A group whose entries differ in length
    // (a word was taken out of one) is logged and left whole.
    static QList<IdDefaultGroup*> splitGroupsByThemselves(QList<IdDefaultGroup*> groups, QObject* parent);

    // The analysed file that holds the word; null for a word outside one.
    static IdAudioFile* audioFileOf(IdWord const* word);

    // Sorts by number, smallest first; equal numbers keep their order.
    static void sortTrackEntries(QList<IdGroupingTrackEntry>& entries);
};
