#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class IoStream;

// One chunk of the in-memory tree of an AIFF or AIFF-C file: a four-character id, a payload
// whose 32-bit size is big-endian, and a zero pad byte after an odd payload that its size does
// not count. "FORM" is the container: its payload is a four-character form type followed by
// sub-chunks. The sound data ("SSND") stays in the stream; every other chunk is held in memory.
// Sub-chunks are QObject children of their chunk and die with it.
class AiffChunk : public QObject
{
public:
    explicit AiffChunk(QObject* parent = nullptr);
    // A chunk built in memory holding the payload (or the form type of a container).
    AiffChunk(QString const& id, QByteArray const& data, QObject* parent);

    // Lays the chunk and its subtree out from the running offset: expected offsets and sizes, and
    // the payload of a streamed chunk that has to move towards the end read into memory. Returns
    // the bytes the chunk occupies, its pad byte included, and leaves offset behind it.
    qint64 prepareToWrite_E(IoStream* stream, qint64& offset);
    // Writes the laid-out chunk and its subtree at the stream position, which must be its expected
    // offset.
    void writeToStream_E(IoStream* stream) const;

    // Makes the chunk a sub-chunk of this one at the index (-1: at the end).
    void insertChild(AiffChunk* child, int index = -1);
    // Takes the sub-chunk out of the tree and deletes it.
    void deleteChild(AiffChunk* child);

    QString id;
    // The whole chunk with its 8-byte header, the pad byte excluded; -1 until laid out for a
    // chunk built in memory.
    qint64 size = -1;
    // The payload held in data (4 for "FORM"), or the payload left in the stream for a chunk not
    // loaded.
    qint64 dataSize = 0;
    // The chunk's bytes are in data and its children, and are written from memory.
    bool loaded = true;
    QByteArray data;
    // Where the chunk's header was read; -1 for a chunk built in memory.
    qint64 offset = -1;
    // Where the chunk is to be written; -1 until laid out.
    qint64 expectedOffset = -1;
    QList<AiffChunk*> children;
    // The payload size that the header stated, before it was cut at the end of its parent; -1
    // for a chunk built in memory. A chunk that keeps its place gets its header rewritten when it
    // differs from dataSize.
    qint64 declaredDataSize = -1;
    // The stated payload ran past the end of its parent or of the file and was cut when read.
    bool cut = false;

    inline static constexpr unsigned int misplacedChunkId = 0xc956f1ee;
};
