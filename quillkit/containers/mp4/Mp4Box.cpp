/*
 * Builds MP4 boxes in memory, lays a tree of them out and writes it. The create functions return
 * finished boxes to hang into a tree; prepareToWrite then walks the tree depth first and fixes
 * sizes and expected offsets, and writeToStream_E walks it in the same order and relies on them. A
 * change to a box's data, children or loaded flag after the layout needs a new layout before the
 * write.
 */
#include "quillkit/containers/mp4/Mp4Box.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/model/ValueTagItems.h"

#include <memory>

namespace {

constexpr qint64 maxSize32 = 0xFFFFFFFFLL;
constexpr int dataTypeBinary = 0;
constexpr int dataTypeText = 1;
constexpr int dataTypeInteger = 21;

void appendUInt16(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xff));
}

void appendBigEndianUInt32(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

// An item box holding the one "data" box, made under a local owner and handed to parent last.
Mp4Box* itemBox_E(QString const& name, QByteArray const& value, int typeCode, QObject* parent)
{
    std::unique_ptr<Mp4Box> item(new Mp4Box(name, QByteArray(), nullptr));
    item->appendChild(Mp4Box::createDataBox_E(value, typeCode, nullptr));
    item->setParent(parent);
    return item.release();
}

// Four zero bytes (version and flags), then the text in UTF-8.
QByteArray fullBoxText_E(QString const& text)
{
    return QByteArray(4, '\0') + TextCodec::utf8->encode_E(text, -1, -1, false, false, TextCodec::ThrowException);
}

} // namespace

Mp4Box::Mp4Box(QString const& name, QByteArray const& data, QObject* parent) : QObject(parent), name(name), data(data)
{
}

Mp4Box::Mp4Box(QString const& name, QByteArray const& data, bool loaded, qint64 offset, qint64 size, int headerSize,
               QObject* parent)
    : QObject(parent), offset(offset), size(size), headerSize(headerSize), name(name), data(data), loaded(loaded)
{
}

// Changes the QObject parent and this list only: a box that comes from another box must be taken
// out of that box's children by the caller, or both would write it.
void Mp4Box::appendChild(Mp4Box* child)
{
    child->setParent(this);
    children.append(child);
}

void Mp4Box::appendChilds(QList<Mp4Box*> const& boxes)
{
    for (Mp4Box* child : boxes)
        appendChild(child);
}

void Mp4Box::insertChild(int index, Mp4Box* child)
{
    child->setParent(this);
    children.insert(qBound(0, index, children.size()), child);
}

qint64 Mp4Box::prepareToWrite(qint64& position)
{
    expectedOffset = position;
    if (!loaded) {
        position += size;
        return size;
    }
    if (raw) {
        size = data.size();
        position += size;
        return size;
    }
    size = 8 + data.size();
    // Moves past the header and the box's own data only, since the children advance position
    // themselves. With 4 bytes of data and children of 20 and 30 bytes, they start at +12 and +32
    // and size ends at 62.
    position += size;
    for (Mp4Box* child : qAsConst(children))
        size += child->prepareToWrite(position);
    if (size > maxSize32) {
        // The 64-bit size field moves every child 8 bytes on; their sizes stay.
        size += 8;
        // The first pass has already carried position past the children, so it is rewound to the
        // new start of the first child; the second pass leaves it at expectedOffset + size.
        position = expectedOffset + 16 + data.size();
        for (Mp4Box* child : qAsConst(children))
            child->prepareToWrite(position);
    }
    return size;
}

int Mp4Box::writtenHeaderSize() const
{
    if (raw)
        return 0;
    if (!loaded)
        return headerSize;
    // Agrees with the layout, which adds the 8 extra bytes only to a size already above the limit.
    return size > maxSize32 ? 16 : 8;
}

void Mp4Box::writeToStream_E(IoStream* stream) const
{
    qint64 const position = stream->device()->pos();
    // A box that is not loaded can only be stepped over where its bytes already are.
    qint64 const actual = loaded ? position : offset;
    // Checked box by box: when a child throws here, its parent's header and data and the siblings
    // before it are already written.
    if (position != expectedOffset || actual != expectedOffset)
        throw Exception(0x104419c0, {stream->identifier(), name, actual, expectedOffset});
    if (!loaded) {
        stream->seek_E(position + size);
        return;
    }
    if (!raw) {
        QByteArray header;
        header.reserve(16);
        appendBigEndianUInt32(header, size > maxSize32 ? 1u : quint32(size));
        // The type must fill exactly four bytes, or everything behind it would miss its expected
        // offset; a longer name is cut and a shorter one filled with zeros.
        QByteArray type = name.toLatin1().left(4);
        type.append(4 - type.size(), '\0');
        header.append(type);
        if (size > maxSize32) {
            appendBigEndianUInt32(header, quint32(quint64(size) >> 32));
            appendBigEndianUInt32(header, quint32(quint64(size) & 0xFFFFFFFFu));
        }
        stream->write_E(header);
    }
    stream->write_E(data);
    for (Mp4Box const* child : children)
        child->writeToStream_E(stream);
}

