#pragma once

#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

// The item keys of APE tags in both directions: the key each kind of tag item is written under,
// and the kinds (with the conversion of the value) that each key is read into. APE keys are
// compared in their index form (letters and digits only, lower case), so "MUSICBRAINZ_TRACKID",
// "MusicBrainz TrackId" and "musicbrainz-trackid" are one key.
namespace ApeKeyTable {

// How the value of a text or link item becomes tag items.
enum class ReadRule : int {
    Plain,          // the text as it is, in an item of the kind
    Artists,        // the extra artist field: artist items not already read from "Artist"
    Bpm,            // a decimal number
    Comment,        // a comment in English without description
    Lyrics,         // unsynchronised lyrics in English without description
    Compilation,    // a truth value
    DiscNumber,     // "number/count"
    TrackNumber,    // "number/count"
    Language,       // an ISO 639-2 code
    ReleaseCountry, // an ISO 3166-1 alpha-2 code
    Country,        // the second country field: countries not already read from "RELEASECOUNTRY"
    Script,         // an ISO 15924 code
    Date,           // "yyyy-MM-dd hh:mm:ss", cut after the last field set
    Performer,      // "name (role)", collected into one list of credits
    Picture,        // the name of a linked image file
    TrackGain,      // replay-gain values, collected into one volume adjustment
    TrackPeak,
    AlbumGain,
    AlbumPeak,
};

struct ReadKey
{
    TagItemType type;
    ReadRule rule;
};

// The reading of a text or link item by the index form of its key; null when the key is none of
// the table's (the value is then kept as a user-defined text or link).
ReadKey const* readKey(QString const& normalizedKey);

// Every index form the table reads, with its reading.
QHash<QString, ReadKey> const& readKeys();

// The kinds written as one text item under one key (every plain text kind but the artist, and the
// numbers, comments, lyrics, compilation flag, language, script and dates), with that key.
QList<QPair<TagItemType, QString>> const& singleKeyKinds();

// The key of a kind of singleKeyKinds(); empty for any other kind.
QString writtenKey(TagItemType type);

// Binary items: pictures under "Cover Art (...)" keys and the binary disc table of contents.
inline QString const coverArtPrefix = QStringLiteral("coverart");
inline QString const discTocKey = QStringLiteral("cdtoc");

// The key an embedded picture of the type is written under: one key per picture type. Types
// outside the table are written as "other" pictures.
QString coverArtKey(ArtworkTagType type);
// The picture type of a binary item's key in index form (beginning with "coverart"): the type
// whose name follows the prefix, the front cover for every other name.
ArtworkTagType coverArtType(QString const& normalizedKey);

} // namespace ApeKeyTable
