/*
 * Finds, reads and writes Lyrics3 blocks, which run from a begin marker to an end marker and are
 * looked up backwards from their end. locateTag_E recognizes versions 1 and 2 and records offsets
 * and sizes in a TagInfo; readTag_E turns the data into tag items according to that version.
 * Lyrics of both versions go through parseTextIntoLyrics, which decides between plain and
 * synchronized lyrics. writeTag_E makes version 2 only, building the block in memory before it
 * touches the stream.
 */
#include "quillkit/formats/lyrics3/Lyrics3TagIo.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QObject>

#include <algorithm>
#include <memory>

namespace {

QByteArray const beginMarker = QByteArrayLiteral("LYRICSBEGIN");
QByteArray const version1EndMarker = QByteArrayLiteral("LYRICSEND");
QByteArray const version2EndMarker = QByteArrayLiteral("LYRICS200");
// These sizes must match the marker texts above. Both end markers are nine bytes long, so a single
// read can be compared with either of them.
constexpr int beginMarkerSize = 11;
constexpr int endMarkerSize = 9;
constexpr int sizeFieldSize = 6;
// Three bytes of id and five decimal digits of content size.
constexpr int fieldHeaderSize = 8;
// The largest time a stamp can show: 99 minutes and 59 seconds.
constexpr int maxTimeStamp = 5999000;

// QChar::isDigit would also accept digits of other scripts, which must not pass for part of a
// stamp.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A decimal number padded with white space or zeros; -1 when the text is anything else.
int decimalValue(QByteArray const& text)
{
    // Padding is allowed at the ends only: " 123 " gives 123, but "12 3" gives -1. The callers
    // pass five or six bytes, so the number fits an int.
    QByteArray const digits = text.trimmed();
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return digits.toInt();
}

// Pads 345 to "00345" for a width of 5. A number with more digits than the width is not cut and
// would shift what follows, so callers must keep the value within the width.
QByteArray zeroPadded(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

// Fields of text: the codec is guessed from the bytes, line breaks become the stream's.
QString readFieldText_E(IoStream* stream, int size)
{
    return stream->readString_E(nullptr, NoSizeField, size, size, false);
}

void appendText(AudioTag* tag, TagItemType type, QString const& text)
{
    // The pointer owns the item until the tag takes it, so an item that refuses the text is freed
    // here and nothing is added.
    std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
    if (item && item->setValue(text))
        tag->appendTagItem(item.release());
}

// One linked picture per line: "path||description||time stamp".
void readImageLinks(IoStream* stream, AudioTag* tag, QString const& text)
{
    // Line breaks are made uniform first, so that no carriage return stays at the end of a line.
    for (QString const& line : StringUtil::convertNewlines(text, LineBreakType::Lf).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        // "cover.jpg||Front||[00:10]" gives the path "cover.jpg" and the description "Front"; the
        // time stamp is not kept. A line without "||" is a path alone.
        QStringList const parts = line.split(QStringLiteral("||"));
        QString const path = FileSystem::toSlashSeparators(parts.at(0));
        if (path.trimmed().isEmpty())
            continue;
        QString const description = parts.size() > 1 ? parts.at(1) : QString();
        tag->appendTagItem(new ArtworkTagItem(stream->relatedFilePath(), path, ArtworkTagType::FrontCover, description));
    }
}

} // namespace

// The object is made on the first call and shared by all callers.
Lyrics3TagIo const* Lyrics3TagIo::instance()
{
    static Lyrics3TagIo const object;
    return &object;
}

AudioTagType Lyrics3TagIo::audioTagType() const
{
    return AudioTagType::Lyrics3;
}

bool Lyrics3TagIo::isTagByDefaultPrepended() const
{
    return false;
}

// These are the item types that readTag_E makes and writeTag_E looks for, so a new field type has
// to be added in all three places.
QList<TagItemType> Lyrics3TagIo::supportedTags() const
{
    return Static::constant([] {
        return QList<TagItemType>{TagItemType::Album,       TagItemType::Artist,
                                  TagItemType::Artwork,     TagItemType::Comment,
                                  TagItemType::Lyricist,    TagItemType::SynchronizedLyrics,
                                  TagItemType::Title,       TagItemType::UnknownLyrics3String,
                                  TagItemType::Lyrics};
    });
}

// The stream must stand where the tag would end, since that position is taken as the end of the
// block. The result is null when there is no tag there, and it belongs to the given parent
// otherwise.
TagInfo* Lyrics3TagIo::locateTag_E(IoStream* stream, bool prepended, QObject* parent) const
{
    qint64 const end = stream->device()->pos();
    if (prepended || end < endMarkerSize)
        return nullptr;

    stream->seek_E(end - endMarkerSize);
    QByteArray const marker = stream->read_E(endMarkerSize);

    // Version 1 stores no size, so the begin marker is searched for in a window of at most
    // maxVersion1Size bytes before the end. The first match in the window counts.
    if (marker == version1EndMarker) {
        qint64 const window = std::min<qint64>(end, maxVersion1Size);
        stream->seek_E(end - window);
        QByteArray const bytes = stream->read_E(window);
        int const begin = bytes.indexOf(beginMarker);
        if (begin < 0)
            return nullptr;
        auto* info = new TagInfo(parent);
        info->setTagType(AudioTagType::Lyrics3);
        info->setIsPrepended(false);
        info->setBinaryData(bytes.mid(begin));
        // Say end is 1000, the window 400 and begin 50: the tag starts at 650 and has 350 bytes,
        // its data starts at 661 and has 330 bytes. The data thus stops at 991, just before the
        // end marker.
        info->setOffset(end - window + begin);
        info->setSize(int(window - begin));
        info->setDataOffset(end - window + begin + beginMarkerSize);
        info->setDataSize(int(window - begin) - beginMarkerSize - endMarkerSize);
        info->setInfo(TagInfoType::Version, 1);
        return info;
    }

    if (marker != version2EndMarker)
        return nullptr;
    // A stream failure while following the stored size means that there is no tag, not that the
    // search failed.
    try {
        qint64 const sizeFieldStart = end - endMarkerSize - sizeFieldSize;
        if (sizeFieldStart < 0)
            return nullptr;
        stream->seek_E(sizeFieldStart);
        int const size = decimalValue(stream->read_E(sizeFieldSize));
        // The size counts "LYRICSBEGIN" at least.
        if (size < beginMarkerSize)
            return nullptr;
        // The stored size covers the begin marker and the fields, but neither the size field nor
        // the end marker. With end at 1000 and "000200" stored, the size field starts at 985, the
        // block at 785 and the data at 796, with 189 bytes of data.
        qint64 const start = sizeFieldStart - size;
        if (start < 0)
            return nullptr;
        // The size is believed only if it leads to a begin marker; other data may happen to end in
        // the version 2 marker.
        stream->seek_E(start);
        if (stream->read_E(beginMarkerSize) != beginMarker)
            return nullptr;
        stream->seek_E(start);
        QByteArray const block = stream->read_E(qint64(size) + sizeFieldSize + endMarkerSize);
        auto* info = new TagInfo(parent);
        info->setTagType(AudioTagType::Lyrics3);
        info->setIsPrepended(false);
        info->setBinaryData(block);
        info->setOffset(start);
        info->setSize(size + sizeFieldSize + endMarkerSize);
        info->setDataOffset(start + beginMarkerSize);
        info->setDataSize(size - beginMarkerSize);
        info->setInfo(TagInfoType::Version, 2);
        return info;
    } catch (Exception const&) {
        return nullptr;
    }
}

// The stream must already stand at the start of the data: reading begins at the current position,
// and the data offset in info is not used. Throws when info is missing or of another tag type.
AudioTag* Lyrics3TagIo::readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const*, QObject* parent) const
{
    if (!info || info->tagType() != AudioTagType::Lyrics3)
        throw Exception(invalidTagInfoId, {stream->identifier()});

    // Owns the tag while fields are read, so that an exception frees it. The tag moves to the real
    // parent only at the very end.
    QObject scratch;
    auto* tag = new AudioTag(&scratch);
    tag->setInfo(info);

    if (info->version() == 1) {
        QString const text = stream->readString_E(nullptr, NoSizeField, -1, std::max(0, info->dataSize()), true);
        if (TagItem* lyrics = parseTextIntoLyrics(text, nullptr))
            tag->appendTagItem(lyrics);
    } else if (info->version() == 2) {
        QIODevice* device = stream->device();
        // Data that claims to go beyond the end of the device is cut there.
        qint64 const end = std::min<qint64>(device->pos() + std::max(0, info->dataSize()), device->size());
        // Bytes too few for a field header are no field.
        while (end - device->pos() >= fieldHeaderSize) {
            QString const id = TextCodec::latin1->decode_E(stream->read_E(3), -1, false, TextCodec::DropInvalid);
            int count = decimalValue(stream->read_E(5));
            if (count < 0)
                throw Exception(invalidFieldSizeId, {stream->identifier(), device->pos()});
            // A field that claims more than is left gets the remaining bytes, so the last field of
            // a damaged block is still read and the loop cannot run past the data.
            count = int(std::min<qint64>(count, end - device->pos()));
            QString const text = readFieldText_E(stream, count);
            if (text.trimmed().isEmpty())
                continue;

            // Known ids match in any letter case, while an unknown field keeps its id as read. IND
            // is dropped because writeTag_E works it out anew from the lyrics.
            QString const lowerId = id.toLower();
            if (lowerId == QLatin1String("eal"))
                appendText(tag, TagItemType::Album, text);
            else if (lowerId == QLatin1String("ear"))
                appendText(tag, TagItemType::Artist, text);
            else if (lowerId == QLatin1String("inf"))
                tag->appendTagItem(new CommentTagItem(text, QString(), QLocale::English));
            else if (lowerId == QLatin1String("aut"))
                appendText(tag, TagItemType::Lyricist, text);
            else if (lowerId == QLatin1String("ett"))
                appendText(tag, TagItemType::Title, text);
            else if (lowerId == QLatin1String("lyr")) {
                if (TagItem* lyrics = parseTextIntoLyrics(text, nullptr))
                    tag->appendTagItem(lyrics);
            } else if (lowerId == QLatin1String("img"))
                readImageLinks(stream, tag, text);
            else if (lowerId != QLatin1String("ind"))
                tag->appendTagItem(new UnknownLyrics3StringTagItem(id, text));
        }
    }

    tag->setParent(parent);
    return tag;
}

