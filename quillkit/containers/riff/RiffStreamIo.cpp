/*
 * Decodes tag chunks and format data from RIFF files into tag items and audio attributes, and
 * encodes tag items back into chunks. Reading tags, writing them and reading attributes share one
 * start: the head is checked, the stream goes back, and the tree is built under a scratch QObject
 * that frees it on return or on a throw. One field table drives both directions, and text it
 * cannot convert survives as unknown items under its own id. Writing has a fixed order: remove old
 * chunks, measure the room they leave, append new ones, insert padding, rewrite the tree.
 * Attributes use a small copied state, so they can be computed after the tree is gone.
 */
#include "quillkit/containers/codecs/CodecHeader.h"
#include "quillkit/containers/riff/RiffStreamIo.h"

#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/LocaleUtil.h"
#include "quillkit/containers/riff/ChunkTree.h"
#include "quillkit/containers/riff/Id3Chunk.h"
#include "quillkit/containers/riff/RiffChunk.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/ICodecIo.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QPair>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// How the text of an INFO field becomes a tag item and back.
enum class InfoValue {
    Text,
    Comment,     // a comment with an empty description, in English
    Date,        // read as "yyyy-MM-ddThh:mm:ss:zzz", written as "yyyy-MM-dd"
    Number,      // a decimal number
    Language,    // any ISO 639 code, written as ISO 639-2/T
    DiscToc,     // any TOC text form, written in the full form
    TrackNumber, // "n" or "n/m" (number and count), written as the number
};

struct InfoField
{
    char const* id; // as written
    TagItemType type;
    InfoValue value;
};

// The named INFO fields. Each is read from its id in any letter case; the track number is also
// read from "IPRT" and "TRCK".
QList<InfoField> const& infoFields()
{
    // The lookup hashes below store pointers to elements of this list, so it has to outlive them
    // and must not be changed once built.
    return Static::constant([] {
        using T = TagItemType;
        using V = InfoValue;
        return QList<InfoField>{
            {"IART", T::Artist, V::Text},        {"ICMT", T::Comment, V::Comment},
            {"ICOP", T::Copyright, V::Text},     {"ICRD", T::ReleaseDate, V::Date},
            {"IENG", T::Engineer, V::Text},      {"IFRM", T::TrackCount, V::Number},
            {"IGNR", T::Genre, V::Text},         {"ILNG", T::Language, V::Language},
            {"IMUS", T::Composer, V::Text},      {"INAM", T::Title, V::Text},
            {"IPRD", T::Album, V::Text},         {"IPRO", T::Producer, V::Text},
            {"ISFT", T::Encoder, V::Text},       {"ISRC", T::RecordLabel, V::Text},
            {"ISRF", T::MediaType, V::Text},     {"ITCH", T::EncodedBy, V::Text},
            {"ITOC", T::DiscToc, V::DiscToc},    {"ITRK", T::TrackNumber, V::TrackNumber},
            {"IWEB", T::ArtistWebsiteUrl, V::Text}, {"IWRI", T::Lyricist, V::Text},
        };
    });
}

// Lower-case id as read -> field.
QHash<QString, InfoField const*> const& infoFieldsByReadId()
{
    return Static::constant([] {
        QHash<QString, InfoField const*> hash;
        for (InfoField const& field : infoFields())
            hash.insert(QString::fromLatin1(field.id).toLower(), &field);
        // The aliases reuse the entry that the loop has just inserted, so this lookup has to
        // follow the loop; before it, both aliases would map to null. They exist for reading only:
        // a track number goes back out as "ITRK".
        InfoField const* track = hash.value(QStringLiteral("itrk"));
        hash.insert(QStringLiteral("iprt"), track);
        hash.insert(QStringLiteral("trck"), track);
        return hash;
    });
}

QHash<TagItemType, InfoField const*> const& infoFieldsByType()
{
    // Each type occurs once in the table, so nothing is overwritten here. A second row with a type
    // already listed would replace the first one and change the id that is written for it.
    return Static::constant([] {
        QHash<TagItemType, InfoField const*> hash;
        for (InfoField const& field : infoFields())
            hash.insert(field.type, &field);
        return hash;
    });
}

QString const infoType = QStringLiteral("INFO");

