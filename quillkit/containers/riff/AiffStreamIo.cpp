/*
 * Reads, writes and deletes the tags of AIFF and AIFF-C files and derives their audio attributes.
 * Each of these jobs starts by checking the form header at the stream position and loading the
 * chunk tree, with the sound data left in the stream. Reading turns text, comments and ID3 chunks
 * into tags and also hands out the few chunk facts the attributes need, so that these can follow
 * without a second parse. Writing takes the old tag chunks out of the tree, adds the new ones and
 * padding, and then has the file rewritten from the tree.
 */
#include "quillkit/containers/codecs/CodecHeader.h"
#include "quillkit/containers/riff/AiffStreamIo.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/containers/riff/AiffChunk.h"
#include "quillkit/containers/riff/ChunkTree.h"
#include "quillkit/containers/riff/Id3Chunk.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QMap>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

bool isContainerId(QString const& id)
{
    return id == QLatin1String("FORM");
}

bool isStreamedId(QString const& id)
{
    return id == QLatin1String("SSND");
}

// The signature is the one ReadRules asks for; the two numbers are not used in the message.
[[noreturn]] void throwTooLarge(IoStream* stream, qint64, qint64)
{
    throw Exception(AiffStreamIo::chunkTooLargeId, {stream->identifier()});
}

ChunkTree::ReadRules const& readRules()
{
    return Static::constant([] {
        ChunkTree::ReadRules rules;
        rules.byteOrder = QSysInfo::BigEndian;
        rules.isContainer = &isContainerId;
        rules.isStreamed = &isStreamedId;
        rules.throwTooLarge = &throwTooLarge;
        return rules;
    });
}

// The tree of the file from the stream position: the head checked, the "FORM" chunk read with
// its sub-chunks, the bytes after it noted. A "FORM" without sub-chunks raises invalidTreeId.
struct FileTree
{
    // Stream position of the "FORM" header, which need not be 0; the rewrite is given the same
    // position.
    qint64 start = 0;
    ChunkTree::RootTree<AiffChunk> tree;
};

FileTree readFileTree_E(AiffStreamIo const* io, IoStream* stream, unsigned int invalidTreeId, QObject* parent)
{
    FileTree file;
    file.start = stream->device()->pos();
    io->verifyStream_E(stream);
    // The check has consumed the first 12 bytes, and the tree has to be read from the form header
    // itself.
    stream->seek_E(file.start);
    file.tree = ChunkTree::readRootTree_E<AiffChunk>(stream, readRules(), parent);
    if (!file.tree.root || file.tree.root->children.isEmpty())
        throw Exception(invalidTreeId, {stream->identifier()});
    return file;
}

// The text chunks of the AIFF tag, by lower-case id; the reader accepts any letter case.
TagItemType textChunkType(QString const& lowerId)
{
    if (lowerId == QLatin1String("name"))
        return TagItemType::Title;
    if (lowerId == QLatin1String("auth"))
        return TagItemType::Artist;
    if (lowerId == QLatin1String("(c) "))
        return TagItemType::Copyright;
    if (lowerId == QLatin1String("anno"))
        return TagItemType::Comment;
    return TagItemType::Writer; // none of them
}

// What the attributes need of the tree: the size of the first sound data chunk that has one, and
// the first common chunk.
struct KeptChunks : IAudioStreamIo::ReadState
{
    qint64 audioDataSize = 0;
    bool hasCommon = false;
    QByteArray common;
};

std::unique_ptr<KeptChunks> keptChunks(FileTree const& file)
{
    auto kept = std::make_unique<KeptChunks>();
    AiffChunk const* common = nullptr;
    for (AiffChunk const* child : file.tree.root->children) {
        // A sound chunk with an empty payload leaves the size at 0, so a later one can still
        // supply it.
        if (child->id == QLatin1String("SSND") && kept->audioDataSize == 0)
            kept->audioDataSize = child->dataSize;
        if (!common && child->id == QLatin1String("COMM"))
            common = child;
    }
    kept->hasCommon = common != nullptr;
    if (common)
        kept->common = common->data;
    return kept;
}

bool isTextChunkId(QString const& id)
{
    // Writer is the answer of textChunkType for an id that is no text chunk, so a chunk that
    // really maps to Writer would not be recognised here.
    return textChunkType(id.toLower()) != TagItemType::Writer;
}

