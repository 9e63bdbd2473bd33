#pragma once

#include <QtCore/QtGlobal>

// The small enumerations of the automatic tagger's text model. They are stored as plain ints in
// the words, segments and maps, so they are unscoped and convert to int.

// Where an analysed string comes from.
enum IdStringType : int {
    IdFolderNames = 0,
    IdFileName = 1,
    IdArtistTag = 2,
    IdAlbumTag = 3,
    IdTitleTag = 4,
    IdTrackNumberTag = 5,
    IdDiscNumberTag = 6,
    IdReleaseDateTag = 7,
};

// What a segment or a result means.
enum IdSegmentInterpretation : int {
    IdNoInterpretation = 0,
    IdArtist = 1,
    IdAlbum = 2,
    IdTitle = 3,
    IdTrackNumber = 4,
    IdTrackCount = 5,
    IdDiscNumber = 6,
    IdDiscCount = 7,
    IdReleaseDate = 8,
};

// The kind of a word, derived from its text.
enum IdWordType : int {
    IdRegularWord = 0,   // letters, digits, anything longer than one code point, the empty text
    IdDelimiterWord = 1, // one code point that is neither a letter nor a number
    IdDashWord = 2,      // one dash code point
};

// The places at which a string may be cut into sections; a word carries the bits of the cuts
// that end after it, a string the mask of the bits that cut.
enum IdSectionSplitFlag : int {
    IdDashSplit = 1,
    IdNumberSplit = 2,
    IdLeadingNumberSplit = 4,
    IdBracketedNumberSplit = 8,
    IdYearRangeSplit = 16,
    IdShortHyphenSplit = 32,
    IdCommonWordDashSplit = 64,
};

// Whether a segment ends after a word.
enum IdSplitType : int {
    IdNoSplit = 0,
    IdSoftSplit = 1, // a segment ending here may be merged with the one that follows
    IdHardSplit = 2,
};

// What kind of text a word or segment is. Every word starts as plain text; only plain words are
// classified, so the first classification wins.
enum IdSegmentType : int {
    IdPlainText = 1,
    IdTrackNumberGroupWord = 2, // a word of a track-number group, with the delimiters beside it
    IdTrackNumberSegment = 3,
    IdTrackCountSegment = 4,
    IdDiscNumberSegment = 5,
    IdDiscCountSegment = 6,
    IdSplitDiscNumber = 7, // the disc number split off a combined disc-and-track number word
    IdYearSegment = 8,
    IdDiscNumberWordSegment = 9, // "cd", "disc", with an optional number word
    IdArtistPlaceholder = 10,
    IdVariousArtistsWords = 11,
    IdAlbumPlaceholder = 12,
    IdNoTitleWords = 13, // a title placeholder or a track-number word
    IdInvalidText = 14,
};

// The verdict of the placeholder test of a list of words.
enum IdStringValidityType : int {
    IdValidString = 0,
    IdInvalidString = 1,
    IdVariousArtistsString = 2,
    IdArtistPlaceholderString = 3,
    IdAlbumPlaceholderString = 4,
    IdTitlePlaceholderString = 5,
};

// How sure the evaluation is of a result.
enum IdSegmentAccuracy : int {
    IdLowAccuracy = 1,
    IdMediumAccuracy = 2,
    IdHighAccuracy = 3,
};

// The kinds of version notes.
enum IdVersionType : int {
    IdUnpluggedVersion = 1,
    IdFeaturingVersion = 2,
    IdCoverVersion = 3,
    IdLiveVersion = 4,
    IdRemixVersion = 5,
    IdInstrumentalVersion = 6,
    IdEditVersion = 7,
};

// Where the name that belongs to a version phrase stands.
enum IdVersionSignalPhraseType : int {
    IdPhraseAlone = 1,
    IdNameBeforePhrase = 2,
    IdNameAfterPhrase = 3,
};