// A list chunk of type "INFO"; a "LIST" too short for a type is none.
bool isInfoList(RiffChunk const* chunk)
{
    return chunk->id == QLatin1String("LIST") && chunk->data == "INFO";
}

// Chunks whose payload is left in the stream instead of being loaded. The comparison is
// case-sensitive and covers all four characters, so "PAD " needs its trailing space.
bool isStreamedRiffId(QString const& id)
{
    return id == QLatin1String("data") || id == QLatin1String("JUNK") || id == QLatin1String("PAD ");
}

[[noreturn]] void throwRiffTooLarge(IoStream* stream, qint64 size, qint64 offset)
{
    throw Exception(RiffStreamIo::chunkTooLargeId, {stream->identifier(), size, offset});
}

// The rules the generic tree reader needs for this format. Only the byte order differs between
// files; it has to come from the file head before any chunk size can be read.
ChunkTree::ReadRules riffReadRules(QSysInfo::Endian byteOrder)
{
    ChunkTree::ReadRules rules;
    rules.byteOrder = byteOrder;
    rules.isContainer = &RiffChunk::isContainerId;
    rules.isStreamed = &isStreamedRiffId;
    rules.throwTooLarge = &throwRiffTooLarge;
    return rules;
}

// The whole tree of the file from the stream position: the head checked, the root read with its
// sub-chunks, the bytes after it noted. A root without sub-chunks raises invalidTreeId.
struct RiffFileTree
{
    QSysInfo::Endian byteOrder = QSysInfo::LittleEndian;
    qint64 start = 0;
    ChunkTree::RootTree<RiffChunk> tree;
};

// Checking the head moves the stream past the twelve bytes it looks at, hence the seek back before
// the root is read. The start is kept because a write has to begin at the same position, which
// need not be zero. The chunks belong to parent, so the returned tree is valid only while parent
// lives.
RiffFileTree readRiffFileTree_E(RiffStreamIo const* io, IoStream* stream, unsigned int invalidTreeId, QObject* parent)
{
    RiffFileTree file;
    file.start = stream->device()->pos();
    file.byteOrder = io->verifyStream_E(stream);
    stream->seek_E(file.start);
    file.tree = ChunkTree::readRootTree_E<RiffChunk>(stream, riffReadRules(file.byteOrder), parent);
    if (!file.tree.root || file.tree.root->children.isEmpty())
        throw Exception(invalidTreeId, {stream->identifier()});
    return file;
}

// What the attributes need of the tree: the first data chunk and the first format chunk.
struct RiffKeptChunks : IAudioStreamIo::ReadState
{
    QSysInfo::Endian byteOrder = QSysInfo::LittleEndian;
    qint64 audioDataSize = 0;
    qint64 audioOffset = 0;
    bool formatLoaded = false; // a format chunk is there and held in memory
    QByteArray format;
};

// Copies what the attributes need, so that the result does not depend on the lifetime of the tree.
// With several "data" or "fmt " chunks the first one counts.
std::unique_ptr<RiffKeptChunks> riffKeptChunks(RiffFileTree const& file)
{
    auto kept = std::make_unique<RiffKeptChunks>();
    kept->byteOrder = file.byteOrder;
    RiffChunk const* dataChunk = nullptr;
    RiffChunk const* formatChunk = nullptr;
    for (RiffChunk const* child : file.tree.root->children) {
        if (!dataChunk && child->id == QLatin1String("data"))
            dataChunk = child;
        if (!formatChunk && child->id == QLatin1String("fmt "))
            formatChunk = child;
    }
    // The audio begins behind the 8-byte chunk header: a "data" chunk at offset 36 gives an audio
    // offset of 44. Without a data chunk both values are 0.
    kept->audioDataSize = dataChunk ? dataChunk->dataSize : 0;
    kept->audioOffset = dataChunk ? dataChunk->offset + 8 : 0;
    // A format chunk whose payload was not loaded counts the same as a missing one, since there
    // are no bytes to read the attributes from.
    kept->formatLoaded = formatChunk && formatChunk->loaded;
    if (kept->formatLoaded)
        kept->format = formatChunk->data;
    return kept;
}

// An "id3 " chunk; any id that starts with "id3" in any letter case is taken for one.
bool isId3Chunk(RiffChunk const* chunk)
{
    return chunk->id.startsWith(QLatin1String("id3"), Qt::CaseInsensitive);
}

