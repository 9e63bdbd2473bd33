#pragma once

#include "quillkit/model/AudioAttributes.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <algorithm>

// Builds byte fixtures one field at a time: Bytes().text("MAC ").le16(3990).le32(52)...
class Bytes
{
public:
    Bytes& text(char const* s)
    {
        _data.append(s);
        return *this;
    }
    Bytes& raw(QByteArray const& bytes)
    {
        _data.append(bytes);
        return *this;
    }
    Bytes& u8(unsigned int v)
    {
        _data.append(char(v & 0xff));
        return *this;
    }
    Bytes& zeros(int count)
    {
        _data.append(QByteArray(count, '\0'));
        return *this;
    }
    Bytes& le(quint64 v, int count)
    {
        for (int i = 0; i < count; ++i)
            _data.append(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& be(quint64 v, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            _data.append(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& le16(quint64 v) { return le(v, 2); }
    Bytes& le24(quint64 v) { return le(v, 3); }
    Bytes& le32(quint64 v) { return le(v, 4); }
    Bytes& be32(quint64 v) { return be(v, 4); }
    // Pads with zero bytes up to the given total size.
    Bytes& padTo(int size)
    {
        if (_data.size() < size)
            _data.append(QByteArray(size - _data.size(), '\0'));
        return *this;
    }

    int size() const { return _data.size(); }
    operator QByteArray() const { return _data; }
    QByteArray bytes() const { return _data; }

private:
    QByteArray _data;
};

// One line of the fields the codec readers fill, for comparing whole records in a table.
inline QString describe(AudioAttributes const& a)
{
    return QStringLiteral("%1ch %2Hz %3bit %4ms %5bps mode%6 comp%7 type%8 [%9] [%10]")
        .arg(a.channels)
        .arg(a.sampleRate)
        .arg(a.bitsPerSample)
        .arg(a.duration)
        .arg(a.bitrate)
        .arg(int(a.bitrateMode))
        .arg(int(a.compression))
        .arg(a.codecType)
        .arg(a.codecName, a.codecDescription);
}

// Headers of the codecs without a packaged encoder, padded with audio bytes to a total size.

// Monkey's Audio from version 3980 on: descriptor (its length at offset 8), then the header.
inline QByteArray macDescriptor(int version, quint32 descriptorLength, int level, quint32 frames, int audioSize = 10000)
{
    return Bytes()
        .text("MAC ")
        .le16(version)
        .zeros(2)
        .le32(descriptorLength)
        .padTo(std::max<quint32>(descriptorLength, 52))
        .le16(level)
        .zeros(2)            // format flags
        .le32(73728)         // blocks per frame
        .le32(1000)          // blocks in the final frame
        .le32(frames)        // total frames
        .le16(16)            // bits per sample
        .le16(2)             // channels
        .le32(44100)         // sample rate
        .padTo(audioSize);
}

// Monkey's Audio before version 3980: one header, blocks per frame from the version.
inline QByteArray macOld(int version, int level, quint32 frames, int audioSize = 10000)
{
    return Bytes()
        .text("MAC ")
        .le16(version)
        .le16(level)
        .zeros(2)            // format flags
        .le16(2)             // channels
        .le32(44100)         // sample rate
        .zeros(8)
        .le32(frames)        // total frames
        .le32(5000)          // blocks in the final frame
        .padTo(audioSize);
}

inline QByteArray ofr(quint32 headerSize, int encoderId, int audioSize = 10000)
{
    return Bytes()
        .text("OFR ")
        .le32(headerSize)
        .le(176400, 6)                // samples over both channels
        .u8(2)                        // sample type: 16 bits
        .u8(1)                        // channel configuration: 2 channels
        .le32(44100)
        .le16(encoderId << 4)
        .padTo(audioSize);
}

// TAK stream information: the bit fields of the first 10 data bytes, least significant bit first.
inline QByteArray takStreamInfo(quint64 samples, int rate, int bits, int channels)
{
    QByteArray data(10, '\0');
    auto put = [&data](int first, int count, quint64 value) {
        for (int i = 0; i < count; ++i)
            if ((value >> i) & 1)
                data[(first + i) / 8] = char(data.at((first + i) / 8) | (1 << ((first + i) % 8)));
    };
    put(14, 35, samples);
    put(52, 18, quint64(rate - 6000));
    put(70, 5, quint64(bits - 8));
    put(75, 5, quint64(channels - 1));
    return Bytes().u8(1).le24(10).raw(data);
}

inline QByteArray takEncoderInfo(int major, int minor, int patch)
{
    return Bytes().u8(4).le24(3).u8(patch).u8(minor).u8(major);
}

inline QByteArray takEnd()
{
    return Bytes().u8(0).le24(0);
}
