// Writing of the ASF tag: tag items into attribute records, and the records into a new Header.

#include "quillkit/containers/asf/AsfStreamIo.h"

#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/containers/asf/AsfObject.h"
#include "quillkit/containers/asf/AsfUuids.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagItemCategory.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The attribute name of each item type that is written under one name with the plain rule of
// encodeTagItems_E; the types with rules of their own are handled in encodeTag.
QHash<TagItemType, QString> const& attributeNames()
{
    // Each call has to hand back the same hash, because encodeTag compares an iterator from one
    // call with cend() of another, and iterators of different hashes must not be compared.
    return Static::constant([] {
        using T = TagItemType;
        // The table settles the name only. Several types listed here, such as Artwork or Rating,
        // still get a binary value layout of their own in encodeTagItem_E. A type that has neither
        // a row here nor a case in encodeTag is skipped there without a warning.
        QList<QPair<T, char const*>> const rows = {
            {T::AcoustId, "Acoustid/Id"},
            {T::Album, "WM/AlbumTitle"},
            {T::AlbumArtist, "WM/AlbumArtist"},
            {T::AlbumArtistMbid, "MusicBrainz/Album Artist Id"},
            {T::AlbumArtistSortName, "WM/AlbumArtistSortOrder"},
            {T::AlbumMbid, "MusicBrainz/Album Id"},
            {T::AlbumSortName, "WM/AlbumSortOrder"},
            {T::AlbumWebsiteUrl, "WM/OfficialReleaseUrl"},
            {T::AlbumWikipediaUrl, "WM/WikipediaReleaseUrl"},
            {T::AmazonAsin, "ASIN"},
            {T::Arranger, "WM/Arranger"},
            {T::ArtistMbid, "MusicBrainz/Artist Id"},
            {T::ArtistSortName, "WM/ArtistSortOrder"},
            {T::ArtistWebsiteUrl, "WM/AuthorURL"},
            {T::ArtistWikipediaUrl, "WM/WikipediaArtistUrl"},
            {T::Artwork, "WM/Picture"},
            {T::AudioSourceWebsiteUrl, "WM/AudioSourceURL"},
            {T::Barcode, "WM/Barcode"},
            {T::Bpm, "WM/BeatsPerMinute"},
            {T::CatalogNumber, "WM/CatalogNo"},
            {T::Comment, "Description"},
            {T::CommercialWebsiteUrl, "WM/PromotionURL"},
            {T::Composer, "WM/Composer"},
            {T::ComposerSortName, "WM/ComposerSortOrder"},
            {T::Conductor, "WM/Conductor"},
            {T::DiscIdMusicBrainz, "MusicBrainz/Disc Id"},
            {T::DiscSubtitle, "WM/SetSubTitle"},
            {T::DiscToc, "WM/MCDI"},
            {T::EncodedBy, "WM/EncodedBy"},
            {T::Encoder, "WM/ToolName"},
            {T::EncoderSettings, "WM/EncodingSettings"},
            {T::EncodingDate, "WM/EncodingTime"},
            {T::Engineer, "WM/Engineer"},
            {T::ExplicitContent, "WM/ParentalRating"},
            {T::FileName, "WM/OriginalFilename"},
            {T::FileSize, "FileSize"},
            {T::Fingerprint, "Acoustid/Fingerprint"},
            {T::Genre, "WM/Genre"},
            {T::Grouping, "WM/ContentGroupDescription"},
            {T::InitialKey, "WM/InitialKey"},
            {T::Isrc, "WM/ISRC"},
            {T::License, "LICENSE"},
            {T::Lyricist, "WM/Writer"},
            {T::Lyrics, "WM/Lyrics"},
            {T::MediaType, "WM/Media"},
            {T::MixDj, "WM/DJMixer"},
            {T::Mixer, "WM/Mixer"},
            {T::Mood, "WM/Mood"},
            {T::OriginalAlbum, "WM/OriginalAlbumTitle"},
            {T::OriginalAlbumMbid, "MusicBrainz/Original Album Id"},
            {T::OriginalArtist, "WM/OriginalArtist"},
            {T::OriginalArtistMbid, "MusicBrainz/Original Artist Id"},
            {T::OriginalLyricist, "WM/OriginalLyricist"},
            {T::PartOfCompilation, "WM/IsCompilation"},
            {T::PlaybackDelay, "WM/PlaylistDelay"},
            {T::PlayDuration, "Duration"},
            {T::Producer, "WM/Producer"},
            {T::RadioStationName, "WM/RadioStationName"},
            {T::RadioStationOwner, "WM/RadioStationOwner"},
            {T::Rating, "WM/SharedUserRating"},
            {T::RecordingMbid, "MusicBrainz/Track Id"},
            {T::RecordLabel, "WM/Publisher"},
            {T::ReleaseGroupMbid, "MusicBrainz/Release Group Id"},
            {T::ReleaseStatus, "MusicBrainz/Album Status"},
            {T::ReleaseType, "MusicBrainz/Album Type"},
            {T::Remixer, "WM/ModifiedBy"},
            {T::SongWebsiteUrl, "WM/AudioFileURL"},
            {T::Subtitle, "WM/SubTitle"},
            {T::SynchronizedLyrics, "WM/Lyrics_Synchronised"},
            {T::Title, "Title"},
            {T::TitleSortName, "WM/TitleSortOrder"},
            {T::TrackMbid, "MusicBrainz/Release Track Id"},
            {T::UserDefinedLink, "WM/UserWebURL"},
            {T::UserDefinedText, "WM/Text"},
            {T::Work, "WM/Work"},
            {T::WorkMbid, "MusicBrainz/Work Id"},
            {T::Writer, "WM/MusicWriter"},
        };
        QHash<TagItemType, QString> names;
        for (auto const& row : rows)
            names.insert(row.first, QString::fromLatin1(row.second));
        return names;
    });
}