// The ID3v2 tag at the start of a chunk's payload, its description placed in the file; null when
// the payload holds none. A tag that fails to read is given up: the chunk is one block of many.
AudioTag* readId3Chunk(IoStream* stream, RiffChunk const* chunk, AudioTaggingOptions const* options, QObject* parent)
{
    if (!chunk->loaded)
        return nullptr;
    try {
        MemoryStream payload(chunk->data, QIODevice::ReadOnly);
        payload.setRelatedFilePath(stream->relatedFilePath());
        QObject owner; // of the description until the tag takes it
        TagInfo* info = Id3v2TagIo::instance()->locateTag_E(&payload, &owner);
        if (!info)
            return nullptr;
        // Positions in the description are relative to the payload, because the tag is located in
        // a memory stream that holds nothing else. They stay so until the tag is read, and are
        // shifted to file positions only afterwards.
        payload.seek_E(info->dataOffset());
        AudioTag* tag = Id3v2TagIo::instance()->readTag_E(&payload, info, options, parent);
        // Adds the chunk's offset and its 8-byte header: a tag at the start of the payload of a
        // chunk at 1000 is reported at 1008.
        tag->info()->move(chunk->offset + 8);
        return tag;
    } catch (Exception const&) {
        return nullptr;
    }
}

// Whether an ID3v2 tag starts the chunk's payload.
bool holdsId3Tag(RiffChunk const* chunk)
{
    return chunk->loaded && Id3Chunk::holdsTag(chunk->data);
}

// The payload of a chunk as the file holds it: the bytes in memory of a leaf, else read from the
// stream (a container, or a chunk left in the stream).
QByteArray payloadOf_E(IoStream* stream, RiffChunk const* chunk)
{
    // For a container, data holds only the four-character type, so its payload cannot be served
    // from memory and is read again, sub-chunks included.
    if (chunk->loaded && chunk->children.isEmpty() && !RiffChunk::isContainerId(chunk->id))
        return chunk->data;
    // The chunk size counts the header but not the pad byte: a size of 21 means 13 payload bytes,
    // read from 8 bytes behind the chunk's offset. The limit is checked before reading so that a
    // huge chunk is not pulled into memory.
    qint64 const size = chunk->size - 8;
    if (size > ChunkTree::maxInMemoryPayloadSize)
        throwRiffTooLarge(stream, chunk->size, chunk->offset);
    stream->seek_E(chunk->offset + 8);
    return stream->read_E(size);
}

// A new item of the type holding the value, appended to the tag; false when the value is refused.
bool appendValue(AudioTag* tag, TagItemType type, QVariant const& value)
{
    // The item stays owned here until the value is accepted, so a refused one is freed and the tag
    // is left unchanged.
    std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
    if (!item || !item->setValue(value))
        return false;
    tag->appendTagItem(item.release());
    return true;
}

// Whether a chunk id can be written: four characters of one byte each.
bool isWritableId(QString const& id)
{
    // The key comes from a tag item and can be any string. A different length would break the
    // fixed 8-byte chunk header, and a character above 0xff has no single-byte form.
    if (id.size() != 4)
        return false;
    for (QChar c : id) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

constexpr quint16 pcmFormat = 0x0001;
constexpr quint16 mpegFormat = 0x0050;
constexpr quint16 mpegLayer3Format = 0x0055;
constexpr quint16 extensibleFormat = 0xFFFE;

// The format tag a "fmt " payload stands for: an extensible format's sub-format when it is one of
// the registered formats (GUID xxxxxxxx-0000-0010-8000-00aa00389b71), else the tag itself.
quint16 effectiveFormatTag_E(MemoryStream& format, quint16 tag, QSysInfo::Endian order)
{
    // The sub-format GUID takes bytes 24 to 39, so a payload under 40 bytes cannot hold one and
    // keeps its plain tag. The reads below move the stream, and the caller has to seek again
    // afterwards.
    if (tag != extensibleFormat || format.device()->size() < 40)
        return tag;
    format.seek_E(24);
    quint32 const data1 = format.readInt_E<quint32>(order);
    quint16 const data2 = format.readInt_E<quint16>(order);
    quint16 const data3 = format.readInt_E<quint16>(order);
    // The last eight GUID bytes are a plain byte sequence and are compared unswapped in either
    // byte order. The literal needs its explicit length because it contains zero bytes.
    QByteArray const data4 = format.read_E(8);
    if (data1 > 0xFFFF || data2 != 0 || data3 != 0x0010 || data4 != QByteArray("\x80\x00\x00\xaa\x00\x38\x9b\x71", 8))
        return tag;
    // With the fixed parts matched, the first GUID field is the format tag: 0x00000001 followed by
    // them yields 0x0001, which is then treated as PCM.
    return quint16(data1);
}

} // namespace

