/*
 * Groups the kinds of item into categories and maps kinds and categories to the message ids of
 * their display names. The category lists are fixed in a switch; a kind's name comes from a table
 * indexed by the kind's number, a category's name from a second switch. Nothing here changes
 * shared state, and byCategory builds its list anew on each call, so a caller may alter the
 * result. A new kind with a display name has to be entered twice: in one category list, and in the
 * table at the position of its number.
 */
#include "quillkit/model/TagItemCategory.h"

#include "quillkit/model/TagItem.h"

#include <array>

// The order inside a list is the order shown, so moving an entry moves it for the user. The lists
// are kept disjoint by hand: a kind entered in two of them would turn up under two categories.
QList<TagItemType> TagItem::byCategory(TagItemCategory category)
{
    using T = TagItemType;
    // Without a default label a compiler that checks switches over enums can point out a category
    // added to the enum but not handled here.
    switch (category) {
    case TagItemCategory::BasicTags:
        return {T::Title, T::Artist, T::AlbumArtist, T::Album, T::TrackNumber, T::TrackCount,
                T::DiscNumber, T::DiscCount, T::ReleaseDate, T::PartOfCompilation, T::Genre,
                T::Rating};
    // Subtitle belongs to the title and DiscSubtitle to the disc; they are separate kinds, so both
    // are listed.
    case TagItemCategory::SupplementaryTags:
        return {T::RecordLabel, T::ReleaseCountry, T::ReleaseStatus, T::ReleaseType,
                T::ExplicitContent, T::DiscSubtitle, T::Subtitle, T::Mood, T::Grouping, T::Work,
                T::Comment};
    case TagItemCategory::AlbumCover:
        return {T::Artwork};
    // Plain and synchronised lyrics are different kinds with different item classes, so one song
    // can show both.
    case TagItemCategory::SongLyrics:
        return {T::Lyrics, T::SynchronizedLyrics};
    case TagItemCategory::ClassicalMusic:
        return {T::IsClassicalMusic, T::Composer, T::Conductor, T::Movement, T::MovementNumber,
                T::MovementCount};
    // Artist, AlbumArtist, Composer and Conductor are people too, but they are listed under the
    // basic and classical categories and must not be repeated here.
    case TagItemCategory::People:
        return {T::Writer, T::Lyricist, T::Producer, T::Remixer, T::Mixer, T::MixDj, T::Arranger,
                T::Engineer, T::InvolvedPeopleList};
    // Each entry is the sorting form of a name whose display form is a kind of its own in another
    // category, such as TitleSortName beside Title.
    case TagItemCategory::SortNames:
        return {T::TitleSortName, T::ArtistSortName, T::AlbumSortName, T::AlbumArtistSortName,
                T::ComposerSortName};
    // Not every link is here: PodcastUrl is listed with the podcast kinds and
    // RadioStationWebsiteUrl with the streaming ones.
    case TagItemCategory::WebsiteLinks:
        return {T::ArtistWebsiteUrl, T::ArtistWikipediaUrl, T::AlbumWebsiteUrl,
                T::AlbumWikipediaUrl, T::SongWebsiteUrl, T::RecordLabelWebsiteUrl,
                T::AudioSourceWebsiteUrl, T::PaymentWebsiteUrl, T::CommercialWebsiteUrl,
                T::UserDefinedLink};
    case TagItemCategory::Podcast:
        return {T::IsPodcast, T::Description, T::PodcastCategory, T::PodcastUrl, T::PodcastKeywords,
                T::PodcastGuid};
    // The ids of the original artist and album are listed here with the other ids, not under
    // OriginalReleaseTags.
    case TagItemCategory::Identifiers:
        return {T::Isrc, T::CatalogNumber, T::Barcode, T::FileIdentifier, T::RecordingMbid,
                T::TrackMbid, T::ArtistMbid, T::AlbumMbid, T::AlbumArtistMbid, T::ReleaseGroupMbid,
                T::WorkMbid, T::OriginalArtistMbid, T::OriginalAlbumMbid, T::DiscIdMusicBrainz,
                T::AmazonAsin, T::AcoustId, T::Fingerprint};
    case TagItemCategory::PlaybackTags:
        return {T::GaplessPlayback, T::PlayCount, T::PlaybackDelay, T::PlayDuration,
                T::VolumeAdjustment};
    // Dates are spread by what they date: recording and tagging here, the release under BasicTags,
    // the encoding under EncodingTags and the first release under OriginalReleaseTags.
    case TagItemCategory::MusicTags:
        return {T::Bpm, T::InitialKey, T::Language, T::Script, T::RecordingDate,
                T::RecordingLocation, T::EventTiming, T::TaggingDate};
    // DiscToc is listed here, while DiscIdMusicBrainz stands with the identifiers.
    case TagItemCategory::EncodingTags:
        return {T::Encoder, T::EncoderSettings, T::EncodedBy, T::EncodingDate, T::DiscToc,
                T::MediaType};
    case TagItemCategory::OriginalReleaseTags:
        return {T::OriginalArtist, T::OriginalAlbum, T::OriginalReleaseDate, T::OriginalLyricist};
    case TagItemCategory::StreamingTags:
        return {T::RadioStationName, T::RadioStationOwner, T::RadioStationWebsiteUrl};
    case TagItemCategory::LegalTags:
        return {T::Copyright, T::PhonographicCopyright, T::License, T::FileOwner};
    case TagItemCategory::FileTags:
        return {T::FileName, T::FileSize, T::FileType};
    // UserDefinedLink is left out because WebsiteLinks already holds it.
    case TagItemCategory::UserDefinedTags:
        return {T::UserDefinedText, T::EncapsulatedObject, T::Private};
    }
    // Reached only by a number outside the enum, for example 18 cast to TagItemCategory, since
    // every enumerator returns above.
    return {};
}