// The names from here to scriptName belong to the cases of encodeTag that split, merge or reformat
// their items, which is why they are kept out of the table above.
QString const artistName = QStringLiteral("Author");
QString const artistsName = QStringLiteral("WM/ARTISTS");
QString const copyrightName = QStringLiteral("Copyright");
QString const copyrightUrlName = QStringLiteral("CopyrightURL");
QString const discNumberName = QStringLiteral("WM/PartOfSet");
QString const discCountName = QStringLiteral("WM/DiscTotal");
QString const trackNumberName = QStringLiteral("WM/TrackNumber");
QString const trackCountName = QStringLiteral("WM/TrackTotal");
QString const languageName = QStringLiteral("WM/Language");
QString const originalYearName = QStringLiteral("WM/OriginalReleaseYear");
QString const originalTimeName = QStringLiteral("WM/OriginalReleaseTime");
QString const releaseCountryName = QStringLiteral("MusicBrainz/Album Release Country");
QString const countryName = QStringLiteral("WM/Country");
QString const yearName = QStringLiteral("WM/Year");
QString const scriptName = QStringLiteral("WM/Script");
// Passed as the format of toString, so that a full date is reduced to its year for the attributes
// that hold only a year.
QString const yearFormat = QStringLiteral("yyyy");
QString const explicitText = QStringLiteral("Explicit Lyrics");

// Writes values the way every ASF text is stored: UTF-16LE with a zero terminator, line breaks as
// CR LF.
class ValueWriter
{
public:
    ValueWriter() { _stream.setWriteLineBreakType(LineBreakType(1)); }

    // No size field goes in front of the text, so a reader finds its end by the terminator.
    // Returning the writer lets a caller chain the fields of a record in the order they are
    // stored.
    ValueWriter& text(QString const& text)
    {
        _stream.writeString_E(text, TextCodec::utf16Le, NoSizeField, -1, -1, false, true);
        return *this;
    }
    // T fixes the number of bytes written, so callers name it explicitly: integer<quint8>(0) takes
    // one byte, while a plain integer(0) would take four.
    template <typename T>
    ValueWriter& integer(T value)
    {
        _stream.writeInt_E<T>(value, QSysInfo::LittleEndian);
        return *this;
    }
    ValueWriter& bytes(QByteArray const& bytes)
    {
        _stream.write_E(bytes);
        return *this;
    }
    // The number of bytes written so far, which the synchronized lyrics use to measure a part of
    // their own record.
    qint64 position() const { return _stream.device()->pos(); }
    QByteArray data() { return _stream.data_E(); }

private:
    MemoryStream _stream;
};

