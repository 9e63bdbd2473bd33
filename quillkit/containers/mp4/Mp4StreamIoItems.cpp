// The MP4 vocabulary of Mp4StreamIo: how the values of "data" boxes become tag items and how tag
// items become item boxes of "ilst".

#include "quillkit/containers/mp4/Mp4StreamIo.h"

#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/containers/mp4/Mp4Box.h"
#include "quillkit/formats/id3v1/Id3v1TagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QHash>
#include <cmath>
#include <memory>

namespace {

using T = TagItemType;

// One text field: the item box name, the kind it is read as, and whether that kind is written
// under this name (a kind read from two names is written under one).
struct TextField
{
    char const* name; // ISO 8859-1: "\xa9" is "©"
    TagItemType type;
    // False marks a name that is understood but not produced: a "grup" item is read as Grouping
    // and goes out as "\xa9grp" on the next write.
    bool written;
};

// The literals are split after "\xa9" because a hex escape takes in every hex digit that follows:
// in "\xa9alb" the "a" would become part of the escape. Each kind has one written row here, with
// the others for it marked false.
TextField const textFields[] = {
    {"\xa9" "alb", T::Album, true},
    {"\xa9" "ART", T::Artist, true},
    {"\xa9" "cmt", T::Comment, true},
    {"\xa9" "day", T::ReleaseDate, true},
    {"\xa9" "enc", T::EncodedBy, true},
    {"\xa9" "gen", T::Genre, true},
    {"\xa9" "grp", T::Grouping, true},
    {"grup", T::Grouping, false},
    {"\xa9" "lyr", T::Lyrics, true},
    {"\xa9" "mvn", T::Movement, true},
    {"\xa9" "nam", T::Title, true},
    {"\xa9" "too", T::Encoder, true},
    {"\xa9" "wrk", T::Work, true},
    {"\xa9" "wrt", T::Composer, true},
    {"aART", T::AlbumArtist, true},
    {"catg", T::PodcastCategory, true},
    {"cprt", T::Copyright, true},
    {"desc", T::Description, true},
    {"ldes", T::Description, false},
    {"egid", T::PodcastGuid, true},
    {"keyw", T::PodcastKeywords, true},
    {"ownr", T::FileOwner, true},
    {"purl", T::PodcastUrl, true},
    {"soaa", T::AlbumArtistSortName, true},
    {"soal", T::AlbumSortName, true},
    {"soar", T::ArtistSortName, true},
    {"soco", T::ComposerSortName, true},
    {"sonm", T::TitleSortName, true},
};

// One free-form field of the default namespace. Names are matched by their letters and digits in
// lower case; a written row gives the name written.
TextField const freeFormFields[] = {
    {"Acoustid Fingerprint", T::Fingerprint, true},
    {"Acoustid Id", T::AcoustId, true},
    {"ARRANGER", T::Arranger, true},
    {"ARTISTS", T::Artist, true},
    {"ASIN", T::AmazonAsin, true},
    {"BARCODE", T::Barcode, true},
    {"CATALOGNUMBER", T::CatalogNumber, true},
    {"CONDUCTOR", T::Conductor, true},
    {"MusicBrainz Album Release Country", T::ReleaseCountry, true},
    {"Country", T::ReleaseCountry, true},
    {"DISCSUBTITLE", T::DiscSubtitle, true},
    {"SETSUBTITLE", T::DiscSubtitle, false},
    {"DJMIXER", T::MixDj, true},
    {"MIXDJ", T::MixDj, false},
    {"ENGINEER", T::Engineer, true},
    {"ISRC", T::Isrc, true},
    {"iTunes_CDDB_1", T::DiscToc, true},
    {"iTunes_CDDB_TrackNumber", T::TrackNumber, false},
    {"TRACKNUMBER", T::TrackNumber, false},
    {"KEY", T::InitialKey, true},
    {"LABEL", T::RecordLabel, true},
    {"LANGUAGE", T::Language, true},
    {"LICENSE", T::License, true},
    {"LYRICIST", T::Lyricist, true},
    {"MEDIA", T::MediaType, true},
    {"MIXER", T::Mixer, true},
    {"MOOD", T::Mood, true},
    {"MusicBrainz Album Artist Id", T::AlbumArtistMbid, true},
    {"MusicBrainz Album Id", T::AlbumMbid, true},
    {"MusicBrainz Album Status", T::ReleaseStatus, true},
    {"MusicBrainz Album Type", T::ReleaseType, true},
    {"MusicBrainz Artist Id", T::ArtistMbid, true},
    {"MusicBrainz Disc Id", T::DiscIdMusicBrainz, true},
    {"MusicBrainz Original Album Id", T::OriginalAlbumMbid, true},
    {"MusicBrainz Original Artist Id", T::OriginalArtistMbid, true},
    {"MusicBrainz Release Group Id", T::ReleaseGroupMbid, true},
    {"MusicBrainz Release Track Id", T::TrackMbid, true},
    {"MusicBrainz Track Id", T::RecordingMbid, true},
    {"MusicBrainz Work Id", T::WorkMbid, true},
    {"ORIGINAL ALBUM", T::OriginalAlbum, true},
    {"ORIGINAL ARTIST", T::OriginalArtist, true},
    {"ORIGINAL YEAR", T::OriginalReleaseDate, true},
    {"ORIGINALDATE", T::OriginalReleaseDate, false},
    {"ORIGINAL LYRICIST", T::OriginalLyricist, true},
    {"PRODUCER", T::Producer, true},
    {"REMIXER", T::Remixer, true},
    {"SCRIPT", T::Script, true},
    {"SUBTITLE", T::Subtitle, true},
    {"URL_OFFICIAL_ARTIST_SITE", T::ArtistWebsiteUrl, true},
    {"URL_OFFICIAL_RELEASE_SITE", T::AlbumWebsiteUrl, true},
    {"URL_WIKIPEDIA_ARTIST_SITE", T::ArtistWikipediaUrl, true},
    {"URL_WIKIPEDIA_RELEASE_SITE", T::AlbumWikipediaUrl, true},
    {"WORK", T::Work, false},
    {"WRITER", T::Writer, true},
};

// Flags and numbers of type code 0 or 21, with the value bytes each needs.
struct NumberField
{
    char const* name;
    TagItemType type;
    // decodeDataBox_E drops a value with fewer bytes, so this number must cover every offset its
    // case reads. "trkn" and "disk" need 6: two unused bytes, then number and total with two each.
    int needed;
};

// Serves reading only. The names are written by the cases of encodeMetadataBox_E, which must use
// the same ones, except that "gnre" has no case there: a genre goes out as text under "\xa9gen". A
// new row needs a case in both switches and an entry in supportedTags().
NumberField const numberFields[] = {
    {"\xa9" "mvc", T::MovementCount, 2},
    {"\xa9" "mvi", T::MovementNumber, 2},
    {"cpil", T::PartOfCompilation, 1},
    {"gnre", T::Genre, 2},
    {"pcst", T::IsPodcast, 1},
    {"pgap", T::GaplessPlayback, 1},
    {"rate", T::Rating, 2},
    {"rtng", T::ExplicitContent, 1},
    {"shwm", T::IsClassicalMusic, 1},
    {"tmpo", T::Bpm, 2},
    {"trkn", T::TrackNumber, 6},
    {"disk", T::DiscNumber, 6},
};

// The three tables above, turned into hashes for both directions. decodeDataBox_E goes from a box
// or field name to a kind, while encodeMetadataBox_E and supportedTags() start from the kind.
// Names that are only read appear in the first group of hashes but not in the names written.
struct Vocabulary
{
    QHash<QString, TagItemType> textTypes;       // item box name -> kind
    QHash<QString, TagItemType> freeFormTypes;   // reduced free-form name -> kind
    QHash<QString, TagItemType> numberTypes;     // item box name -> kind
    // Has the same keys as numberTypes, so a name found there has its length here.
    QHash<QString, int> numberNeeded;
    QHash<TagItemType, QString> textNames;       // kind -> item box name written
    QHash<TagItemType, QString> freeFormNames;   // kind -> free-form name written (the first)
};

// Builds the hashes from the tables. The order of the free-form rows matters, since the first
// written row of a kind gives its name.
Vocabulary const& vocabulary()
{
    return Static::constant([] {
        Vocabulary v;
        for (TextField const& field : textFields) {
            QString const name = QString::fromLatin1(field.name);
            v.textTypes.insert(name, field.type);
            // insert() replaces an earlier entry, so a second written row for the same kind would
            // take over without notice.
            if (field.written)
                v.textNames.insert(field.type, name);
        }
        for (TextField const& field : freeFormFields) {
            QString const name = QString::fromLatin1(field.name);
            // Look-ups must reduce the name in the same way. "MusicBrainz Album Id" and
            // "MUSICBRAINZ_ALBUMID" then meet in one key.
            v.freeFormTypes.insert(StringUtil::indexString(name), field.type);
            // ReleaseCountry has two written rows and keeps the first, "MusicBrainz Album Release
            // Country". TrackNumber and Work have only read rows here, so they get no free-form
            // name and are written as "trkn" and "\xa9wrk".
            if (field.written && !v.freeFormNames.contains(field.type))
                v.freeFormNames.insert(field.type, name);
        }
        for (NumberField const& field : numberFields) {
            QString const name = QString::fromLatin1(field.name);
            v.numberTypes.insert(name, field.type);
            v.numberNeeded.insert(name, field.needed);
        }
        return v;
    });
}

QString atom(char const* latin1)
{
    return QString::fromLatin1(latin1);
}

// The text of a "data" value, a "mean" or a "name": UTF-8 up to the first zero byte, invalid
// sequences and a leading byte-order mark dropped, line breaks as LF.
QString decodeDataText(QByteArray const& bytes)
{
    QString const text = TextCodec::utf8->decode_E(bytes, -1, true, TextCodec::DropInvalid);
    return StringUtil::convertNewlines(text, LineBreakType::Lf);
}

// The text of a "mean" or "name" box: its payload after the version and flags.
QString fullBoxText(Mp4StreamIo::Box const& box)
{
    // A payload of 4 bytes or fewer has no text after version and flags and gives an empty string.
    return box.data.size() > 4 ? decodeDataText(box.data.mid(4)) : QString();
}

// Makes no range check: the caller must know that at + width lies within the bytes. From 00 00 00
// 03 00 0C, width 2 gives 3 at position 2 and 12 at position 4. The cast to quint8 keeps a byte
// such as 0xFF from being sign-extended over the higher ones.
quint32 bigEndianValue(QByteArray const& bytes, int at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Gives the box as it stands in a file, header included. The size counts its own 8 header bytes,
// so 5 payload bytes give 00 00 00 0D. Children are not written, so this suits leaves such as
// "mean", "name" and "data".
QByteArray serialized(Mp4StreamIo::Box const& box)
{
    QByteArray bytes;
    quint32 const size = quint32(8 + box.data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((size >> shift) & 0xff));
    // Cut or padded to exactly four bytes, because the payload has to begin at byte 8.
    bytes.append(box.name.toLatin1().left(4).leftJustified(4, '\0'));
    bytes.append(box.data);
    return bytes;
}

void append(AudioTag* tag, TagItem* item)
{
    tag->appendTagItem(item);
}

// A new item of the kind from the text; nothing when the kind refuses it.
void appendItemText(AudioTag* tag, TagItemType type, QString const& text)
{
    // create() may give no item for a kind. The unique_ptr frees an item that refuses the text;
    // release() hands an accepted one to the tag.
    std::unique_ptr<TagItem> item(TagItem::create(type, tag->newItemParent()));
    if (item && item->setValue(text))
        tag->appendTagItem(item.release());
}

// The date of a text read by the positions of "yyyy-MM-ddThh:mm:ss:zzz"; an empty value for a
// text that is no date or names no year (which could not be written back).
PartialDateTime parseDate(QString const& text)
{
    PartialDateTime const date(text, DateTimeTagItem::dataDateFormat);
    // A date without a year comes back as a default value, so that callers have to test isValid()
    // alone.
    return date.isValid() && date.year >= 0 ? date : PartialDateTime();
}

} // namespace

// --- Decoding -----------------------------------------------------------------------------------

TagItem* Mp4StreamIo::unknownDataItem(Box const& itemBox, Box const& dataBox)
{
    // The payload is kept whole, with its type code and locale bytes, under the name of the item
    // box. encodeMetadataBox_E puts it into a new "data" box of the same content.
    if (itemBox.name != QLatin1String("----"))
        return new UnknownMp4DataTagItem(itemBox.name, dataBox.data);
    // A free-form value that is no text keeps its namespace and name with it.
    QByteArray bytes;
    // The result is the complete content of a "----" box, so "mean" and "name" must come before
    // the value. Other "data" boxes of the same field are left out: each is decoded by its own
    // call and becomes an item of its own.
    for (Box const& child : itemBox.children) {
        if (child.name == QLatin1String("mean") || child.name == QLatin1String("name"))
            bytes.append(serialized(child));
    }
    bytes.append(serialized(dataBox));
    return new UnknownMp4DataTagItem(itemBox.name, bytes);
}

void Mp4StreamIo::decodeDataBox_E(IoStream const* stream, Box const& itemBox, Box const& dataBox,
                                  AudioTag* tag) const
{
    QByteArray const& payload = dataBox.data;
    QString const& name = itemBox.name;
    // A "data" payload starts with 8 bytes: one that must be 0 for the type codes known here,
    // three of type code and four of locale. If they are incomplete or start otherwise, the value
    // cannot be interpreted and is kept as raw bytes.
    if (payload.size() < 8 || payload.at(0) != '\0') {
        append(tag, unknownDataItem(itemBox, dataBox));
        return;
    }
    // The bytes 00 00 00 15 give code 21. The locale in bytes 4 to 7 is skipped.
    quint32 const typeCode = bigEndianValue(payload, 1, 3);
    QByteArray const value = payload.mid(8);
    Vocabulary const& v = vocabulary();

    switch (typeCode) {
    case 1: {
        QString const text = decodeDataText(value);
        // Blank text yields no item at all, so an empty field is gone after the next write.
        if (text.trimmed().isEmpty())
            return;
        if (name == QLatin1String("----")) {
            // Stays empty for the default namespace. All children are visited before a name is
            // judged, so it does not matter whether "mean" or "name" comes first.
            QString space;
            QStringList names;
            for (Box const& child : itemBox.children) {
                if (child.name == QLatin1String("mean")) {
                    QString const mean = fullBoxText(child);
                    if (!mean.isEmpty() && mean != Mp4Box::defaultMean)
                        space = mean;
                } else if (child.name == QLatin1String("name")) {
                    names.append(fullBoxText(child));
                }
            }
            // A field with several "name" boxes gives one item for each of them, all with the same
            // text.
            for (QString const& fieldName : qAsConst(names)) {
                // A value no item takes goes back under its own namespace and name.
                auto const keepAsText = [&] {
                    auto* item = new UnknownMp4StringTagItem(name, text);
                    item->mean = space.isEmpty() ? Mp4Box::defaultMean : space;
                    item->name = fieldName;
                    append(tag, item);
                };
                try {
                    // The names of freeFormFields have their meaning in the default namespace
                    // only. "ASIN" under another "mean" must not become the Amazon number; it
                    // stays text with its own namespace.
                    if (!space.isEmpty()) {
                        keepAsText();
                        continue;
                    }
                    auto const type = v.freeFormTypes.constFind(StringUtil::indexString(fieldName));
                    // An unlisted name is not an error: it becomes the description of a
                    // user-defined text, and the UserDefinedText case of encodeMetadataBox_E uses
                    // it as the field name again.
                    if (type == v.freeFormTypes.constEnd()) {
                        append(tag, new UserDefinedTextTagItem(text, fieldName));
                        continue;
                    }
                    switch (*type) {
                    // Country, language and script are stored as codes and held as values.
                    // textFormatForTagItem() chooses the code form again for writing.
                    case T::ReleaseCountry:
                        append(tag, new ReleaseCountryTagItem(LocaleUtil::codeToCountry(text)));
                        break;
                    case T::Language:
                        append(tag, new LanguageTagItem(LocaleUtil::codeToLanguage(text)));
                        break;
                    case T::Script:
                        append(tag, new ScriptTagItem(LocaleUtil::codeToScript(text)));
                        break;
                    case T::DiscToc:
                        // The inner catch is there for the warning, the one place where this
                        // method uses the stream. It rethrows, so that the outer catch keeps the
                        // text that could not be parsed.
                        try {
                            append(tag, DiscTocTagItem::fromTocString_E(text, nullptr));
                        } catch (Exception const&) {
                            Logger::logWarning(discTocId, {stream->identifier()});
                            throw;
                        }
                        break;
                    case T::TrackNumber:
                        tag->appendNumberString(text, T::TrackNumber, T::TrackCount);
                        break;
                    case T::OriginalReleaseDate: {
                        PartialDateTime const date = parseDate(text);
                        // Text that is no date with a year would be lost as a date item, so it
                        // stays text under its field name.
                        if (date.isValid())
                            append(tag, new OriginalReleaseDateTagItem(date));
                        else
                            keepAsText();
                        break;
                    }
                    default:
                        appendItemText(tag, *type, text);
                        break;
                    }
                } catch (Exception const&) {
                    // A failing conversion costs only the typed form: the text is kept with its
                    // name and the loop goes on with the next one.
                    keepAsText();
                }
            }
            return;
        }
        try {
            auto const type = v.textTypes.constFind(name);
            // A name missing from textFields is kept as a string under its own box name, so the
            // next write can put it back.
            if (type == v.textTypes.constEnd()) {
                append(tag, new UnknownMp4StringTagItem(name, text));
                return;
            }
            switch (*type) {
            // Nothing read here gives a description or a language, so comments and lyrics get an
            // empty description and English.
            case T::Comment:
                append(tag, new CommentTagItem(text, QString(), QLocale::English));
                break;
            case T::Lyrics:
                append(tag, new LyricsTagItem(text, QString(), QLocale::English));
                break;
            case T::ReleaseDate: {
                PartialDateTime const date = parseDate(text);
                // A text that is no date is kept as it is rather than lost on the next save.
                if (date.isValid())
                    append(tag, new ReleaseDateTagItem(date));
                else
                    append(tag, new UnknownMp4StringTagItem(name, text));
                break;
            }
            default:
                appendItemText(tag, *type, text);
                break;
            }
        } catch (Exception const&) {
            // As with free-form fields, text whose conversion throws is kept under its box name.
            append(tag, new UnknownMp4StringTagItem(name, text));
        }
        return;
    }
    case 0:
    case 21: {
        auto const type = v.numberTypes.constFind(name);
        // Under an unlisted name the meaning of the bytes is unknown, so they are kept untouched.
        if (type == v.numberTypes.constEnd()) {
            append(tag, unknownDataItem(itemBox, dataBox));
            return;
        }
        // The cases below read at fixed offsets without further checks, so this test must come
        // before them.
        if (value.size() < v.numberNeeded.value(name))
            return;
        // Is 0 for a one-byte value. That does no harm, because the kinds that use it require at
        // least two bytes.
        quint32 const u16 = value.size() >= 2 ? bigEndianValue(value, 0, 2) : 0;
        // Every row of numberFields needs at least one byte, so the first one exists here.
        char const byte = value.at(0);
        switch (*type) {
        case T::MovementCount:
            append(tag, new MovementCountTagItem(int(u16)));
            break;
        case T::MovementNumber:
            append(tag, new MovementNumberTagItem(int(u16)));
            break;
        case T::Bpm:
            // 0 means that no tempo is given and makes no item.
            if (u16 != 0)
                append(tag, new BpmTagItem(int(u16)));
            break;
        case T::PartOfCompilation:
            append(tag, new PartOfCompilationTagItem(byte != 0));
            break;
        case T::IsPodcast:
            append(tag, new IsPodcastTagItem(byte != 0));
            break;
        case T::GaplessPlayback:
            append(tag, new GaplessPlaybackTagItem(byte != 0));
            break;
        case T::IsClassicalMusic:
            append(tag, new IsClassicalMusicTagItem(byte != 0));
            break;
        case T::ExplicitContent:
            // Three states share one byte: 1 is explicit, 0 says nothing and makes no item, and
            // another value such as 2 makes an item that says not explicit. Writing uses 1 and 2
            // accordingly.
            if (byte != 0)
                append(tag, new ExplicitContentTagItem(byte == 1));
            break;
        case T::Rating:
            // Maps 1 to 100 onto 0.0 to 1.0: 1 gives 0, 50 gives 49 / 99 = 0.495 and 100 gives 1.
            // 0 and numbers above 100 make no item.
            if (u16 >= 1 && u16 <= 100)
                append(tag, new RatingTagItem((u16 - 1) / 99.0));
            break;
        case T::Genre: {
            // The stored number is the ID3v1 genre index plus one, so 18 means index 17. Numbers
            // outside 1 to 256 make no item. Testing for 0 first keeps the unsigned subtraction
            // from wrapping.
            if (u16 == 0 || u16 - 1 > 255)
                return;
            QString const genre = Id3v1TagIo::_genreIndexHash.value(int(u16 - 1));
            // A number the genre table lacks is kept, so that the next save writes it back.
            if (genre.isEmpty())
                append(tag, unknownDataItem(itemBox, dataBox));
            else
                append(tag, new GenreTagItem(genre));
            break;
        }
        case T::TrackNumber:
        // The first two value bytes are unused. 00 00 00 03 00 0C is number 3 of 12 and makes two
        // items. A zero in either place means not given and makes none.
        case T::DiscNumber: {
            bool const track = *type == T::TrackNumber;
            quint32 const number = bigEndianValue(value, 2, 2);
            quint32 const total = bigEndianValue(value, 4, 2);
            QObject* const parent = tag->newItemParent();
            if (number != 0)
                append(tag, track ? static_cast<TagItem*>(new TrackNumberTagItem(int(number), parent))
                                  : new DiscNumberTagItem(int(number), parent));
            if (total != 0)
                append(tag, track ? static_cast<TagItem*>(new TrackCountTagItem(int(total), parent))
                                  : new DiscCountTagItem(int(total), parent));
            break;
        }
        // Each kind in numberFields has its case above. A new row without one would end here and
        // its value would vanish without a message.
        default:
            break;
        }
        return;
    }
    case 13:
    case 14:
        // Only the image bytes are passed on, not which of the two codes they came with. The box
        // says nothing about the kind of picture, so each counts as a front cover without
        // description. These codes under another name, or without bytes, are kept raw.
        if (name == QLatin1String("covr") && !value.isEmpty())
            append(tag, new ArtworkTagItem(CodedImage(value), ArtworkTagType::FrontCover, QString()));
        else
            append(tag, unknownDataItem(itemBox, dataBox));
        return;
    default:
        // A type code without a case of its own is carried through as raw bytes, not dropped.
        append(tag, unknownDataItem(itemBox, dataBox));
        return;
    }
}

// --- Encoding -----------------------------------------------------------------------------------

QString Mp4StreamIo::textFormatForTagItem(TagItem const* item)
{
    // Goes by the data type, not the kind, so every date item is written in the one form that
    // parseDate() reads back.
    if (item->dataType() == TagItemDataType::DateTime)
        return QStringLiteral("yyyy-MM-dd");
    switch (item->type()) {
    case T::Language:
        return LanguageTagItem::iso639Part2T;
    case T::ReleaseCountry:
        return ReleaseCountryTagItem::iso3166Part1Alpha2;
    case T::Script:
        return ScriptTagItem::iso15924;
    default:
        return QString();
    }
}

void Mp4StreamIo::encodeTextMetadataBox_E(Mp4Box* ilst, QString const& name, QList<TagItem*> const& items) const
{
    // No text is cut: a long comment or title is what its owner wrote, and players and peers
    // read item texts of any length.
    for (TagItem const* item : items)
        ilst->appendChild(Mp4Box::createTextBox_E(name, item->toString(textFormatForTagItem(item)), -1, nullptr));
}

void Mp4StreamIo::encodeReverseDnsTextMetadataBox_E(Mp4Box* ilst, QString const& name,
                                                    QList<TagItem*> const& items) const
{
    // The field name is the same for all items, so several values give repeated fields, each with
    // its own "mean" and "name".
    for (TagItem const* item : items)
        ilst->appendChild(Mp4Box::createReverseDnsBox_E(Mp4Box::defaultMean, name,
                                                        item->toString(textFormatForTagItem(item)), nullptr));
}

void Mp4StreamIo::encodeMetadataBox_E(Mp4Box* ilst, AudioTag const* tag, AudioTaggingOptions const* options,
                                      TagItemType type, QList<TagItem*> const& items) const
{
    // A null pointer stands for the default options.
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    Vocabulary const& v = vocabulary();
    // These casts are unchecked. The caller must pass items that really are of the given kind,
    // since the kind alone decides which class is assumed.
    auto const flag = [](TagItem const* item) { return static_cast<BooleanTagItem const*>(item)->value(); };
    auto const number = [](TagItem const* item) { return static_cast<IntegerTagItem const*>(item)->value(); };

    // Kinds with a layout, name or rule of their own are handled and returned from here; plain
    // text kinds fall through to the look-up at the end.
    switch (type) {
    case T::Artist: {
        // With the option set and two or more artists, "\xa9" "ART" gets just the first of them.
        // The free-form "ARTISTS" field takes the single artists from the tag, not from items, and
        // so is the same either way.
        QList<TagItem*> const written =
            options->multipleArtistsInExtraFieldOnly && items.size() >= 2 ? items.mid(0, 1) : items;
        encodeTextMetadataBox_E(ilst, v.textNames.value(type), written);
        encodeReverseDnsTextMetadataBox_E(ilst, v.freeFormNames.value(type), tag->singleArtistTagItems());
        return;
    }
    case T::ReleaseCountry:
        // Written under both names. The vocabulary holds one name per kind, so the general path
        // would write only the first.
        encodeReverseDnsTextMetadataBox_E(ilst, QStringLiteral("MusicBrainz Album Release Country"), items);
        encodeReverseDnsTextMetadataBox_E(ilst, QStringLiteral("Country"), items);
        return;
    case T::Artwork: {
        // Unlike text, all covers share one item box with one "data" box per image. The unique_ptr
        // frees it if creating a "data" box or the check below throws.
        std::unique_ptr<Mp4Box> covr(new Mp4Box(QStringLiteral("covr"), QByteArray(), nullptr));
        for (TagItem const* item : items) {
            CodedImage const& image = static_cast<ArtworkTagItem const*>(item)->image;
            if (image.data().isEmpty())
                continue;
            // These are the two codes decodeDataBox_E accepts for "covr".
            int const code = image.shortMimeType().toLower() == QLatin1String("jpg") ? 13 : 14;
            covr->appendChild(Mp4Box::createDataBox_E(image.data(), code, nullptr));
        }
        // Images without bytes were skipped above. If none is left, the write fails here rather
        // than produce a "covr" box with no value.
        if (covr->children.isEmpty())
            throw Exception(noValidCoverId, {QStringLiteral("covr")});
        ilst->appendChild(covr.release());
        return;
    }
    case T::DiscNumber:
    case T::TrackNumber: {
        bool const track = type == T::TrackNumber;
        T const countType = track ? T::TrackCount : T::DiscCount;
        for (int i = 0; i < items.size(); ++i) {
            // Numbers and totals are separate items in the tag but share one box, so the first
            // number is paired with the first total, the second with the second. This is how
            // TrackCount and DiscCount get written; they have no case of their own.
            auto const* count = static_cast<IntegerTagItem const*>(tag->tagItem(countType, i));
            // 8 and 6 are the usual value lengths of "trkn" and "disk". decodeDataBox_E looks at
            // the first six bytes of both.
            ilst->appendChild(Mp4Box::createNumberBox_E(track ? QStringLiteral("trkn") : QStringLiteral("disk"),
                                                        static_cast<IntegerTagItem const*>(items.at(i)), count,
                                                        track ? 8 : 6, nullptr));
        }
        return;
    }
    case T::DiscToc: {
        for (TagItem const* item : items) {
            QString const text = static_cast<DiscTocTagItem const*>(item)->toTocString(DiscTocTagItem::StringFormat::Cddb);
            ilst->appendChild(Mp4Box::createReverseDnsBox_E(QStringLiteral("iTunes_CDDB_1"), text, nullptr));
        }
        // The CDDB fields go together: the table of contents is accompanied by the first track
        // number, if the tag has one. Reading takes that field as a TrackNumber.
        if (TagItem const* first = tag->tagItem(T::TrackNumber, 0))
            ilst->appendChild(Mp4Box::createReverseDnsBox_E(QStringLiteral("iTunes_CDDB_TrackNumber"),
                                                            first->toString(QString()), nullptr));
        return;
    }
    case T::ExplicitContent:
        // False is written as 2, because a 0 would be read as no statement and the item would be
        // lost.
        for (TagItem const* item : items)
            ilst->appendChild(Mp4Box::createByteBox_E(QStringLiteral("rtng"), char(flag(item) ? 1 : 2), nullptr));
        return;
    case T::GaplessPlayback:
    case T::IsClassicalMusic:
    case T::IsPodcast:
    case T::PartOfCompilation: {
        // The names must match numberFields, or the flags would come back as raw data. A false
        // flag is written as 0 and not left out, so the item survives a round trip.
        QString const name = type == T::GaplessPlayback    ? QStringLiteral("pgap")
                             : type == T::IsClassicalMusic ? QStringLiteral("shwm")
                             : type == T::IsPodcast        ? QStringLiteral("pcst")
                                                           : QStringLiteral("cpil");
        for (TagItem const* item : items)
            ilst->appendChild(Mp4Box::createByteBox_E(name, char(flag(item) ? 1 : 0), nullptr));
        return;
    }
    case T::Bpm:
    case T::MovementCount:
    case T::MovementNumber: {
        QString const name = type == T::Bpm             ? QStringLiteral("tmpo")
                             : type == T::MovementCount ? atom("\xa9" "mvc")
                                                        : atom("\xa9" "mvi");
        // The value has 16 bits, of which the reader takes the same two bytes as an unsigned
        // number.
        for (TagItem const* item : items)
            ilst->appendChild(Mp4Box::createUInt16Box_E(name, quint16(number(item) & 0xffff), nullptr));
        return;
    }
    case T::Rating:
        for (TagItem const* item : items) {
            // The integer part of 99 r + 1, allowing for the rounding error of the reader's
            // (v - 1) / 99, so that a value read as v is written back as v and not as v - 1.
            double const rating = qBound(0.0, static_cast<FloatingPointTagItem const*>(item)->value(), 1.0);
            int const stored = qBound(1, int(std::floor(rating * 99.0 + 1.0 + 1e-6)), 100);
            ilst->appendChild(Mp4Box::createUInt16Box_E(QStringLiteral("rate"), quint16(stored), nullptr));
        }
        return;
    case T::UnknownMp4Data:
        for (TagItem const* item : items) {
            auto const* unknown = static_cast<UnknownMp4DataTagItem const*>(item);
            // The data already consists of complete child boxes, so it becomes the payload
            // directly. One more "data" box around it would bury the field's name.
            if (unknown->key == QLatin1String("----")) {
                // The free-form field's own "mean", "name" and "data" boxes, as they were read.
                ilst->appendChild(new Mp4Box(unknown->key, unknown->data, nullptr));
                continue;
            }
            // Here the data is a bare "data" payload with its type code still in front, so it
            // needs just the box header around it.
            std::unique_ptr<Mp4Box> box(new Mp4Box(unknown->key, QByteArray(), nullptr));
            box->appendChild(new Mp4Box(QStringLiteral("data"), unknown->data, nullptr));
            ilst->appendChild(box.release());
        }
        return;
    case T::UnknownMp4String:
        for (TagItem const* item : items) {
            auto const* unknown = static_cast<UnknownMp4StringTagItem const*>(item);
            // Free-form strings carry their namespace and name in the item, since "----" alone
            // would not identify the field. An empty namespace means the default one. Other
            // strings go back under the box name they were read from.
            if (unknown->key == QLatin1String("----"))
                ilst->appendChild(Mp4Box::createReverseDnsBox_E(
                    unknown->mean.isEmpty() ? Mp4Box::defaultMean : unknown->mean, unknown->name, unknown->value(),
                    nullptr));
            else
                ilst->appendChild(Mp4Box::createTextBox_E(unknown->key, unknown->value(), -1, nullptr));
        }
        return;
    case T::UserDefinedLink:
        // decodeDataBox_E makes no link items: a link written here is read back as user-defined
        // text, or as a known kind if its description matches a free-form name.
        for (TagItem const* item : items) {
            auto const* link = static_cast<UserDefinedLinkTagItem const*>(item);
            ilst->appendChild(Mp4Box::createReverseDnsBox_E(link->description, link->value(), nullptr));
        }
        return;
    case T::UserDefinedText:
        for (TagItem const* item : items) {
            // The description becomes the field name. One that matches a row of freeFormFields
            // will therefore be read back as that kind.
            auto const* text = static_cast<UserDefinedTextTagItem const*>(item);
            ilst->appendChild(Mp4Box::createReverseDnsBox_E(text->description, text->value(), nullptr));
        }
        return;
    default:
        break;
    }

    // Artist is the one kind with a name in both hashes, and it has returned above, so the order
    // of the two tests decides nothing. A kind in neither hash is passed over without an error.
    if (v.textNames.contains(type))
        encodeTextMetadataBox_E(ilst, v.textNames.value(type), items);
    else if (v.freeFormNames.contains(type))
        encodeReverseDnsTextMetadataBox_E(ilst, v.freeFormNames.value(type), items);
}

// Follows what can be written, not what can be read: kinds come from the hashes of written names,
// and those without a name there are listed by hand.
QList<TagItemType> Mp4StreamIo::supportedTags() const
{
    return Static::constant([] {
        QSet<TagItemType> types;
        Vocabulary const& v = vocabulary();
        for (auto it = v.textNames.constBegin(); it != v.textNames.constEnd(); ++it)
            types.insert(it.key());
        for (auto it = v.freeFormNames.constBegin(); it != v.freeFormNames.constEnd(); ++it)
            types.insert(it.key());
        // Kinds that encodeMetadataBox_E handles without a name in the vocabulary, plus the two
        // totals written along with their numbers. A new case of that sort must be added here too.
        for (T type : {T::Artwork, T::Bpm, T::DiscNumber, T::DiscCount, T::ExplicitContent, T::GaplessPlayback,
                       T::IsClassicalMusic, T::IsPodcast, T::MovementCount, T::MovementNumber, T::PartOfCompilation,
                       T::Rating, T::TrackNumber, T::TrackCount, T::UnknownMp4Data, T::UnknownMp4String,
                       T::UserDefinedLink, T::UserDefinedText})
            types.insert(type);
        QList<TagItemType> list = types.values();
        // The set has no order of its own, so the ascending order that the declaration promises is
        // made here.
        std::sort(list.begin(), list.end());
        return list;
    });
}
