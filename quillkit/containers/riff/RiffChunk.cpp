/*
 * Holds one node of a RIFF chunk tree and leaves layout and output to the ChunkTree templates.
 * prepareToWrite_E must run before writeToStream_E, which compares the stream position with the
 * offset set there. A child is held both in the ordered list and by its QObject parent, so an edit
 * has to change both.
 */
#include "quillkit/containers/riff/RiffChunk.h"

#include "basalkit/io/MemoryStream.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/containers/riff/ChunkTree.h"

RiffChunk::RiffChunk(QObject* parent)
    : QObject(parent)
{
}

RiffChunk::RiffChunk(QString const& id, QByteArray const& data, QObject* parent)
    : QObject(parent)
    , id(id)
    , dataSize(data.size())
    , data(data)
{
}

RiffChunk* RiffChunk::createTextChunk_E(QString const& id, QString const& text, QObject* parent)
{
    // One character that cp1252 lacks switches the whole text to UTF-8.
    TextCodec const* codec = TextCodec::cp1252->canEncodeString(text) ? TextCodec::cp1252 : TextCodec::utf8;
    MemoryStream buffer;
    buffer.setWriteLineBreakType(LineBreakType::CrLf);
    buffer.writeString_E(text, codec, NoSizeField, -1, -1, false, true);
    return new RiffChunk(id, buffer.data_E(), parent);
}

qint64 RiffChunk::prepareToWrite_E(IoStream* stream, qint64& offset)
{
    return ChunkTree::prepareToWrite_E(this, stream, offset);
}

void RiffChunk::writeToStream_E(IoStream* stream, QSysInfo::Endian byteOrder) const
{
    ChunkTree::writeToStream_E(this, stream, byteOrder, misplacedChunkId);
}

void RiffChunk::insertChild(RiffChunk* child, int index)
{
    child->setParent(this);
    // An index of -1, as indexOf gives for a missing chunk, appends.
    if (index < 0 || index > children.size())
        children.append(child);
    else
        children.insert(index, child);
}

void RiffChunk::deleteChild(RiffChunk* child)
{
    // Leaves the list first, so that children keeps no pointer to a deleted chunk.
    children.removeAll(child);
    delete child;
}

bool RiffChunk::isContainerId(QString const& id)
{
    return id == QLatin1String("RIFF") || id == QLatin1String("RIFX") || id == QLatin1String("LIST");
}