// The 100-nanosecond units from 1601-01-01 00:00 UTC to the start of the date, its fields taken
// as UTC; false for a date without a year or before 1601.
bool fileTime(PartialDateTime const& date, qint64& value)
{
    // Negative fields count as missing. Without a year there is nothing to convert, and value
    // stays untouched whenever false is returned.
    if (date.year < 0)
        return false;
    // A missing month or day becomes 1, so a date that holds just the year 2004 is taken as
    // 2004-01-01.
    QDate const day(date.year, date.month > 0 ? date.month : 1, date.day > 0 ? date.day : 1);
    QTime const time(std::max(0, date.hour), std::max(0, date.minute), std::max(0, date.second),
                     std::max(0, date.msec));
    // A time that is out of range, such as hour 25, falls back to midnight and keeps the date. An
    // impossible day such as 30 February makes the whole date invalid and is refused below.
    QDateTime const start(day, time.isValid() ? time : QTime(0, 0), Qt::UTC);
    if (!start.isValid())
        return false;
    qint64 const msecs = QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC).msecsTo(start);
    // The upper bound keeps the multiplication by 10000 from overflowing. As an example,
    // 1601-01-02 lies 86400000 milliseconds after the start and gives 864000000000.
    if (msecs < 0 || msecs > std::numeric_limits<qint64>::max() / 10000)
        return false;
    value = msecs * 10000;
    return true;
}

} // namespace

// Turns one record into bytes and appends them to one of two lists, according to which layout can
// hold it. The short descriptor has no room for a language or stream and has a 16-bit value size;
// the library record has both fields and a 32-bit size. Callers needn't know which list was used.
void AsfStreamIo::encodeRecord_E(Record const& record, QList<QByteArray>& descriptors,
                                 QList<QByteArray>& libraryRecords) const
{
    // A value of 65535 bytes still fits a descriptor, while one of 65536 bytes moves to the
    // library list, as happens with larger pictures. A language or stream other than 0 forces the
    // library layout whatever the size.
    bool const library = record.languageIndex != 0 || record.streamNumber != 0 || record.dataType >= GuidType
                         || record.data.size() > 0xFFFF;
    QByteArray value = record.data;
    // The two layouts store a boolean in different widths, 4 bytes in a descriptor and 2 in a
    // library record, so the value is rebuilt here and the length that came in doesn't matter. Any
    // non-zero byte counts as true: 01 00 00 00 becomes 01 00 in the library. Empty data becomes
    // false.
    if (record.dataType == BoolType) {
        bool const set = std::any_of(value.cbegin(), value.cend(), [](char c) { return c != 0; });
        value = QByteArray(library ? 2 : 4, '\0');
        value[0] = set ? '\1' : '\0';
    }
    QByteArray const name = TextCodec::utf16Le->encode_E(
        record.name, -1, -1, false, true, library ? TextCodec::ThrowException : TextCodec::DropInvalid);
    // The name's size field has 16 bits in both layouts and counts bytes, not characters. The cast
    // further down would silently cut a larger size and make the rest of the object unreadable.
    // The message quotes just the first 64 characters of the name.
    if (name.size() > 0xFFFF)
        throw Exception(nameTooLongId, {record.name.left(64), name.size()});

    MemoryStream out;
    // The order of the fields differs as well as their widths: a library record states both sizes
    // and the type before the name, while a descriptor puts the name directly after its own size.
    if (library) {
        out.writeInt_E<quint16>(quint16(record.languageIndex), QSysInfo::LittleEndian);
        out.writeInt_E<quint16>(quint16(record.streamNumber), QSysInfo::LittleEndian);
        out.writeInt_E<quint16>(quint16(name.size()), QSysInfo::LittleEndian);
        out.writeInt_E<quint16>(quint16(record.dataType), QSysInfo::LittleEndian);
        out.writeInt_E<quint32>(quint32(value.size()), QSysInfo::LittleEndian);
        out.write_E(name);
        out.write_E(value);
    } else {
        out.writeInt_E<quint16>(quint16(name.size()), QSysInfo::LittleEndian);
        out.write_E(name);
        out.writeInt_E<quint16>(quint16(record.dataType), QSysInfo::LittleEndian);
        out.writeInt_E<quint16>(quint16(value.size()), QSysInfo::LittleEndian);
        out.write_E(value);
    }
    QByteArray const bytes = out.data_E();
    QList<QByteArray>& list = library ? libraryRecords : descriptors;
    // The complete encoded bytes are compared, so only exact repeats are dropped. Two genres under
    // one name both stay, because their values differ.
    if (!list.contains(bytes))
        list.append(bytes);
}