// Collects stamps until text follows, then gives that text to each of them.
// "[00:10][00:50]Chorus[00:20]Verse" yields Chorus at 10000, Chorus at 50000 and Verse at 20000
// milliseconds, which are sorted afterwards. Returns null for blank text or stamps without words.
TagItem* Lyrics3TagIo::parseTextIntoLyrics(QString const& text, QObject* parent) const
{
    QList<SynchronizedLyricsTextPhrase> phrases;
    QList<int> pendingTimes;
    QString current;

    auto const flush = [&phrases, &pendingTimes](QString const& phraseText) {
        // Text ahead of the first stamp has no time of its own and starts at 0.
        if (pendingTimes.isEmpty()) {
            phrases.append({phraseText, 0});
            return;
        }
        for (int time : pendingTimes)
            phrases.append({phraseText, time});
        pendingTimes.clear();
    };

    int const size = text.size();
    for (int i = 0; i < size;) {
        // A stamp is exactly "[mm:ss]", seven characters. The length test comes first because it
        // keeps the later at() calls inside the text. Anything else in brackets stays part of the
        // words.
        bool const stamp = i + 6 < size && text.at(i) == QLatin1Char('[') && text.at(i + 3) == QLatin1Char(':')
                           && text.at(i + 6) == QLatin1Char(']') && isAsciiDigit(text.at(i + 1))
                           && isAsciiDigit(text.at(i + 2)) && isAsciiDigit(text.at(i + 4))
                           && isAsciiDigit(text.at(i + 5));
        if (!stamp) {
            current.append(text.at(i));
            ++i;
            continue;
        }
        QString const phraseText = current.trimmed();
        if (!phraseText.isEmpty())
            flush(phraseText);
        // White space between stamps goes.
        current.clear();
        int const minutes = text.mid(i + 1, 2).toInt();
        int const seconds = text.mid(i + 4, 2).toInt();
        // Seconds above 59 are not refused: "[01:75]" counts as 135000 milliseconds.
        pendingTimes.append(minutes * 60000 + seconds * 1000);
        i += 7;
    }

    QString const rest = current.trimmed();
    if (!rest.isEmpty()) {
        // No stamp at all: plain lyrics.
        if (pendingTimes.isEmpty() && phrases.isEmpty())
            return new LyricsTagItem(rest, QString(), QLocale::English, parent);
        flush(rest);
    }
    if (phrases.isEmpty())
        return nullptr;

    // Repeated stamps leave the phrases out of order, as in the example above. The stable sort
    // keeps phrases that compare equal in the order of the text.
    std::stable_sort(phrases.begin(), phrases.end());
    auto* lyrics = new SynchronizedLyricsTagItem(parent);
    lyrics->language = QLocale::English;
    lyrics->phrases = phrases;
    return lyrics;
}