// Text of a chunk or comment: the codec guessed from the bytes, line breaks as "\n".
QString decodeText(QByteArray const& bytes)
{
    return StringUtil::convertNewlines(
        TextCodec::likelyCodecOfData(bytes)->decode_E(bytes, -1, false, TextCodec::DropInvalid), LineBreakType::Lf);
}

// One record of a comments chunk. The chunk is a 16-bit count followed by records of a 32-bit
// time stamp (seconds since 1904-01-01), a 16-bit marker id (0: none), a 16-bit byte count, the
// text and a zero pad byte after an odd text.
struct CommentRecord
{
    quint32 timeStamp = 0;
    quint16 markerId = 0;
    QByteArray text;
    // The whole record as stored, pad byte included.
    QByteArray bytes;
};

// The records of a comments payload, up to the first one that does not fit into it; complete is
// false when the payload ends before its count of records does.
QList<CommentRecord> parseComments(QByteArray const& payload, bool* complete)
{
    QList<CommentRecord> records;
    *complete = false;
    try {
        MemoryStream stream(payload, QIODevice::ReadOnly);
        int const count = stream.readInt_E<quint16>(QSysInfo::BigEndian);
        for (int i = 0; i < count; ++i) {
            // Record positions count from the start of the payload, so the first record starts at
            // 2, behind the count. A record with the text "abc" takes 4 + 2 + 2 + 3 bytes and a
            // pad byte, 12 in all.
            qint64 const start = stream.device()->pos();
            CommentRecord record;
            record.timeStamp = stream.readInt_E<quint32>(QSysInfo::BigEndian);
            record.markerId = stream.readInt_E<quint16>(QSysInfo::BigEndian);
            int const size = stream.readInt_E<quint16>(QSysInfo::BigEndian);
            record.text = stream.read_E(size);
            // The pad byte of the last record may be missing at the end of the payload.
            if ((size & 1) && stream.device()->pos() < payload.size())
                stream.seekRelative_E(1);
            record.bytes = payload.mid(int(start), int(stream.device()->pos() - start));
            // The fields before the text take 8 bytes, so an odd size means that the final pad
            // byte was missing. Adding it keeps every stored record even, and the writer can join
            // records in any order without shifting the next one.
            if (record.bytes.size() & 1)
                record.bytes.append('\0');
            records.append(record);
        }
        *complete = true;
    } catch (Exception const&) {
        // the records read so far count
    }
    return records;
}

QByteArray encodeText_E(QString const& text, int maxBytes)
{
    return TextCodec::utf8->encode_E(StringUtil::convertNewlines(text, LineBreakType::Cr), -1, maxBytes, false,
                                     false, TextCodec::DropInvalid);
}

// Seconds from 1904-01-01 00:00:00 to now, both in local wall-clock time, cut to 32 bits.
quint32 currentTimeStamp()
{
    QDateTime const now = QDateTime::currentDateTime();
    // The local date and time are relabelled as UTC so that the difference to the epoch is free of
    // zone and daylight saving offsets: noon on the local clock is stored as noon. The unsigned
    // 32-bit count wraps in February 2040.
    QDateTime const wallClock(now.date(), now.time(), Qt::UTC);
    QDateTime const epoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    return quint32(epoch.secsTo(wallClock));
}

bool isZeroFilled(QByteArray const& bytes)
{
    // True for an empty payload as well, so an empty padding chunk is also removed on writing.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// Compression types of AIFF-C whose sound data is plain samples. A-law and mu-law are companded
// (lossy) and count with the other codecs.
bool isPcmCompression(QString const& type)
{
    // The empty entry stands for a common chunk without a compression type, as in plain AIFF. The
    // types are compared in upper case, so a new entry must be written that way and with its
    // trailing blank, if it has one.
    static char const* const types[] = {"", "NONE", "SOWT", "TWOS", "RAW ", "IN24", "IN32", "FL32", "FL64"};
    return std::any_of(std::begin(types), std::end(types), [&](char const* t) { return type == QLatin1String(t); });
}

} // namespace

AiffStreamIo* AiffStreamIo::instance()
{
    static AiffStreamIo object;
    return &object;
}

