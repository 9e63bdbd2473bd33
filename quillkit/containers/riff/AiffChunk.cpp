/*
 * Builds and edits the chunk tree of an AIFF file in memory, while layout and output are passed on
 * to ChunkTree with big-endian sizes.
 */
#include "quillkit/containers/riff/AiffChunk.h"

#include "quillkit/containers/riff/ChunkTree.h"

AiffChunk::AiffChunk(QObject* parent)
    : QObject(parent)
{
}

AiffChunk::AiffChunk(QString const& id, QByteArray const& data, QObject* parent)
    : QObject(parent)
    , id(id)
    , dataSize(data.size())
    , data(data)
{
}

qint64 AiffChunk::prepareToWrite_E(IoStream* stream, qint64& offset)
{
    return ChunkTree::prepareToWrite_E(this, stream, offset);
}

void AiffChunk::writeToStream_E(IoStream* stream) const
{
    ChunkTree::writeToStream_E(this, stream, QSysInfo::BigEndian, misplacedChunkId);
}

void AiffChunk::insertChild(AiffChunk* child, int index)
{
    child->setParent(this);
    if (index < 0 || index > children.size())
        children.append(child);
    else
        children.insert(index, child);
}

void AiffChunk::deleteChild(AiffChunk* child)
{
    // The list holds plain pointers that QObject does not maintain, so the entry must go before
    // the chunk is deleted.
    children.removeAll(child);
    delete child;
}
