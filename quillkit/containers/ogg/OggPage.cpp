/*
 * Converts between the bytes of an Ogg page and an OggPage record, and computes page checksums.
 * Decoding reads the header and lacing values and stops at the data, which the caller reads next;
 * it stores the checksum without comparing it. Encoding lays the page out with a zero checksum,
 * runs crc32 over it and patches the result in. pageChecksum gives the same value for bytes that
 * are already encoded, so a caller can compare it with the stored field.
 */
#include "quillkit/containers/ogg/OggPage.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QtEndian>

#include <array>
#include <cstring>
#include <memory>

namespace {

// The checksum of a byte followed by k zero bytes, k from 0 to 3: four bytes are taken in one
// step, the first table alone giving the checksum a byte at a time.
using CrcTables = std::array<std::array<quint32, 256>, 4>;

CrcTables makeCrcTables()
{
    CrcTables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        // The byte starts in the top bits because the checksum takes the most significant bit
        // first. For i = 1 seven shifts bring the bit to the top and the eighth leaves 0x04c11db7.
        quint32 r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
        tables[0][i] = r;
    }
    for (int k = 1; k < 4; ++k) {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 const previous = tables[k - 1][i];
            // Appends one more zero byte to the previous table's entry, so table k - 1 must be
            // complete first. For example, tables[1][1] is 0xc11db700 ^ tables[0][4] = 0xd219c1dc.
            tables[k][i] = (previous << 8) ^ tables[0][previous >> 24];
        }
    }
    return tables;
}

} // namespace

OggPage::OggPage(QObject* parent) : QObject(parent) {}

int OggPage::completedPacketCount() const
{
    int count = 0;
    for (char value : segmentTable) {
        // The cast matters where char is signed: 255 would read as -1. A 510-byte packet has the
        // lacing values 255, 255, 0 and is counted once, at the 0.
        if (quint8(value) != 255)
            ++count;
    }
    return count;
}

OggPage* OggPage::decodePageHeader_E(IoStream* stream, QObject* parent)
{
    // Held without a parent until every check has passed, so a throw frees the page.
    auto page = std::make_unique<OggPage>();
    qint64 const offset = stream->device()->pos();
    page->offset = offset;

    // The fixed header decoded in place: a stream over its 27 bytes cost more than the page. It is
    // read into the stack where the stream holds it; a shorter stream fails as a read of it does.
    uchar h[fixedHeaderSize];
    if (stream->device()->size() - offset >= fixedHeaderSize) {
        stream->read_E(reinterpret_cast<char*>(h), fixedHeaderSize);
    } else {
        QByteArray const header = stream->read_E(fixedHeaderSize);
        std::memcpy(h, header.constData(), fixedHeaderSize);
    }
    if (std::memcmp(h, "OggS", 4) != 0)
        throw Exception(0xc8e916bd, {stream->identifier(), offset});
    quint8 const version = h[4];
    if (version != 0)
        throw Exception(0x76c29657, {stream->identifier(), int(version), offset});
    page->headerType = h[5];
    page->granulePosition = qFromLittleEndian<qint64>(h + 6);
    page->serialNumber = qFromLittleEndian<quint32>(h + 14);
    page->sequenceNumber = qFromLittleEndian<quint32>(h + 18);
    page->checksum = qFromLittleEndian<quint32>(h + checksumOffset);
    int const segmentCount = h[26];

    page->segmentTable = stream->read_E(segmentCount);
    page->headerSize = fixedHeaderSize + segmentCount;
    // Lacing values 255, 255, 10 give 520 data bytes; the largest sum is 255 * 255 = 65025, well
    // within an int.
    int dataSize = 0;
    for (char value : page->segmentTable)
        dataSize += quint8(value);
    page->dataSize = dataSize;
    if (stream->device()->pos() + dataSize > stream->device()->size())
        throw Exception(0xb53a62e5, {stream->identifier(), offset});

    page->setParent(parent);
    return page.release();
}

QByteArray OggPage::encodePage_E() const
{
    // The count is stored in one byte, so 256 values would be written as 0.
    if (segmentTable.size() > maximumSegmentCount)
        throw Exception(0xf09f3c6c, {segmentTable.size()});
    MemoryStream stream;
    stream.write_E(QByteArrayLiteral("OggS"));
    stream.writeInt_E<quint8>(0, QSysInfo::LittleEndian);
    stream.writeInt_E<quint8>(headerType, QSysInfo::LittleEndian);
    stream.writeInt_E<qint64>(granulePosition, QSysInfo::LittleEndian);
    stream.writeInt_E<quint32>(serialNumber, QSysInfo::LittleEndian);
    stream.writeInt_E<quint32>(sequenceNumber, QSysInfo::LittleEndian);
    // Placeholder for the checksum, which is defined over a zeroed field. The fields before it
    // take 4 + 1 + 1 + 8 + 4 + 4 = 22 bytes, which is checksumOffset.
    stream.writeInt_E<quint32>(0, QSysInfo::LittleEndian);
    stream.writeInt_E<quint8>(quint8(segmentTable.size()), QSysInfo::LittleEndian);
    stream.write_E(segmentTable);
    // The data must be as long as the lacing values add up to, since a reader finds the next page
    // from them.
    stream.write_E(data);
    QByteArray bytes = stream.data_E();
    quint32 const crc = crc32(bytes.constData(), bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[checksumOffset + i] = char((crc >> (8 * i)) & 0xff);
    return bytes;
}

// Passing an earlier result as crc continues the checksum over further bytes, as pageChecksum does
// with its three pieces.
quint32 OggPage::crc32(char const* bytes, qint64 size, quint32 crc)
{
    CrcTables const& tables = Static::constant([] { return makeCrcTables(); });
    auto const* p = reinterpret_cast<quint8 const*>(bytes);
    qint64 i = 0;
    // Ten bytes take two steps of four, and the loop below handles the last two. The first byte of
    // each four goes through tables[3] because three more bytes follow it.
    for (; i + 4 <= size; i += 4) {
        crc ^= quint32(p[i]) << 24 | quint32(p[i + 1]) << 16 | quint32(p[i + 2]) << 8 | quint32(p[i + 3]);
        crc = tables[3][crc >> 24] ^ tables[2][(crc >> 16) & 0xff] ^ tables[1][(crc >> 8) & 0xff] ^ tables[0][crc & 0xff];
    }
    for (; i < size; ++i)
        crc = (crc << 8) ^ tables[0][((crc >> 24) ^ p[i]) & 0xff];
    return crc;
}

quint32 OggPage::pageChecksum(QByteArray const& page)
{
    if (page.size() < fixedHeaderSize)
        return crc32(page.constData(), page.size());
    static char const zeros[4] = {0, 0, 0, 0};
    // Feeds bytes 0 to 21, four zeros in place of the stored checksum, then everything from byte
    // 26, so the page is neither copied nor changed.
    quint32 crc = crc32(page.constData(), checksumOffset);
    crc = crc32(zeros, 4, crc);
    return crc32(page.constData() + checksumOffset + 4, page.size() - checksumOffset - 4, crc);
}