QList<TagItemType> AiffStreamIo::supportedTags() const
{
    return Id3v2TagIo::instance()->supportedTags();
}

// Checks the id and the form type but not the size between them. It needs 12 bytes from the
// current position and leaves the stream behind them, so a caller that wants the chunk itself has
// to seek back.
void AiffStreamIo::verifyStream_E(IoStream* stream) const
{
    qint64 const start = stream->device()->pos();
    if (stream->device()->size() - start < 12)
        throw Exception(shortFileId, {stream->identifier()});
    if (stream->read_E(4) != "FORM")
        throw Exception(noFormId, {stream->identifier()});
    stream->seekRelative_E(4);
    QByteArray const type = stream->read_E(4);
    if (type != "AIFF" && type != "AIFC")
        throw Exception(unknownFormTypeId, {stream->identifier()});
}

QList<AiffChunk*> AiffStreamIo::readChunkTree_E(IoStream* stream, qint64 size, QObject* parent) const
{
    qint64 const end = stream->device()->pos() + size;
    // The chunks belong to a temporary owner until the read has succeeded, so an exception frees
    // them instead of leaving half a list with the caller's parent.
    std::unique_ptr<QObject> scratch(new QObject);
    QList<AiffChunk*> const chunks = ChunkTree::readChunks_E<AiffChunk>(stream, end, end, 0, readRules(), scratch.get());
    for (AiffChunk* chunk : chunks)
        chunk->setParent(parent);
    return chunks;
}

QList<AudioTag*> AiffStreamIo::readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                          AudioTaggingOptions const* options, QObject* parent) const
{
    // The state for the attributes is of no use to this caller and is dropped on return.
    std::unique_ptr<ReadState> kept;
    return readTagsKeeping_E(stream, types, options, parent, kept);
}

