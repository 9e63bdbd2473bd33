/*
 * Translates between APE item keys and tag item kinds from two constant row tables, one for
 * reading and one for writing, plus a list of picture type names that serves both directions. The
 * reading side looks up keys already in index form and yields a kind with the rule for converting
 * its value; the writing side yields the key as it is spelled in the file. The functions turn the
 * rows into hashes or lists through Static::constant and answer from those. The two tables are
 * separate, so a key added for writing also needs a row, in index form, for reading.
 */
#include "quillkit/formats/ape/ApeKeyTable.h"

#include "basalkit/common/Static.h"
#include "basalkit/text/StringUtil.h"

namespace ApeKeyTable {

namespace {

// One accepted key and what it leads to. The kind and the rule are independent: "artist" and
// "artists" share a kind but differ in rule, so the second is treated as an extra field.
struct ApeReadRow
{
    // Must be stored in index form already, since the lookup compares it as it stands:
    // "ACOUSTID_ID" is entered as "acoustidid". A row containing an underscore, space or capital
    // would not be matched by a normalised key.
    char const* normalizedKey;
    TagItemType type;
    ReadRule rule;
};

using T = TagItemType;
using R = ReadRule;

// Every key read, in index form. Several keys may lead to one kind; a key written by the writer
// is always among them.
ApeReadRow const apeReadRows[] = {
    {"acoustidid", T::AcoustId, R::Plain},
    {"album", T::Album, R::Plain},
    {"albumartist", T::AlbumArtist, R::Plain},
    {"musicbrainzalbumartistid", T::AlbumArtistMbid, R::Plain},
    {"albumartistsort", T::AlbumArtistSortName, R::Plain},
    {"musicbrainzalbumid", T::AlbumMbid, R::Plain},
    {"albumsort", T::AlbumSortName, R::Plain},
    {"urlofficialreleasesite", T::AlbumWebsiteUrl, R::Plain},
    {"urlwikipediareleasesite", T::AlbumWikipediaUrl, R::Plain},
    {"asin", T::AmazonAsin, R::Plain},
    {"arranger", T::Arranger, R::Plain},
    {"artist", T::Artist, R::Plain},
    {"artists", T::Artist, R::Artists},
    {"musicbrainzartistid", T::ArtistMbid, R::Plain},
    {"artistsort", T::ArtistSortName, R::Plain},
    {"urlofficialartistsite", T::ArtistWebsiteUrl, R::Plain},
    {"weblink", T::ArtistWebsiteUrl, R::Plain},
    {"urlwikipediaartistsite", T::ArtistWikipediaUrl, R::Plain},
    {"barcode", T::Barcode, R::Plain},
    {"catalognumber", T::CatalogNumber, R::Plain},
    {"composer", T::Composer, R::Plain},
    {"composersort", T::ComposerSortName, R::Plain},
    {"conductor", T::Conductor, R::Plain},
    {"copyright", T::Copyright, R::Plain},
    {"musicbrainzdiscid", T::DiscIdMusicBrainz, R::Plain},
    {"discsubtitle", T::DiscSubtitle, R::Plain},
    {"encodedby", T::EncodedBy, R::Plain},
    {"encoder", T::Encoder, R::Plain},
    {"encodersettings", T::EncoderSettings, R::Plain},
    {"engineer", T::Engineer, R::Plain},
    {"file", T::FileName, R::Plain},
    {"acoustidfingerprint", T::Fingerprint, R::Plain},
    {"genre", T::Genre, R::Plain},
    {"grouping", T::Grouping, R::Plain},
    {"key", T::InitialKey, R::Plain},
    {"initialkey", T::InitialKey, R::Plain},
    {"isrc", T::Isrc, R::Plain},
    {"license", T::License, R::Plain},
    {"lyricist", T::Lyricist, R::Plain},
    {"author", T::Lyricist, R::Plain},
    {"media", T::MediaType, R::Plain},
    {"djmixer", T::MixDj, R::Plain},
    {"mixer", T::Mixer, R::Plain},
    {"mood", T::Mood, R::Plain},
    {"originalalbum", T::OriginalAlbum, R::Plain},
    {"debutalbum", T::OriginalAlbum, R::Plain},
    {"musicbrainzoriginalalbumid", T::OriginalAlbumMbid, R::Plain},
    {"originalartist", T::OriginalArtist, R::Plain},
    {"musicbrainzoriginalartistid", T::OriginalArtistMbid, R::Plain},
    {"originallyricist", T::OriginalLyricist, R::Plain},
    {"publicationright", T::PhonographicCopyright, R::Plain},
    {"producer", T::Producer, R::Plain},
    {"recordlocation", T::RecordingLocation, R::Plain},
    {"recordinglocation", T::RecordingLocation, R::Plain},
    {"musicbrainztrackid", T::RecordingMbid, R::Plain},
    {"label", T::RecordLabel, R::Plain},
    {"publisher", T::RecordLabel, R::Plain},
    {"musicbrainzreleasegroupid", T::ReleaseGroupMbid, R::Plain},
    {"musicbrainzalbumstatus", T::ReleaseStatus, R::Plain},
    {"musicbrainzalbumtype", T::ReleaseType, R::Plain},
    {"mixartist", T::Remixer, R::Plain},
    {"subtitle", T::Subtitle, R::Plain},
    {"title", T::Title, R::Plain},
    {"titlesort", T::TitleSortName, R::Plain},
    {"musicbrainzreleasetrackid", T::TrackMbid, R::Plain},
    {"work", T::Work, R::Plain},
    {"musicbrainzworkid", T::WorkMbid, R::Plain},
    {"writer", T::Writer, R::Plain},

    {"bpm", T::Bpm, R::Bpm},
    {"beatsperminute", T::Bpm, R::Bpm},
    {"comment", T::Comment, R::Comment},
    {"lyrics", T::Lyrics, R::Lyrics},
    {"compilation", T::PartOfCompilation, R::Compilation},
    {"disc", T::DiscNumber, R::DiscNumber},
    {"discnumber", T::DiscNumber, R::DiscNumber},
    {"track", T::TrackNumber, R::TrackNumber},
    {"tracknumber", T::TrackNumber, R::TrackNumber},
    {"language", T::Language, R::Language},
    {"releasecountry", T::ReleaseCountry, R::ReleaseCountry},
    {"country", T::ReleaseCountry, R::Country},
    {"script", T::Script, R::Script},
    {"year", T::ReleaseDate, R::Date},
    {"originaldate", T::OriginalReleaseDate, R::Date},
    {"originalyear", T::OriginalReleaseDate, R::Date},
    {"recorddate", T::RecordingDate, R::Date},
    {"performer", T::InvolvedPeopleList, R::Performer},
    {"picture", T::Artwork, R::Picture},
    {"replaygaintrackgain", T::VolumeAdjustment, R::TrackGain},
    {"replaygaintrackpeak", T::VolumeAdjustment, R::TrackPeak},
    {"replaygainalbumgain", T::VolumeAdjustment, R::AlbumGain},
    {"replaygainalbumpeak", T::VolumeAdjustment, R::AlbumPeak},
};

// One kind and its only key. Kinds that need more than one key or a special value layout, such as
// artist, release country, track number and volume adjustment, have no row here, because
// writeTag_E handles them in cases of its own.
struct ApeWriteRow
{
    TagItemType type;
    // The spelling that goes into the file, with its case, spaces and underscores. Its index form
    // must have a row in apeReadRows with the same kind: "Record Date" becomes "recorddate", which
    // leads back to RecordingDate.
    char const* key;
};

// The kinds written as one text item under one key, ascending by kind.
ApeWriteRow const apeWriteRows[] = {
    {T::AcoustId, "ACOUSTID_ID"},
    {T::Album, "Album"},
    {T::AlbumArtist, "ALBUMARTIST"},
    {T::AlbumArtistMbid, "MUSICBRAINZ_ALBUMARTISTID"},
    {T::AlbumArtistSortName, "ALBUMARTISTSORT"},
    {T::AlbumMbid, "MUSICBRAINZ_ALBUMID"},
    {T::AlbumSortName, "ALBUMSORT"},
    {T::AlbumWebsiteUrl, "URL_OFFICIAL_RELEASE_SITE"},
    {T::AlbumWikipediaUrl, "URL_WIKIPEDIA_RELEASE_SITE"},
    {T::AmazonAsin, "ASIN"},
    {T::Arranger, "Arranger"},
    {T::ArtistMbid, "MUSICBRAINZ_ARTISTID"},
    {T::ArtistSortName, "ARTISTSORT"},
    {T::ArtistWebsiteUrl, "URL_OFFICIAL_ARTIST_SITE"},
    {T::ArtistWikipediaUrl, "URL_WIKIPEDIA_ARTIST_SITE"},
    {T::Barcode, "Barcode"},
    {T::Bpm, "BPM"},
    {T::CatalogNumber, "CatalogNumber"},
    {T::Comment, "Comment"},
    {T::Composer, "Composer"},
    {T::ComposerSortName, "COMPOSERSORT"},
    {T::Conductor, "Conductor"},
    {T::Copyright, "Copyright"},
    {T::DiscIdMusicBrainz, "MUSICBRAINZ_DISCID"},
    {T::DiscSubtitle, "DiscSubtitle"},
    {T::EncodedBy, "EncodedBy"},
    {T::Encoder, "Encoder"},
    {T::EncoderSettings, "EncoderSettings"},
    {T::Engineer, "Engineer"},
    {T::FileName, "File"},
    {T::Fingerprint, "ACOUSTID_FINGERPRINT"},
    {T::Genre, "Genre"},
    {T::Grouping, "Grouping"},
    {T::InitialKey, "Key"},
    {T::Isrc, "ISRC"},
    {T::Language, "Language"},
    {T::License, "LICENSE"},
    {T::Lyricist, "Lyricist"},
    {T::Lyrics, "Lyrics"},
    {T::MediaType, "Media"},
    {T::MixDj, "DJMixer"},
    {T::Mixer, "Mixer"},
    {T::Mood, "Mood"},
    {T::OriginalAlbum, "ORIGINALALBUM"},
    {T::OriginalAlbumMbid, "MUSICBRAINZ_ORIGINALALBUMID"},
    {T::OriginalArtist, "ORIGINALARTIST"},
    {T::OriginalArtistMbid, "MUSICBRAINZ_ORIGINALARTISTID"},
    {T::OriginalLyricist, "ORIGINALLYRICIST"},
    {T::OriginalReleaseDate, "ORIGINALDATE"},
    {T::PartOfCompilation, "Compilation"},
    {T::PhonographicCopyright, "Publicationright"},
    {T::Producer, "Producer"},
    {T::RecordingDate, "Record Date"},
    {T::RecordingLocation, "Record Location"},
    {T::RecordingMbid, "MUSICBRAINZ_TRACKID"},
    {T::RecordLabel, "Label"},
    {T::ReleaseDate, "Year"},
    {T::ReleaseGroupMbid, "MUSICBRAINZ_RELEASEGROUPID"},
    {T::ReleaseStatus, "MUSICBRAINZ_ALBUMSTATUS"},
    {T::ReleaseType, "MUSICBRAINZ_ALBUMTYPE"},
    {T::Remixer, "MixArtist"},
    {T::Script, "Script"},
    {T::Subtitle, "Subtitle"},
    {T::Title, "Title"},
    {T::TitleSortName, "TITLESORT"},
    {T::TrackMbid, "MUSICBRAINZ_RELEASETRACKID"},
    {T::Work, "WORK"},
    {T::WorkMbid, "MUSICBRAINZ_WORKID"},
    {T::Writer, "Writer"},
};

// The names of the picture types 0 to 20 inside "Cover Art (...)", as other programs write them.
char const* const coverArtNames[] = {
    "Other",        "Png Icon",          "Icon",           "Front",
    "Back",         "Leaflet",           "Media",          "Lead Artist",
    "Artist",       "Conductor",         "Band",           "Composer",
    "Lyricist",     "Recording Location", "During Recording", "During Performance",
    "Video Capture", "Fish",             "Illustration",   "Band Logotype",
    "Publisher Logotype",
};

// Taken from the array itself, so the bounds check in coverArtKey and the loop in coverArtType
// follow when a name is added. A name's position is its picture type number, so names may be
// appended but not reordered.
constexpr int coverArtNameCount = int(sizeof(coverArtNames) / sizeof(coverArtNames[0]));

} // namespace

// Turns the rows into a hash keyed by index form. Inserting a key that is present already replaces
// its value, so if two rows had the same key, the later one would win without notice.
QHash<QString, ReadKey> const& readKeys()
{
    return Static::constant([] {
        QHash<QString, ReadKey> keys;
        for (ApeReadRow const& row : apeReadRows)
            keys.insert(QString::fromLatin1(row.normalizedKey), ReadKey{row.type, row.rule});
        return keys;
    });
}

// The result points into the shared hash of readKeys, so the caller must not delete it. The
// pointer stays good because the hash is handed out as const and is not changed after it is built.
ReadKey const* readKey(QString const& normalizedKey)
{
    QHash<QString, ReadKey> const& keys = readKeys();
    // constFind is used instead of value() so that an unknown key can be told from a known one; a
    // default ReadKey would look like a real reading.
    auto const it = keys.constFind(normalizedKey);
    return it == keys.constEnd() ? nullptr : &it.value();
}

// Keeps the order of the rows, which is ascending by kind, where a hash would give no fixed order.
QList<QPair<TagItemType, QString>> const& singleKeyKinds()
{
    return Static::constant([] {
        QList<QPair<TagItemType, QString>> kinds;
        for (ApeWriteRow const& row : apeWriteRows)
            kinds.append(qMakePair(row.type, QString::fromLatin1(row.key)));
        return kinds;
    });
}

// Has its own hash from kind to key, built from the same rows as singleKeyKinds, so that a lookup
// needs no search through the list.
QString writtenKey(TagItemType type)
{
    auto const& keys = Static::constant([] {
        QHash<TagItemType, QString> hash;
        for (ApeWriteRow const& row : apeWriteRows)
            hash.insert(row.type, QString::fromLatin1(row.key));
        return hash;
    });
    // value() gives a null QString for a kind without a row. writeTag_E relies on this: it tests
    // for an empty key and then writes nothing for that kind.
    return keys.value(type);
}

// Uses the number of the picture type as the index into coverArtNames. Type 3 gives "Cover Art
// (Front)" and type 4 gives "Cover Art (Back)".
QString coverArtKey(ArtworkTagType type)
{
    int index = int(type);
    // The type may hold a number outside the list, for example one read from another format. With
    // 21 names the valid indexes are 0 to 20, so 21 or -1 is turned into Other before the array is
    // accessed.
    if (index < 0 || index >= coverArtNameCount)
        index = int(ArtworkTagType::Other);
    return QStringLiteral("Cover Art (%1)").arg(QLatin1String(coverArtNames[index]));
}

// Reverses coverArtKey for keys in index form. "coverartleadartist" loses its 8 prefix characters,
// and "leadartist" is found as the index form of "Lead Artist", which is entry 7.
ArtworkTagType coverArtType(QString const& normalizedKey)
{
    auto const& types = Static::constant([] {
        QHash<QString, ArtworkTagType> hash;
        // The names go through the same indexString function that readTag_E applies to keys, so
        // both sides of the comparison drop spaces and case in the same way.
        for (int i = 0; i < coverArtNameCount; ++i)
            hash.insert(StringUtil::indexString(QLatin1String(coverArtNames[i])), ArtworkTagType(i));
        return hash;
    });
    // The prefix is cut off by length without being compared, so the caller must have checked that
    // the key begins with it. A bare "coverart" leaves an empty name, which matches no entry and
    // gives the front cover.
    return types.value(normalizedKey.mid(coverArtPrefix.size()), ArtworkTagType::FrontCover);
}

} // namespace ApeKeyTable
