#pragma once

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/riff/Id3Chunk.h"
#include "quillkit/model/TagPadding.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QSysInfo>

#include <algorithm>
#include <memory>

// The reading, layout and output shared by the two chunk trees of this folder, RiffChunk and
// AiffChunk. Both formats store a chunk as a four-character id, a 32-bit payload size (byte order
// by format), the payload and a zero pad byte after an odd payload; container chunks begin their
// payload with a four-character type followed by their sub-chunks.
//
// A tree is rewritten, never patched: every chunk gets the offset at which it must land, chunks
// whose bytes stay in the stream are stepped over when they keep their place, and the stream is
// written strictly from front to back. A chunk left in the stream that has to move towards the
// start of the file is copied piece by piece while it is written (its new place lies before its
// old one, and everything written before it lies before its new place, so no byte is overwritten
// before it is copied); one that has to move towards the end is read into memory during layout.
namespace ChunkTree {

// Sub-chunks deeper than this are refused: real files nest two or three levels, and recursion
// over crafted input must stay bounded.
constexpr int maxNestingDepth = 32;
// The largest payload held in memory at a time (128 MiB).
constexpr qint64 maxInMemoryPayloadSize = 0x8000000;
// The largest payload a 32-bit size field counts.
constexpr qint64 maxPayloadSize = 0xFFFFFFFFLL;

inline constexpr unsigned int nestingTooDeepId = 0x7f2f33b4;
inline constexpr unsigned int chunkTooLargeToWriteId = 0x85d2537b;
inline constexpr unsigned int chunkTooLargeToMoveId = 0x36446f2f;
inline constexpr unsigned int trailingBytesTooLargeToMoveId = 0x03c26e7f;
inline constexpr unsigned int chunkRunsPastEndId = 0x4f91be27;

// Copies count bytes from the offset from to the smaller offset to, front to back in pieces of
// StreamMoveChunk::moveChunkSize(); leaves the stream behind the copy.
void copyTowardsStart_E(IoStream* stream, qint64 from, qint64 to, qint64 count);

// The four bytes of an id as stored; ids are made of four one-byte characters.
QByteArray idBytes(QString const& id);

// Bytes the chunk occupies in the stream: its size and the pad byte after an odd size.
inline qint64 occupiedSize(qint64 size)
{
    return size + (size & 1);
}

// What tells the two formats apart while a tree is read.
struct ReadRules
{
    QSysInfo::Endian byteOrder = QSysInfo::LittleEndian;
    bool (*isContainer)(QString const& id) = nullptr;
    // Chunks whose payload stays in the stream (audio data, padding).
    bool (*isStreamed)(QString const& id) = nullptr;
    // Raises the format's own message for a chunk too large to be held in memory; never returns.
    void (*throwTooLarge)(IoStream* stream, qint64 size, qint64 offset) = nullptr;
};

// Reads the chunks that begin before end from the stream position. A payload that runs past
// clampEnd (never before end) is cut there. The chunks are children of parent.
template <typename Chunk>
QList<Chunk*> readChunks_E(IoStream* stream, qint64 end, qint64 clampEnd, int depth, ReadRules const& rules,
                           QObject* parent)
{
    QList<Chunk*> chunks;
    QIODevice* device = stream->device();
    while (device->pos() + 8 <= end) {
        qint64 const offset = device->pos();
        if (depth > maxNestingDepth)
            throw Exception(nestingTooDeepId, {stream->identifier(), offset});
        QString const id = QString::fromLatin1(stream->read_E(4));
        qint64 const declared = stream->readInt_E<quint32>(rules.byteOrder);
        qint64 const payloadStart = offset + 8;
        qint64 const payload = std::min(declared, clampEnd - payloadStart);

        auto* chunk = new Chunk(parent);
        chunks.append(chunk);
        chunk->id = id;
        chunk->offset = offset;
        chunk->declaredDataSize = declared;
        chunk->cut = payload < declared;
        chunk->size = payload + 8;

        // A container too short for its type is kept as a plain chunk.
        if (rules.isContainer(id) && payload >= 4) {
            chunk->data = stream->read_E(4);
            chunk->dataSize = 4;
            chunk->loaded = true;
            qint64 const payloadEnd = payloadStart + payload;
            chunk->children =
                readChunks_E<Chunk>(stream, payloadEnd, payloadEnd, depth + 1, rules, chunk);
        } else if (rules.isStreamed(id)) {
            chunk->dataSize = payload;
            chunk->loaded = false;
        } else {
            if (chunk->size > maxInMemoryPayloadSize + 8)
                rules.throwTooLarge(stream, chunk->size, offset);
            chunk->data = stream->read_E(payload);
            chunk->dataSize = payload;
            chunk->loaded = true;
        }
        // The pad byte of an odd payload, when the stream still holds it.
        stream->seek_E(std::min(payloadStart + payload + (payload & 1), clampEnd));
    }
    return chunks;
}

// The layout of one chunk and its subtree from the running offset: expected offsets and sizes.
// Returns the bytes the chunk occupies and leaves offset behind it.
template <typename Chunk>
qint64 prepareToWrite_E(Chunk* chunk, IoStream* stream, qint64& offset)
{
    chunk->expectedOffset = offset;
    if (!chunk->loaded && chunk->expectedOffset > chunk->offset) {
        if (chunk->dataSize > maxInMemoryPayloadSize)
            throw Exception(chunkTooLargeToMoveId, {stream->identifier(), chunk->id, chunk->dataSize});
        stream->seek_E(chunk->offset + 8);
        chunk->data = stream->read_E(chunk->dataSize);
        chunk->loaded = true;
    }
    chunk->size = chunk->dataSize + 8;
    offset += chunk->size;
    for (Chunk* child : chunk->children)
        chunk->size += prepareToWrite_E(child, stream, offset);
    if (chunk->size - 8 > maxPayloadSize)
        throw Exception(chunkTooLargeToWriteId, {stream->identifier(), chunk->id, chunk->size - 8});
    if (chunk->size & 1) {
        offset += 1;
        return chunk->size + 1;
    }
    return chunk->size;
}

// Writes one laid-out chunk and its subtree at the stream position, which must be its expected
// offset (else the format's message misplacedId is raised).
template <typename Chunk>
void writeToStream_E(Chunk const* chunk, IoStream* stream, QSysInfo::Endian byteOrder, unsigned int misplacedId)
{
    qint64 const position = stream->device()->pos();
    if (position != chunk->expectedOffset)
        throw Exception(misplacedId, {stream->identifier(), chunk->id, position, chunk->expectedOffset});

    auto const writeHeader = [&] {
        stream->write_E(idBytes(chunk->id));
        stream->writeInt_E<quint32>(quint32(chunk->size - 8), byteOrder);
    };

    if (!chunk->loaded) {
        if (chunk->expectedOffset == chunk->offset) {
            // The payload keeps its place. The header of audio written without knowing its length
            // (refuseCutChunks_E lets no other size past the end through) would make the chunks
            // written behind the payload part of it, so it gets the size.
            if (chunk->declaredDataSize != chunk->dataSize)
                writeHeader();
            stream->seek_E(position + occupiedSize(chunk->size));
        } else {
            writeHeader();
            copyTowardsStart_E(stream, chunk->offset + 8, chunk->expectedOffset + 8, chunk->dataSize);
            if (chunk->size & 1)
                stream->writeByte_E('\0');
        }
        return;
    }

    writeHeader();
    stream->write_E(chunk->data);
    for (Chunk const* child : chunk->children)
        writeToStream_E(child, stream, byteOrder, misplacedId);
    if (chunk->size & 1)
        stream->writeByte_E('\0');
}

// Bytes after the root chunk that belong to no chunk of the format (a trailing ID3v1 tag, for
// example). They are written back verbatim behind the rewritten root.
struct TrailingBytes
{
    qint64 offset = 0;
    qint64 size = 0;
    qint64 expectedOffset = 0;
    QByteArray data;
    bool loaded = false;

