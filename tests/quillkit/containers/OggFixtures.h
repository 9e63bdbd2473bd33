#pragma once

#include "quillkit/containers/ogg/OggPage.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Ogg files built byte by byte for the container tests: pages, header packets of the four stream
// kinds and Vorbis comments.
namespace OggFixtures {

inline void appendLe(QByteArray& bytes, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

inline QByteArray le32(quint32 value)
{
    QByteArray bytes;
    appendLe(bytes, value, 4);
    return bytes;
}

// The lacing values of whole packets.
inline QByteArray lacing(QList<QByteArray> const& packets)
{
    QByteArray values;
    for (QByteArray const& packet : packets) {
        values.append(QByteArray(packet.size() / 255, char(255)));
        values.append(char(packet.size() % 255));
    }
    return values;
}

// One page with the given lacing values and data, its checksum computed.
inline QByteArray rawPage(quint32 serial, quint32 sequence, quint8 flags, qint64 granule, QByteArray const& values,
                          QByteArray const& data)
{
    OggPage page;
    page.headerType = flags;
    page.granulePosition = granule;
    page.serialNumber = serial;
    page.sequenceNumber = sequence;
    page.segmentTable = values;
    page.data = data;
    return page.encodePage_E();
}

// One page carrying whole packets.
inline QByteArray page(quint32 serial, quint32 sequence, quint8 flags, qint64 granule, QList<QByteArray> const& packets)
{
    QByteArray data;
    for (QByteArray const& packet : packets)
        data += packet;
    return rawPage(serial, sequence, flags, granule, lacing(packets), data);
}

// One packet over as many pages as needed with at most segmentsPerPage lacing values each, the
// way encoders cut long comment packets; sequence numbers from first, which is advanced.
inline QByteArray spreadPacket(quint32 serial, quint32& sequence, QByteArray const& packet, int segmentsPerPage)
{
    QByteArray const values = lacing({packet});
    QByteArray bytes;
    int index = 0;
    int offset = 0;
    bool continued = false;
    while (index < values.size()) {
        int const count = std::min(segmentsPerPage, int(values.size()) - index);
        QByteArray const part = values.mid(index, count);
        int size = 0;
        for (char v : part)
            size += quint8(v);
        bool const ends = quint8(part.back()) != 255;
        bytes += rawPage(serial, sequence++, continued ? 0x01 : 0, ends ? 0 : -1, part, packet.mid(offset, size));
        continued = !ends;
        index += count;
        offset += size;
    }
    return bytes;
}

// A Vorbis comment block: vendor, fields, optional framing byte.
inline QByteArray comment(QString const& vendor, QStringList const& fields, bool framing)
{
    QByteArray bytes;
    QByteArray const v = vendor.toUtf8();
    bytes += le32(quint32(v.size())) + v + le32(quint32(fields.size()));
    for (QString const& field : fields) {
        QByteArray const f = field.toUtf8();
        bytes += le32(quint32(f.size())) + f;
    }
    if (framing)
        bytes += char(1);
    return bytes;
}

inline QByteArray opusHead(int channels = 1, int preSkip = 312, quint32 inputRate = 48000, int version = 1)
{
    QByteArray bytes("OpusHead");
    bytes += char(version);
    bytes += char(channels);
    appendLe(bytes, quint64(preSkip), 2);
    appendLe(bytes, inputRate, 4);
    appendLe(bytes, 0, 2); // output gain
    bytes += char(0);      // channel mapping family
    return bytes;
}

inline QByteArray vorbisIdentification(int channels = 1, quint32 rate = 8000, qint32 maximum = 0,
                                       qint32 minimum = 0, quint32 version = 0)
{
    QByteArray bytes("\x01vorbis");
    appendLe(bytes, version, 4);
    bytes += char(channels);
    appendLe(bytes, rate, 4);
    appendLe(bytes, quint32(maximum), 4);
    appendLe(bytes, 14000, 4); // nominal
    appendLe(bytes, quint32(minimum), 4);
    bytes += char(0xb8);       // block sizes
    bytes += char(1);          // framing
    return bytes;
}

inline QByteArray speexHeader(quint32 rate = 8000, int channels = 1, qint32 bitrate = 15000, int vbr = 0)
{
    QByteArray bytes("Speex   ");
    bytes += QByteArray("1.2.1").leftJustified(20, '\0');
    appendLe(bytes, 1, 4);   // version id
    appendLe(bytes, 80, 4);  // header size
    appendLe(bytes, rate, 4);
    appendLe(bytes, 0, 4);   // mode
    appendLe(bytes, 4, 4);   // mode bitstream version
    appendLe(bytes, quint32(channels), 4);
    appendLe(bytes, quint32(bitrate), 4);
    appendLe(bytes, 160, 4); // frame size
    appendLe(bytes, quint32(vbr), 4);
    appendLe(bytes, 1, 4);   // frames per packet
    appendLe(bytes, 0, 4);   // extra headers
    appendLe(bytes, 0, 8);   // reserved
    return bytes;
}

// A FLAC STREAMINFO block with its 4-byte header (last flag as given).
inline QByteArray flacStreamInfo(quint32 rate, int channels, int bits, quint64 samples, bool last)
{
    QByteArray block;
    block += char(last ? 0x80 : 0x00);
    block += QByteArray("\x00\x00\x22", 3);
    QByteArray data(34, '\0');
    data[0] = 0x10; // minimum block size 4096
    data[2] = 0x10; // maximum block size 4096
    quint64 const packed = (quint64(rate) << 44) | (quint64(channels - 1) << 41) | (quint64(bits - 1) << 36) | samples;
    for (int i = 0; i < 8; ++i)
        data[10 + i] = char((packed >> (8 * (7 - i))) & 0xff);
    return block + data;
}

// A FLAC metadata block with its header.
inline QByteArray flacBlock(int type, QByteArray const& data, bool last)
{
    QByteArray block;
    block += char((last ? 0x80 : 0x00) | type);
    block += char((data.size() >> 16) & 0xff);
    block += char((data.size() >> 8) & 0xff);
    block += char(data.size() & 0xff);
    return block + data;
}

// The first packet of FLAC in Ogg: the mapping prefix of the version and "fLaC" STREAMINFO.
inline QByteArray flacFirstPacket(QByteArray const& streamInfo, int headerPackets, int major = 1)
{
    QByteArray bytes("\x7f" "FLAC");
    bytes += char(major);
    bytes += char(0);
    bytes += char((headerPackets >> 8) & 0xff);
    bytes += char(headerPackets & 0xff);
    return bytes + "fLaC" + streamInfo;
}

// Audio packets of a given size, each filled with its index.
inline QList<QByteArray> audioPackets(int count, int size)
{
    QList<QByteArray> packets;
    for (int i = 0; i < count; ++i)
        packets << QByteArray(size, char(0x20 + i));
    return packets;
}

} // namespace OggFixtures
