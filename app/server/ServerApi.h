#pragma once

#include "quillkit/model/TagItemType.h"

#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>

// The process-wide access object of the web-service client, made on first use and never
// destroyed. Callers obtain it before they build a call. It also owns the key space of the
// metadata the service exchanges and its mapping onto the kinds of tag field.
class ServerApi
{
public:
    // The keys of metadata values, sent and received as decimal numbers. Most stand for one kind of
    // tag field; the others name a person's role or a kind of web link (their label), or carry a
    // label inside the value as "label:text".
    enum class MetadataKey : int {
        AcoustId = 0,
        Album = 1,
        AlbumArtist = 2,
        AlbumArtistMbid = 3,
        AlbumArtistSortName = 4,
        AlbumMbid = 5,
        AlbumSortName = 6,
        AlbumWebsiteUrl = 7,
        AlbumWikipediaUrl = 8,
        AllMusicLink = 9,
        AmazonAsin = 10,
        AmazonLink = 11,
        Arranger = 12,
        ArtDirector = 13,
        Artist = 14,
        ArtistMbid = 15,
        ArtistSortName = 16,
        ArtistWebsiteUrl = 17,
        ArtistWikipediaUrl = 18,
        Artwork = 19,
        AudioSourceWebsiteUrl = 20,
        BandcampLink = 21,
        Barcode = 22,
        Bpm = 23,
        BiographyLink = 24,
        BlogLink = 25,
        CatalogNumber = 26,
        ChorusMaster = 27,
        Comment = 28,
        CommercialWebsiteUrl = 29,
        Compiler = 30,
        Composer = 31,
        ComposerSortName = 32,
        ConcertMaster = 33,
        Conductor = 34,
        Copyright = 35,
        CreativeDirector = 36,
        Description = 37,
        Designer = 38,
        DiscCount = 39,
        DiscIdMusicBrainz = 40,
        DiscNumber = 41,
        DiscographyLink = 42,
        DiscogsLink = 43,
        DiscSubtitle = 44,
        DiscToc = 45,
        Distributor = 46,
        Editor = 47,
        EncodedBy = 48,
        Encoder = 49,
        EncoderSettings = 50,
        EncodingDate = 51,
        Engineer = 52,
        EventTiming = 53,
        ExplicitContent = 54,
        FileIdentifier = 55,
        FileName = 56,
        FileOwner = 57,
        FileSize = 58,
        FileType = 59,
        Fingerprint = 60,
        GaplessPlayback = 61,
        Genre = 62,
        Grouping = 63,
        ImdbLink = 64,
        InitialKey = 65,
        InstrumentPerformer = 66,
        InstrumentProgrammer = 67,
        InvolvedPerson = 68,
        IsClassicalMusic = 69,
        IsPodcast = 70,
        Isrc = 71,
        Language = 72,
        LastFmLink = 73,
        Librettist = 74,
        License = 75,
        LicenseLink = 76,
        LinerNotesAuthor = 77,
        Lyricist = 78,
        Lyrics = 79,
        LyricsLink = 80,
        Manufacturer = 81,
        MediaType = 82,
        MixDj = 83,
        Mixer = 84,
        Mood = 85,
        Movement = 86,
        MovementCount = 87,
        MovementNumber = 88,
        MyspaceLink = 89,
        Orchestra = 90,
        Orchestrator = 91,
        OriginalAlbum = 92,
        OriginalAlbumMbid = 93,
        OriginalArtist = 94,
        OriginalArtistMbid = 95,
        OriginalLyricist = 96,
        OriginalReleaseDate = 97,
        PartOfCompilation = 98,
        PaymentWebsiteUrl = 99,
        Performer = 100,
        PhonographicCopyright = 101,
        Photographer = 102,
        PlaybackDelay = 103,
        PlayCount = 104,
        PlayDuration = 105,
        PodcastCategory = 106,
        PodcastGuid = 107,
        PodcastKeywords = 108,
        PodcastUrl = 109,
        Private = 110,
        Producer = 111,
        Publisher = 112,
        RadioStationName = 113,
        RadioStationOwner = 114,
        RadioStationWebsiteUrl = 115,
        Rating = 116,
        Recorder = 117,
        RecordingDate = 118,
        RecordingLocation = 119,
        RecordingMbid = 120,
        RecordLabel = 121,
        RecordLabelWebsiteUrl = 122,
        ReleaseCountry = 123,
        ReleaseDate = 124,
        ReleaseGroupMbid = 125,
        ReleaseStatus = 126,
        ReleaseType = 127,
        Remixer = 128,
        ReviewLink = 129,
        ScoreLink = 130,
        Script = 131,
        Singer = 132,
        SocialMediaLink = 133,
        SongfactsLink = 134,
        SongWebsiteUrl = 135,
        SoundCloudLink = 136,
        Subtitle = 137,
        SynchronizedLyrics = 138,
        TaggingDate = 139,
        Title = 140,
        TitleSortName = 141,
        TrackCount = 142,
        TrackMbid = 143,
        TrackNumber = 144,
        Translator = 145,
        LabeledLink = 146,
        LabeledText = 147,
        ViafLink = 148,
        VolumeAdjustment = 149,
        WikidataLink = 150,
        WikipediaLink = 151,
        Work = 152,
        WorkMbid = 153,
        Writer = 154,
        YouTubeLink = 155,
        // No key: a kind of field the service does not know.
        None = 156,
    };

    // Thread-safe; never null.
    static ServerApi* instance();

    // Every key with the kind of field it maps to; a key not in it reads as noTagItemType.
    static QMap<MetadataKey, TagItemType> const& keyToItemMap();
    // The key under which a kind of field is written: the last of its keys in key order (the kinds
    // of several keys, involved people and links, are written under their last key); a kind not in
    // it reads as MetadataKey::None.
    static QMap<TagItemType, MetadataKey> const& itemToKeyMap();
    // The kind of field of a key, noTagItemType for none.
    static TagItemType tagItemType(MetadataKey key);
    // The key of a kind of field, MetadataKey::None for none.
    static MetadataKey metadataKey(TagItemType type);

    // (label, text) of a value under the key: a role or link key gives its own label and the whole
    // value; the keys that carry the label in the value split it at its first ':' (an empty label
    // when it has none); every other key gives an empty label.
    static QPair<QString, QString> getKeyValuePair(MetadataKey key, QString const& value);
    // The label of a role or link key; empty for every other key.
    static QString keyLabel(MetadataKey key);
    // Whether the people of the key are performers (musicians, singers, an orchestra).
    static bool isPerformerKey(MetadataKey key);

    // The value a lookup gives for a key without a kind of field.
    inline static TagItemType const noTagItemType = TagItemType(126);

    ServerApi(ServerApi const&) = delete;
    ServerApi& operator=(ServerApi const&) = delete;

private:
    ServerApi() = default;
};
