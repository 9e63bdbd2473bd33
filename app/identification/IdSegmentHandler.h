#pragma once

#include "app/identification/IdTypes.h"

class IdGroup;
class IdString;

// The segmenting of the automatic tagger: marks on words after which a segment ends, and the
// segment types some of them give.
class IdSegmentHandler
{
public:
    IdSegmentHandler() = delete;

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
};