RiffStreamIo* RiffStreamIo::instance()
{
    // Built on the first call and owned by the function; callers must not delete it.
    static RiffStreamIo object;
    return &object;
}

QList<TagItemType> RiffStreamIo::supportedTags() const
{
    return Static::constant([] {
        return Id3v2TagIo::instance()->supportedTags()
               << TagItemType::UnknownRiffData << TagItemType::UnknownRiffString;
    });
}

// Accepts the two root ids and, behind the 4-byte size that is skipped, the form types "WAVE" and
// "RMID"; anything else throws. On success the stream stands 12 bytes behind where it started, so
// callers that want to read the root have to seek back.
QSysInfo::Endian RiffStreamIo::verifyStream_E(IoStream* stream) const
{
    qint64 const start = stream->device()->pos();
    QString const id = QString::fromLatin1(stream->read_E(4));
    QSysInfo::Endian order = QSysInfo::LittleEndian;
    if (id == QLatin1String("RIFF"))
        order = QSysInfo::LittleEndian;
    else if (id == QLatin1String("RIFX"))
        order = QSysInfo::BigEndian;
    else
        throw Exception(unknownIdentifierId, {stream->identifier(), id});
    stream->seek_E(start + 8);
    QString const type = QString::fromLatin1(stream->read_E(4));
    if (type != QLatin1String("WAVE") && type != QLatin1String("RMID"))
        throw Exception(unknownFormTypeId, {stream->identifier(), type});
    return order;
}

QList<RiffChunk*> RiffStreamIo::readChunkTree_E(IoStream* stream, qint64 size, QSysInfo::Endian byteOrder,
                                                QObject* parent) const
{
    qint64 const end = stream->device()->pos() + size;
    // The chunks belong to the scratch object while reading is under way, so a throw halfway frees
    // those already built and parent never receives a partial list.
    std::unique_ptr<QObject> scratch(new QObject);
    QList<RiffChunk*> const chunks =
        ChunkTree::readChunks_E<RiffChunk>(stream, end, end, 0, riffReadRules(byteOrder), scratch.get());
    for (RiffChunk* chunk : chunks)
        chunk->setParent(parent);
    return chunks;
}

QList<AudioTag*> RiffStreamIo::readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                          AudioTaggingOptions const* options, QObject* parent) const
{
    // The state for the attributes is dropped here; a caller that also wants the attributes saves
    // a second pass over the tree by calling readTagsKeeping_E itself.
    std::unique_ptr<ReadState> kept;
    return readTagsKeeping_E(stream, types, options, parent, kept);
}

