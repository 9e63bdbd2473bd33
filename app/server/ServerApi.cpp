/*
 * Maps the web service's numeric metadata keys to kinds of tag field and back, and finds the label
 * that goes with a value. One table pairs each key with its kind; keyToItemMap turns it into a map
 * and itemToKeyMap derives the reverse from that map, so both directions follow from the same
 * rows. tagItemType and metadataKey look things up in these maps and return a fixed marker when
 * nothing matches. getKeyValuePair takes the label out of the value for four keys and from
 * keyLabel for the rest. The maps are built on first use and only read afterwards, so callers need
 * no set-up order.
 */
#include "app/server/ServerApi.h"

#include "basalkit/common/Static.h"

using MetadataKey = ServerApi::MetadataKey;

// The constructor is private, so this is the one place that makes the object. It has no data
// members; the maps belong to the static methods, which work without calling this first.
ServerApi* ServerApi::instance()
{
    return Static::constant([] { return new ServerApi; });
}

// The map is built from the table on first use and the same one is handed out afterwards, which is
// why a reference can be returned. itemToKeyMap is built from this map, so nothing in here may
// call itemToKeyMap or metadataKey: each map would then need the other to be finished first.
QMap<MetadataKey, TagItemType> const& ServerApi::keyToItemMap()
{
    return Static::constant([] {
        // Holds one row for each key from AcoustId (0) to YouTubeLink (155); None has no row on
        // purpose, so that it reads as noTagItemType. A key added to the enum needs a row here,
        // otherwise tagItemType treats it as unknown. Several keys may share a kind: the role keys
        // without a field of their own go to InvolvedPeopleList, and the link keys to
        // UserDefinedLink. What sets those apart is then the label, so a new row with one of these
        // kinds usually needs an entry in keyLabel as well.
        static QPair<MetadataKey, TagItemType> const table[] = {
        {MetadataKey::AcoustId, TagItemType::AcoustId},
        {MetadataKey::Album, TagItemType::Album},
        {MetadataKey::AlbumArtist, TagItemType::AlbumArtist},
        {MetadataKey::AlbumArtistMbid, TagItemType::AlbumArtistMbid},
        {MetadataKey::AlbumArtistSortName, TagItemType::AlbumArtistSortName},
        {MetadataKey::AlbumMbid, TagItemType::AlbumMbid},
        {MetadataKey::AlbumSortName, TagItemType::AlbumSortName},
        {MetadataKey::AlbumWebsiteUrl, TagItemType::AlbumWebsiteUrl},
        {MetadataKey::AlbumWikipediaUrl, TagItemType::AlbumWikipediaUrl},
        {MetadataKey::AllMusicLink, TagItemType::UserDefinedLink},
        {MetadataKey::AmazonAsin, TagItemType::AmazonAsin},
        {MetadataKey::AmazonLink, TagItemType::UserDefinedLink},
        {MetadataKey::Arranger, TagItemType::Arranger},
        {MetadataKey::ArtDirector, TagItemType::InvolvedPeopleList},
        {MetadataKey::Artist, TagItemType::Artist},
        {MetadataKey::ArtistMbid, TagItemType::ArtistMbid},
        {MetadataKey::ArtistSortName, TagItemType::ArtistSortName},
        {MetadataKey::ArtistWebsiteUrl, TagItemType::ArtistWebsiteUrl},
        {MetadataKey::ArtistWikipediaUrl, TagItemType::ArtistWikipediaUrl},
        {MetadataKey::Artwork, TagItemType::Artwork},
        {MetadataKey::AudioSourceWebsiteUrl, TagItemType::AudioSourceWebsiteUrl},
        {MetadataKey::BandcampLink, TagItemType::UserDefinedLink},
        {MetadataKey::Barcode, TagItemType::Barcode},
        {MetadataKey::Bpm, TagItemType::Bpm},
        {MetadataKey::BiographyLink, TagItemType::UserDefinedLink},
        {MetadataKey::BlogLink, TagItemType::UserDefinedLink},
        {MetadataKey::CatalogNumber, TagItemType::CatalogNumber},
        {MetadataKey::ChorusMaster, TagItemType::InvolvedPeopleList},
        {MetadataKey::Comment, TagItemType::Comment},
        {MetadataKey::CommercialWebsiteUrl, TagItemType::CommercialWebsiteUrl},
        {MetadataKey::Compiler, TagItemType::InvolvedPeopleList},
        {MetadataKey::Composer, TagItemType::Composer},
        {MetadataKey::ComposerSortName, TagItemType::ComposerSortName},
        {MetadataKey::ConcertMaster, TagItemType::InvolvedPeopleList},
        {MetadataKey::Conductor, TagItemType::Conductor},
        {MetadataKey::Copyright, TagItemType::Copyright},
        {MetadataKey::CreativeDirector, TagItemType::InvolvedPeopleList},
        {MetadataKey::Description, TagItemType::Description},
        {MetadataKey::Designer, TagItemType::InvolvedPeopleList},
        {MetadataKey::DiscCount, TagItemType::DiscCount},
        {MetadataKey::DiscIdMusicBrainz, TagItemType::DiscIdMusicBrainz},
        {MetadataKey::DiscNumber, TagItemType::DiscNumber},
        {MetadataKey::DiscographyLink, TagItemType::UserDefinedLink},
        {MetadataKey::DiscogsLink, TagItemType::UserDefinedLink},
        {MetadataKey::DiscSubtitle, TagItemType::DiscSubtitle},
        {MetadataKey::DiscToc, TagItemType::DiscToc},
        {MetadataKey::Distributor, TagItemType::InvolvedPeopleList},
        {MetadataKey::Editor, TagItemType::InvolvedPeopleList},
        {MetadataKey::EncodedBy, TagItemType::EncodedBy},
        {MetadataKey::Encoder, TagItemType::Encoder},
        {MetadataKey::EncoderSettings, TagItemType::EncoderSettings},
        {MetadataKey::EncodingDate, TagItemType::EncodingDate},
        {MetadataKey::Engineer, TagItemType::Engineer},
        {MetadataKey::EventTiming, TagItemType::EventTiming},
        {MetadataKey::ExplicitContent, TagItemType::ExplicitContent},
        {MetadataKey::FileIdentifier, TagItemType::FileIdentifier},
        {MetadataKey::FileName, TagItemType::FileName},
        {MetadataKey::FileOwner, TagItemType::FileOwner},
        {MetadataKey::FileSize, TagItemType::FileSize},
        {MetadataKey::FileType, TagItemType::FileType},
        {MetadataKey::Fingerprint, TagItemType::Fingerprint},
        {MetadataKey::GaplessPlayback, TagItemType::GaplessPlayback},
        {MetadataKey::Genre, TagItemType::Genre},
        {MetadataKey::Grouping, TagItemType::Grouping},
        {MetadataKey::ImdbLink, TagItemType::UserDefinedLink},
        {MetadataKey::InitialKey, TagItemType::InitialKey},
        {MetadataKey::InstrumentPerformer, TagItemType::InvolvedPeopleList},
        {MetadataKey::InstrumentProgrammer, TagItemType::InvolvedPeopleList},
        {MetadataKey::InvolvedPerson, TagItemType::InvolvedPeopleList},
        {MetadataKey::IsClassicalMusic, TagItemType::IsClassicalMusic},
        {MetadataKey::IsPodcast, TagItemType::IsPodcast},
        {MetadataKey::Isrc, TagItemType::Isrc},
        {MetadataKey::Language, TagItemType::Language},
        {MetadataKey::LastFmLink, TagItemType::UserDefinedLink},
        {MetadataKey::Librettist, TagItemType::InvolvedPeopleList},
        {MetadataKey::License, TagItemType::License},
        {MetadataKey::LicenseLink, TagItemType::UserDefinedLink},
        {MetadataKey::LinerNotesAuthor, TagItemType::InvolvedPeopleList},
        {MetadataKey::Lyricist, TagItemType::Lyricist},
        {MetadataKey::Lyrics, TagItemType::Lyrics},
        {MetadataKey::LyricsLink, TagItemType::UserDefinedLink},
        {MetadataKey::Manufacturer, TagItemType::InvolvedPeopleList},
        {MetadataKey::MediaType, TagItemType::MediaType},
        {MetadataKey::MixDj, TagItemType::MixDj},
        {MetadataKey::Mixer, TagItemType::Mixer},
        {MetadataKey::Mood, TagItemType::Mood},
        {MetadataKey::Movement, TagItemType::Movement},
        {MetadataKey::MovementCount, TagItemType::MovementCount},
        {MetadataKey::MovementNumber, TagItemType::MovementNumber},
        {MetadataKey::MyspaceLink, TagItemType::UserDefinedLink},
        {MetadataKey::Orchestra, TagItemType::InvolvedPeopleList},
        {MetadataKey::Orchestrator, TagItemType::InvolvedPeopleList},
        {MetadataKey::OriginalAlbum, TagItemType::OriginalAlbum},
        {MetadataKey::OriginalAlbumMbid, TagItemType::OriginalAlbumMbid},
        {MetadataKey::OriginalArtist, TagItemType::OriginalArtist},
        {MetadataKey::OriginalArtistMbid, TagItemType::OriginalArtistMbid},
        {MetadataKey::OriginalLyricist, TagItemType::OriginalLyricist},
        {MetadataKey::OriginalReleaseDate, TagItemType::OriginalReleaseDate},
        {MetadataKey::PartOfCompilation, TagItemType::PartOfCompilation},
        {MetadataKey::PaymentWebsiteUrl, TagItemType::PaymentWebsiteUrl},
        {MetadataKey::Performer, TagItemType::InvolvedPeopleList},
        {MetadataKey::PhonographicCopyright, TagItemType::PhonographicCopyright},
        {MetadataKey::Photographer, TagItemType::InvolvedPeopleList},
        {MetadataKey::PlaybackDelay, TagItemType::PlaybackDelay},
        {MetadataKey::PlayCount, TagItemType::PlayCount},
        {MetadataKey::PlayDuration, TagItemType::PlayDuration},
        {MetadataKey::PodcastCategory, TagItemType::PodcastCategory},
        {MetadataKey::PodcastGuid, TagItemType::PodcastGuid},
        {MetadataKey::PodcastKeywords, TagItemType::PodcastKeywords},
        {MetadataKey::PodcastUrl, TagItemType::PodcastUrl},
        {MetadataKey::Private, TagItemType::Private},
        {MetadataKey::Producer, TagItemType::Producer},
        {MetadataKey::Publisher, TagItemType::InvolvedPeopleList},
        {MetadataKey::RadioStationName, TagItemType::RadioStationName},
        {MetadataKey::RadioStationOwner, TagItemType::RadioStationOwner},
        {MetadataKey::RadioStationWebsiteUrl, TagItemType::RadioStationWebsiteUrl},
        {MetadataKey::Rating, TagItemType::Rating},
        {MetadataKey::Recorder, TagItemType::InvolvedPeopleList},
        {MetadataKey::RecordingDate, TagItemType::RecordingDate},
        {MetadataKey::RecordingLocation, TagItemType::RecordingLocation},
        {MetadataKey::RecordingMbid, TagItemType::RecordingMbid},
        {MetadataKey::RecordLabel, TagItemType::RecordLabel},
        {MetadataKey::RecordLabelWebsiteUrl, TagItemType::RecordLabelWebsiteUrl},
        {MetadataKey::ReleaseCountry, TagItemType::ReleaseCountry},
        {MetadataKey::ReleaseDate, TagItemType::ReleaseDate},
        {MetadataKey::ReleaseGroupMbid, TagItemType::ReleaseGroupMbid},
        {MetadataKey::ReleaseStatus, TagItemType::ReleaseStatus},
        {MetadataKey::ReleaseType, TagItemType::ReleaseType},
        {MetadataKey::Remixer, TagItemType::Remixer},
        {MetadataKey::ReviewLink, TagItemType::UserDefinedLink},
        {MetadataKey::ScoreLink, TagItemType::UserDefinedLink},
        {MetadataKey::Script, TagItemType::Script},
        {MetadataKey::Singer, TagItemType::InvolvedPeopleList},
        {MetadataKey::SocialMediaLink, TagItemType::UserDefinedLink},
        {MetadataKey::SongfactsLink, TagItemType::UserDefinedLink},
        {MetadataKey::SongWebsiteUrl, TagItemType::SongWebsiteUrl},
        {MetadataKey::SoundCloudLink, TagItemType::UserDefinedLink},
        {MetadataKey::Subtitle, TagItemType::Subtitle},
        {MetadataKey::SynchronizedLyrics, TagItemType::SynchronizedLyrics},
        {MetadataKey::TaggingDate, TagItemType::TaggingDate},
        {MetadataKey::Title, TagItemType::Title},
        {MetadataKey::TitleSortName, TagItemType::TitleSortName},
        {MetadataKey::TrackCount, TagItemType::TrackCount},
        {MetadataKey::TrackMbid, TagItemType::TrackMbid},
        {MetadataKey::TrackNumber, TagItemType::TrackNumber},
        {MetadataKey::Translator, TagItemType::InvolvedPeopleList},
        {MetadataKey::LabeledLink, TagItemType::UserDefinedLink},
        {MetadataKey::LabeledText, TagItemType::UserDefinedText},
        {MetadataKey::ViafLink, TagItemType::UserDefinedLink},
        {MetadataKey::VolumeAdjustment, TagItemType::VolumeAdjustment},
        {MetadataKey::WikidataLink, TagItemType::UserDefinedLink},
        {MetadataKey::WikipediaLink, TagItemType::UserDefinedLink},
        {MetadataKey::Work, TagItemType::Work},
        {MetadataKey::WorkMbid, TagItemType::WorkMbid},
        {MetadataKey::Writer, TagItemType::Writer},
        {MetadataKey::YouTubeLink, TagItemType::UserDefinedLink},
        };
        QMap<MetadataKey, TagItemType> map;
        // The order of the rows has no effect, since QMap sorts by key. If a key were listed
        // twice, the later row would replace the earlier one without any notice.
        for (auto const& entry : table)
            map.insert(entry.first, entry.second);
        return map;
    });
}