// Fills the record with the name, data type and value bytes of one item. False means that the item
// has nothing to store, and the caller then leaves it out; it isn't an error. The format affects
// only the types that reach the default branch.
bool AsfStreamIo::encodeTagItem_E(TagItem const* item, QString const& name, QString const& format,
                                  Record& record) const
{
    record = Record();
    record.name = name;
    ValueWriter value;
    switch (item->type()) {
    case TagItemType::Artwork: {
        auto const* picture = static_cast<ArtworkTagItem const*>(item);
        QByteArray const& image = picture->image.data();
        if (image.isEmpty())
            return false;
        record.dataType = ByteArrayType;
        // The length of the image comes before the two texts although the image itself comes last,
        // so a reader must pass both terminators to reach the image bytes.
        value.integer<quint8>(quint8(picture->artworkType))
            .integer<quint32>(quint32(image.size()))
            .text(picture->image.mimeType())
            .text(picture->description)
            .bytes(image);
        break;
    }
    case TagItemType::DiscToc:
        record.dataType = ByteArrayType;
        // The table of contents is stored as text, yet the record is marked as a byte array, so
        // the type alone doesn't tell a reader to expect UTF-16.
        value.text(static_cast<DiscTocTagItem const*>(item)->toTocString(DiscTocTagItem::StringFormat::AudioOnly));
        break;
    case TagItemType::EncodingDate: {
        qint64 time = 0;
        if (!fileTime(static_cast<DateTimeTagItem const*>(item)->value(), time))
            return false;
        record.dataType = QWordType;
        value.integer<quint64>(quint64(time));
        break;
    }
    // Only a set flag is written. A false value leaves no attribute, unlike PartOfCompilation
    // below, which stores false as well.
    case TagItemType::ExplicitContent:
        if (!static_cast<BooleanTagItem const*>(item)->value())
            return false;
        record.dataType = UnicodeType;
        value.text(explicitText);
        break;
    case TagItemType::FileSize:
        record.dataType = QWordType;
        value.integer<qint64>(static_cast<IntegerTagItem const*>(item)->value());
        break;
    case TagItemType::PartOfCompilation:
        record.dataType = BoolType;
        // The four bytes written here are just a carrier for true or false; encodeRecord_E brings
        // them to the width its layout needs.
        value.integer<quint32>(static_cast<BooleanTagItem const*>(item)->value() ? 1 : 0);
        break;
    case TagItemType::PlayDuration:
        record.dataType = QWordType;
        // The cast stands before the multiplication so that the product is formed in 64 bits:
        // 240000 becomes 2400000000, which is beyond a signed 32-bit integer.
        value.integer<qint64>(qint64(static_cast<IntegerTagItem const*>(item)->value()) * 10000);
        break;
    case TagItemType::Rating: {
        // Rounded, so that the stored value the reader turned into (v - 1) / 98 comes back as v.
        double const rating = std::clamp(static_cast<FloatingPointTagItem const*>(item)->value(), 0.0, 1.0);
        record.dataType = DWordType;
        // The range 0 to 1 maps to 1 to 99: 0.5 gives 49 + 1 = 50, which reads back as 49 / 98 =
        // 0.5. The comparison of rating with itself fails only for NaN, which passes through the
        // clamp and is stored as 1, like a rating of 0.
        value.integer<quint32>(quint32(std::lround(98.0 * (rating == rating ? rating : 0.0)) + 1));
        break;
    }
    case TagItemType::SynchronizedLyrics: {
        auto const* lyrics = static_cast<SynchronizedLyricsTagItem const*>(item);
        record.dataType = ByteArrayType;
        // The last of these fields is a placeholder at offset 2 for the byte length of the
        // phrases, which is not known until they have been written.
        value.integer<quint8>(0).integer<quint8>(quint8(lyrics->contentType)).integer<quint32>(0);
        value.text(lyrics->description);
        qint64 const phrasesStart = value.position();
        for (SynchronizedLyricsTextPhrase const& phrase : lyrics->phrases)
            value.text(phrase.text).integer<quint32>(quint32(phrase.timeStamp));
        QByteArray data = value.data();
        // Puts the real length over the placeholder, counting from the first phrase and leaving
        // out the description. With an empty description the phrases start at 6 + 2 = 8; two
        // phrases of two letters take 4 + 2 + 4 = 10 bytes each, so the field gets 28 - 8 = 20.
        qToLittleEndian<quint32>(quint32(data.size() - phrasesStart), data.data() + 2);
        record.data = data;
        return true;
    }
    case TagItemType::UserDefinedLink: {
        auto const* link = static_cast<UserDefinedLinkTagItem const*>(item);
        record.dataType = ByteArrayType;
        // Description and link share one value as two terminated texts, the description first.
        // Several links can therefore use the same attribute name and still be told apart;
        // UserDefinedText below works the same way.
        value.text(link->description).text(link->value());
        break;
    }
    case TagItemType::UserDefinedText: {
        auto const* text = static_cast<UserDefinedTextTagItem const*>(item);
        record.dataType = ByteArrayType;
        value.text(text->description).text(text->value());
        break;
    }
    default:
        record.dataType = UnicodeType;
        value.text(item->toString(format));
        break;
    }
    record.data = value.data();
    return true;
}