    // Reads them into memory when they have to move towards the end of the file.
    void prepareToWrite_E(IoStream* stream, qint64& offset);
    // Writes them at the stream position.
    void writeToStream_E(IoStream* stream) const;
};

// The root chunk of a file and the bytes after it, read from the stream position. The root's
// sub-chunks are read up to the root's stated end; the last of them may run on to the end of the
// stream (some writers state a root size smaller than what they wrote), and the root is then
// taken to end behind it. Null root when the stream holds no chunk.
template <typename Chunk>
struct RootTree
{
    Chunk* root = nullptr;
    TrailingBytes trailing;
};

template <typename Chunk>
RootTree<Chunk> readRootTree_E(IoStream* stream, ReadRules const& rules, QObject* parent)
{
    RootTree<Chunk> tree;
    QIODevice* device = stream->device();
    qint64 const start = device->pos();
    qint64 const streamEnd = device->size();
    if (start + 8 > streamEnd)
        return tree;

    std::unique_ptr<QObject> scratch(new QObject);
    auto* root = new Chunk(scratch.get());
    root->offset = start;
    root->id = QString::fromLatin1(stream->read_E(4));
    root->declaredDataSize = stream->readInt_E<quint32>(rules.byteOrder);
    qint64 const payloadStart = start + 8;
    qint64 const statedEnd = std::min(payloadStart + root->declaredDataSize, streamEnd);
    if (rules.isContainer(root->id) && statedEnd - payloadStart >= 4) {
        root->data = stream->read_E(4);
        root->dataSize = 4;
        root->loaded = true;
        root->children = readChunks_E<Chunk>(stream, statedEnd, streamEnd, 1, rules, root);
        qint64 const end = std::max(statedEnd, device->pos());
        root->size = end - start;
    } else {
        // Not a tree; the caller refuses a root without sub-chunks.
        root->size = statedEnd - start;
        root->dataSize = statedEnd - payloadStart;
        root->loaded = false;
    }
    qint64 const rootEnd = std::min(start + occupiedSize(root->size), streamEnd);
    tree.trailing.offset = rootEnd;
    tree.trailing.size = streamEnd - rootEnd;
    root->setParent(parent);
    tree.root = root;
    return tree;
}

// The chunks a writer removed from a tree: offset and bytes occupied.
using RemovedChunks = QList<QPair<qint64, qint64>>;

// The bytes the removed chunks occupied before the offset, which a padding chunk there may take up.
qint64 bytesRemovedBefore(RemovedChunks const& removed, qint64 offset);

// The room the removed chunks leave at the end of the root for the chunks appended there: the
// removed chunks that end the root, all after the audio, when every other removed chunk lies
// before the audio (where a padding chunk takes its place), so that what stays keeps its place;
// 0 when the root does not end in removed chunks, -1 when what stays would move.
qint64 roomAtEnd(RemovedChunks const& removed, qint64 audioOffset, qint64 rootEnd);

// The bytes a chunk held in memory with its subtree occupies once laid out, its pad byte included.
template <typename Chunk>
qint64 laidOutSize(Chunk const* chunk)
{
    qint64 size = 8 + chunk->data.size();
    for (Chunk const* child : chunk->children)
        size += laidOutSize(child);
    return occupiedSize(size);
}

// The room the tag chunks that a writer removed from the root leave, and how the chunks it writes
// in their place take it: the bytes they left before the audio stay there as one padding chunk
// (the audio keeps its place; no more than the maximum padding, and at least a chunk header), and
// new chunks that fit the room the removed ones leave at the end of the root take all of it, the
// rest as padding of the ID3v2 tag appended last, so that what the file holds before them keeps
// its place and a save writes the tag region only. Made once the old tag chunks and all padding
// are removed from the root, before the new chunks are appended.
template <typename Chunk>
class TagRoom
{
public:
    TagRoom(Chunk* root, Chunk* audio, RemovedChunks const& removed, qint64 rootEnd, int maximumPaddingSize)
        : _root(root)
        , _audio(audio)
        , _removed(removed)
        , _rootEnd(rootEnd)
        , _maximumPadding(std::max(0, maximumPaddingSize))
        , _freed(audio ? bytesRemovedBefore(removed, audio->offset) : 0)
        , _padding(TagPadding::size(_freed, 0, 0, _maximumPadding, 8))
        , _firstAppended(root->children.size())
    {
    }