QList<AudioTag*> AiffStreamIo::readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                                 AudioTaggingOptions const* options, QObject* parent,
                                                 std::unique_ptr<ReadState>& kept) const
{
    bool const wantAiff = types.isEmpty() || types.contains(AudioTagType::Aiff);
    bool const wantId3 = types.isEmpty() || types.contains(AudioTagType::Id3v2);
    if (!wantAiff && !wantId3)
        return {};
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();

    // Owner of the chunk tree and of the tags under construction. What is not moved to the
    // caller's parent at the end dies here, also when an exception leaves the method.
    QObject scratch;
    FileTree const file = readFileTree_E(this, stream, invalidTreeOnReadId, &scratch);
    // Set before the tags are parsed, since it depends on the tree alone. When neither tag type is
    // wanted, the method has already returned and kept is as the caller passed it.
    kept = keptChunks(file);

    auto* aiffTag = new AudioTag(&scratch);
    QList<AiffChunk const*> textChunks;
    QList<AudioTag*> id3Tags;
    QList<TagItem*> annotations;
    QList<QString> commentTexts;
    qint64 soundOffset = -1;

    for (AiffChunk const* child : file.tree.root->children) {
        // Noted before the check for empty data, because the payload of the sound chunk stays in
        // the stream and its data is therefore empty. The first sound chunk decides what counts as
        // prepended.
        if (child->id == QLatin1String("SSND") && soundOffset < 0)
            soundOffset = child->offset;
        if (child->data.isEmpty())
            continue;
        try {
            QString const lowerId = child->id.toLower();
            if (wantAiff && child->id == QLatin1String("COMT")) {
                bool complete = false;
                for (CommentRecord const& record : parseComments(child->data, &complete)) {
                    // A comment linked to a marker describes a place in the sound, not the file,
                    // so it is no tag item; the writer carries such records over unchanged.
                    if (record.markerId != 0)
                        continue;
                    QString const text = decodeText(record.text);
                    aiffTag->appendTagItem(new CommentTagItem(text, QString(), QLocale::English));
                    commentTexts.append(text);
                }
                // A chunk that ends too early still gives its readable comments, but it does not
                // count in the offset, size and binary data of the tag.
                if (complete)
                    textChunks.append(child);
                continue;
            }
            if (wantAiff && isTextChunkId(child->id)) {
                MemoryStream payload(child->data, QIODevice::ReadOnly);
                payload.setRelatedFilePath(stream->relatedFilePath());
                QString const text = payload.readString_E(nullptr, NoSizeField, -1, -1, true);
                TagItemType const type = textChunkType(lowerId);
                TagItem* item = nullptr;
                if (type == TagItemType::Comment) {
                    item = new CommentTagItem(text, QString(), QLocale::English);
                    annotations.append(item);
                } else {
                    item = TagItem::create(type, nullptr);
                    item->setValue(text);
                }
                aiffTag->appendTagItem(item);
                textChunks.append(child);
                continue;
            }
            if (wantId3 && lowerId.startsWith(QLatin1String("id3"))) {
                MemoryStream payload(child->data, QIODevice::ReadOnly);
                payload.setRelatedFilePath(stream->relatedFilePath());
                TagInfo* info = Id3v2TagIo::instance()->locateTag_E(&payload, &scratch);
                if (info) {
                    payload.seek_E(info->dataOffset());
                    AudioTag* tag = Id3v2TagIo::instance()->readTag_E(&payload, info, options, &scratch);
                    // The tag was located within the payload, while its info has to refer to the
                    // file. The payload begins behind the 8-byte chunk header, so for a chunk at
                    // 4096 it begins at 4104.
                    tag->info()->move(child->offset + 8);
                    // The walk follows file order, so no sound offset yet means that this chunk
                    // stands before the sound data.
                    tag->info()->setIsPrepended(soundOffset < 0);
                    id3Tags.append(tag);
                }
            }
        } catch (Exception const&) {
            // the chunk is given up; what it gave so far stays
        }
    }

    // Writers store the first comment in "ANNO" and in "COMT" alike: it is one comment.
    QList<TagItem*> comments = aiffTag->tagItems(TagItemType::Comment);
    int const commentCount = comments.size();
    // Only an "ANNO" whose text also occurs in "COMT" is dropped. With "live" in "ANNO" and "live"
    // and "take 2" in "COMT", two comments remain; two equal "ANNO" chunks without a "COMT" both
    // stay.
    for (TagItem* item : annotations) {
        if (commentTexts.contains(static_cast<CommentTagItem const*>(item)->value()))
            comments.removeOne(item);
    }
    if (comments.size() != commentCount)
        aiffTag->setTagItems(TagItemType::Comment, comments);

    QList<AudioTag*> result;
    if (wantAiff && !aiffTag->tagItems().isEmpty()) {
        auto* info = new TagInfo();
        info->setTagType(AudioTagType::Aiff);
        // The list can be empty although the tag has items, when all of them come from a comments
        // chunk that ended early; the info then states just the tag type.
        if (!textChunks.isEmpty()) {
            qint64 offset = std::numeric_limits<qint64>::max();
            qint64 size = 0;
            QByteArray bytes;
            // The chunks may lie apart, so offset and size do not describe one continuous range: a
            // 40-byte chunk at 12 and a 30-byte chunk at 9000 give offset 12 and size 70.
            for (AiffChunk const* chunk : textChunks) {
                offset = std::min(offset, chunk->offset);
                size += chunk->size;
                bytes += chunk->data;
            }
            info->setOffset(offset);
            info->setSize(int(std::min<qint64>(size, std::numeric_limits<int>::max())));
            info->setBinaryData(bytes);
            if (soundOffset >= 0)
                info->setIsPrepended(offset < soundOffset);
        }
        aiffTag->setInfo(info);
        result.append(aiffTag);
    }
    for (AudioTag* tag : id3Tags) {
        if (!tag->tagItems().isEmpty())
            result.append(tag);
    }
    // Only the tags that are returned leave the scratch object, and this comes last so that no
    // failure before it can leave tags with the caller's parent.
    for (AudioTag* tag : result)
        tag->setParent(parent);
    return result;
}

void AiffStreamIo::addTextChunk_E(AiffChunk* parent, QString const& id, AudioTag const* tag, TagItemType type) const
{
    // Only the first item of the type is used, since each of these chunks is written once. A
    // missing tag, a missing item or blank text adds no chunk; the trimming serves this test
    // alone, and the text is stored untrimmed.
    TagItem const* item = tag ? tag->tagItem(type, 0) : nullptr;
    if (!item)
        return;
    QString const text = item->toString(QString());
    if (text.trimmed().isEmpty())
        return;
    parent->insertChild(new AiffChunk(id, encodeText_E(text, -1), nullptr));
}