// Makes at most one record for each item, all under the same name. An exception ends the loop, but
// the records appended before it remain in the lists.
void AsfStreamIo::encodeTagItems_E(QList<TagItem*> const& items, QString const& name, QList<QByteArray>& descriptors,
                                   QList<QByteArray>& libraryRecords, QString const& format) const
{
    for (TagItem const* item : items) {
        Record record;
        if (encodeTagItem_E(item, name, format, record))
            encodeRecord_E(record, descriptors, libraryRecords);
    }
}

void AsfStreamIo::encodeStrings_E(QStringList const& strings, QString const& name, QList<QByteArray>& descriptors,
                                  QList<QByteArray>& libraryRecords) const
{
    for (QString const& string : strings) {
        Record record;
        // The data type isn't set here, so these records depend on the default that Record gives
        // it. Changing that default would change how the track and disc numbers are stored.
        record.name = name;
        record.data = ValueWriter().text(string).data();
        encodeRecord_E(record, descriptors, libraryRecords);
    }
}

// Goes through the items by type and lets each type have its own try block, so a failure costs
// only the remaining records of that type. The results go into the two lists, and the stream
// serves just to name the file in the warning.
void AsfStreamIo::encodeTag(IoStream const* stream, AudioTag const* tag, Options const& options,
                            bool multipleArtistsInExtraField, QList<QByteArray>& descriptors,
                            QList<QByteArray>& libraryRecords) const
{
    using T = TagItemType;
    auto& d = descriptors;
    auto& l = libraryRecords;
    bool const separateCounts = options.writeTrackAndDiscCountSeparately;
    QMap<TagItemType, QList<TagItem*>> const groups = tag->tagItemGroups();
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        QList<TagItem*> const& items = group.value();
        try {
            switch (group.key()) {
            case T::Artist:
                // With the option set and several artists, this attribute takes the first item
                // alone and the complete list is left to the attribute written next. A single
                // artist is written the same way with or without the option.
                encodeTagItems_E(multipleArtistsInExtraField && items.size() > 1 ? items.mid(0, 1) : items, artistName,
                                 d, l);
                encodeTagItems_E(tag->singleArtistTagItems(), artistsName, d, l);
                break;
            case T::Copyright: {
                QList<TagItem*> texts;
                QList<TagItem*> urls;
                // Each item is sorted by its own content, so a tag with a notice and a link fills
                // both attributes.
                for (TagItem* item : items)
                    (StringUtil::isUrl(item->toString(QString())) ? urls : texts).append(item);
                encodeTagItems_E(texts, copyrightName, d, l);
                encodeTagItems_E(urls, copyrightUrlName, d, l);
                break;
            }
            // When counts aren't written separately, they are handed to obtainNumberStrings
            // together with the numbers in the cases below, so writing them here too would store
            // them twice.
            case T::DiscCount:
                if (separateCounts)
                    encodeTagItems_E(items, discCountName, d, l);
                break;
            case T::TrackCount:
                if (separateCounts)
                    encodeTagItems_E(items, trackCountName, d, l);
                break;
            case T::DiscNumber:
                if (separateCounts)
                    encodeTagItems_E(items, discNumberName, d, l);
                else
                    encodeStrings_E(tag->obtainNumberStrings(T::DiscNumber, T::DiscCount), discNumberName, d, l);
                break;
            case T::TrackNumber:
                if (separateCounts)
                    encodeTagItems_E(items, trackNumberName, d, l);
                else
                    encodeStrings_E(tag->obtainNumberStrings(T::TrackNumber, T::TrackCount), trackNumberName, d, l);
                break;
            case T::Language:
                encodeTagItems_E(items, languageName, d, l, LanguageTagItem::iso639Part1);
                break;
            case T::OriginalReleaseDate:
                // The same items are written twice: a date in 2004 gives the plain year under the
                // first name and the text in the default format under the second.
                encodeTagItems_E(items, originalYearName, d, l, yearFormat);
                encodeTagItems_E(items, originalTimeName, d, l);
                break;
            case T::ReleaseCountry:
                // The same code is stored under two names. The check for repeats in encodeRecord_E
                // keeps both, since the name is part of the bytes it compares.
                encodeTagItems_E(items, releaseCountryName, d, l, ReleaseCountryTagItem::iso3166Part1Alpha2);
                encodeTagItems_E(items, countryName, d, l, ReleaseCountryTagItem::iso3166Part1Alpha2);
                break;
            case T::ReleaseDate:
                encodeTagItems_E(items, yearName, d, l, yearFormat);
                break;
            case T::Script:
                encodeTagItems_E(items, scriptName, d, l, ScriptTagItem::iso15924);
                break;
            // These items carry their own name, language and stream, and the data items their type
            // too, which are passed on as they are. encodeRecord_E then picks the layout from
            // them, so a record with a language index of 1 goes to the library list.
            case T::UnknownAsfData:
            case T::UnknownAsfString:
                for (TagItem const* item : items) {
                    Record record;
                    if (item->type() == T::UnknownAsfData) {
                        auto const* unknown = static_cast<UnknownAsfDataTagItem const*>(item);
                        record.name = unknown->key;
                        record.data = unknown->data;
                        record.dataType = unknown->asfDataType;
                        record.languageIndex = unknown->languageIndex;
                        record.streamNumber = unknown->streamNumber;
                    } else {
                        auto const* unknown = static_cast<UnknownAsfStringTagItem const*>(item);
                        record.name = unknown->key;
                        record.data = ValueWriter().text(unknown->value()).data();
                        record.dataType = UnicodeType;
                        record.languageIndex = unknown->languageIndex;
                        record.streamNumber = unknown->streamNumber;
                    }
                    // This concerns the data items, since an encoded string has at least its
                    // terminator even when its text is empty.
                    if (!record.data.isEmpty())
                        encodeRecord_E(record, d, l);
                }
                break;
            default: {
                auto const name = attributeNames().constFind(group.key());
                if (name != attributeNames().cend())
                    encodeTagItems_E(items, name.value(), d, l);
                break;
            }
            }
        } catch (Exception const&) {
            // The records made so far stay; the old attributes are gone, so the user must know.
            Logger::logWarning(fieldNotWrittenId, {stream->identifier(), toUiString(group.key()).toString(false)});
        }
    }
}

