/*
 * Turns an AudioTag into an ID3v2 block and writes it to the caller's stream. The items arrive
 * grouped by kind; writeGroup_E looks each kind up in constant tables and otherwise handles it in
 * a switch, so a group becomes frames at once or adds to the lists in WriteContext. Those lists
 * become frames after the last group, because several kinds feed the same list. Everything is
 * collected in a memory stream first, since the header in front of the frames holds their total
 * size. Unsynchronisation, padding, the size check and the header follow in that order, and the
 * target stream is written last.
 */
#include "quillkit/formats/id3v2/Id3v2FrameWriter.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/formats/id3v2/Id3v2Messages.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagPadding.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QDir>
#include <QtCore/QHash>

// Writing a block: which frames each kind of item becomes, the people list, the user-defined
// texts and links collected on the way, and the header, unsynchronisation and padding.

namespace {

using InvolvedPerson = InvolvedPeopleListTagItem::InvolvedPerson;
using UserDefinedItem = Id3v2TagIo::UserDefinedItem;

// The state of one write.
struct WriteContext
{
    // Supplies the codec choice and the frame writers. The pointers here own nothing: they refer
    // to the arguments and locals of writeTag_E and are valid only during that call.
    Id3v2TagIo const* io = nullptr;
    // May be null, and then the block has no frames. The functions that read it run only from the
    // branch of writeTag_E that has checked it.
    AudioTag const* tag = nullptr;
    AudioTaggingOptions const* options = nullptr;
    // The options in force for this write. For a chunk they are an adjusted copy, not the ones
    // inside options, so version, encoding and unsynchronisation have to be read from here.
    Id3v2TagIo::Options const* id3v2 = nullptr;
    // The caller's stream: its path names the file in messages and is the base of linked pictures.
    IoStream const* target = nullptr;
    // Receives the frames in order.
    IoStream* frames = nullptr;
    // Credits from the single-role kinds and from whole people lists, in the order of the groups.
    // They are split into frames only after the last group.
    QList<InvolvedPerson> people;
    // Pending TXXX entries, one frame each. Track and album gain, release country,
    // fixed-description kinds and the user's own texts all end up here.
    QList<UserDefinedItem> texts;
    QList<UserDefinedItem> links;