// Writes id, size and content as one field, or nothing at all for a blank value, so callers need
// not test for empty items.
void Lyrics3TagIo::encodeField_E(IoStream* stream, QString const& id, QString const& value) const
{
    if (value.trimmed().isEmpty())
        return;
    QString const text = StringUtil::convertNewlines(value, LineBreakType::CrLf);
    TextCodec const* codec = TextCodec::latin1->canEncodeString(text) ? TextCodec::latin1 : TextCodec::utf8;
    // The size is taken from the encoded bytes, since CRLF line breaks and UTF-8 can make the
    // content longer than the value. Its five digits rely on maxFieldSize.
    QByteArray const content = codec->encode_E(text, -1, maxFieldSize, false, false, TextCodec::DropInvalid);
    // Short ids are filled with zero bytes and long ones cut, because the reader counts on a
    // header of exactly eight bytes.
    stream->write_E(TextCodec::latin1->encode_E(id, 3, 3, false, false, TextCodec::DropInvalid).leftJustified(3, '\0', true));
    stream->write_E(zeroPadded(content.size(), 5));
    stream->write_E(content);
}

void Lyrics3TagIo::encodeTagItem_E(IoStream* stream, QString const& id, AudioTag const* tag, TagItemType type) const
{
    if (TagItem const* item = tag->tagItem(type))
        encodeField_E(stream, id, item->toString(QString()));
}