QList<AudioTag*> RiffStreamIo::readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                                 AudioTaggingOptions const* options, QObject* parent,
                                                 std::unique_ptr<ReadState>& kept) const
{
    bool const wantRiff = types.isEmpty() || types.contains(AudioTagType::Riff);
    bool const wantId3 = types.isEmpty() || types.contains(AudioTagType::Id3v2);
    // This returns before the stream is touched and leaves kept as it was passed in, so a caller
    // has to check it for null before using it.
    if (!wantRiff && !wantId3)
        return {};
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();

    // Owns the tree and the tags until the end. Tags that are not returned, or all of them after a
    // throw, are freed with it.
    QObject scratch;
    RiffFileTree const file = readRiffFileTree_E(this, stream, invalidTreeOnReadId, &scratch);
    RiffChunk const* root = file.tree.root;
    kept = riffKeptChunks(file);

    // Fields of several INFO lists are gathered in this single tag, in chunk order.
    auto* riffTag = new AudioTag(&scratch);
    QList<AudioTag*> id3Tags;
    qint64 dataOffset = -1;
    qint64 listOffset = -1;
    qint64 listSize = 0;
    for (RiffChunk const* child : root->children) {
        if (child->id == QLatin1String("LIST")) {
            if (wantRiff && isInfoList(child)) {
                decodeInfoList_E(stream, child, riffTag);
                // Several lists are described as one block, with the lowest offset and the sum of
                // the sizes: lists at 100 with 60 bytes and at 500 with 40 bytes give offset 100
                // and size 100. The range from offset to offset plus size therefore need not cover
                // the later lists.
                listOffset = listOffset < 0 ? child->offset : std::min(listOffset, child->offset);
                listSize += child->size;
            }
        } else if (isId3Chunk(child)) {
            if (wantId3) {
                if (AudioTag* tag = readId3Chunk(stream, child, options, &scratch)) {
                    // The chunks are visited in file order, so a tag counts as prepended as long
                    // as no "data" chunk has been passed.
                    tag->info()->setIsPrepended(dataOffset < 0);
                    id3Tags.append(tag);
                }
            }
        } else if (child->id == QLatin1String("data")) {
            if (dataOffset < 0)
                dataOffset = child->offset;
        }
    }

    QList<AudioTag*> result;
    if (!riffTag->tagItems().isEmpty()) {
        auto* info = new TagInfo();
        info->setTagType(AudioTagType::Riff);
        if (listOffset >= 0) {
            info->setOffset(listOffset);
            // The description takes an int, so the 64-bit sum is capped instead of wrapping to a
            // negative size.
            info->setSize(int(std::min<qint64>(listSize, std::numeric_limits<int>::max())));
            if (dataOffset >= 0)
                info->setIsPrepended(listOffset < dataOffset);
        }
        riffTag->setInfo(info);
        result.append(riffTag);
    }
    // ID3v2 tags that were read but hold no items are left out, and so stay with the scratch
    // object.
    for (AudioTag* tag : id3Tags) {
        if (!tag->tagItems().isEmpty())
            result.append(tag);
    }
    // Only now do the tags change owner; nothing after this can throw and leave the caller with
    // some of them.
    for (AudioTag* tag : result)
        tag->setParent(parent);
    return result;
}

void RiffStreamIo::decodeInfoList_E(IoStream* stream, RiffChunk const* list, AudioTag* tag) const
{
    for (RiffChunk const* field : list->children)
        decodeInfoField_E(stream, field, tag);
}

void RiffStreamIo::decodeInfoField_E(IoStream* stream, RiffChunk const* field, AudioTag* tag) const
{
    // Read outside the try block, so a failing read or an oversized payload ends the whole
    // operation, while a failure to decode the bytes affects this field only. The handler below
    // also needs the payload to store it raw.
    QByteArray const payload = payloadOf_E(stream, field);
    QString const lowerId = field->id.toLower();
    InfoField const* named = infoFieldsByReadId().value(lowerId, nullptr);

    // Fields of other ids that are no text are kept byte for byte.
    if (!named && !lowerId.startsWith(QLatin1Char('i'))) {
        if (!payload.isEmpty())
            tag->appendTagItem(new UnknownRiffDataTagItem(field->id, payload));
        return;
    }

    try {
        MemoryStream text(payload, QIODevice::ReadOnly);
        text.setRelatedFilePath(stream->relatedFilePath());
        QString const value = text.readString_E(nullptr, NoSizeField, -1, -1, true);
        // Blank text produces no item, so such a field disappears the next time the tag is
        // written.
        if (value.trimmed().isEmpty())
            return;
        // Unnamed ids that start with "i" are taken for text and keep their id as read, which lets
        // a write put them back under the same id.
        if (!named) {
            tag->appendTagItem(new UnknownRiffStringTagItem(field->id, value));
            return;
        }

        // A text that does not convert to the field's value is kept as it is, so that a save
        // writes it back rather than dropping it.
        bool converted = true;
        switch (named->value) {
        case InfoValue::Text:
            converted = appendValue(tag, named->type, value);
            break;
        case InfoValue::Comment:
            tag->appendTagItem(new CommentTagItem(value, QString(), QLocale::English));
            break;
        case InfoValue::Date: {
            PartialDateTime const date(value.trimmed(), DateTimeTagItem::dataDateFormat);
            converted = date.isValid() && appendValue(tag, named->type, QVariant::fromValue(date));
            break;
        }
        case InfoValue::Number: {
            bool ok = false;
            int const number = value.trimmed().toInt(&ok, 10);
            // The whole trimmed text has to be a number: "12" becomes 12, while "12 tracks" is
            // refused and ends up as an unknown string under its own id.
            converted = ok && appendValue(tag, named->type, number);
            break;
        }
        case InfoValue::Language: {
            QLocale::Language const language = LocaleUtil::codeToLanguage(value.trimmed());
            converted = language != QLocale::AnyLanguage;
            if (converted)
                tag->appendTagItem(new LanguageTagItem(language));
            break;
        }
        case InfoValue::DiscToc:
            try {
                tag->appendTagItem(DiscTocTagItem::fromTocString_E(value.trimmed(), nullptr));
            } catch (Exception const&) {
                Logger::logWarning(discTocWarningId, {stream->identifier()});
                // Passed on to the outer handler, which keeps the field as raw bytes. The inner
                // handler is there only to log the warning.
                throw;
            }
            break;
        case InfoValue::TrackNumber: {
            // Whether anything was recognised shows only in the number of items: "3/12" adds to
            // the tag, and text that adds nothing is treated as not converted.
            int const before = tag->tagItems().size();
            tag->appendNumberString(value, TagItemType::TrackNumber, TagItemType::TrackCount);
            converted = tag->tagItems().size() > before;
            break;
        }
        }
        if (!converted)
            tag->appendTagItem(new UnknownRiffStringTagItem(field->id, value));
    } catch (Exception const&) {
        tag->appendTagItem(new UnknownRiffDataTagItem(field->id, payload));
    }
}

