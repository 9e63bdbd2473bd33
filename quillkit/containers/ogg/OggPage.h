#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QtGlobal>

class IoStream;

// One page of an Ogg file: the header fields, the lacing values and, once the caller has read
// them, the data bytes. Pages are plain records owned through their QObject parent.
//
// Layout (integers little-endian): "OggS", version 0, header type, granule position (8 bytes),
// serial number, sequence number, checksum (4 bytes each), segment count n, n lacing values, then
// as many data bytes as the lacing values add up to.
class OggPage : public QObject
{
public:
    // Header type flags.
    static constexpr quint8 continuedPacket = 0x01; // the page starts inside a packet
    static constexpr quint8 firstPage = 0x02;       // first page of its logical stream
    static constexpr quint8 lastPage = 0x04;        // last page of its logical stream

    static constexpr int fixedHeaderSize = 27;
    static constexpr int checksumOffset = 22;
    static constexpr int maximumSegmentCount = 255;
    // 27 header bytes, 255 lacing values and 255 segments of 255 bytes.
    static constexpr int maximumPageSize = 65307;

    explicit OggPage(QObject* parent = nullptr);

    quint8 headerType = 0;
    qint64 granulePosition = -1; // -1: no packet ends on the page
    quint32 serialNumber = 0;
    quint32 sequenceNumber = 0;
    quint32 checksum = 0; // as read; encoding computes its own
    QByteArray segmentTable;
    qint64 offset = -1; // stream position of "OggS"; -1 for a page that was built
    int headerSize = fixedHeaderSize;
    int dataSize = 0;
    QByteArray data;

    // The number of packets that end on the page: its lacing values below 255.
    int completedPacketCount() const;
    // The page's total length in the file.
    qint64 pageSize() const { return qint64(headerSize) + dataSize; }

    // Decodes the page header at the stream position into a new page under parent; the stream is
    // left at the first data byte, which is not read. Throws when the bytes are not a page header
    // of version 0 or when the data would end past the stream.
    static OggPage* decodePageHeader_E(IoStream* stream, QObject* parent);
    // The whole page in the file layout with a freshly computed checksum; the stored checksum,
    // offset and sizes are not consulted. Throws for more than 255 lacing values.
    QByteArray encodePage_E() const;

    // The Ogg CRC-32 of the bytes: generator 0x04C11DB7, initial value 0, most significant bit
    // first, no final inversion. A page's checksum is this over the page with its checksum field
    // set to zero.
    static quint32 crc32(char const* bytes, qint64 size, quint32 crc = 0);
    // The checksum of a whole encoded page, its checksum field taken as zero.
    static quint32 pageChecksum(QByteArray const& page);
};
