#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"

#include "basalkit/common/ByteArrayUtil.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/io/StreamBytes.h"
#include "basalkit/io/WriteLineBreakScope.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/formats/vorbis/FlacPictureBlock.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QHash>
#include <QtCore/QObject>

#include <cstring>
#include <memory>

namespace {

// ---------------------------------------------------------------------------------------------
// Reading: the field table, keyed by the letters and digits of the field name in lower case.

enum class Conversion {
    Text,
    Integer,
    Date,
    Comment,      // text with an empty description, in English
    Lyrics,       // as Comment
    Compilation,  // "1" is true, anything else false
    Language,     // an ISO 639 code
    Country,      // an ISO 3166 code
    Script,       // an ISO 15924 code
    DiscToc,      // one of the text forms of the table of contents
    CoverArt,     // Base64 of the image bytes
    CoverArtFile, // the name of an image file beside the audio file
    Picture,      // Base64 of the body of a FLAC PICTURE block
    Performer,    // "name (role)", gathered into one people list
    DiscNumber,   // "number/count"
    TrackNumber,  // "number/count"
    TrackGain,
    TrackPeak,
    AlbumGain,
    AlbumPeak,
};

// Kinds that the writer stores under two names: a field under one name whose value equals a field
// under the other is one value, not two.
enum class Alias { None = -1, Artist = 0, DiscCount = 1, TrackCount = 2, ReleaseCountry = 3 };
constexpr int aliasCount = 4;

struct ReadRow
{
    TagItemType type;
    Conversion conversion;
    Alias alias = Alias::None;
    int aliasSide = 0;
};

QHash<QString, ReadRow> const& readRows()
{
    return Static::constant([] {
        using T = TagItemType;
        using C = Conversion;
        QHash<QString, ReadRow> rows;
        auto const add = [&rows](QStringList const& keys, T type, C conversion, Alias alias = Alias::None) {
            for (int i = 0; i < keys.size(); ++i)
                rows.insert(keys[i], ReadRow{type, conversion, alias, i});
        };
        auto const text = [&add](QStringList const& keys, T type) { add(keys, type, C::Text); };
        text({"acoustidfingerprint"}, T::Fingerprint);
        text({"acoustidid"}, T::AcoustId);
        text({"album"}, T::Album);
        text({"albumartist"}, T::AlbumArtist);
        text({"albumartistsort"}, T::AlbumArtistSortName);
        text({"albumsort"}, T::AlbumSortName);
        text({"arranger"}, T::Arranger);
        add({"artist", "artists"}, T::Artist, C::Text, Alias::Artist);
        text({"guestartist"}, T::Artist);
        text({"artistsort"}, T::ArtistSortName);
        text({"asin"}, T::AmazonAsin);
        text({"barcode"}, T::Barcode);
        add({"bpm"}, T::Bpm, C::Integer);
        text({"catalognumber", "catalogno", "catalogue", "labelno"}, T::CatalogNumber);
        add({"cdtoc"}, T::DiscToc, C::DiscToc);
        add({"compilation"}, T::PartOfCompilation, C::Compilation);
        text({"composer"}, T::Composer);
        text({"composersort"}, T::ComposerSortName);
        text({"conductor"}, T::Conductor);
        text({"copyright", "rights"}, T::Copyright);
        add({"coverart"}, T::Artwork, C::CoverArt);
        add({"coverartfile"}, T::Artwork, C::CoverArtFile);
        add({"date", "releasedate"}, T::ReleaseDate, C::Date);
        add({"comment", "description"}, T::Comment, C::Comment);
        add({"disc", "discnumber"}, T::DiscNumber, C::DiscNumber);
        text({"discsubtitle"}, T::DiscSubtitle);
        add({"disctotal", "totaldiscs"}, T::DiscCount, C::Integer, Alias::DiscCount);
        text({"djmixer", "mixdj"}, T::MixDj);
        text({"encodedby"}, T::EncodedBy);
        text({"encoder"}, T::Encoder);
        text({"encodersettings", "encodingsettings", "encoding"}, T::EncoderSettings);
        text({"engineer"}, T::Engineer);
        text({"genre"}, T::Genre);
        text({"grouping"}, T::Grouping);
        text({"isrc"}, T::Isrc);
        text({"key"}, T::InitialKey);
        text({"label", "publisher", "organization"}, T::RecordLabel);
        add({"language"}, T::Language, C::Language);
        text({"license"}, T::License);
        text({"location"}, T::RecordingLocation);
        text({"lyricist", "author"}, T::Lyricist);
        add({"lyrics"}, T::Lyrics, C::Lyrics);
        text({"media", "sourcemedia", "sourcemedium"}, T::MediaType);
        add({"metadatablockpicture"}, T::Artwork, C::Picture);
        text({"mixer"}, T::Mixer);
        text({"mood"}, T::Mood);
        text({"musicbrainzalbumartistid"}, T::AlbumArtistMbid);
        text({"musicbrainzalbumid"}, T::AlbumMbid);
        text({"musicbrainzartistid"}, T::ArtistMbid);
        text({"musicbrainzdiscid"}, T::DiscIdMusicBrainz);
        text({"musicbrainzoriginalalbumid"}, T::OriginalAlbumMbid);
        text({"musicbrainzoriginalartistid"}, T::OriginalArtistMbid);
        text({"musicbrainzreleasegroupid"}, T::ReleaseGroupMbid);
        text({"musicbrainzreleasetrackid"}, T::TrackMbid);
        text({"musicbrainztrackid"}, T::RecordingMbid);
        text({"musicbrainzworkid"}, T::WorkMbid);
        text({"originalalbum", "sourcealbum"}, T::OriginalAlbum);
        text({"originalartist", "sourceartist"}, T::OriginalArtist);
        add({"originaldate", "originalyear", "sourcedate"}, T::OriginalReleaseDate, C::Date);
        text({"originallyricist", "sourcelyricist"}, T::OriginalLyricist);
        add({"performer"}, T::InvolvedPeopleList, C::Performer);
        text({"producer"}, T::Producer);
        add({"releasecountry", "country"}, T::ReleaseCountry, C::Country, Alias::ReleaseCountry);
        text({"releasestatus"}, T::ReleaseStatus);
        text({"releasetype"}, T::ReleaseType);
        text({"remixer"}, T::Remixer);
        add({"replaygaintrackgain"}, T::VolumeAdjustment, C::TrackGain);
        add({"replaygaintrackpeak"}, T::VolumeAdjustment, C::TrackPeak);
        add({"replaygainalbumgain"}, T::VolumeAdjustment, C::AlbumGain);
        add({"replaygainalbumpeak"}, T::VolumeAdjustment, C::AlbumPeak);
        add({"script"}, T::Script, C::Script);
        text({"subtitle"}, T::Subtitle);
        text({"title"}, T::Title);
        text({"titlesort"}, T::TitleSortName);
        add({"track", "tracknumber"}, T::TrackNumber, C::TrackNumber);
        add({"tracktotal", "totaltracks"}, T::TrackCount, C::Integer, Alias::TrackCount);
        text({"urlofficialartistsite", "website"}, T::ArtistWebsiteUrl);
        text({"urlofficialreleasesite"}, T::AlbumWebsiteUrl);
        text({"urlwikipediaartistsite"}, T::ArtistWikipediaUrl);
        text({"urlwikipediareleasesite"}, T::AlbumWikipediaUrl);
        text({"work", "originalwork", "sourcework"}, T::Work);
        text({"writer"}, T::Writer);
        return rows;
    });
}

QString const& ratingKeyPrefix()
{
    return Static::constant([] { return QStringLiteral("rating"); });
}

QString const& coverArtMimeKey()
{
    return Static::constant([] { return QStringLiteral("coverartmime"); });
}

// What one read gathers beside the items it appends as it goes.
struct ReadState
{
    // The parent of the items that are appended as soon as they are made: the tag, so that
    // taking them is no re-parenting.
    QObject* itemParent = nullptr;
    // The parent of pictures and disc tables, whose readers may throw with an item made: the
    // read's scratch owner, which deletes what a failure leaves.
    QObject* owner = nullptr;
    AudioTag* tag = nullptr;
    IoStream* stream = nullptr;
    QList<InvolvedPeopleListTagItem::InvolvedPerson> performers;
    double gains[4] = {0.0, 0.0, 0.0, 0.0}; // track gain, track peak, album gain, album peak
    // Per alias kind and name, the items read under that name not yet matched by an equal item
    // under the other name.
    QList<TagItem const*> aliasItems[aliasCount][2];
    bool coverArtDecoded = false;
};

// The number the text holds in decimal, white space around it ignored; 0 for other texts.
int integerOf(QString const& value)
{
    bool ok = false;
    int const number = value.trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

// A gain or peak; a gain may end in its unit. 0 for other texts.
double replayGainOf(QString const& value)
{
    QString text = value.trimmed();
    if (text.endsWith(QLatin1String("db"), Qt::CaseInsensitive))
        text.chop(2);
    bool ok = false;
    double const number = text.trimmed().toDouble(&ok);
    return ok ? number : 0.0;
}

TagItem* newTextItem(TagItemType type, QString const& value, QObject* owner)
{
    TagItem* item = TagItem::create(type, owner);
    if (item)
        item->setValue(value);
    return item;
}

TagItem* newIntegerItem(TagItemType type, int value, QObject* owner)
{
    TagItem* item = TagItem::create(type, owner);
    // A negative number is refused by the item, which then keeps 0 as a text that is no number
    // would.
    if (item)
        item->setValue(value);
    return item;
}

// Appends the item unless it is the second spelling of a value already read under the other name
// of its kind, in which case it is dropped.
void appendAliased(ReadState& state, ReadRow const& row, TagItem* item)
{
    if (row.alias != Alias::None) {
        QList<TagItem const*>& others = state.aliasItems[int(row.alias)][1 - row.aliasSide];
        for (int i = 0; i < others.size(); ++i) {
            if (others[i]->isEqual(item)) {
                others.removeAt(i);
                delete item;
                return;
            }
        }
        state.aliasItems[int(row.alias)][row.aliasSide].append(item);
    }
    state.tag->appendTagItem(item);
}

// Converts one field by its row; throws where the value cannot be converted, before anything of
// the field has been appended.
void convertField(ReadState& state, ReadRow const& row, QString const& value)
{
    QObject* const parent = state.itemParent;
    QObject* const owner = state.owner;
    switch (row.conversion) {
    case Conversion::Text:
        if (TagItem* item = newTextItem(row.type, value, parent))
            appendAliased(state, row, item);
        break;
    case Conversion::Integer:
        if (TagItem* item = newIntegerItem(row.type, integerOf(value), parent))
            appendAliased(state, row, item);
        break;
    case Conversion::Date: {
        TagItem* item = TagItem::create(row.type, parent);
        if (item) {
            item->setValue(QVariant::fromValue(PartialDateTime(value, DateTimeTagItem::dataDateFormat)));
            state.tag->appendTagItem(item);
        }
        break;
    }
    case Conversion::Comment:
        state.tag->appendTagItem(new CommentTagItem(value, QString(), QLocale::English, parent));
        break;
    case Conversion::Lyrics:
        state.tag->appendTagItem(new LyricsTagItem(value, QString(), QLocale::English, parent));
        break;
    case Conversion::Compilation:
        state.tag->appendTagItem(new PartOfCompilationTagItem(value.trimmed() == QLatin1String("1"), parent));
        break;
    case Conversion::Language:
        state.tag->appendTagItem(new LanguageTagItem(LocaleUtil::codeToLanguage(value), parent));
        break;
    case Conversion::Country:
        appendAliased(state, row, new ReleaseCountryTagItem(LocaleUtil::codeToCountry(value), parent));
        break;
    case Conversion::Script:
        state.tag->appendTagItem(new ScriptTagItem(LocaleUtil::codeToScript(value), parent));
        break;
    case Conversion::DiscToc:
        try {
            state.tag->appendTagItem(DiscTocTagItem::fromTocString_E(value, owner));
        } catch (Exception const& e) {
            Logger::logWarning(VorbisCommentTagIo::discTocDecodeWarningId, {state.stream->identifier()});
            throw Exception(e);
        }
        break;
    case Conversion::CoverArt: {
        QByteArray const bytes = ByteArrayUtil::fromBase64(value);
        if (bytes.isEmpty()) {
            Logger::logWarning(VorbisCommentTagIo::coverArtDecodeWarningId, {state.stream->identifier()});
            throw Exception(0, {}, false);
        }
        state.tag->appendTagItem(new ArtworkTagItem(CodedImage(bytes), ArtworkTagType::FrontCover, QString(), owner));
        state.coverArtDecoded = true;
        break;
    }
    case Conversion::CoverArtFile:
        state.tag->appendTagItem(new ArtworkTagItem(state.stream->relatedFilePath(),
                                                    FileSystem::toSlashSeparators(value), ArtworkTagType::FrontCover,
                                                    QString(), owner));
        break;
    case Conversion::Picture: {
        // The block body is read from its own stream, which never grows and which resolves a
        // linked image file against the audio file's folder.
        MemoryStream body(ByteArrayUtil::fromBase64(value), QIODevice::ReadOnly);
        body.setRelatedFilePath(state.stream->relatedFilePath());
        state.tag->appendTagItem(FlacPictureBlock::read_E(&body, owner));
        break;
    }
    case Conversion::Performer:
        state.performers.append(InvolvedPeopleListTagItem::parsePerformer(value));
        break;
    case Conversion::DiscNumber:
        state.tag->appendNumberString(value, TagItemType::DiscNumber, TagItemType::DiscCount);
        break;
    case Conversion::TrackNumber:
        state.tag->appendNumberString(value, TagItemType::TrackNumber, TagItemType::TrackCount);
        break;
    case Conversion::TrackGain:
        state.gains[0] = replayGainOf(value);
        break;
    case Conversion::TrackPeak:
        state.gains[1] = replayGainOf(value);
        break;
    case Conversion::AlbumGain:
        state.gains[2] = replayGainOf(value);
        break;
    case Conversion::AlbumPeak:
        state.gains[3] = replayGainOf(value);
        break;
    }
}

void readField(ReadState& state, QString const& text)
{
    int const separator = text.indexOf(QLatin1Char('='));
    if (separator < 0)
        return;
    QString const name = text.left(separator);
    QString const value = text.mid(separator + 1);
    if (value.trimmed().isEmpty())
        return;
    QString const key = StringUtil::indexString(name);

    try {
        if (key.startsWith(ratingKeyPrefix())) {
            int const stars = integerOf(value);
            if (stars >= 1 && stars <= 5)
                state.tag->appendTagItem(new RatingTagItem((stars - 1) * 0.25, state.itemParent));
            return;
        }
        auto const row = readRows().constFind(key);
        if (row != readRows().constEnd()) {
            convertField(state, row.value(), value);
            return;
        }
    } catch (Exception const&) {
        // kept as it stands, under its own name
    }
    state.tag->appendTagItem(new UserDefinedTextTagItem(value, name, state.itemParent));
}

// Fields from this size on are tried as pictures decoded from their bytes.
constexpr int pictureFieldSize = 1024;

// Whether every byte is ASCII: then the text of the bytes is the bytes themselves.
bool isAscii(QByteArray const& bytes)
{
    char const* p = bytes.constData();
    qsizetype const size = bytes.size();
    qsizetype i = 0;
    // Eight bytes a step: none has its top bit set.
    for (; i + 8 <= size; i += 8) {
        quint64 word = 0;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < size; ++i) {
        if (uchar(p[i]) >= 0x80)
            return false;
    }
    return true;
}

// Whether the bytes of an ASCII text are all white space.
bool isBlank(QByteArray const& bytes)
{
    for (char c : bytes) {
        if (c != ' ' && (c < '\t' || c > '\r'))
            return false;
    }
    return true;
}

// A picture field (METADATA_BLOCK_PICTURE or COVERART) of ASCII bytes, decoded from the bytes
// themselves: a picture's Base64 text is tens of kilobytes, and making a string of it first, and
// of its value, and scanning that, would only copy it three times more. The items are those
// readField makes of the text; false when the field is no picture field.
bool readPictureField(ReadState& state, QByteArray const& field)
{
    int const separator = field.indexOf('=');
    if (separator < 0 || !isAscii(field))
        return false;
    auto const row = readRows().constFind(StringUtil::indexString(QString::fromLatin1(field.constData(), separator)));
    if (row == readRows().constEnd()
        || (row->conversion != Conversion::Picture && row->conversion != Conversion::CoverArt))
        return false;
    QByteArray const value = QByteArray::fromRawData(field.constData() + separator + 1, field.size() - separator - 1);
    if (isBlank(value))
        return true;
    try {
        if (row->conversion == Conversion::CoverArt) {
            QByteArray const bytes = ByteArrayUtil::fromBase64(value);
            if (bytes.isEmpty()) {
                Logger::logWarning(VorbisCommentTagIo::coverArtDecodeWarningId, {state.stream->identifier()});
                throw Exception(0, {}, false);
            }
            state.tag->appendTagItem(
                new ArtworkTagItem(CodedImage(bytes), ArtworkTagType::FrontCover, QString(), state.owner));
            state.coverArtDecoded = true;
        } else {
            MemoryStream body(ByteArrayUtil::fromBase64(value), QIODevice::ReadOnly);
            body.setRelatedFilePath(state.stream->relatedFilePath());
            state.tag->appendTagItem(FlacPictureBlock::read_E(&body, state.owner));
        }
    } catch (Exception const&) {
        // kept as it stands, under its own name
        QString const text = state.stream->readString(TextCodec::utf8, field);
        int const at = text.indexOf(QLatin1Char('='));
        state.tag->appendTagItem(new UserDefinedTextTagItem(text.mid(at + 1), text.left(at), state.itemParent));
    }
    return true;
}

// A length field, or the next field's length, as a signed count.
qint32 readLength_E(IoStream* stream)
{
    return qint32(stream->readInt_E<quint32>(QSysInfo::LittleEndian));
}

// Moves count bytes on, refusing to leave the stream (a writable memory stream would grow).
void skip_E(IoStream* stream, qint64 count)
{
    QIODevice* device = stream->device();
    qint64 const target = device->pos() + count;
    if (target > device->size()) {
        QString const details = UiString(0x071f1774).arg(QString::number(device->size())).toString(true);
        throw Exception(0x1bf792a2, {target, stream->identifier(), details});
    }
    stream->seek_E(target);
}

// ---------------------------------------------------------------------------------------------
// Writing: the field names by kind, ascending; the special rules are keyed by kind below.

struct WriteRow
{
    TagItemType type;
    QStringList names;
};

QList<WriteRow> const& writeRows()
{
    return Static::constant([] {
        using T = TagItemType;
        auto const s = [](char const* names) { return QString::fromLatin1(names).split(QLatin1Char(' ')); };
        return QList<WriteRow>{
            {T::AcoustId, s("ACOUSTID_ID")},
            {T::Album, s("ALBUM")},
            {T::AlbumArtist, s("ALBUMARTIST")},
            {T::AlbumArtistMbid, s("MUSICBRAINZ_ALBUMARTISTID")},
            {T::AlbumArtistSortName, s("ALBUMARTISTSORT")},
            {T::AlbumMbid, s("MUSICBRAINZ_ALBUMID")},
            {T::AlbumSortName, s("ALBUMSORT")},
            {T::AlbumWebsiteUrl, s("URL_OFFICIAL_RELEASE_SITE")},
            {T::AlbumWikipediaUrl, s("URL_WIKIPEDIA_RELEASE_SITE")},
            {T::AmazonAsin, s("ASIN")},
            {T::Arranger, s("ARRANGER")},
            {T::Artist, s("ARTIST ARTISTS")},
            {T::ArtistMbid, s("MUSICBRAINZ_ARTISTID")},
            {T::ArtistSortName, s("ARTISTSORT")},
            {T::ArtistWebsiteUrl, s("URL_OFFICIAL_ARTIST_SITE")},
            {T::ArtistWikipediaUrl, s("URL_WIKIPEDIA_ARTIST_SITE")},
            {T::Artwork, s("METADATA_BLOCK_PICTURE COVERARTMIME COVERART COVERARTFILE")},
            {T::Barcode, s("BARCODE")},
            {T::Bpm, s("BPM")},
            {T::CatalogNumber, s("CATALOGNUMBER")},
            {T::Comment, s("COMMENT")},
            {T::Composer, s("COMPOSER")},
            {T::ComposerSortName, s("COMPOSERSORT")},
            {T::Conductor, s("CONDUCTOR")},
            {T::Copyright, s("COPYRIGHT")},
            {T::DiscCount, s("DISCTOTAL TOTALDISCS")},
            {T::DiscIdMusicBrainz, s("MUSICBRAINZ_DISCID")},
            {T::DiscNumber, s("DISCNUMBER")},
            {T::DiscSubtitle, s("DISCSUBTITLE")},
            {T::DiscToc, s("CDTOC")},
            {T::EncodedBy, s("ENCODED_BY")},
            {T::Encoder, s("ENCODER")},
            {T::EncoderSettings, s("ENCODERSETTINGS")},
            {T::Engineer, s("ENGINEER")},
            {T::Fingerprint, s("ACOUSTID_FINGERPRINT")},
            {T::Genre, s("GENRE")},
            {T::Grouping, s("GROUPING")},
            {T::InitialKey, s("KEY")},
            {T::InvolvedPeopleList, s("PERFORMER")},
            {T::Isrc, s("ISRC")},
            {T::Language, s("LANGUAGE")},
            {T::License, s("LICENSE")},
            {T::Lyricist, s("LYRICIST")},
            {T::Lyrics, s("LYRICS")},
            {T::MediaType, s("MEDIA")},
            {T::MixDj, s("DJMIXER")},
            {T::Mixer, s("MIXER")},
            {T::Mood, s("MOOD")},
            {T::OriginalAlbum, s("ORIGINALALBUM")},
            {T::OriginalAlbumMbid, s("MUSICBRAINZ_ORIGINALALBUMID")},
            {T::OriginalArtist, s("ORIGINALARTIST")},
            {T::OriginalArtistMbid, s("MUSICBRAINZ_ORIGINALARTISTID")},
            {T::OriginalLyricist, s("ORIGINALLYRICIST")},
            {T::OriginalReleaseDate, s("ORIGINALDATE")},
            {T::PartOfCompilation, s("COMPILATION")},
            {T::Producer, s("PRODUCER")},
            {T::Rating, s("RATING")},
            {T::RecordingLocation, s("LOCATION")},
            {T::RecordingMbid, s("MUSICBRAINZ_TRACKID")},
            {T::RecordLabel, s("LABEL")},
            {T::ReleaseCountry, s("RELEASECOUNTRY COUNTRY")},
            {T::ReleaseDate, s("DATE")},
            {T::ReleaseGroupMbid, s("MUSICBRAINZ_RELEASEGROUPID")},
            {T::ReleaseStatus, s("RELEASESTATUS")},
            {T::ReleaseType, s("RELEASETYPE")},
            {T::Remixer, s("REMIXER")},
            {T::Script, s("SCRIPT")},
            {T::Subtitle, s("SUBTITLE")},
            {T::Title, s("TITLE")},
            {T::TitleSortName, s("TITLESORT")},
            {T::TrackCount, s("TRACKTOTAL TOTALTRACKS")},
            {T::TrackMbid, s("MUSICBRAINZ_RELEASETRACKID")},
            {T::TrackNumber, s("TRACKNUMBER")},
            {T::UserDefinedLink, QStringList()},
            {T::UserDefinedText, QStringList()},
            {T::VolumeAdjustment, s("REPLAYGAIN_ALBUM_GAIN REPLAYGAIN_ALBUM_PEAK REPLAYGAIN_TRACK_GAIN "
                                    "REPLAYGAIN_TRACK_PEAK")},
            {T::Work, s("WORK")},
            {T::WorkMbid, s("MUSICBRAINZ_WORKID")},
            {T::Writer, s("WRITER")},
        };
    });
}

QHash<TagItemType, QStringList> const& writeNames()
{
    return Static::constant([] {
        QHash<TagItemType, QStringList> names;
        for (WriteRow const& row : writeRows())
            names.insert(row.type, row.names);
        return names;
    });
}

// The value text of one item as the field holds it, before trimming.
QString valueText(TagItem const* item)
{
    if (item->dataType() == TagItemDataType::Boolean)
        return item->toVariant().toBool() ? QStringLiteral("1") : QStringLiteral("0");
    switch (item->type()) {
    case TagItemType::DiscToc:
        return static_cast<DiscTocTagItem const*>(item)->toTocString(DiscTocTagItem::StringFormat::Full);
    case TagItemType::Language:
        return item->toString(LanguageTagItem::iso639Part2T);
    case TagItemType::Rating: {
        // 0.0, 0.25, 0.5, 0.75 and 1.0 are one to five stars.
        double const rating = static_cast<FloatingPointTagItem const*>(item)->value();
        return QString::number(int(4.0 * rating + 1.0));
    }
    case TagItemType::ReleaseCountry:
        return item->toString(ReleaseCountryTagItem::iso3166Part1Alpha2);
    case TagItemType::Script:
        return item->toString(ScriptTagItem::iso15924);
    default:
        return item->toString(QString());
    }
}

void addPictureFields(QStringList& fields, IoStream const* stream, QList<TagItem*> const& items,
                      VorbisCommentCoverArtType style)
{
    for (TagItem* item : items) {
        auto* picture = static_cast<ArtworkTagItem*>(item);
        if (style == VorbisCommentCoverArtType::MetadataBlockPicture) {
            // A picture that cannot be encoded (it has no bytes: nothing to lose) is left out on
            // its own; the pictures after it are still written.
            try {
                MemoryStream body;
                body.setRelatedFilePath(stream->relatedFilePath());
                FlacPictureBlock::write_E(&body, picture);
                fields << QStringLiteral("METADATA_BLOCK_PICTURE=") + ByteArrayUtil::toBase64(body.data_E());
            } catch (Exception const&) {
                // logged where it was raised
            }
        } else if (style == VorbisCommentCoverArtType::CoverArt) {
            if (!picture->fileName.isEmpty()) {
                try {
                    picture->updateLinkedArtwork_E(stream->relatedFilePath());
                } catch (Exception const&) {
                    // the field still names the file
                }
                fields << QStringLiteral("COVERARTFILE=") + picture->fileName;
            } else {
                fields << QStringLiteral("COVERARTMIME=") + picture->image.mimeType();
                fields << QStringLiteral("COVERART=") + ByteArrayUtil::toBase64(picture->image.data());
            }
        }
    }
}

} // namespace

VorbisCommentTagIo const* VorbisCommentTagIo::instance()
{
    static VorbisCommentTagIo const object;
    return &object;
}

AudioTagType VorbisCommentTagIo::audioTagType() const
{
    return AudioTagType::VorbisComment;
}

bool VorbisCommentTagIo::isTagByDefaultPrepended() const
{
    return false;
}

QList<TagItemType> VorbisCommentTagIo::supportedTags() const
{
    return Static::constant([] {
        QList<TagItemType> types;
        for (WriteRow const& row : writeRows())
            types.append(row.type);
        return types;
    });
}

TagInfo* VorbisCommentTagIo::locateTag_E(IoStream* stream, bool prepended, QObject* parent) const
{
    QIODevice* device = stream->device();
    qint64 const start = device->pos();
    std::unique_ptr<TagInfo> info(new TagInfo());
    info->setTagType(AudioTagType::VorbisComment);
    info->setOffset(start);
    info->setIsPrepended(prepended);
    try {
        qint64 const size = device->size();
        quint32 const vendorLength = stream->readInt_E<quint32>(QSysInfo::LittleEndian);
        // A vendor string past the end is a damaged block, not one to stretch the stream for.
        if (qint64(vendorLength) > size - device->pos()) {
            stream->seek_E(start);
            return nullptr;
        }
        stream->seek_E(device->pos() + vendorLength);
        qint64 const dataOffset = device->pos();
        quint32 const count = stream->readInt_E<quint32>(QSysInfo::LittleEndian);
        // Every comment takes at least its 4-byte length, so the walk ends within the stream.
        for (quint32 i = 0; i < count; ++i) {
            quint32 const length = stream->readInt_E<quint32>(QSysInfo::LittleEndian);
            qint64 const position = device->pos();
            stream->seek_E(qint64(length) > size - position ? size : position + length);
        }
        qint64 const end = device->pos();
        info->setDataOffset(dataOffset);
        info->setSize(int(end - start));
        info->setDataSize(int(end - dataOffset));
        stream->seek_E(start);
        info->setBinaryData(stream->read_E(end - start));
        stream->seek_E(start);
    } catch (Exception const&) {
        device->seek(start);
        return nullptr;
    }
    info->setParent(parent);
    return info.release();
}

quint32 VorbisCommentTagIo::vorbisCommentSize_E(IoStream* stream, bool framingBit) const
{
    QIODevice* device = stream->device();
    qint64 const start = device->pos();
    skip_E(stream, stream->readInt_E<quint32>(QSysInfo::LittleEndian));
    quint32 const count = stream->readInt_E<quint32>(QSysInfo::LittleEndian);
    for (quint32 i = 0; i < count; ++i)
        skip_E(stream, stream->readInt_E<quint32>(QSysInfo::LittleEndian));
    qint64 size = device->pos() - start;
    if (framingBit) {
        // Counted whatever the byte holds; the stream is not extended for a missing one.
        ++size;
        if (device->pos() < device->size())
            stream->seek_E(device->pos() + 1);
    }
    return quint32(size);
}

AudioTag* VorbisCommentTagIo::readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const*,
                                        QObject* parent) const
{
    // Everything read belongs to the scratch owner until the tag is complete, so that a failure
    // leaves nothing behind.
    QObject scratch;
    auto* tag = new AudioTag(&scratch);
    tag->setInfo(info);

    ReadState state;
    state.itemParent = tag->newItemParent();
    state.owner = &scratch;
    state.tag = tag;
    state.stream = stream;

    qint32 const vendorLength = readLength_E(stream);
    QString const vendor = stream->readString_E(TextCodec::utf8, NoSizeField, vendorLength, vendorLength, false);
    qint32 const count = readLength_E(stream);
    QIODevice* device = stream->device();
    for (qint32 i = 0; i < count; ++i) {
        qint32 length = readLength_E(stream);
        qint64 const left = device->size() - device->pos();
        if (length >= 0 && length > left)
            length = qint32(left);
        // A negative length other than -1 is refused by the string reader; -1 takes the rest.
        if (length < 0) {
            readField(state, stream->readString_E(TextCodec::utf8, NoSizeField, length, length, false));
            continue;
        }
        // Pictures are the long fields; readField reads a short one just as well. The field is
        // looked at where it lies in a stream over a buffer (the packet or block), not copied.
        QByteArray keeper;
        QByteArray const field = StreamBytes::view_E(stream, length, keeper);
        if (field.size() < pictureFieldSize || !readPictureField(state, field))
            readField(state, stream->readString(TextCodec::utf8, field));
    }

    if (!tag->contains(TagItemType::Encoder))
        tag->appendTagItem(new EncoderTagItem(vendor, state.itemParent));
    if (!state.performers.isEmpty()) {
        auto* people = new InvolvedPeopleListTagItem(state.itemParent);
        people->people = state.performers;
        tag->appendTagItem(people);
    }
    if (state.gains[0] != 0.0 || state.gains[1] != 0.0 || state.gains[2] != 0.0 || state.gains[3] != 0.0) {
        auto* volume = new VolumeAdjustmentTagItem(state.itemParent);
        volume->trackGain = state.gains[0];
        volume->trackPeak = state.gains[1];
        volume->albumGain = state.gains[2];
        volume->albumPeak = state.gains[3];
        tag->appendTagItem(volume);
    }
    // The MIME type beside an older-style picture says nothing the picture's bytes do not; kept
    // as a field of its own it would be written again beside the next picture on every save.
    if (state.coverArtDecoded) {
        QList<TagItem*> kept;
        bool dropped = false;
        for (TagItem* item : tag->tagItems(TagItemType::UserDefinedText)) {
            if (StringUtil::indexString(static_cast<UserDefinedTextTagItem*>(item)->description) == coverArtMimeKey())
                dropped = true;
            else
                kept.append(item);
        }
        if (dropped)
            tag->setTagItems(TagItemType::UserDefinedText, kept);
    }

    tag->setParent(parent);
    return tag;
}