namespace {

// The message id of each kind's display name by number; 0 where a kind has none.
std::array<unsigned int, 126> const kindNameIds{{
    0x94a61298, // 0 AcoustId
    0x1474185b, // 1 Album
    0x339fc6cd, // 2 AlbumArtist
    0x67eab7b7, // 3 AlbumArtistMbid
    0x0f750ac8, // 4 AlbumArtistSortName
    0x507f259d, // 5 AlbumMbid
    0x9ae8ee63, // 6 AlbumSortName
    0x3346ab36, // 7 AlbumWebsiteUrl
    0x485f821c, // 8 AlbumWikipediaUrl
    0x83a7a802, // 9 AmazonAsin
    0x547feb52, // 10 Arranger
    0x187da055, // 11 Artist
    0x91d04415, // 12 ArtistMbid
    0xdd5d1864, // 13 ArtistSortName
    0x58aafb21, // 14 ArtistWebsiteUrl
    0xb14c6714, // 15 ArtistWikipediaUrl
    0x644ec6fa, // 16 Artwork
    0xfa73a330, // 17 AudioSourceWebsiteUrl
    0x3af6983c, // 18 Barcode
    0x500fc0d3, // 19 Bpm
    0xf614657b, // 20 CatalogNumber
    0xfccf7454, // 21 Comment
    0xecf52a6b, // 22 CommercialWebsiteUrl
    0x1cb457b1, // 23 Composer
    0xd8e2641c, // 24 ComposerSortName
    0xa199a257, // 25 Conductor
    0x2c8d3073, // 26 Copyright
    0x6517871c, // 27 Description
    0xae9c1eda, // 28 DiscCount
    0xbdf0c3f2, // 29 DiscIdMusicBrainz
    0x57a7d284, // 30 DiscNumber
    0x1ca1ab6d, // 31 DiscSubtitle
    0x6e9b11b1, // 32 DiscToc
    0xbae5e546, // 33 EncapsulatedObject
    0x2c80d515, // 34 EncodedBy
    0x000bd9d0, // 35 Encoder
    0x76b46330, // 36 EncoderSettings
    0xf8cdbd6a, // 37 EncodingDate
    0x0580f0cb, // 38 Engineer
    0x2a8a1cc0, // 39 EventTiming
    0x0cb5b748, // 40 ExplicitContent
    0x5c115c82, // 41 FileIdentifier
    0xd841253c, // 42 FileName
    0x1d3db500, // 43 FileOwner
    0x82ed03bf, // 44 FileSize
    0xb65a6678, // 45 FileType
    0x9c0bd1ad, // 46 Fingerprint
    0xabb52c9d, // 47 GaplessPlayback
    0x1b00baa6, // 48 Genre
    0x84dc07b8, // 49 Grouping
    0x3ec65dc0, // 50 InitialKey
    0x4d01026f, // 51 InvolvedPeopleList
    0x705e4182, // 52 IsClassicalMusic
    0xd4ca3145, // 53 IsPodcast
    0xf711d041, // 54 Isrc
    0x87ccd8f5, // 55 Language
    0x1b6db9a9, // 56 License
    0xdf849bc2, // 57 Lyricist
    0xc296b6ee, // 58 Lyrics
    0xb53372f5, // 59 MediaType
    0x10e4fa79, // 60 MixDj
    0xd658493f, // 61 Mixer
    0x8a6ce68c, // 62 Mood
    0x0bb645cd, // 63 Movement
    0x6a195486, // 64 MovementCount
    0x6fb52c08, // 65 MovementNumber
    0x9d2818ce, // 66 OriginalAlbum
    0x6a7343b2, // 67 OriginalAlbumMbid
    0xbebe9bfb, // 68 OriginalArtist
    0xd3db8764, // 69 OriginalArtistMbid
    0xe0765d34, // 70 OriginalLyricist
    0x1de38630, // 71 OriginalReleaseDate
    0xeb440435, // 72 PartOfCompilation
    0x1a396270, // 73 PaymentWebsiteUrl
    0xdc58f802, // 74 PhonographicCopyright
    0xb2628ca5, // 75 PlaybackDelay
    0xa428a5c5, // 76 PlayCount
    0x35f150d3, // 77 PlayDuration
    0xdd375085, // 78 PodcastCategory
    0x4df5934b, // 79 PodcastGuid
    0x8d4e5836, // 80 PodcastKeywords
    0xfc256ede, // 81 PodcastUrl
    0x00217cf7, // 82 Private
    0x8f4ec8aa, // 83 Producer
    0xd313c473, // 84 RadioStationName
    0xea29f33c, // 85 RadioStationOwner
    0x6351b52f, // 86 RadioStationWebsiteUrl
    0x84b9ac31, // 87 Rating
    0xfd17f5fd, // 88 RecordingDate
    0x919dda15, // 89 RecordingLocation
    0x89325def, // 90 RecordingMbid
    0x263e5018, // 91 RecordLabel
    0x3b162111, // 92 RecordLabelWebsiteUrl
    0x805f9c72, // 93 ReleaseCountry
    0x89ee8108, // 94 ReleaseDate
    0xa372044e, // 95 ReleaseGroupMbid
    0x7ded850e, // 96 ReleaseStatus
    0xf33218e4, // 97 ReleaseType
    0xa0f1f6c1, // 98 Remixer
    0x1cebf4ee, // 99 Script
    0xe063a960, // 100 SongWebsiteUrl
    0xf652481b, // 101 Subtitle
    0x50879478, // 102 SynchronizedLyrics
    0xdfa207be, // 103 TaggingDate
    0x486a8462, // 104 Title
    0xf8ae66ae, // 105 TitleSortName
    0xd2f22866, // 106 TrackCount
    0x53a905b9, // 107 TrackMbid
    0x91e83d27, // 108 TrackNumber
    0,          // 109 UnknownApeData
    0,          // 110 UnknownAsfData
    0,          // 111 UnknownAsfString
    0,          // 112 UnknownId3v2Data
    0,          // 113 UnknownId3v2String
    0,          // 114 UnknownLyrics3String
    0,          // 115 UnknownMatroskaData
    0,          // 116 UnknownMp4Data
    0,          // 117 UnknownMp4String
    0,          // 118 UnknownRiffData
    0,          // 119 UnknownRiffString
    0xdbd64199, // 120 UserDefinedLink
    0x4b18102b, // 121 UserDefinedText
    0x424a6880, // 122 VolumeAdjustment
    0x8acb9a04, // 123 Work
    0xe1a25ec6, // 124 WorkMbid
    0x77d38972, // 125 Writer
}};

} // namespace