// The order of the steps matters: old chunks leave the tree first, the room they free is measured,
// then the new chunks and the padding go in, and the file is rewritten last. A null tag adds no
// new items, which makes the call a deletion.
void AiffStreamIo::writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                               AudioTaggingOptions const* options) const
{
    bool const wantAiff = types.isEmpty() || types.contains(AudioTagType::Aiff);
    bool const wantId3 = types.isEmpty() || types.contains(AudioTagType::Id3v2);
    if (!wantAiff && !wantId3)
        return;
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();

    QObject scratch;
    FileTree file = readFileTree_E(this, stream, invalidTreeOnWriteId, &scratch);
    AiffChunk* form = file.tree.root;

    // Old tag chunks and zero-filled padding go; the space they leave before the sound data is
    // noted. The comments linked to markers of every old comments chunk are kept, in file order,
    // and so are the time stamps of the others, for comments written again with the same text.
    AiffChunk* soundChunk = nullptr;
    ChunkTree::RemovedChunks removed;
    QList<QList<CommentRecord>> oldComments; // per comments chunk, in file order
    // Going backwards keeps the indexes still to be visited valid after a deletion. It also leaves
    // soundChunk at the first sound chunk of the file, because the lowest index is assigned last.
    for (int i = form->children.size() - 1; i >= 0; --i) {
        AiffChunk* child = form->children.at(i);
        bool remove = false;
        if (wantAiff && child->id == QLatin1String("COMT")) {
            bool complete = false;
            // Prepending restores file order, which the backward walk reverses.
            oldComments.prepend(parseComments(child->data, &complete));
            remove = true;
        } else if (wantAiff && isTextChunkId(child->id)) {
            remove = true;
        } else if ((child->id == QLatin1String("JUNK") || child->id == QLatin1String("PAD ")
                    || child->id == QLatin1String("VOID"))
                   && child->loaded && isZeroFilled(child->data)) {
            remove = true;
        } else if (wantId3 && child->id.startsWith(QLatin1String("ID3"), Qt::CaseInsensitive)
                   && Id3Chunk::holdsTag(child->data)) {
            remove = true;
        } else if (child->id == QLatin1String("SSND")) {
            soundChunk = child;
        }
        if (remove) {
            // The position and size have to be taken before the next call frees the chunk.
            removed.append({child->offset, ChunkTree::occupiedSize(child->size)});
            form->deleteChild(child);
        }
    }
    QList<QByteArray> keptRecords;
    QHash<QByteArray, QList<quint32>> oldTimeStamps;
    for (QList<CommentRecord> const& records : oldComments) {
        // Records are sorted by marker: linked ones are kept byte for byte, while the others leave
        // only their time stamps, listed by their stored text bytes.
        for (CommentRecord const& record : records) {
            if (record.markerId != 0)
                keptRecords.append(record.bytes);
            else
                oldTimeStamps[record.text].append(record.timeStamp);
        }
    }
    // The room the removed chunks leave before the audio stays as padding; there is no preferred size.
    ChunkTree::TagRoom<AiffChunk> const room(form, soundChunk, removed, file.tree.trailing.offset,
                                             options->aiff.maximumPaddingSize);

    if (wantAiff) {
        // Two bytes are reserved for the record count, which is known only after the kept and the
        // new records have been joined.
        QByteArray comments(2, '\0');
        qint64 count = keptRecords.size();
        for (QByteArray const& record : keptRecords)
            comments += record;
        if (tag) {
            quint32 const now = currentTimeStamp();
            for (TagItem const* item : tag->tagItems(TagItemType::Comment)) {
                // The byte count of a record has 16 bits, so the encoded text is limited to 65535
                // bytes.
                QByteArray const text = encodeText_E(item->toString(QString()), 0xFFFF);
                // The lookup uses the encoded bytes, so a stamp is reused only if the old text was
                // stored in the same form. Each stamp serves once: old stamps 100 and 200 for
                // "live" and three new comments "live" give 100, 200 and the current time.
                QList<quint32>& reusable = oldTimeStamps[text];
                quint32 const timeStamp = reusable.isEmpty() ? now : reusable.takeFirst();
                MemoryStream record;
                record.writeInt_E<quint32>(timeStamp, QSysInfo::BigEndian);
                record.writeInt_E<quint16>(0, QSysInfo::BigEndian);
                record.writeInt_E<quint16>(quint16(text.size()), QSysInfo::BigEndian);
                record.write_E(text);
                if (text.size() & 1)
                    record.writeByte_E('\0');
                comments += record.data_E();
                ++count;
            }
        }
        // The count field has 16 bits. Up to here only the tree in memory has been changed, so the
        // exception leaves the file as it was.
        if (count > 0xFFFF)
            throw Exception(tooManyCommentsId, {stream->identifier()});
        // Big-endian count: 258 records give the bytes 1 and 2.
        comments[0] = char(count >> 8);
        comments[1] = char(count & 0xff);
        // With nothing behind the count the chunk is left out. Marker comments alone are enough to
        // write it, so they survive the deletion of the tag.
        if (comments.size() > 2)
            form->insertChild(new AiffChunk(QStringLiteral("COMT"), comments, nullptr));
        if (tag) {
            addTextChunk_E(form, QStringLiteral("NAME"), tag, TagItemType::Title);
            addTextChunk_E(form, QStringLiteral("AUTH"), tag, TagItemType::Artist);
            addTextChunk_E(form, QStringLiteral("(c) "), tag, TagItemType::Copyright);
            // The first comment goes here in addition to "COMT", for programs that read just one
            // of the two; the reader merges the equal texts again.
            addTextChunk_E(form, QStringLiteral("ANNO"), tag, TagItemType::Comment);
        }
    }

    if (tag && wantId3) {
        QByteArray const id3 =
            Id3Chunk::encodeTag_E(stream, tag, options, options->aiff.id3Version, options->aiff.id3TextEncoding);
        form->insertChild(new AiffChunk(QStringLiteral("ID3 "), room.fittedId3(id3), nullptr));
    }
    room.insertPadding_E(
        QStringLiteral("JUNK"), [&] { return Exception(soundChunkNotFoundId, {stream->identifier()}); },
        [&](qint64 padding) { return Exception(invalidPaddingSizeId, {stream->identifier(), padding}); });

    ChunkTree::rewriteRootTree_E(stream, file.start, file.tree, [&](AiffChunk const* root) {
        root->writeToStream_E(stream);
    });
}