void RiffStreamIo::encodeTextChunk_E(RiffChunk* list, QString const& id, QList<TagItem*> const& items) const
{
    // An INFO field is written once, so only the first item of a type is used. An empty list
    // yields null here and writes nothing.
    TagItem const* item = items.value(0, nullptr);
    if (!item)
        return;
    InfoField const* field = infoFieldsByType().value(item->type(), nullptr);
    QString text;
    // A type without a table row is handled as plain text, which also keeps the null field pointer
    // from being dereferenced.
    switch (field ? field->value : InfoValue::Text) {
    case InfoValue::Date:
        text = item->toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case InfoValue::Language:
        text = item->toString(LanguageTagItem::iso639Part2T);
        break;
    case InfoValue::DiscToc:
        // An item that is not a DiscTocTagItem leaves the text empty, and the blank check below
        // then drops the field.
        if (auto const* toc = dynamic_cast<DiscTocTagItem const*>(item))
            text = toc->toTocString(DiscTocTagItem::StringFormat::Full);
        break;
    default:
        text = item->toString(QString());
        break;
    }
    if (text.trimmed().isEmpty())
        return;
    // Created without a parent because insertChild makes it a child of the list, which deletes it
    // together with the tree.
    list->insertChild(RiffChunk::createTextChunk_E(id, text, nullptr));
}