    // The ID3v2 tag (Id3Chunk::encodeTag_E) of the chunk appended last, once the other new chunks
    // are appended: padded so that the new chunks take the room at the end, where they fit it.
    QByteArray fittedId3(QByteArray const& tag) const
    {
        qint64 const room =
            _audio && (_freed == 0 || _padding == _freed) ? roomAtEnd(_removed, _audio->offset, _rootEnd) : -1;
        if (room <= 0)
            return tag;
        qint64 appended = occupiedSize(8 + tag.size());
        for (int i = _firstAppended; i < _root->children.size(); ++i)
            appended += laidOutSize(_root->children.at(i));
        qint64 const left = TagPadding::size(room, appended, 0, _maximumPadding);
        return left % 2 == 0 ? Id3Chunk::padded(tag, left) : tag;
    }

    // Puts the padding chunk (of the id) before the audio, where there is padding; noAudio() and
    // oddPadding(size) make the format's exceptions for a root without audio and an odd size.
    template <typename NoAudio, typename OddPadding>
    void insertPadding_E(QString const& id, NoAudio noAudio, OddPadding oddPadding) const
    {
        if (_padding <= 0)
            return;
        if (!_audio)
            throw noAudio();
        if (_padding & 1)
            throw oddPadding(_padding);
        _root->insertChild(new Chunk(id, QByteArray(int(_padding - 8), '\0'), nullptr), _root->children.indexOf(_audio));
    }

private:
    Chunk* _root;
    Chunk* _audio;
    RemovedChunks _removed;
    qint64 _rootEnd;
    qint64 _maximumPadding;
    qint64 _freed;
    qint64 _padding;
    int _firstAppended;
};

// Refuses a tree in which a chunk read from the stream states more bytes than its parent or the
// file holds: such a file was cut short or is damaged, and what is written behind the chunk would
// become part of it. The one exception is the audio of a stream written without knowing its
// length, which states the largest size and runs to the end of the file.
template <typename Chunk>
void refuseCutChunks_E(Chunk const* chunk, IoStream* stream)
{
    for (Chunk const* child : chunk->children) {
        bool const unknownLength = !child->loaded && child->declaredDataSize == maxPayloadSize;
        if (child->cut && !unknownLength)
            throw Exception(chunkRunsPastEndId, {stream->identifier(), child->id, child->declaredDataSize});
        refuseCutChunks_E(child, stream);
    }
}

// Lays out the root from start and the bytes after it, writes them over the stream from start and
// cuts the stream behind them. writeRoot(root) writes the laid-out root at the stream position.
template <typename Chunk, typename WriteRoot>
void rewriteRootTree_E(IoStream* stream, qint64 start, RootTree<Chunk>& tree, WriteRoot writeRoot)
{
    refuseCutChunks_E(tree.root, stream);
    qint64 offset = start;
    tree.root->prepareToWrite_E(stream, offset);
    tree.trailing.prepareToWrite_E(stream, offset);
    stream->seek_E(start);
    writeRoot(tree.root);
    tree.trailing.writeToStream_E(stream);
    stream->resize_E(stream->device()->pos());
}

} // namespace ChunkTree