// Inverts keyToItemMap. The inversion loses information: going from a key to its kind and back
// gives the same key only where the kind has a single key or the key is the last of its group.
// Title comes back as Title, but Singer goes to InvolvedPeopleList and comes back as Translator.
QMap<TagItemType, MetadataKey> const& ServerApi::itemToKeyMap()
{
    return Static::constant([] {
        QMap<TagItemType, MetadataKey> map;
        // This call builds the forward map if nobody has asked for it yet, so the two maps may be
        // requested in either order.
        QMap<MetadataKey, TagItemType> const& keys = keyToItemMap();
        // QMap iterates in ascending key order and insert replaces an existing entry, so the
        // highest-numbered key of a kind remains. For InvolvedPeopleList that is Translator (145),
        // which replaces Singer (132) and those before it; for UserDefinedLink it is YouTubeLink
        // (155), which replaces WikipediaLink (151). The result therefore depends on the numbers
        // in the enum: a new link key numbered above 155 would become the key of UserDefinedLink.
        for (auto i = keys.constBegin(); i != keys.constEnd(); ++i)
            map.insert(i.value(), i.key());
        return map;
    });
}

// Accepts any number cast to MetadataKey, including one that has no enumerator. Such a key, like
// None, is simply not found in the map.
TagItemType ServerApi::tagItemType(MetadataKey key)
{
    // The explicit default matters: without it QMap would return a zero-initialized TagItemType
    // for an unknown key, which could not be told from a real kind with the value 0.
    return keyToItemMap().value(key, noTagItemType);
}