void RiffStreamIo::writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                               AudioTaggingOptions const* options) const
{
    bool const wantRiff = types.isEmpty() || types.contains(AudioTagType::Riff);
    bool const wantId3 = types.isEmpty() || types.contains(AudioTagType::Id3v2);
    if (!wantRiff && !wantId3)
        return;
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();

    QObject scratch;
    RiffFileTree file = readRiffFileTree_E(this, stream, invalidTreeOnWriteId, &scratch);
    RiffChunk* root = file.tree.root;

    // Old tag chunks and all padding go; the space they leave before the audio data is noted.
    RiffChunk* dataChunk = nullptr;
    ChunkTree::RemovedChunks removed;
    // Runs backwards because deleting a child shifts the indexes behind it. It also means that the
    // last "data" chunk assigned is the first one in the file, the same one the readers use.
    for (int i = root->children.size() - 1; i >= 0; --i) {
        RiffChunk* child = root->children.at(i);
        bool remove = false;
        if (child->id == QLatin1String("JUNK") || child->id == QLatin1String("PAD "))
            remove = true;
        else if (wantRiff && isInfoList(child))
            remove = true;
        else if (wantId3 && isId3Chunk(child) && holdsId3Tag(child))
            remove = true;
        else if (child->id == QLatin1String("data"))
            dataChunk = child;
        if (remove) {
            // Offset and size have to be noted before the chunk is deleted, since the room for
            // padding is worked out from them.
            removed.append({child->offset, ChunkTree::occupiedSize(child->size)});
            root->deleteChild(child);
        }
    }
    // The room the removed chunks leave before the audio stays as padding; there is no preferred size.
    ChunkTree::TagRoom<RiffChunk> const room(root, dataChunk, removed, file.tree.trailing.offset,
                                             options->riff.maximumPaddingSize);

    if (tag && wantRiff) {
        auto* list = new RiffChunk(QStringLiteral("LIST"), infoType.toLatin1(), nullptr);
        // The list is added even when no item turns into a field, so writing an empty tag leaves
        // an INFO list that holds only its type.
        root->insertChild(list);
        // The map is ordered by tag item type, so the fields come out in that order and not in the
        // order in which they were read.
        QMap<TagItemType, QList<TagItem*>> const groups = tag->tagItemGroups();
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            if (it.key() == TagItemType::UnknownRiffData) {
                for (TagItem const* item : it.value()) {
                    // The cast relies on the item type alone, so items of type UnknownRiffData
                    // have to be of a class derived from UnknownDataTagItem. The string branch
                    // below has the same rule for its own class.
                    auto const* unknown = static_cast<UnknownDataTagItem const*>(item);
                    // An unknown item whose key cannot serve as a chunk id is skipped without an
                    // error, and the rest of the tag is still written.
                    if (isWritableId(unknown->key))
                        list->insertChild(new RiffChunk(unknown->key, unknown->data, nullptr));
                }
            } else if (it.key() == TagItemType::UnknownRiffString) {
                for (TagItem const* item : it.value()) {
                    auto const* unknown = static_cast<UnknownStringTagItem const*>(item);
                    if (isWritableId(unknown->key))
                        list->insertChild(
                            RiffChunk::createTextChunk_E(unknown->key, unknown->value(), nullptr));
                }
            } else if (InfoField const* field = infoFieldsByType().value(it.key(), nullptr)) {
                encodeTextChunk_E(list, QString::fromLatin1(field->id), it.value());
            }
        }
    }

    if (tag && wantId3) {
        // The encoded bytes pass through the measured room before they become a chunk, so this has
        // to come after the old chunks are removed and before the padding is inserted.
        QByteArray const id3 =
            Id3Chunk::encodeTag_E(stream, tag, options, options->riff.id3Version, options->riff.id3TextEncoding);
        root->insertChild(new RiffChunk(QStringLiteral("id3 "), room.fittedId3(id3), nullptr));
    }
    // The two callbacks let the shared padding code raise errors with this class's ids: one for a
    // missing "data" chunk, one for a padding size that cannot be used.
    room.insertPadding_E(
        QStringLiteral("JUNK"), [&] { return Exception(dataChunkNotFoundId, {stream->identifier()}); },
        [](qint64 padding) { return Exception(invalidPaddingSizeId, {padding}); });

    // The callback runs once the tree has been laid out. Sizes are written in the byte order found
    // in the head, so a "RIFX" file stays big-endian.
    ChunkTree::rewriteRootTree_E(stream, file.start, file.tree, [&](RiffChunk const* laidOut) {
        laidOut->writeToStream_E(stream, file.byteOrder);
    });
}

void RiffStreamIo::deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options) const
{
    // With a null tag the removal loop and the padding still run, but both blocks that build new
    // chunks are skipped.
    writeTags_E(stream, nullptr, types, options);
}

AudioAttributes RiffStreamIo::readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const
{
    QObject scratch;
    RiffFileTree const file = readRiffFileTree_E(this, stream, invalidTreeOnAttributesId, &scratch);
    return readKeptAudioAttributes_E(stream, codec, *riffKeptChunks(file));
}