void AiffStreamIo::deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options) const
{
    // The null tag removes the chunks of the wanted types and writes no new items; an empty list
    // of types means both.
    writeTags_E(stream, nullptr, types, options);
}

// Converts an 80-bit big-endian number: sign bit, 15-bit exponent with bias 16383, and a 64-bit
// significand whose top bit is the integer part. For 44100 the exponent is 0x400E, that is 15, and
// the significand starts with 0xAC44; shifted right by 11 it is 44100 * 2^37, and scaling by 2^(15
// - 52) gives 44100. Fewer than 10 bytes give 0.
double AiffStreamIo::extendedToDouble(QByteArray const& bytes)
{
    if (bytes.size() < 10)
        return 0.0;
    auto const byte = [&bytes](int i) { return quint64(static_cast<unsigned char>(bytes.at(i))); };
    bool const negative = byte(0) & 0x80;
    int exponent = int(((byte(0) & 0x7f) << 8) | byte(1));
    quint64 significand = 0;
    for (int i = 2; i < 10; ++i)
        significand = (significand << 8) | byte(i);

    double value = 0.0;
    if (exponent == 0x7fff) {
        // The integer bit is masked out, because only the bits below it tell infinity from a NaN.
        value = (significand & 0x7fffffffffffffffULL) == 0 ? std::numeric_limits<double>::infinity()
                                                            : std::numeric_limits<double>::quiet_NaN();
    } else if (significand != 0) {
        // Moves the highest set bit to the top so that the later shift by 11 drops as little as
        // possible. Lowering the exponent with each step keeps the value, and the loop ends
        // because the significand is not zero.
        while (!(significand & 0x8000000000000000ULL)) {
            significand <<= 1;
            --exponent;
        }
        // The top 53 bits are the double's significand; the rest is dropped.
        value = std::ldexp(double(significand >> 11), exponent - 16383 - 52);
    }
    return negative ? -value : value;
}