    // The major version being written, which writeTag_E has limited to 2, 3 or 4 before the
    // context exists.
    int version() const { return id3v2->version; }
};

// The text of an item in the format that ID3v2 wants for its kind. Going through this one function
// keeps the text that is tested for being a URL in line with how other texts are formed.
QString textOf(TagItem const* item)
{
    return item->toString(Id3v2TagIo::textFormatForTagItem(item));
}

// Kinds whose group becomes one text frame of the item texts.
QHash<TagItemType, QString> const& textFrameKinds()
{
    return Static::constant([] {
        return QHash<TagItemType, QString>{
            {TagItemType::Album, QStringLiteral("TALB")},
            {TagItemType::AlbumArtist, QStringLiteral("TPE2")},
            {TagItemType::AlbumArtistSortName, QStringLiteral("TSO2")},
            {TagItemType::AlbumSortName, QStringLiteral("TSOA")},
            {TagItemType::ArtistSortName, QStringLiteral("TSOP")},
            {TagItemType::Bpm, QStringLiteral("TBPM")},
            {TagItemType::Composer, QStringLiteral("TCOM")},
            {TagItemType::ComposerSortName, QStringLiteral("TSOC")},
            {TagItemType::Conductor, QStringLiteral("TPE3")},
            {TagItemType::Description, QStringLiteral("TDES")},
            {TagItemType::DiscSubtitle, QStringLiteral("TSST")},
            {TagItemType::EncodedBy, QStringLiteral("TENC")},
            {TagItemType::Encoder, QStringLiteral("TSSE")},
            {TagItemType::FileName, QStringLiteral("TOFN")},
            {TagItemType::FileOwner, QStringLiteral("TOWN")},
            {TagItemType::FileSize, QStringLiteral("TSIZ")},
            {TagItemType::FileType, QStringLiteral("TFLT")},
            {TagItemType::Genre, QStringLiteral("TCON")},
            {TagItemType::InitialKey, QStringLiteral("TKEY")},
            {TagItemType::Isrc, QStringLiteral("TSRC")},
            {TagItemType::Language, QStringLiteral("TLAN")},
            {TagItemType::Lyricist, QStringLiteral("TEXT")},
            {TagItemType::MediaType, QStringLiteral("TMED")},
            {TagItemType::Mood, QStringLiteral("TMOO")},
            {TagItemType::Movement, QStringLiteral("MVNM")},
            {TagItemType::OriginalAlbum, QStringLiteral("TOAL")},
            {TagItemType::OriginalArtist, QStringLiteral("TOPE")},
            {TagItemType::OriginalLyricist, QStringLiteral("TOLY")},
            {TagItemType::PhonographicCopyright, QStringLiteral("TPRO")},
            {TagItemType::PlaybackDelay, QStringLiteral("TDLY")},
            {TagItemType::PlayDuration, QStringLiteral("TLEN")},
            {TagItemType::PodcastCategory, QStringLiteral("TCAT")},
            {TagItemType::PodcastGuid, QStringLiteral("TGID")},
            {TagItemType::PodcastKeywords, QStringLiteral("TKWD")},
            {TagItemType::RadioStationName, QStringLiteral("TRSN")},
            {TagItemType::RadioStationOwner, QStringLiteral("TRSO")},
            {TagItemType::RecordLabel, QStringLiteral("TPUB")},
            {TagItemType::Remixer, QStringLiteral("TPE4")},
            {TagItemType::Subtitle, QStringLiteral("TIT3")},
            {TagItemType::Title, QStringLiteral("TIT2")},
            {TagItemType::TitleSortName, QStringLiteral("TSOT")},
        };
    });
}

// Kinds whose group becomes one link frame of the item texts.
QHash<TagItemType, QString> const& linkFrameKinds()
{
    return Static::constant([] {
        return QHash<TagItemType, QString>{
            {TagItemType::ArtistWebsiteUrl, QStringLiteral("WOAR")},
            {TagItemType::AudioSourceWebsiteUrl, QStringLiteral("WOAS")},
            {TagItemType::CommercialWebsiteUrl, QStringLiteral("WCOM")},
            {TagItemType::PaymentWebsiteUrl, QStringLiteral("WPAY")},
            {TagItemType::PodcastUrl, QStringLiteral("WFED")},
            {TagItemType::RadioStationWebsiteUrl, QStringLiteral("WORS")},
            {TagItemType::RecordLabelWebsiteUrl, QStringLiteral("WPUB")},
            {TagItemType::SongWebsiteUrl, QStringLiteral("WOAF")},
        };
    });
}

// Kinds written as one user-defined text per item under a fixed description.
QHash<TagItemType, QString> const& userDefinedTextKinds()
{
    // The strings are written as the descriptions of TXXX frames and are the only thing that tells
    // these entries apart in the file. Spelling and letter case are therefore part of the format:
    // a changed string makes a different entry.
    return Static::constant([] {
        return QHash<TagItemType, QString>{
            {TagItemType::AcoustId, QStringLiteral("Acoustid Id")},
            {TagItemType::AlbumArtistMbid, QStringLiteral("MusicBrainz Album Artist Id")},
            {TagItemType::AlbumMbid, QStringLiteral("MusicBrainz Album Id")},
            {TagItemType::AmazonAsin, QStringLiteral("ASIN")},
            {TagItemType::ArtistMbid, QStringLiteral("MusicBrainz Artist Id")},
            {TagItemType::Barcode, QStringLiteral("BARCODE")},
            {TagItemType::CatalogNumber, QStringLiteral("CATALOGNUMBER")},
            {TagItemType::DiscIdMusicBrainz, QStringLiteral("MusicBrainz Disc Id")},
            {TagItemType::Fingerprint, QStringLiteral("Acoustid Fingerprint")},
            {TagItemType::OriginalAlbumMbid, QStringLiteral("MusicBrainz Original Album Id")},
            {TagItemType::OriginalArtistMbid, QStringLiteral("MusicBrainz Original Artist Id")},
            {TagItemType::ReleaseGroupMbid, QStringLiteral("MusicBrainz Release Group Id")},
            {TagItemType::ReleaseStatus, QStringLiteral("MusicBrainz Album Status")},
            {TagItemType::ReleaseType, QStringLiteral("MusicBrainz Album Type")},
            {TagItemType::Script, QStringLiteral("SCRIPT")},
            {TagItemType::TrackMbid, QStringLiteral("MusicBrainz Release Track Id")},
            {TagItemType::WorkMbid, QStringLiteral("MusicBrainz Work Id")},
        };
    });
}

// Kinds written as one user-defined link per item under a fixed description.
QHash<TagItemType, QString> const& userDefinedLinkKinds()
{
    // These entries join the same list as the user's own links and are written after all groups,
    // unlike the links of linkFrameKinds, which are written in place.
    return Static::constant([] {
        return QHash<TagItemType, QString>{
            {TagItemType::AlbumWebsiteUrl, QStringLiteral("OFFICIAL_RELEASE")},
            {TagItemType::AlbumWikipediaUrl, QStringLiteral("WIKIPEDIA_RELEASE")},
            {TagItemType::ArtistWikipediaUrl, QStringLiteral("WIKIPEDIA_ARTIST")},
        };
    });
}

// Kinds written as credits of the people list under a fixed role.
QHash<TagItemType, QString> const& creditKinds()
{
    // The role is stored in the file next to each name, so these strings are data and not labels
    // for display.
    return Static::constant([] {
        return QHash<TagItemType, QString>{
            {TagItemType::Arranger, QStringLiteral("arranger")}, {TagItemType::Engineer, QStringLiteral("engineer")},
            {TagItemType::MixDj, QStringLiteral("DJ-mix")},      {TagItemType::Mixer, QStringLiteral("mix")},
            {TagItemType::Producer, QStringLiteral("producer")}, {TagItemType::Writer, QStringLiteral("writer")},
        };
    });
}

// True when at least one item is a boolean item holding true. An empty list, items of another
// class and flags set to false all give false, so a flag that is present but off produces no
// frame.
bool anyTrue(QList<TagItem*> const& items)
{
    return std::any_of(items.begin(), items.end(), [](TagItem const* item) {
        auto const* flag = dynamic_cast<BooleanTagItem const*>(item);
        return flag && flag->value();
    });
}

// Exactly three ASCII bytes: the ISO 639-2/T code of the language, zero bytes without one.
QByteArray languageBytes(QLocale::Language language)
{
    QByteArray code = LocaleUtil::languageToCode(language, LocaleUtil::Iso639Part2T).toLatin1();
    // The code has no terminator in a frame, so its length must be fixed. A two-letter or empty
    // result would shift the description that follows it; three zero bytes keep the layout.
    if (code.size() != 3)
        code = QByteArray(3, '\0');
    return code;
}

// A text that ISO 8859-1 holds in it, any other in UTF-8; without byte-order mark, terminated.
void writePlainText_E(Id3v2FrameBody& body, QString const& text)
{
    // The choice is made for this text alone and leaves no trace in the encoding byte of the
    // frame. It serves fields that stand outside that byte's reach, such as links and owners.
    body.writeText_E(text, TextCodec::latin1->canEncodeString(text) ? TextCodec::latin1 : TextCodec::utf8, false);
}

// The codec of a frame carrying the texts, and its encoding byte written into the body.
struct FrameCodec
{
    // Set by startBody_E; the default of null is not usable for writing text.
    TextCodec const* codec = nullptr;
    // Handed to textEncoding_E together with the texts and then used for each text of the frame,
    // so that all of them are written alike.
    bool withBom = false;
};

// Has to be the first write into a body, since the encoding byte leads the frame. The texts must
// include each one that is later written with the returned codec: a single byte describes them
// all, so one text that needs a wider encoding decides for the others too.
FrameCodec startBody_E(WriteContext const& c, Id3v2FrameBody& body, QStringList const& texts)
{
    FrameCodec codec;
    codec.codec = c.io->textEncoding_E(texts, codec.withBom, c.id3v2);
    body.writeByte_E(c.io->byteFromEncoding_E(c.target, codec.codec));
    return codec;
}

// Writes one text in the codec that startBody_E announced. Using another codec here would
// contradict the encoding byte at the front of the frame.
void writeText_E(Id3v2FrameBody& body, FrameCodec const& codec, QString const& text)
{
    body.writeText_E(text, codec.codec, codec.withBom);
}

// Hands a finished body over as one frame. The body is built in full beforehand because the frame
// header in front of it states its size. Flags are given only when a frame is carried over from an
// earlier read.
void writeFrame_E(WriteContext const& c, QString const& id, Id3v2FrameBody& body,
                  Id3v2FrameHeaderFlagData const* flags = nullptr)
{
    c.io->writeFrame_E(c.frames, id, body.bytes_E(), c.id3v2, flags);
}

// Writes one APIC frame for each picture, either with the image bytes inside or, when the item has
// a file name, with a path to the image.
void writePictures_E(WriteContext const& c, QList<TagItem*> const& items)
{
    for (TagItem const* item : items) {
        auto const* picture = dynamic_cast<ArtworkTagItem const*>(item);
        if (!picture)
            continue;
        bool const linked = !picture->fileName.isEmpty();
        // The link is updated against the path of the target file before any of the picture's
        // fields are put into the body, so the type, description and path written below are read
        // afterwards.
        if (linked)
            picture->updateLinkedArtwork_E(c.target->relatedFilePath());
        Id3v2FrameBody body(c.target);
        // Only the description depends on the encoding byte. The image type is ASCII, and a path
        // is written by writePlainText_E with its own choice of codec.
        FrameCodec const codec = startBody_E(c, body, {picture->description});
        // Version 2.2 has a field of exactly three bytes without terminator, later versions a
        // terminated MIME type. leftJustified pads and cuts: "PNG" stays as it is, a two-character
        // format gets one zero byte. The link marker "-->" already has three characters and fits
        // both forms.
        if (c.version() == 2) {
            QByteArray format = linked ? QByteArray("-->") : picture->image.shortMimeType().toLatin1();
            body.write_E(format.leftJustified(3, '\0', true));
        } else {
            body.writeText_E(linked ? QStringLiteral("-->") : picture->image.mimeType(), TextCodec::ascii, false);
        }
        body.writeByte_E(char(int(picture->artworkType)));
        writeText_E(body, codec, picture->description);
        // The last field runs to the end of the frame, so the image data needs no length or
        // terminator of its own.
        if (linked)
            writePlainText_E(body, QDir::toNativeSeparators(picture->fileName));
        else
            body.write_E(picture->image.data());
        writeFrame_E(c, QStringLiteral("APIC"), body);
    }
}

// COMM and USLT: encoding, language, description, text.
void writeDescribedText_E(WriteContext const& c, QString const& id, QLocale::Language language,
                          QString const& description, QString const& text)
{
    Id3v2FrameBody body(c.target);
    // Both texts go into the codec choice, so a Latin description next to a Japanese text is
    // written in the encoding that the Japanese text needs.
    FrameCodec const codec = startBody_E(c, body, {description, text});
    body.write_E(languageBytes(language));
    writeText_E(body, codec, description);
    writeText_E(body, codec, text);
    writeFrame_E(c, id, body);
}

// Writes the item as a comment whose description is its name and whose text is its value, for
// example description "iTunNORM". The item has no language field, so the three language bytes are
// fixed.
void writeItunesComment_E(WriteContext const& c, UserDefinedTextTagItem const* item)
{
    Id3v2FrameBody body(c.target);
    FrameCodec const codec = startBody_E(c, body, {item->description, item->value()});
    body.write_E("eng");
    writeText_E(body, codec, item->description);
    writeText_E(body, codec, item->value());
    writeFrame_E(c, QStringLiteral("COMM"), body);
}

// One USER frame per item: encoding byte, three fixed language bytes, then the text. There is no
// description field, so the text alone decides the codec.
void writeTermsOfUse_E(WriteContext const& c, QList<TagItem*> const& items)
{
    for (TagItem const* item : items) {
        QString const text = textOf(item);
        Id3v2FrameBody body(c.target);
        FrameCodec const codec = startBody_E(c, body, {text});
        body.write_E("eng");
        writeText_E(body, codec, text);
        writeFrame_E(c, QStringLiteral("USER"), body);
    }
}

// Each phrase is written as its text followed by a four-byte time stamp, and the unit of the
// stamps is given once, by the format byte ahead of the description. Items of another class are
// passed over.
void writeSynchronizedLyrics_E(WriteContext const& c, QList<TagItem*> const& items)
{
    for (TagItem const* item : items) {
        auto const* lyrics = dynamic_cast<SynchronizedLyricsTagItem const*>(item);
        if (!lyrics)
            continue;
        // All phrases are gathered before the body starts, because the encoding byte precedes them
        // and one phrase can force the codec for the whole frame.
        QStringList texts{lyrics->description};
        for (SynchronizedLyricsTextPhrase const& phrase : lyrics->phrases)
            texts.append(phrase.text);
        Id3v2FrameBody body(c.target);
        FrameCodec const codec = startBody_E(c, body, texts);
        body.write_E(languageBytes(lyrics->language));
        body.writeByte_E(char(int(lyrics->timeStampFormat)));
        body.writeByte_E(char(lyrics->contentType));
        writeText_E(body, codec, lyrics->description);
        for (SynchronizedLyricsTextPhrase const& phrase : lyrics->phrases) {
            writeText_E(body, codec, phrase.text);
            body.writeUInt32_E(quint32(phrase.timeStamp));
        }
        writeFrame_E(c, QStringLiteral("SYLT"), body);
    }
}

// The body holds no text and so starts without an encoding byte. It is one format byte plus five
// bytes per event, a type and a time stamp: three events give 1 + 3 * 5 = 16 bytes.
void writeEventTiming_E(WriteContext const& c, QList<TagItem*> const& items)
{
    for (TagItem const* item : items) {
        auto const* timing = dynamic_cast<EventTimingTagItem const*>(item);
        if (!timing)
            continue;
        Id3v2FrameBody body(c.target);
        body.writeByte_E(char(int(timing->timeStampFormat)));
        for (EventTimingEvent const& event : timing->events) {
            // The type has one byte in the frame, so only the low eight bits are kept.
            body.writeByte_E(char(event.eventType & 0xff));
            body.writeUInt32_E(event.timeStamp);
        }
        writeFrame_E(c, QStringLiteral("ETCO"), body);
    }
}

// The order is encoding, MIME type, file name, description, data. The MIME type is always ASCII
// and takes no part in the codec choice; the data comes last because nothing states its length.
void writeObjects_E(WriteContext const& c, QList<TagItem*> const& items)
{
    for (TagItem const* item : items) {
        auto const* object = dynamic_cast<EncapsulatedObjectTagItem const*>(item);
        if (!object)
            continue;
        Id3v2FrameBody body(c.target);
        FrameCodec const codec = startBody_E(c, body, {object->fileName, object->description});
        body.writeText_E(object->mimeType, TextCodec::ascii, false);
        writeText_E(body, codec, object->fileName);
        writeText_E(body, codec, object->description);
        body.write_E(object->data);
        writeFrame_E(c, QStringLiteral("GEOB"), body);
    }
}

// The owner text ends with a terminator and the identifier fills the rest of the frame as raw
// bytes. Both FileIdentifier and RecordingMbid items are written through here.
void writeFileIdentifier_E(WriteContext const& c, QString const& owner, QByteArray const& identifier)
{
    Id3v2FrameBody body(c.target);
    body.writeText_E(owner, TextCodec::latin1, false);
    body.write_E(identifier);
    writeFrame_E(c, QStringLiteral("UFID"), body);
}

void writePlayCounts_E(WriteContext const& c, QList<TagItem*> const& items)
{
    for (TagItem const* item : items) {
        auto const* count = dynamic_cast<IntegerTagItem const*>(item);
        Id3v2FrameBody body(c.target);
        // The counter is written in four bytes. An item that is not an integer item still gets its
        // frame, with a count of 0.
        body.writeUInt32_E(quint32(count ? count->value() : 0));
        writeFrame_E(c, QStringLiteral("PCNT"), body);
    }
}

void writeRatings_E(WriteContext const& c, QList<TagItem*> const& items)
{
    for (TagItem const* item : items) {
        auto const* rating = dynamic_cast<FloatingPointTagItem const*>(item);
        double const value = rating ? rating->value() : 0.0;
        Id3v2FrameBody body(c.target);
        body.writeByte_E('\0'); // no e-mail address
        // Maps a rating from 0 to 1 onto 1 to 255, dropping the fraction: 0.0 gives 1, 0.5 gives
        // 128 and 1.0 gives 255. The added 1 keeps the lowest rating apart from the byte 0. An
        // item of another class counts as 0.0 and is written as 1.
        body.writeByte_E(char(int(value * 254 + 1) & 0xff));
        body.writeUInt32_E(0); // no counter: the play count has its own frame
        writeFrame_E(c, QStringLiteral("POPM"), body);
    }
}

void writePrivate_E(WriteContext const& c, QList<TagItem*> const& items)
{
    for (TagItem const* item : items) {
        auto const* data = dynamic_cast<PrivateTagItem const*>(item);
        if (!data)
            continue;
        Id3v2FrameBody body(c.target);
        // The owner ends with a terminator, which is what separates it from the data that fills
        // the rest of the frame.
        writePlainText_E(body, data->owner);
        body.write_E(data->data);
        writeFrame_E(c, QStringLiteral("PRIV"), body);
    }
}

// Version 2.2 and 2.3 dates: the year in TYER, day and month in TDAT, hour and minute in TIME.
void writeSplitReleaseDates_E(WriteContext const& c, QList<TagItem*> const& items)
{
    // Three lists are filled side by side and each becomes one frame, so several dates share the
    // frames. For 7 March 2019, 14:05 the entries are "2019", "0703" and "1405"; note that the day
    // comes before the month.
    QStringList years;
    QStringList days;
    QStringList times;
    auto const twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    for (TagItem const* item : items) {
        auto const* date = dynamic_cast<DateTimeTagItem const*>(item);
        if (!date)
            continue;
        // A part that is not set holds -1. Each entry needs all its parts: a date with year and
        // month but no day adds only a year, and an hour without minutes is left out.
        PartialDateTime const& value = date->value();
        // Padded to four digits because the frame has a fixed width: the year 987 becomes "0987".
        if (value.year != -1)
            years.append(QStringLiteral("%1").arg(value.year, 4, 10, QLatin1Char('0')));
        if (value.day != -1 && value.month != -1)
            days.append(twoDigits(value.day) + twoDigits(value.month));
        if (value.hour != -1 && value.minute != -1)
            times.append(twoDigits(value.hour) + twoDigits(value.minute));
    }
    c.io->writeTextFrame_E(c.frames, QStringLiteral("TYER"), years, c.id3v2);
    c.io->writeTextFrame_E(c.frames, QStringLiteral("TDAT"), days, c.id3v2);
    c.io->writeTextFrame_E(c.frames, QStringLiteral("TIME"), times, c.id3v2);
}

// The counterpart of writeSplitReleaseDates_E for the original date. Only the year survives here;
// month, day and time are not written.
void writeOriginalYears_E(WriteContext const& c, QList<TagItem*> const& items)
{
    QStringList years;
    for (TagItem const* item : items) {
        auto const* date = dynamic_cast<DateTimeTagItem const*>(item);
        if (date && date->value().year != -1)
            years.append(QStringLiteral("%1").arg(date->value().year, 4, 10, QLatin1Char('0')));
    }
    c.io->writeTextFrame_E(c.frames, QStringLiteral("TORY"), years, c.id3v2);
}

// Turns the four numbers of an item into up to four TXXX entries, which is why the context is not
// const here. The frames themselves are written after all groups.
void addVolumeAdjustments(WriteContext& c, QList<TagItem*> const& items)
{
    // Two decimals and the unit for a gain, six decimals for a peak: -6.5 becomes "-6.50 dB" and
    // 0.98 becomes "0.980000". QString::number uses a point whatever the user's locale.
    auto const gain = [](double value) { return QString::number(value, 'f', 2) + QStringLiteral(" dB"); };
    auto const peak = [](double value) { return QString::number(value, 'f', 6); };
    for (TagItem const* item : items) {
        auto const* volume = dynamic_cast<VolumeAdjustmentTagItem const*>(item);
        if (!volume)
            continue;
        // 0 means "not set"; written as a number, players would apply it.
        if (volume->trackGain != 0.0)
            c.texts.append({QStringLiteral("REPLAYGAIN_TRACK_GAIN"), gain(volume->trackGain)});
        if (volume->trackPeak != 0.0)
            c.texts.append({QStringLiteral("REPLAYGAIN_TRACK_PEAK"), peak(volume->trackPeak)});
        if (volume->albumGain != 0.0)
            c.texts.append({QStringLiteral("REPLAYGAIN_ALBUM_GAIN"), gain(volume->albumGain)});
        if (volume->albumPeak != 0.0)
            c.texts.append({QStringLiteral("REPLAYGAIN_ALBUM_PEAK"), peak(volume->albumPeak)});
    }
}

void writeUnknownFrames_E(WriteContext const& c, QList<TagItem*> const& items)
{
    for (TagItem const* item : items) {
        auto const* frame = dynamic_cast<UnknownId3v2DataTagItem const*>(item);
        if (!frame)
            continue;
        // A body read from a 2.2 tag does not fit a 2.3 or 2.4 frame and the other way round
        // (3-character identifiers and image formats inside it): such a frame stays behind.
        int const source = frame->flags.sourceVersion;
        // With source 3 and target 4 both comparisons are false and the frame is copied; with
        // source 2 and target 3, or 3 and 2, they differ and it is skipped. A source version of 0
        // skips the test, and the frame is copied.
        if (source != 0 && (source == 2) != (c.version() == 2))
            continue;
        // The kept header flags travel with the body, which is passed on byte for byte without
        // being interpreted.
        c.io->writeFrame_E(c.frames, frame->key, frame->data, c.id3v2, &frame->flags);
    }
}

// Each item gets a frame of its own under its stored key; items with the same key are not merged.
void writeUnknownTexts_E(WriteContext const& c, QList<TagItem*> const& items)
{
    for (TagItem const* item : items) {
        auto const* text = dynamic_cast<UnknownStringTagItem const*>(item);
        if (!text)
            continue;
        // Kept links go back as links, without the encoding byte of a text frame.
        if (text->key.startsWith(QLatin1Char('W')))
            Id3v2FrameWriter::writeLinkFrame_E(c.io, c.frames, text->key, {text->value()}, c.id3v2);
        else
            c.io->writeTextFrame_E(c.frames, text->key, QStringList{text->value()}, c.id3v2);
    }
}

// Without a feed of its own, a podcast gets the album (or the word "podcast") as its feed, which
// the reader needs to keep the podcast flag.
void writePodcastFeedFallback_E(WriteContext const& c)
{
    // Only a tag with a podcast flag that is true goes on. A feed of blanks counts as no feed,
    // since the text is trimmed before the test.
    if (!anyTrue(c.tag->tagItems(TagItemType::IsPodcast)))
        return;
    if (!c.tag->tagString(TagItemType::PodcastUrl).trimmed().isEmpty())
        return;
    QString url = c.tag->tagString(TagItemType::Album).trimmed();
    if (url.isEmpty())
        url = QStringLiteral("podcast");
    Id3v2FrameWriter::writeLinkFrame_E(c.io, c.frames, QStringLiteral("WFED"), {url}, c.id3v2);
}

// Writes all items of one kind. The tables are asked first and each hit returns, so a kind is
// handled by exactly one table or by the switch. Text and link kinds write their frames at once,
// while user-defined texts, user-defined links and credits are only added to the context.
void writeGroup_E(WriteContext& c, TagItemType type, QList<TagItem*> const& items)
{
    Id3v2TagIo const* io = c.io;
    if (auto const it = textFrameKinds().constFind(type); it != textFrameKinds().constEnd())
        return io->writeTextFrame_E(c.frames, it.value(), items, c.id3v2);
    if (auto const it = linkFrameKinds().constFind(type); it != linkFrameKinds().constEnd())
        return io->writeLinkFrame_E(c.frames, it.value(), items, c.id3v2);
    if (auto const it = userDefinedTextKinds().constFind(type); it != userDefinedTextKinds().constEnd())
        return io->addUserDefinedItem(c.texts, it.value(), items, false);
    if (auto const it = userDefinedLinkKinds().constFind(type); it != userDefinedLinkKinds().constEnd())
        return io->addUserDefinedItem(c.links, it.value(), items, false);
    if (auto const it = creditKinds().constFind(type); it != creditKinds().constEnd())
        return io->addInvolvedPerson(c.people, false, it.value(), items);

    switch (type) {
    case TagItemType::Artist: {
        // With the option set and two or more artists, TPE1 holds just the first one. The full set
        // is still kept, because the single artists go to the "Artists" entry in either case. With
        // one artist the option changes nothing.
        bool const firstOnly = c.options->multipleArtistsInExtraFieldOnly && items.size() >= 2;
        io->writeTextFrame_E(c.frames, QStringLiteral("TPE1"), firstOnly ? items.mid(0, 1) : items, c.id3v2);
        io->addUserDefinedItem(c.texts, QStringLiteral("Artists"), c.tag->singleArtistTagItems(), true);
        break;
    }
    case TagItemType::Artwork:
        writePictures_E(c, items);
        break;
    case TagItemType::Comment:
        for (TagItem const* item : items) {
            if (auto const* comment = dynamic_cast<CommentTagItem const*>(item))
                writeDescribedText_E(c, QStringLiteral("COMM"), comment->language, comment->description,
                                     comment->value());
        }
        break;
    case TagItemType::Lyrics:
        for (TagItem const* item : items) {
            if (auto const* lyrics = dynamic_cast<LyricsTagItem const*>(item))
                writeDescribedText_E(c, QStringLiteral("USLT"), lyrics->language, lyrics->description,
                                     lyrics->value());
        }
        break;
    case TagItemType::Copyright: {
        // The group is split item by item, so a notice and a web address stored side by side end
        // up in different frames: "2019 Some Label" in TCOP, an address in WCOP.
        QList<TagItem*> texts;
        QList<TagItem*> links;
        for (TagItem* item : items)
            (StringUtil::isUrl(textOf(item)) ? links : texts).append(item);
        io->writeTextFrame_E(c.frames, QStringLiteral("TCOP"), texts, c.id3v2);
        io->writeLinkFrame_E(c.frames, QStringLiteral("WCOP"), links, c.id3v2);
        break;
    }
    case TagItemType::DiscNumber:
        // The number frames hold number and total together, so the strings come from the tag,
        // which knows both kinds, and not from the items of this group. The movement and track
        // cases work the same way.
        io->writeTextFrame_E(c.frames, QStringLiteral("TPOS"),
                             c.tag->obtainNumberStrings(TagItemType::DiscNumber, TagItemType::DiscCount), c.id3v2);
        break;
    case TagItemType::MovementNumber:
        io->writeTextFrame_E(c.frames, QStringLiteral("MVIN"),
                             c.tag->obtainNumberStrings(TagItemType::MovementNumber, TagItemType::MovementCount),
                             c.id3v2);
        break;
    case TagItemType::TrackNumber:
        io->writeTextFrame_E(c.frames, QStringLiteral("TRCK"),
                             c.tag->obtainNumberStrings(TagItemType::TrackNumber, TagItemType::TrackCount),
                             c.id3v2);
        break;
    case TagItemType::DiscToc:
        for (TagItem const* item : items) {
            if (auto const* toc = dynamic_cast<DiscTocTagItem const*>(item)) {
                Id3v2FrameBody body(c.target);
                body.write_E(toc->toBytes());
                writeFrame_E(c, QStringLiteral("MCDI"), body);
            }
        }
        break;
    case TagItemType::EncapsulatedObject:
        writeObjects_E(c, items);
        break;
    case TagItemType::EncodingDate:
        io->writeTimestampFrame_E(c.frames, QStringLiteral("TDEN"), items, c.id3v2);
        break;
    case TagItemType::TaggingDate:
        io->writeTimestampFrame_E(c.frames, QStringLiteral("TDTG"), items, c.id3v2);
        break;
    case TagItemType::ReleaseDate:
        // Version 2.4 has one timestamp frame for the whole date; the older versions need it taken
        // apart into year, day with month, and time.
        if (c.version() == 4)
            io->writeTimestampFrame_E(c.frames, QStringLiteral("TDRC"), items, c.id3v2);
        else
            writeSplitReleaseDates_E(c, items);
        break;
    case TagItemType::OriginalReleaseDate:
        if (c.version() == 4)
            io->writeTimestampFrame_E(c.frames, QStringLiteral("TDOR"), items, c.id3v2);
        else
            writeOriginalYears_E(c, items);
        break;
    case TagItemType::EventTiming:
        writeEventTiming_E(c, items);
        break;
    case TagItemType::FileIdentifier:
        for (TagItem const* item : items) {
            if (auto const* id = dynamic_cast<FileIdentifierTagItem const*>(item))
                writeFileIdentifier_E(c, id->owner, id->identifier);
        }
        break;
    case TagItemType::RecordingMbid:
        // The identifier is plain ASCII, and characters outside it are dropped by the encoder. The
        // fixed owner marks the frame as this kind of identifier.
        for (TagItem const* item : items)
            writeFileIdentifier_E(c, Id3v2TagIo::musicBrainzOwner,
                                  TextCodec::ascii->encode_E(textOf(item), -1, -1, false, false,
                                                             TextCodec::DropInvalid));
        break;
    case TagItemType::Grouping:
        // This test and the one for Work have to agree, as both kinds can claim TIT1. With the
        // iTunes option, Grouping goes to GRP1 and Work takes TIT1; without it, Grouping takes
        // TIT1 and Work becomes a user-defined text.
        io->writeTextFrame_E(c.frames, c.id3v2->useIncompatibleItunesTags ? QStringLiteral("GRP1") : QStringLiteral("TIT1"),
                             items, c.id3v2);
        break;
    case TagItemType::Work:
        if (c.id3v2->useIncompatibleItunesTags)
            io->writeTextFrame_E(c.frames, QStringLiteral("TIT1"), items, c.id3v2);
        else
            io->addUserDefinedItem(c.texts, QStringLiteral("Work"), items, false);
        break;
    case TagItemType::InvolvedPeopleList:
        for (TagItem const* item : items) {
            if (auto const* list = dynamic_cast<InvolvedPeopleListTagItem const*>(item))
                c.people += list->people;
        }
        break;
    case TagItemType::IsClassicalMusic:
        // However many flags the group has, at most one entry is added, and none at all when every
        // flag is false.
        if (anyTrue(items))
            c.texts.append({QStringLiteral("SHOWMOVEMENT"), QStringLiteral("1")});
        break;
    case TagItemType::PartOfCompilation:
        if (anyTrue(items))
            io->writeTextFrame_E(c.frames, QStringLiteral("TCMP"), QStringList{QStringLiteral("1")}, c.id3v2);
        break;
    case TagItemType::IsPodcast:
        // The frame's presence carries the flag; its body is four zero bytes. The feed that goes
        // with it is written separately, by the PodcastUrl group or the fallback.
        if (anyTrue(items)) {
            Id3v2FrameBody body(c.target);
            body.writeUInt32_E(0);
            writeFrame_E(c, QStringLiteral("PCST"), body);
        }
        break;
    case TagItemType::License:
        writeTermsOfUse_E(c, items);
        break;
    case TagItemType::PlayCount:
        writePlayCounts_E(c, items);
        break;
    case TagItemType::Private:
        writePrivate_E(c, items);
        break;
    case TagItemType::Rating:
        writeRatings_E(c, items);
        break;
    case TagItemType::ReleaseCountry:
        // Stored under two descriptions, so the same country appears in two TXXX entries.
        io->addUserDefinedItem(c.texts, QStringLiteral("MusicBrainz Album Release Country"), items, false);
        io->addUserDefinedItem(c.texts, QStringLiteral("Country"), items, false);
        break;
    case TagItemType::SynchronizedLyrics:
        writeSynchronizedLyrics_E(c, items);
        break;
    case TagItemType::UnknownId3v2Data:
        writeUnknownFrames_E(c, items);
        break;
    case TagItemType::UnknownId3v2String:
        writeUnknownTexts_E(c, items);
        break;
    case TagItemType::UserDefinedLink:
        for (TagItem const* item : items) {
            if (auto const* link = dynamic_cast<UserDefinedLinkTagItem const*>(item))
                c.links.append({link->description, link->value()});
        }
        break;
    case TagItemType::UserDefinedText:
        for (TagItem const* item : items) {
            auto const* text = dynamic_cast<UserDefinedTextTagItem const*>(item);
            if (!text)
                continue;
            // Names beginning with "iTun", compared with letter case, are written as comments
            // right away. All others wait in the list: "iTunSMPB" becomes a COMM frame here,
            // "MyField" a TXXX frame at the end.
            if (text->description.startsWith(QLatin1String("iTun")))
                writeItunesComment_E(c, text);
            else
                c.texts.append({text->description, text->value()});
        }
        break;
    case TagItemType::VolumeAdjustment:
        addVolumeAdjustments(c, items);
        break;
    default:
        // The count kinds go with their number kinds; the others have no frame.
        break;
    }
}

// One people-list frame: role and name of every credit, in one codec for all.
void writePeopleFrame_E(WriteContext const& c, QString const& id, QList<InvolvedPerson> const& people)
{
    // Without credits no frame is written. Both calls in writeTag_E rely on this, since either
    // list may be empty.
    if (people.isEmpty())
        return;
    // Roles and names alternate in one flat list, so two credits give four texts. A pair must stay
    // complete and in this order, even if one part is empty, or all later roles and names would
    // swap places.
    QStringList texts;
    for (InvolvedPerson const& person : people)
        texts << person.role << person.name;
    Id3v2FrameBody body(c.target);
    FrameCodec const codec = startBody_E(c, body, texts);
    for (QString const& text : texts)
        writeText_E(body, codec, text);
    writeFrame_E(c, id, body);
}

// Runs after the last group, when the list is complete. Each entry is a frame of its own and picks
// its own codec, so one entry in a wide encoding does not affect the others.
void writeUserDefinedTexts_E(WriteContext const& c)
{
    for (UserDefinedItem const& entry : c.texts) {
        Id3v2FrameBody body(c.target);
        FrameCodec const codec = startBody_E(c, body, {entry.description, entry.value});
        writeText_E(body, codec, entry.description);
        writeText_E(body, codec, entry.value);
        writeFrame_E(c, QStringLiteral("TXXX"), body);
    }
}

void writeUserDefinedLinks_E(WriteContext const& c)
{
    for (UserDefinedItem const& entry : c.links) {
        Id3v2FrameBody body(c.target);
        // Only the description falls under the encoding byte. The address follows through
        // writePlainText_E, which chooses its codec separately, so it is not passed to the choice
        // here.
        FrameCodec const codec = startBody_E(c, body, {entry.description});
        writeText_E(body, codec, entry.description);
        writePlainText_E(body, entry.value);
        writeFrame_E(c, QStringLiteral("WXXX"), body);
    }
}

} // namespace