void Lyrics3TagIo::writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const*,
                              TagWriteRequest const&) const
{
    // Synchronized lyrics come first; plain lyrics are used only when those are missing or have no
    // words.
    QString lyrics;
    bool stamped = false;
    if (auto const* synchronized = dynamic_cast<SynchronizedLyricsTagItem const*>(tag->tagItem(TagItemType::SynchronizedLyrics))) {
        // Stamps count milliseconds; phrases timed in another unit keep their text only.
        bool const milliseconds = synchronized->timeStampFormat == TimeStampFormat::Milliseconds;
        bool hasText = false;
        for (SynchronizedLyricsTextPhrase const& phrase : synchronized->phrases) {
            hasText = hasText || !phrase.text.trimmed().isEmpty();
            if (!milliseconds) {
                lyrics += phrase.text + QLatin1Char('\n');
                continue;
            }
            // The time is held to what two digits of minutes can show, and fractions of a second
            // are lost: 75400 becomes [01:15], a negative time [00:00].
            int const time = std::clamp(phrase.timeStamp, 0, maxTimeStamp);
            // The phrase is put in last, so that a "%1" within its words is not taken for a place
            // marker.
            lyrics += QStringLiteral("[%1:%2]%3\n")
                          .arg(time / 60000, 2, 10, QLatin1Char('0'))
                          .arg((time / 1000) % 60, 2, 10, QLatin1Char('0'))
                          .arg(phrase.text);
        }
        // Stamps without words are no lyrics.
        if (hasText)
            stamped = milliseconds;
        else
            lyrics.clear();
    }
    if (lyrics.isEmpty()) {
        if (TagItem const* plain = tag->tagItem(TagItemType::Lyrics))
            lyrics = plain->toString(QString());
        // Blank lyrics must count as none here, since encodeField_E would leave out LYR while IND
        // still announced it.
        if (lyrics.trimmed().isEmpty())
            lyrics.clear();
    }

    QString images;
    for (TagItem const* item : tag->tagItems(TagItemType::Artwork)) {
        auto const* picture = static_cast<ArtworkTagItem const*>(item);
        // The field holds links only, so a picture without a file name cannot be written.
        if (picture->fileName.isEmpty())
            continue;
        try {
            picture->updateLinkedArtwork_E(stream->relatedFilePath());
        } catch (Exception const&) {
            // Logged where it was made; the link itself is still written.
        }
        // The part for the time stamp stays empty, as in "cover.jpg||Front||".
        images += picture->fileName + QStringLiteral("||") + picture->description + QStringLiteral("||\n");
    }

    // The fields are made in memory, so that a block too large for its size field writes nothing.
    MemoryStream fields;
    fields.setRelatedFilePath(stream->relatedFilePath());
    fields.write_E(beginMarker);
    // "000" stands for no lyrics, "100" for lyrics without stamps and "110" for lyrics with
    // stamps.
    encodeField_E(&fields, QStringLiteral("IND"),
                  lyrics.isEmpty() ? QStringLiteral("000") : stamped ? QStringLiteral("110") : QStringLiteral("100"));
    encodeTagItem_E(&fields, QStringLiteral("EAL"), tag, TagItemType::Album);
    encodeTagItem_E(&fields, QStringLiteral("EAR"), tag, TagItemType::Artist);
    encodeTagItem_E(&fields, QStringLiteral("INF"), tag, TagItemType::Comment);
    encodeTagItem_E(&fields, QStringLiteral("AUT"), tag, TagItemType::Lyricist);
    encodeField_E(&fields, QStringLiteral("LYR"), lyrics);
    encodeTagItem_E(&fields, QStringLiteral("ETT"), tag, TagItemType::Title);
    // Trimming removes the line break after the last link; without links the text is empty and the
    // field is left out.
    encodeField_E(&fields, QStringLiteral("IMG"), images.trimmed());
    // Fields the reader did not know go back under their own ids.
    for (TagItem const* item : tag->tagItems(TagItemType::UnknownLyrics3String)) {
        auto const* unknown = static_cast<UnknownLyrics3StringTagItem const*>(item);
        encodeField_E(&fields, unknown->key, unknown->toString(QString()));
    }

    QByteArray block = fields.data_E();
    // The check is needed because zeroPadded does not cut a number that outgrows the six digits.
    if (block.size() > maxBlockSize)
        throw Exception(tagTooLargeId, {stream->identifier(), block.size()});
    // The size is measured before anything is appended, which is how locateTag_E counts it. A
    // block of 200 bytes gets "000200" and the end marker, 215 bytes in all.
    block.append(zeroPadded(block.size(), sizeFieldSize));
    block.append(version2EndMarker);
    stream->write_E(block);
}