AudioAttributes RiffStreamIo::readKeptAudioAttributes_E(IoStream* stream, ICodecIo const*, ReadState const& kept) const
{
    // Unchecked cast: the state has to be one produced by readTagsKeeping_E of this class or by
    // riffKeptChunks.
    auto const& chunks = static_cast<RiffKeptChunks const&>(kept);
    QSysInfo::Endian const order = chunks.byteOrder;
    qint64 const audioDataSize = chunks.audioDataSize;
    qint64 const audioOffset = chunks.audioOffset;
    if (!chunks.formatLoaded)
        throw Exception(noFormatChunkId, {stream->identifier()});
    // The PCM branch reads up to the bits per sample in bytes 14 and 15, so 16 bytes is the least
    // that will do.
    if (chunks.format.size() < 16)
        throw Exception(shortFormatChunkId, {stream->identifier()});

    AudioAttributes attributes;
    // Starting values for the two branches that read the format chunk themselves; the MPEG branch
    // replaces the whole object.
    attributes.valid = true;
    attributes.codecType = 15;
    attributes.bitrateMode = BitrateType::Unknown;
    attributes.compression = CompressionType::Unknown;

    MemoryStream format(chunks.format, QIODevice::ReadOnly);
    quint16 const formatTag = effectiveFormatTag_E(format, format.readInt_E<quint16>(order), order);
    // Returns to the channel count behind the 2-byte tag, because resolving an extensible format
    // may have left the stream at the end of the GUID.
    format.seek_E(2);

    ICodecIo const* mpeg = AudioStream::codecIo(AudioCodecIoKind::Mpeg);
    // If the registry has no MPEG reader, an MPEG file falls through to the last branch and gets
    // its figures from the byte rate in the header.
    if ((formatTag == mpegFormat || formatTag == mpegLayer3Format) && mpeg) {
        stream->seek_E(audioOffset);
        attributes = mpeg->readAudioAttributes_E(stream, audioDataSize);
    } else if (formatTag == pcmFormat) {
        attributes.fileSize = stream->device()->size();
        attributes.audioDataSize = audioDataSize;
        attributes.codecName = QStringLiteral("PCM");
        attributes.codecDescription = QStringLiteral("Pulse Code Modulation");
        attributes.codecType = 14;
        attributes.bitrateMode = BitrateType::Constant;
        attributes.compression = CompressionType::Lossless;
        attributes.channels = format.readInt_E<quint16>(order);
        quint32 const sampleRate = format.readInt_E<quint32>(order);
        attributes.sampleRate = CodecHeader::truncatedInt(sampleRate);
        // Skips the 4-byte byte rate and the 2-byte block size, going from offset 8 to the bits
        // per sample at 14.
        format.seekRelative_E(6);
        attributes.bitsPerSample = format.readInt_E<quint16>(order);
        qint64 const bitsPerFrame = qint64(attributes.bitsPerSample) * attributes.channels;
        // For 16-bit stereo at 44100 Hz a frame has 32 bits, so 1764000 audio bytes make 441000
        // samples, 10000 ms and 1411200 bits per second. A frame size of zero counts as no
        // samples, which avoids the division.
        qint64 const samples = bitsPerFrame == 0 ? 0 : audioDataSize * 8 / bitsPerFrame;
        if (sampleRate != 0)
            attributes.duration = CodecHeader::truncatedInt(double(samples) / (sampleRate / 1000.0));
        // The duration is in whole milliseconds and can come out as 0 for very short audio; the
        // bitrate then keeps its default.
        if (attributes.duration != 0)
            attributes.bitrate = CodecHeader::truncatedInt(double(audioDataSize) * 8 / (attributes.duration / 1000.0));
    } else {
        attributes.fileSize = stream->device()->size();
        attributes.audioDataSize = audioDataSize;
        attributes.channels = format.readInt_E<quint16>(order);
        attributes.sampleRate = CodecHeader::truncatedInt(format.readInt_E<quint32>(order));
        quint32 const byteRate = format.readInt_E<quint32>(order);
        // The size of a frame is not known for these formats, so the stated average has to do:
        // 16000 bytes per second gives 128000 bits per second, and 160000 audio bytes then last
        // 10000 ms. A zero rate leaves both values at their defaults.
        if (byteRate != 0) {
            attributes.bitrate = CodecHeader::truncatedInt(double(byteRate) * 8);
            attributes.duration = CodecHeader::truncatedInt(double(audioDataSize) * 8 / (double(byteRate) * 8 / 1000.0));
        }
    }
    // Set after the branches because the MPEG reader's result overwrites the attributes as a
    // whole.
    attributes.containerType = AudioContainerType::Riff;
    return attributes;
}