// Gives one key per kind even where several keys share it, so the role or the type of link cannot
// be recovered from the kind alone. A caller that needs it has to keep the original key or the
// label.
MetadataKey ServerApi::metadataKey(TagItemType type)
{
    // Without the explicit default an unknown kind would read as the key with the value 0, which
    // is AcoustId, and its value would pass for an AcoustID.
    return itemToKeyMap().value(type, MetadataKey::None);
}

// Covers the keys whose kind is InvolvedPeopleList or UserDefinedLink, except InstrumentPerformer,
// InvolvedPerson and LabeledLink. Those three carry their label inside the value and are split in
// getKeyValuePair, so they give an empty label here.
QString ServerApi::keyLabel(MetadataKey key)
{
    // A local static is initialized once, even if several threads arrive together, and is only
    // read after that. The labels are plain English text and do not pass through translation.
    static QMap<MetadataKey, QString> const labels = {
        {MetadataKey::AllMusicLink, QStringLiteral("allmusic.com")},
        {MetadataKey::AmazonLink, QStringLiteral("amazon.com")},
        {MetadataKey::ArtDirector, QStringLiteral("art director")},
        {MetadataKey::BandcampLink, QStringLiteral("bandcamp.com")},
        {MetadataKey::BiographyLink, QStringLiteral("biography")},
        {MetadataKey::BlogLink, QStringLiteral("blog")},
        {MetadataKey::ChorusMaster, QStringLiteral("chorus master")},
        {MetadataKey::Compiler, QStringLiteral("compiler")},
        {MetadataKey::ConcertMaster, QStringLiteral("concert master")},
        {MetadataKey::CreativeDirector, QStringLiteral("creative director")},
        {MetadataKey::Designer, QStringLiteral("designer")},
        {MetadataKey::DiscographyLink, QStringLiteral("discography")},
        {MetadataKey::DiscogsLink, QStringLiteral("discogs.com")},
        {MetadataKey::Distributor, QStringLiteral("distributor")},
        {MetadataKey::Editor, QStringLiteral("editor")},
        {MetadataKey::ImdbLink, QStringLiteral("imdb.com")},
        {MetadataKey::InstrumentProgrammer, QStringLiteral("instrument programmer")},
        {MetadataKey::LastFmLink, QStringLiteral("last.fm")},
        {MetadataKey::Librettist, QStringLiteral("librettist")},
        {MetadataKey::LicenseLink, QStringLiteral("license")},
        {MetadataKey::LinerNotesAuthor, QStringLiteral("liner notes author")},
        {MetadataKey::LyricsLink, QStringLiteral("lyrics")},
        {MetadataKey::Manufacturer, QStringLiteral("manufacturer")},
        {MetadataKey::MyspaceLink, QStringLiteral("myspace.com")},
        {MetadataKey::Orchestra, QStringLiteral("orchestra")},
        {MetadataKey::Orchestrator, QStringLiteral("orchestrator")},
        {MetadataKey::Performer, QStringLiteral("performer")},
        {MetadataKey::Photographer, QStringLiteral("photographer")},
        {MetadataKey::Publisher, QStringLiteral("publisher")},
        {MetadataKey::Recorder, QStringLiteral("recorder")},
        {MetadataKey::ReviewLink, QStringLiteral("review")},
        {MetadataKey::ScoreLink, QStringLiteral("score")},
        {MetadataKey::Singer, QStringLiteral("singer")},
        {MetadataKey::SocialMediaLink, QStringLiteral("social media")},
        {MetadataKey::SongfactsLink, QStringLiteral("songfacts.com")},
        {MetadataKey::SoundCloudLink, QStringLiteral("soundcloud.com")},
        {MetadataKey::Translator, QStringLiteral("translator")},
        {MetadataKey::ViafLink, QStringLiteral("viaf.org")},
        {MetadataKey::WikidataLink, QStringLiteral("wikidata.org")},
        {MetadataKey::WikipediaLink, QStringLiteral("wikipedia.org")},
        {MetadataKey::YouTubeLink, QStringLiteral("youtube.com")}
    };
    // A key without an entry yields a default-constructed QString, so callers test the result with
    // isEmpty and need no separate lookup.
    return labels.value(key);
}