// Looks the id up by position, so the table has to follow the numbering of TagItemType without
// gaps. An entry dropped from the middle would still compile, because std::array fills the end
// with 0, but every later kind would then show its neighbour's name.
UiString toUiString(TagItemType type)
{
    // Signed, so that a negative number cast to the enum stays negative and is caught by the first
    // test below.
    int const index = int(type);
    // The range tests come before the lookup because the last test reads the table. Number 104
    // passes all three and gives 0x486a8462, 109 is in range but holds 0, and 126 is one past the
    // end; the last two give an empty string.
    if (index < 0 || index >= int(kindNameIds.size()) || kindNameIds[index] == 0)
        return UiString();
    return UiString(kindNameIds[index]);
}

// Uses a switch instead of a table, so the names do not depend on how the categories are numbered.
UiString toUiString(TagItemCategory category)
{
    switch (category) {
    case TagItemCategory::BasicTags:
        return UiString(0xba09c633u);
    case TagItemCategory::SupplementaryTags:
        return UiString(0x052b92e7u);
    // The same message id as the kind Artwork has in the table, so a changed text changes both
    // names. SongLyrics shares its id with Lyrics, ClassicalMusic with IsClassicalMusic and
    // Podcast with IsPodcast in the same way.
    case TagItemCategory::AlbumCover:
        return UiString(0x644ec6fau);
    case TagItemCategory::SongLyrics:
        return UiString(0xc296b6eeu);
    case TagItemCategory::ClassicalMusic:
        return UiString(0x705e4182u);
    case TagItemCategory::People:
        return UiString(0x8d3a95abu);
    case TagItemCategory::SortNames:
        return UiString(0x3ceaf779u);
    case TagItemCategory::WebsiteLinks:
        return UiString(0xfc017261u);
    case TagItemCategory::Podcast:
        return UiString(0xd4ca3145u);
    case TagItemCategory::Identifiers:
        return UiString(0x68103260u);
    case TagItemCategory::PlaybackTags:
        return UiString(0xd73ae2b0u);
    case TagItemCategory::MusicTags:
        return UiString(0x816fc22bu);
    case TagItemCategory::EncodingTags:
        return UiString(0xd798ab44u);
    case TagItemCategory::OriginalReleaseTags:
        return UiString(0x83ab8bc8u);
    case TagItemCategory::StreamingTags:
        return UiString(0x1dd66501u);
    case TagItemCategory::LegalTags:
        return UiString(0x3c215228u);
    case TagItemCategory::FileTags:
        return UiString(0xf86c3db5u);
    case TagItemCategory::UserDefinedTags:
        return UiString(0x2b76147au);
    }
    // As in byCategory, only a value that is no enumerator gets here.
    return UiString();
}