void VorbisCommentTagIo::addFieldToList(QStringList& fields, QString const& name, QList<TagItem*> const& items) const
{
    for (TagItem const* item : items) {
        QString const text = valueText(item).trimmed();
        if (!text.isEmpty())
            fields << name + QLatin1Char('=') + text;
    }
}

QStringList VorbisCommentTagIo::fieldList(IoStream const* stream, AudioTag const* tag,
                                          AudioTaggingOptions const* options, TagWriteRequest const& request) const
{
    QStringList fields;
    QString const vendor = request.vendor.trimmed();
    QMap<TagItemType, QList<TagItem*>> const groups = tag->tagItemGroups();
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        auto const names = writeNames().constFind(it.key());
        if (names == writeNames().constEnd())
            continue;
        QList<TagItem*> const& items = it.value();
        // A group that fails keeps the fields it added; the others are still written.
        try {
            switch (it.key()) {
            case TagItemType::Artist: {
                bool const firstOnly = options->multipleArtistsInExtraFieldOnly && items.size() >= 2;
                addFieldToList(fields, names->at(0), firstOnly ? items.mid(0, 1) : items);
                addFieldToList(fields, names->at(1), tag->singleArtistTagItems());
                break;
            }
            case TagItemType::Artwork:
                addPictureFields(fields, stream, items,
                                 request.coverArtType.value_or(options->vorbisComment.coverArtType));
                break;
            case TagItemType::DiscCount:
            case TagItemType::ReleaseCountry:
            case TagItemType::TrackCount:
                addFieldToList(fields, names->at(0), items);
                addFieldToList(fields, names->at(1), items);
                break;
            case TagItemType::Encoder: {
                // The reader gives the vendor string as the encoder where the block has none; an
                // encoder equal to the vendor is therefore not stored a second time.
                QList<TagItem*> others;
                for (TagItem* item : items) {
                    if (valueText(item).trimmed() != vendor)
                        others.append(item);
                }
                addFieldToList(fields, names->at(0), others);
                break;
            }
            case TagItemType::InvolvedPeopleList:
                for (TagItem const* item : items) {
                    for (auto const& person : static_cast<InvolvedPeopleListTagItem const*>(item)->people) {
                        if (person.musician)
                            fields << QStringLiteral("PERFORMER=%1 (%2)").arg(person.name, person.role);
                    }
                }
                break;
            case TagItemType::UserDefinedLink:
                for (TagItem const* item : items) {
                    auto const* link = static_cast<UserDefinedLinkTagItem const*>(item);
                    if (!link->description.isEmpty())
                        fields << link->description + QLatin1Char('=') + link->toString(QString());
                }
                break;
            case TagItemType::UserDefinedText:
                for (TagItem const* item : items) {
                    auto const* text = static_cast<UserDefinedTextTagItem const*>(item);
                    if (!text->description.isEmpty())
                        fields << text->description + QLatin1Char('=') + text->toString(QString());
                }
                break;
            case TagItemType::VolumeAdjustment:
                for (TagItem const* item : items) {
                    auto const* volume = static_cast<VolumeAdjustmentTagItem const*>(item);
                    auto const gain = [](double value) { return QString::number(value, 'f', 2) + QStringLiteral(" dB"); };
                    auto const peak = [](double value) { return QString::number(value, 'f', 6); };
                    if (volume->albumGain != 0.0)
                        fields << names->at(0) + QLatin1Char('=') + gain(volume->albumGain);
                    if (volume->albumPeak != 0.0)
                        fields << names->at(1) + QLatin1Char('=') + peak(volume->albumPeak);
                    if (volume->trackGain != 0.0)
                        fields << names->at(2) + QLatin1Char('=') + gain(volume->trackGain);
                    if (volume->trackPeak != 0.0)
                        fields << names->at(3) + QLatin1Char('=') + peak(volume->trackPeak);
                }
                break;
            default:
                addFieldToList(fields, names->at(0), items);
                break;
            }
        } catch (Exception const&) {
            // logged where it was raised
        }
    }
    return fields;
}

void VorbisCommentTagIo::writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                                    TagWriteRequest const& request) const
{
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    // Every line break inside the block is a single line feed.
    WriteLineBreakScope const lineBreaks(stream, LineBreakType::Lf);

    stream->writeString_E(request.vendor, TextCodec::utf8, SizeFieldUInt32Le, -1, -1, false, false);
    QStringList const fields = tag ? fieldList(stream, tag, options, request) : QStringList();
    stream->writeInt_E<quint32>(quint32(fields.size()), QSysInfo::LittleEndian);
    for (QString const& field : fields)
        stream->writeString_E(field, TextCodec::utf8, SizeFieldUInt32Le, -1, -1, false, false);
    if (request.framingBit)
        stream->writeByte_E('\x01');
}