// Reads the object tree, exchanges the tag objects in memory, works out padding and sizes, and
// puts the new Header in place of the old one. The steps depend on this order, because each size
// is valid only once the objects it covers are final. A null tag removes the existing attributes
// and writes none; an empty list of types means no restriction.
void AsfStreamIo::writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                              AudioTaggingOptions const* options) const
{
    if (!types.isEmpty() && !types.contains(AudioTagType::Asf))
        return;
    AudioTaggingOptions const& o = options ? *options : AudioTaggingOptions::defaultOptions();

    // Parent of the objects created below, so they are released on every way out, including an
    // exception. It has to outlive all use of the tree.
    QObject owner;
    QIODevice* device = stream->device();
    QList<AsfObject*> objects = readObjectTree_E(stream, device->size() - device->pos(), 0, &owner);
    // This check has to come before the Header is taken, as first() must not be called on an empty
    // list.
    verifyStream_E(stream, objects);

    // The Header is the first object; its Header Extension must lie inside it, or the records
    // given to it would not reach the file. A Data object inside the Header cannot be rewritten
    // (its body is not held).
    AsfObject* header = objects.first();
    QList<AsfObject*> extensions;
    header->findObjects(extensions, AsfUuids::uuidExtendedHeader);
    QList<AsfObject*> nestedData;
    header->findObjects(nestedData, AsfUuids::uuidData);
    if (extensions.isEmpty() || !nestedData.isEmpty())
        throw Exception(notWritableAsfFileId, {stream->identifier()});
    AsfObject* extension = extensions.first();
    // Kept from before the tree is changed: it is the number of bytes to replace in the file at
    // the end, and the base for the padding and the new file size.
    qint64 const oldSize = header->size;

    // Old padding goes too, so that the size measured below is that of the real content and fresh
    // padding can be chosen for it. The Content Description isn't created again: texts such as the
    // title are written as extended attributes instead.
    for (QUuid const& id : {AsfUuids::uuidContentDescription, AsfUuids::uuidExtendedContentDescription,
                            AsfUuids::uuidBranding, AsfUuids::uuidMetadata, AsfUuids::uuidMetadataLibrary,
                            AsfUuids::uuidPadding})
        deleteObjects(objects, id);

    if (tag) {
        QList<QByteArray> descriptors;
        QList<QByteArray> libraryRecords;
        encodeTag(stream, tag, o.asf, o.multipleArtistsInExtraFieldOnly, descriptors, libraryRecords);
        // Both objects state their number of records in 16 bits. This exception is thrown outside
        // encodeTag, so it stops the whole write instead of costing one field.
        if (descriptors.size() > 0xFFFF || libraryRecords.size() > 0xFFFF)
            throw Exception(tooManyRecordsId, {stream->identifier()});
        // Both objects share one body layout, a 16-bit count followed directly by the records, so
        // three records start with the bytes 03 00.
        auto const object = [&owner](QUuid const& id, QList<QByteArray> const& records) {
            QByteArray data(2, '\0');
            qToLittleEndian<quint16>(quint16(records.size()), data.data());
            for (QByteArray const& record : records)
                data += record;
            return new AsfObject(id, data, &owner);
        };
        // An empty list creates no object at all. The descriptors belong directly in the Header,
        // the library records inside its Header Extension.
        if (!descriptors.isEmpty())
            header->appendChild(object(AsfUuids::uuidExtendedContentDescription, descriptors));
        if (!libraryRecords.isEmpty())
            extension->appendChild(object(AsfUuids::uuidMetadataLibrary, libraryRecords));
    }

    qint64 newSize = header->prepareToWrite_E(stream);
    if (qint64 const padding = paddingSize(oldSize, newSize, o.asf)) {
        // The padding size covers the whole object including its own header, which is why
        // headerSize is taken off the zero bytes. A result other than 0 must therefore be at least
        // headerSize.
        header->appendChild(
            new AsfObject(AsfUuids::uuidPadding, QByteArray(int(padding - AsfObject::headerSize), '\0'), &owner));
        // The sizes have to be worked out again, because the new child makes the Header larger
        // than the first result says.
        newSize = header->prepareToWrite_E(stream);
    }

    // The File Properties object states the size of the whole file, which changes with the
    // Header's size. A broadcast file (flag bit 0) has no valid size and keeps its field.
    QList<AsfObject*> fileProperties;
    header->findObjects(fileProperties, AsfUuids::uuidFileProperties);
    // The size field takes 8 bytes at offset 16 of the object's data, hence at least 24 bytes. The
    // flags are 4 bytes at offset 64; data too short to hold them is treated as not broadcast.
    if (!fileProperties.isEmpty() && fileProperties.first()->data.size() >= 24) {
        QByteArray& data = fileProperties.first()->data;
        bool const broadcast = data.size() >= 68 && (qFromLittleEndian<quint32>(data.constData() + 64) & 1u);
        if (!broadcast) {
            // Bytes in front of the Header don't count as part of the ASF file, so its offset is
            // taken off. With 1000000 bytes on the device, offset 0 and a Header growing from 5000
            // to 6000 bytes, the field gets 1001000. The field is overwritten in place, so newSize
            // stays valid.
            qint64 const fileSize = device->size() - header->offset + newSize - oldSize;
            qToLittleEndian<quint64>(quint64(fileSize), data.data() + 16);
        }
    }

    // The Header is built completely in memory first, so that a size that doesn't match the
    // computed one stops the write before replace_E is reached. The sizes stored in the objects
    // would otherwise disagree with the bytes.
    MemoryStream out;
    header->writeToStream_E(&out);
    QByteArray const bytes = out.data_E();
    if (bytes.size() != newSize)
        throw Exception(headerSizeMismatchId, {stream->identifier(), bytes.size(), newSize});

    stream->seek_E(header->offset);
    // The length given is the old size, not the new one: it marks the end of the old Header, and a
    // wrong value would cut into the objects behind it or leave remains of the old one.
    stream->replace_E(oldSize, bytes);
}
