#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSysInfo>
#include <QtCore/QtEndian>

// Byte-level fixtures of RIFF and AIFF chunks: an id, a 32-bit size in the given byte order, the
// payload and a pad byte after an odd payload.
namespace ChunkBytes {

inline QByteArray u32(quint32 value, QSysInfo::Endian order)
{
    QByteArray bytes(4, '\0');
    if (order == QSysInfo::BigEndian)
        qToBigEndian(value, bytes.data());
    else
        qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray u16(quint16 value, QSysInfo::Endian order)
{
    QByteArray bytes(2, '\0');
    if (order == QSysInfo::BigEndian)
        qToBigEndian(value, bytes.data());
    else
        qToLittleEndian(value, bytes.data());
    return bytes;
}

// A chunk whose size field states sizeField (-1: the payload's size).
inline QByteArray chunk(QByteArray const& id, QByteArray const& payload, QSysInfo::Endian order,
                        qint64 sizeField = -1, bool pad = true)
{
    QByteArray bytes = id + u32(quint32(sizeField < 0 ? payload.size() : sizeField), order) + payload;
    if (pad && (payload.size() & 1))
        bytes.append('\0');
    return bytes;
}

inline QByteArray container(QByteArray const& id, QByteArray const& type, QList<QByteArray> const& children,
                            QSysInfo::Endian order, qint64 sizeField = -1)
{
    QByteArray payload = type;
    for (QByteArray const& child : children)
        payload += child;
    return chunk(id, payload, order, sizeField);
}

inline QByteArray le(QByteArray const& id, QByteArray const& payload, qint64 sizeField = -1)
{
    return chunk(id, payload, QSysInfo::LittleEndian, sizeField);
}

inline QByteArray be(QByteArray const& id, QByteArray const& payload, qint64 sizeField = -1)
{
    return chunk(id, payload, QSysInfo::BigEndian, sizeField);
}

// A "fmt " payload of a plain wave format.
inline QByteArray waveFormat(quint16 formatTag, quint16 channels, quint32 sampleRate, quint16 bitsPerSample,
                             QSysInfo::Endian order = QSysInfo::LittleEndian)
{
    quint16 const blockAlign = quint16(channels * ((bitsPerSample + 7) / 8));
    return u16(formatTag, order) + u16(channels, order) + u32(sampleRate, order)
           + u32(sampleRate * blockAlign, order) + u16(blockAlign, order) + u16(bitsPerSample, order);
}

// A wave file: "fmt " (16-bit stereo PCM at 44100 Hz), the chunks before the audio, "data" with
// the audio bytes, and the chunks after it.
inline QByteArray wave(QList<QByteArray> const& before, QByteArray const& audio, QList<QByteArray> const& after,
                       QSysInfo::Endian order = QSysInfo::LittleEndian)
{
    QList<QByteArray> children{chunk("fmt ", waveFormat(1, 2, 44100, 16, order), order)};
    children += before;
    children.append(chunk("data", audio, order));
    children += after;
    return container(order == QSysInfo::BigEndian ? "RIFX" : "RIFF", "WAVE", children, order);
}

// An 80-bit extended value of a whole number, as AIFF stores its sample rate.
inline QByteArray extended(quint32 value)
{
    if (value == 0)
        return QByteArray(10, '\0');
    int shift = 0;
    while (!(value & 0x80000000u)) {
        value <<= 1;
        ++shift;
    }
    quint16 const exponent = quint16(16383 + 31 - shift);
    return u16(exponent, QSysInfo::BigEndian) + u32(value, QSysInfo::BigEndian) + u32(0, QSysInfo::BigEndian);
}

// A "COMM" payload of an AIFF file.
inline QByteArray common(quint16 channels, quint32 frames, quint16 bits, quint32 rate)
{
    return u16(channels, QSysInfo::BigEndian) + u32(frames, QSysInfo::BigEndian) + u16(bits, QSysInfo::BigEndian)
           + extended(rate);
}

// An AIFF file: "COMM" (16-bit stereo at 44100 Hz), the chunks before the sound data, "SSND"
// with the audio bytes, the chunks after it.
inline QByteArray aiff(QList<QByteArray> const& before, QByteArray const& audio, QList<QByteArray> const& after)
{
    QList<QByteArray> children{be("COMM", common(2, quint32(audio.size() / 4), 16, 44100))};
    children += before;
    children.append(be("SSND", QByteArray(8, '\0') + audio));
    children += after;
    return container("FORM", "AIFF", children, QSysInfo::BigEndian);
}

// Audio bytes that no two positions share in a short run, so that a moved or cut copy shows.
inline QByteArray audioBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// An ID3v2.3 tag holding one title frame (ISO 8859-1), with padding zero bytes after it.
inline QByteArray id3v2Tag(QByteArray const& title, int padding = 0)
{
    QByteArray const frame = QByteArray("TIT2") + u32(quint32(title.size() + 1), QSysInfo::BigEndian)
                             + QByteArray(2, '\0') + '\0' + title;
    int const size = frame.size() + padding;
    QByteArray header("ID3\3\0\0", 6);
    for (int shift = 21; shift >= 0; shift -= 7)
        header.append(char((size >> shift) & 0x7f));
    return header + frame + QByteArray(padding, '\0');
}

} // namespace ChunkBytes