// The number 120 as two bytes with type code 21 gives 00 00 00 15, 00 00 00 00, 00 78: a payload
// of 10 bytes, a box of 18. An empty value leaves 8 bytes, which Mp4StreamIo skips when it reads
// tags.
Mp4Box* Mp4Box::createDataBox_E(QByteArray const& value, int typeCode, QObject* parent)
{
    QByteArray payload;
    payload.reserve(8 + value.size());
    payload.append('\0');
    payload.append(char((typeCode >> 16) & 0xff));
    payload.append(char((typeCode >> 8) & 0xff));
    payload.append(char(typeCode & 0xff));
    payload.append(4, '\0');
    payload.append(value);
    return new Mp4Box(QStringLiteral("data"), payload, parent);
}

Mp4Box* Mp4Box::createUInt16Box_E(QString const& name, quint16 value, QObject* parent)
{
    QByteArray bytes;
    appendUInt16(bytes, value);
    return itemBox_E(name, bytes, dataTypeInteger, parent);
}

Mp4Box* Mp4Box::createByteBox_E(QString const& name, char value, QObject* parent)
{
    return itemBox_E(name, QByteArray(1, value), dataTypeInteger, parent);
}

Mp4Box* Mp4Box::createNumberBox_E(QString const& name, IntegerTagItem const* number, IntegerTagItem const* total,
                                  int valueSize, QObject* parent)
{
    if (!number && !total)
        throw Exception(0x18858296, {name});
    // The number and the total take bytes 2 to 5 whatever size is asked for.
    QByteArray value(qMax(valueSize, 6), '\0');
    // Big-endian, high byte first: number 3 and total 12 with valueSize 8 give 00 00 00 03 00 0C
    // 00 00.
    auto put = [&value](int at, int number) {
        value[at] = char((number >> 8) & 0xff);
        value[at + 1] = char(number & 0xff);
    };
    if (number)
        put(2, number->value());
    if (total)
        put(4, total->value());
    return itemBox_E(name, value, dataTypeBinary, parent);
}

Mp4Box* Mp4Box::createTextBox_E(QString const& name, QString const& text, int maxBytes, QObject* parent)
{
    // Converted before encoding, so that maxBytes limits the bytes really stored.
    QString const lines = StringUtil::convertNewlines(text, LineBreakType::Lf);
    QByteArray const bytes =
        TextCodec::utf8->encode_E(lines, -1, maxBytes < 0 ? -1 : maxBytes, false, false, TextCodec::ThrowException);
    return itemBox_E(name, bytes, dataTypeText, parent);
}

Mp4Box* Mp4Box::createReverseDnsBox_E(QString const& mean, QString const& name, QString const& text,
                                      QObject* parent)
{
    // Encoding a text can throw, so the local owner holds the partial item and parent only ever
    // receives a complete one.
    std::unique_ptr<Mp4Box> item(new Mp4Box(QStringLiteral("----"), QByteArray(), nullptr));
    item->appendChild(new Mp4Box(QStringLiteral("mean"), fullBoxText_E(mean), nullptr));
    item->appendChild(new Mp4Box(QStringLiteral("name"), fullBoxText_E(name), nullptr));
    // The item wrapper of the text box only serves to build the "data" child.
    std::unique_ptr<Mp4Box> textItem(createTextBox_E(QStringLiteral("----"), text, -1, nullptr));
    // takeFirst only removes the box from the list; appendChild then takes it from textItem as a
    // QObject child, without which it would be deleted together with textItem.
    item->appendChild(textItem->children.takeFirst());
    item->setParent(parent);
    return item.release();
}

Mp4Box* Mp4Box::createReverseDnsBox_E(QString const& name, QString const& text, QObject* parent)
{
    return createReverseDnsBox_E(defaultMean, name, text, parent);
}