// Picks out four of the keys that map to InvolvedPeopleList. The kind of field cannot answer this
// question, because that list also holds roles such as Editor and Photographer. Conductor and
// ConcertMaster do not count as performers here.
bool ServerApi::isPerformerKey(MetadataKey key)
{
    return key == MetadataKey::InstrumentPerformer || key == MetadataKey::Orchestra || key == MetadataKey::Performer
        || key == MetadataKey::Singer;
}

// Splits or labels a value according to its key alone and never fails. The text is passed on as it
// is, without trimming, so a blank after the colon stays at the start of the text.
QPair<QString, QString> ServerApi::getKeyValuePair(MetadataKey key, QString const& value)
{
    // These are the keys for which keyLabel has nothing to give although their values can have a
    // label. A new key of this sort has to be added to this condition, or its values come back
    // whole with an empty label.
    if (key == MetadataKey::InstrumentPerformer || key == MetadataKey::InvolvedPerson
        || key == MetadataKey::LabeledLink || key == MetadataKey::LabeledText) {
        // Only the first colon separates, so the text may contain more of them while a label
        // cannot contain one: "a:b:c" gives "a" and "b:c".
        int const colon = value.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return {QString(), value};
        // With "violin:Solo" the colon is at 6, so left(6) gives "violin" and mid(7) gives "Solo".
        // A colon in first place gives an empty label and drops the colon; a colon in last place
        // gives an empty text.
        return {value.left(colon), value.mid(colon + 1)};
    }
    // The value is not searched for a colon here, so a title such as "Part 1: Dawn" stays whole.
    return {keyLabel(key), value};
}
