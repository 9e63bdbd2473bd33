#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUuid>

class IoStream;

// One node of the in-memory tree of an ASF file's objects. Each object on disk is a 16-byte GUID,
// a 64-bit little-endian size (header included) and a body. The Header and the Header Extension
// are containers: their node holds the fixed prefix of their body (6 and 22 bytes) as its data and
// the objects after it as children. The Data object's body stays in the file; every other node
// holds its whole body. Child nodes are QObject children of their node, so deleting a node deletes
// its subtree.
class AsfObject : public QObject
{
public:
    // A node built in memory: no offset, no size until prepareToWrite_E, no children.
    AsfObject(QUuid const& id, QByteArray const& data, QObject* parent);
    // A node read from a stream.
    AsfObject(QUuid const& id, qint64 offset, qint64 size, qint64 dataSize, QByteArray const& data,
              QObject* parent);

    // Makes the node a child of this one, at the end.
    void appendChild(AsfObject* child);

    // Appends this node when it has the GUID, then the matches of each child's subtree, in order.
    void findObjects(QList<AsfObject*>& found, QUuid const& id);
    // True when this node has the GUID (the caller removes it, subtree and all); otherwise deletes
    // every child subtree of that GUID, from the last child to the first, and returns false.
    bool deleteObjects(QUuid const& id);

    // Sets the size of the subtree's nodes from their data and children, bottom up, and returns
    // this node's size. A Header node gets its child count written into its prefix, a Header
    // Extension node the byte count of its children. The stream only names the file in messages.
    qint64 prepareToWrite_E(IoStream* stream);
    // Writes the node's header, data and children at the stream position.
    void writeToStream_E(IoStream* stream) const;

    // The GUID in the byte order of ASF files: the first group as a 32-bit, the second and third as
    // 16-bit little-endian numbers, the last eight bytes as they stand.
    static QUuid readUuid_E(IoStream* stream);
    static void writeUuid_E(IoStream* stream, QUuid const& id);
    // The GUID of the first 16 bytes (which must be there) in that byte order.
    static QUuid uuidFromBytes(QByteArray const& bytes, int offset = 0);

    inline static constexpr int headerSize = 24;
    // The fixed prefixes of the two containers.
    inline static constexpr int headerDataSize = 6;
    inline static constexpr int extendedHeaderDataSize = 22;

    inline static constexpr unsigned int emptyHeaderDataId = 0x7812e766;
    inline static constexpr unsigned int emptyExtendedHeaderDataId = 0x0d33e4c1;
    inline static constexpr unsigned int extendedHeaderTooLargeId = 0x4a974d5b;

    QUuid id;
    // Stream position of the object's header as read; -1 for a node built in memory.
    qint64 offset = -1;
    // The whole object, header included; as read, cut to the end of the range it was read from.
    qint64 size = -1;
    // The length of data; for the Data object the bytes of its body left in the stream.
    qint64 dataSize = 0;
    // The object's own bytes after its header and before its children.
    QByteArray data;
    // The child nodes in file order; only containers have any.
    QList<AsfObject*> children;
};