AudioAttributes AiffStreamIo::readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const
{
    QObject scratch;
    FileTree const file = readFileTree_E(this, stream, invalidTreeOnAttributesId, &scratch);
    // Goes through the same kept state as a tag read, so both ways give the same attributes.
    return readKeptAudioAttributes_E(stream, codec, *keptChunks(file));
}

AudioAttributes AiffStreamIo::readKeptAudioAttributes_E(IoStream* stream, ICodecIo const*, ReadState const& kept) const
{
    // The cast is unchecked: kept must be the state that this class made in readTagsKeeping_E or
    // readAudioAttributes_E.
    auto const& chunks = static_cast<KeptChunks const&>(kept);
    AudioAttributes attributes;
    attributes.valid = true;
    attributes.fileSize = stream->device()->size();
    attributes.containerType = AudioContainerType::Aiff;
    attributes.codecType = 15;
    attributes.bitrateMode = BitrateType::Unknown;
    attributes.compression = CompressionType::Unknown;
    attributes.audioDataSize = chunks.audioDataSize;
    if (!chunks.hasCommon)
        throw Exception(noCommonChunkId, {stream->identifier()});
    QByteArray const& common = chunks.common;
    // The fixed fields take 18 bytes: channels 2, sample frames 4, bits per sample 2 and the
    // sample rate 10.
    if (common.size() < 18)
        throw Exception(shortCommonChunkId, {stream->identifier(), common.size()});

    MemoryStream payload(common, QIODevice::ReadOnly);
    attributes.channels = payload.readInt_E<quint16>(QSysInfo::BigEndian);
    quint32 frames = payload.readInt_E<quint32>(QSysInfo::BigEndian);
    attributes.bitsPerSample = payload.readInt_E<quint16>(QSysInfo::BigEndian);
    double const rate = extendedToDouble(payload.read_E(10));
    // A rate that is no positive number an int holds has no meaning: it counts as none.
    attributes.sampleRate = std::isfinite(rate) && rate >= 1.0 && rate < 2147483648.0 ? int(rate) : 0;
    // The AIFF-C fields follow the 18 fixed bytes: a 4-byte type and a name that takes at least 2
    // bytes with its length and pad byte, hence 24. A shorter chunk counts as uncompressed. Upper
    // case makes "sowt" match the list of PCM types.
    QString const compression =
        common.size() >= 24 ? TextCodec::ascii->decode_E(payload.read_E(4), -1, false, TextCodec::DropInvalid)
                                        .toUpper()
                                  : QString();

    if (isPcmCompression(compression)) {
        attributes.codecName = QStringLiteral("PCM");
        attributes.codecDescription = QStringLiteral("Pulse Code Modulation");
        if (compression == QLatin1String("FL32") || compression == QLatin1String("FL64"))
            attributes.codecDescription += QStringLiteral(" (floating point)");
        attributes.codecType = 14;
        attributes.bitrateMode = BitrateType::Constant;
        attributes.compression = CompressionType::Lossless;
    } else {
        // In these two types a counted frame is a packet of six samples, so 1000 frames stand for
        // 6000 samples per channel.
        if (compression == QLatin1String("MAC3") || compression == QLatin1String("MAC6"))
            frames = quint32(frames * 6u);
        // The name has its length in the first byte; the cast keeps lengths above 127 from
        // becoming negative.
        int const length = static_cast<unsigned char>(payload.readByte_E());
        QString const name = decodeText(payload.read_E(length));
        attributes.codecName = name;
        attributes.codecDescription = name;
        attributes.compression = CompressionType::Lossy;
    }

    // Milliseconds: 480000 frames at 48000 Hz give 480000 / 48 = 10000. A rate of 0 would divide
    // by zero, so the duration is then not computed.
    if (attributes.sampleRate != 0)
        attributes.duration = CodecHeader::truncatedInt(double(frames) / (attributes.sampleRate / 1000.0));
    // Bits per second from the duration just found: 1920000 bytes in 10000 ms give 15360000 / 10 =
    // 1536000. The check avoids a division by zero for files without a duration.
    if (attributes.duration != 0)
        attributes.bitrate = CodecHeader::truncatedInt(double(attributes.audioDataSize) * 8 / (attributes.duration / 1000.0));
    return attributes;
}
