/*
 * Builds, searches, prunes and serializes the tree of ASF objects. Nodes come either from a
 * stream, with offset and sizes known, or from memory, with the size still open. Before a tree is
 * written, prepareToWrite_E must run on its root, because writeToStream_E emits the stored sizes
 * without checking them.
 */
#include "quillkit/containers/asf/AsfObject.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/asf/AsfUuids.h"

#include <QtCore/QtEndian>

namespace {

void writeUInt32Le(QByteArray& bytes, int offset, quint32 value)
{
    // There is no bounds check here, so callers make sure that four bytes exist at the offset. The
    // non-const data() detaches the array, which leaves other copies of it unchanged.
    qToLittleEndian(value, bytes.data() + offset);
}

} // namespace

AsfObject::AsfObject(QUuid const& id, QByteArray const& data, QObject* parent)
    : QObject(parent), id(id), dataSize(data.size()), data(data)
{
}

AsfObject::AsfObject(QUuid const& id, qint64 offset, qint64 size, qint64 dataSize, QByteArray const& data,
                     QObject* parent)
    : QObject(parent), id(id), offset(offset), size(size), dataSize(dataSize), data(data)
{
}

void AsfObject::appendChild(AsfObject* child)
{
    // The parent gives ownership and the list gives file order; both must be set, as searching and
    // writing only follow the list.
    child->setParent(this);
    children.append(child);
}

void AsfObject::findObjects(QList<AsfObject*>& found, QUuid const& id)
{
    if (this->id == id)
        found.append(this);
    for (AsfObject* child : qAsConst(children))
        child->findObjects(found, id);
}

bool AsfObject::deleteObjects(QUuid const& id)
{
    if (this->id == id)
        return true;
    // Going backwards, a removal shifts only nodes already visited.
    for (int i = children.size() - 1; i >= 0; --i) {
        if (children.at(i)->deleteObjects(id))
            delete children.takeAt(i);
    }
    return false;
}

qint64 AsfObject::prepareToWrite_E(IoStream* stream)
{
    qint64 total = headerSize + data.size();
    for (AsfObject* child : qAsConst(children))
        total += child->prepareToWrite_E(stream);
    size = total;
    dataSize = data.size();

    if (id == AsfUuids::uuidHeader) {
        if (data.size() < 4)
            throw Exception(emptyHeaderDataId, {stream->identifier()});
        writeUInt32Le(data, 0, quint32(children.size()));
    } else if (id == AsfUuids::uuidExtendedHeader) {
        if (data.size() < extendedHeaderDataSize)
            throw Exception(emptyExtendedHeaderDataId, {stream->identifier()});
        // For example, 22 bytes of data and 100 bytes of children make a size of 146, and 146 - 22
        // - 24 gives back 100. The count fills bytes 18 to 21, the end of the prefix.
        qint64 const childBytes = size - data.size() - headerSize;
        if (childBytes > qint64(0xFFFFFFFF))
            throw Exception(extendedHeaderTooLargeId, {stream->identifier(), childBytes});
        writeUInt32Le(data, 18, quint32(childBytes));
    }
    return size;
}

void AsfObject::writeToStream_E(IoStream* stream) const
{
    writeUuid_E(stream, id);
    stream->writeInt_E<quint64>(quint64(size), QSysInfo::LittleEndian);
    stream->write_E(data);
    for (AsfObject const* child : children)
        child->writeToStream_E(stream);
}

QUuid AsfObject::readUuid_E(IoStream* stream)
{
    return uuidFromBytes(stream->read_E(16));
}

void AsfObject::writeUuid_E(IoStream* stream, QUuid const& id)
{
    stream->writeInt_E<quint32>(id.data1, QSysInfo::LittleEndian);
    stream->writeInt_E<quint16>(id.data2, QSysInfo::LittleEndian);
    stream->writeInt_E<quint16>(id.data3, QSysInfo::LittleEndian);
    stream->write_E(reinterpret_cast<char const*>(id.data4), 8);
}

QUuid AsfObject::uuidFromBytes(QByteArray const& bytes, int offset)
{
    // The assertion vanishes in release builds, so callers check the length beforehand.
    Q_ASSERT(bytes.size() >= offset + 16);
    uchar const* b = reinterpret_cast<uchar const*>(bytes.constData()) + offset;
    return QUuid(qFromLittleEndian<quint32>(b), qFromLittleEndian<quint16>(b + 4),
                 qFromLittleEndian<quint16>(b + 6), b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}
