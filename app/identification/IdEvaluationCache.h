#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>

class IdAudioFile;
class IdGroup;

// What one evaluation run computes once per track sequence (a word group of track numbers)
// instead of once per file of it: the files of the sequence, how many of them carry each tag,
// and the verdicts of the various-artists test. The entries of a pass are dropped when the next
// pass begins.
class IdEvaluationCache
{
public:
    // The files of the group's entries, one per entry (null for an entry outside a file).
    QList<IdAudioFile*> const& sequenceFiles(IdGroup const* group);

    // Files of the sequence whose first list of the tag type holds a text.
    QHash<QPair<IdGroup const*, int>, int> taggedFileCounts;
    // The various-artists verdict of the sequence from its file names and version notes.
    QHash<IdGroup const*, bool> compilationVerdicts;
    // The verdict of the second pass from the first pass's artist results.
    QHash<IdGroup const*, bool> artistResultVerdicts;
    // The highest number of a track-number group.
    QHash<IdGroup const*, int> highestNumbers;

    void beginPass()
    {
        compilationVerdicts.clear();
        artistResultVerdicts.clear();
    }

    // The file that holds the string of the group's entry i; null when there is none.
    static IdAudioFile* entryFile(IdGroup const* group, int i);

private:
    QHash<IdGroup const*, QList<IdAudioFile*>> _sequenceFiles;
};
