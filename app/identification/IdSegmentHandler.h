#pragma once

#include "app/identification/IdTypes.h"

#include <QtCore/QList>

class IdAudioFile;
class IdGroup;
class IdString;
class IdWord;

// The segmenting of the automatic tagger: marks on words after which a segment ends, and the
// segment types some of them give.
class IdSegmentHandler
{
public:
    IdSegmentHandler() = delete;

    // The whole segmenting of a folder's files after their grouping: marks every word of every
    // string, then makes each file's segments (stored in the file). The groups are the word
    // groups the grouping found for the same files; none is fine.
    static void findSegments(QList<IdAudioFile*> const& files, QList<IdGroup*> const& groups);
    // A keyword ("Track", "CD"), the number after it and a count after a separator ("of", "/"):
    // typed and cut out. The track variant leaves folder names alone.
    static void markNumberSplits(IdString* string, bool disc);
    // Where a piece of one of the file's strings recurs elsewhere among them, it is cut out in
    // both places; then the strings are cut at dashes, leading track numbers, bracketed numbers
    // and short hyphens.
    static void markSubSectionSplits(IdAudioFile* file);
    // Every run of words up to a mark that holds a regular word becomes one of the file's
    // segments, which replace the ones it had.
    static void createSegments(IdAudioFile* file);

    // For a track-number group: the separators that stand at one place in the strings of the
    // type of all the group's files are cut out of them.
    static void markCommonDelimiterSplits(IdGroup const* group, IdStringType type);
    // For a file name: a soft mark after the end of an artist, album or title text of the same
    // file that its first section begins with.
    static void markTagDataSplits(IdString* string);
    // A year standing alone (between brackets, dashes or the ends) is cut out and typed a year;
    // neither end of a year range is.
    static void markYearSplits(IdString* string);
    // A web address ("http:", "https:", "www.") up to the next blank or bracket is cut out and
    // typed invalid text.
    static void markInvalidWebAddressSplits(IdString* string);
    // Whether a web address begins at the word i: "http:", "https:" or "www.".
    static bool startsWebAddress(QList<IdWord*> const& words, int i);
};