// Both sizes must be measured the same way; writeTag_E passes the new one with the ten header
// bytes included. The preferred and maximum padding come from the options.
qint64 Id3v2TagIo::paddingSize(qint64 oldSize, qint64 newSize, Options const& options)
{
    return TagPadding::size(oldSize, newSize, options.preferredPaddingSize, options.maximumPaddingSize);
}

// Writes header, frames and padding at the current position of the stream and does not seek in it,
// so the caller has to place it first. The stream must not be null; tag and options may be. Both
// range checks throw before the first byte goes to the stream.
void Id3v2TagIo::writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                            TagWriteRequest const& request) const
{
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    Options const* id3v2 = &options->id3v2;
    // A block for a chunk takes the container's version and encoding, and is never unsynchronised.
    Options chunkOptions;
    // The copy is declared outside this branch because id3v2 points to it until the end of the
    // function. The caller's options are left unchanged.
    if (request.id3v2Chunk) {
        chunkOptions = *id3v2;
        chunkOptions.version = request.id3v2Chunk->version;
        chunkOptions.textEncoding = request.id3v2Chunk->textEncoding;
        chunkOptions.useUnsync = false;
        id3v2 = &chunkOptions;
    }
    // Checked before any frame is built: the version decides frame layouts further down and goes
    // into the header as a single byte.
    int const version = id3v2->version;
    if (version < 2 || version > 4)
        throw Exception(Id3v2Messages::unknownWriteVersionId, {version});

    // The frame writers of this class receive this buffer and not the target, so it carries the
    // target's path for them.
    MemoryStream frames;
    frames.setRelatedFilePath(stream->relatedFilePath());
    WriteContext c;
    c.io = this;
    c.tag = tag;
    c.options = options;
    c.id3v2 = id3v2;
    c.target = stream;
    c.frames = &frames;

    if (tag) {
        bool feedFallbackDone = false;
        // The map iterates in the order of the TagItemType values, which therefore sets the order
        // of the frames and makes the test for the feed's place below possible.
        QMap<TagItemType, QList<TagItem*>> const groups = tag->tagItemGroups();
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            // The feed that a podcast without one gets goes where the feed's own frame would.
            if (!feedFallbackDone && it.key() > TagItemType::PodcastUrl) {
                writePodcastFeedFallback_E(c);
                feedFallbackDone = true;
            }
            writeGroup_E(c, it.key(), it.value());
        }
        // Reached with the fallback still pending when no kind sorts after PodcastUrl, for example
        // when IsPodcast is among the last groups.
        if (!feedFallbackDone)
            writePodcastFeedFallback_E(c);
    }

    QList<InvolvedPerson> involvement;
    QList<InvolvedPerson> musicians;
    // Only version 2.4 gives musicians a frame of their own. For 2.2 and 2.3 all credits go into
    // one list, in the order in which they were collected.
    for (InvolvedPerson const& person : c.people)
        (person.musician && version == 4 ? musicians : involvement).append(person);
    writePeopleFrame_E(c, QStringLiteral("IPLS"), involvement);
    writePeopleFrame_E(c, QStringLiteral("TMCL"), musicians);
    writeUserDefinedTexts_E(c);
    writeUserDefinedLinks_E(c);

    QByteArray header("ID3");
    header.append(char(version)).append('\0');
    char flags = 0;
    // Only blocks of version 2.2 and 2.3 are unsynchronised as a whole here. The header flag is
    // set, and the changed bytes are put back, only when unsynchronize returns true; otherwise the
    // frames stay as they are with the flag clear.
    if (version != 4 && id3v2->useUnsync) {
        QByteArray bytes = frames.data_E();
        if (unsynchronize(bytes)) {
            flags = char(0x80);
            frames.setData_E(bytes);
        }
    }
    // Padding has to be appended, so the position is moved to the end, wherever the frame writes
    // or the replaced data left it.
    frames.seek_E(frames.device()->size());

    qint64 const headerSize = 10;
    // Calculated after unsynchronisation, because inserted bytes make the frames longer and would
    // otherwise be missing from the new size. The header is added to the frames for the comparison
    // with the old tag. A chunk gets no padding.
    qint64 const padding =
        request.id3v2Chunk ? 0 : paddingSize(request.oldTagSize, headerSize + frames.device()->size(), *id3v2);
    frames.write_E('\0', padding);

    header.append(char(flags));
    // Includes the padding but not the ten header bytes.
    qint64 const size = frames.device()->size();
    // The size field has four bytes of seven usable bits, 28 in all, so 268435455 is the largest
    // value it can hold. The check also makes the narrowing to int below lossless.
    if (size > 0x0fffffff)
        throw Exception(Id3v2Messages::syncSafeRangeId, {size});
    unsigned int const syncSafeSize = toSyncSafeInt_E(int(size));
    // Highest byte first. A size of 300 is 2 * 128 + 44 and gives the bytes 0, 0, 2, 44. With the
    // identifier, two version bytes and the flags, this completes the ten bytes counted in
    // headerSize.
    header.append(char(syncSafeSize >> 24)).append(char(syncSafeSize >> 16)).append(char(syncSafeSize >> 8))
        .append(char(syncSafeSize));
    // The first write to the caller's stream. An exception thrown while the frames were collected
    // leaves its content as it was.
    stream->write_E(header);
    stream->write_E(frames.data_E());
}
