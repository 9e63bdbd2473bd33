/*
 * Does the byte moving and room arithmetic behind the rewrite of a chunk tree. The bytes after the
 * root get their new offset in a layout pass, which loads them when they move towards the end; the
 * write pass then relies on that offset and the loaded flag. The removed-chunk helpers count in
 * offsets from before the rewrite.
 */
#include "quillkit/containers/riff/ChunkTree.h"
#include "basalkit/io/StreamMoveChunk.h"

namespace ChunkTree {

void copyTowardsStart_E(IoStream* stream, qint64 from, qint64 to, qint64 count)
{
    qint64 const piece = StreamMoveChunk::moveChunkSize();
    for (qint64 done = 0; done < count;) {
        qint64 const n = std::min(piece, count - done);
        // Reading and writing share one stream position, so each piece needs both seeks.
        stream->seek_E(from + done);
        QByteArray const bytes = stream->read_E(n);
        stream->seek_E(to + done);
        stream->write_E(bytes);
        done += n;
    }
    stream->seek_E(to + count);
}

qint64 bytesRemovedBefore(RemovedChunks const& removed, qint64 offset)
{
    qint64 bytes = 0;
    for (auto const& chunk : removed) {
        if (chunk.first < offset)
            bytes += chunk.second;
    }
    return bytes;
}

qint64 roomAtEnd(RemovedChunks const& removed, qint64 audioOffset, qint64 rootEnd)
{
    RemovedChunks sorted = removed;
    std::sort(sorted.begin(), sorted.end());
    qint64 start = rootEnd;
    int i = int(sorted.size()) - 1;
    // With audio at 50, a root end of 150 and removed chunks (100, 20) and (120, 30), start steps
    // to 120, then 100, which gives 50 bytes.
    for (; i >= 0 && sorted.at(i).first + sorted.at(i).second == start && sorted.at(i).first > audioOffset; --i)
        start = sorted.at(i).first;
    if (start == rootEnd)
        return 0;
    for (; i >= 0; --i) {
        if (sorted.at(i).first > audioOffset)
            return -1;
    }
    return rootEnd - start;
}

QByteArray idBytes(QString const& id)
{
    QByteArray bytes = id.toLatin1().left(4);
    while (bytes.size() < 4)
        bytes.append(' ');
    return bytes;
}

void TrailingBytes::prepareToWrite_E(IoStream* stream, qint64& offset)
{
    expectedOffset = offset;
    // this->offset is where the bytes were read; the parameter is the running layout position.
    if (!loaded && size > 0 && expectedOffset > this->offset) {
        if (size > maxInMemoryPayloadSize)
            throw Exception(trailingBytesTooLargeToMoveId, {stream->identifier(), size});
        stream->seek_E(this->offset);
        data = stream->read_E(size);
        loaded = true;
    }
    offset += size;
}

void TrailingBytes::writeToStream_E(IoStream* stream) const
{
    if (loaded)
        stream->write_E(data);
    else if (expectedOffset != offset)
        copyTowardsStart_E(stream, offset, expectedOffset, size);
    else
        stream->seek_E(offset + size);
}

} // namespace ChunkTree
