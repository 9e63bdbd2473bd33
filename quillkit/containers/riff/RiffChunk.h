#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QSysInfo>

class IoStream;

// One chunk of the in-memory tree of a RIFF file: a four-character id, a payload whose 32-bit
// size is little-endian in a "RIFF" file and big-endian in a "RIFX" file, and a zero pad byte
// after an odd payload that its size does not count. "RIFF", "RIFX" and "LIST" are containers:
// their payload is a four-character type followed by sub-chunks. The audio data and padding stay
// in the stream; every other chunk is held in memory. Sub-chunks are QObject children of their
// chunk and die with it.
class RiffChunk : public QObject
{
public:
    explicit RiffChunk(QObject* parent = nullptr);
    // A chunk built in memory holding the payload (or the type of a container).
    RiffChunk(QString const& id, QByteArray const& data, QObject* parent);

    // A chunk holding the text as a RIFF INFO field: Windows-1252 when that encodes every
    // character, else UTF-8, line breaks as "\r\n", one terminating zero byte.
    static RiffChunk* createTextChunk_E(QString const& id, QString const& text, QObject* parent);

    // Lays the chunk and its subtree out from the running offset: expected offsets and sizes, and
    // the payload of a streamed chunk that has to move towards the end read into memory. Returns
    // the bytes the chunk occupies, its pad byte included, and leaves offset behind it.
    qint64 prepareToWrite_E(IoStream* stream, qint64& offset);
    // Writes the laid-out chunk and its subtree at the stream position, which must be its expected
    // offset.
    void writeToStream_E(IoStream* stream, QSysInfo::Endian byteOrder) const;

    // Makes the chunk a sub-chunk of this one at the index (-1: at the end).
    void insertChild(RiffChunk* child, int index = -1);
    // Takes the sub-chunk out of the tree and deletes it.
    void deleteChild(RiffChunk* child);

    // "RIFF", "RIFX" or "LIST" (compared case-sensitively).
    static bool isContainerId(QString const& id);

    QString id;
    // The whole chunk with its 8-byte header, the pad byte excluded; -1 until laid out for a
    // chunk built in memory.
    qint64 size = -1;
    // The payload held in data, or the payload left in the stream for a chunk not loaded.
    qint64 dataSize = 0;
    // The chunk's bytes are in data and its children, and are written from memory.
    bool loaded = true;
    // The payload of a leaf; the type of a container; empty for a chunk not loaded.
    QByteArray data;
    // Where the chunk's header was read; -1 for a chunk built in memory.
    qint64 offset = -1;
    // Where the chunk is to be written; -1 until laid out.
    qint64 expectedOffset = -1;
    QList<RiffChunk*> children;
    // The payload size that the header stated, before it was cut at the end of its parent; -1
    // for a chunk built in memory. A chunk that keeps its place gets its header rewritten when it
    // differs from dataSize.
    qint64 declaredDataSize = -1;
    // The stated payload ran past the end of its parent or of the file and was cut when read.
    bool cut = false;

    inline static constexpr unsigned int misplacedChunkId = 0x39020fb9;
};
