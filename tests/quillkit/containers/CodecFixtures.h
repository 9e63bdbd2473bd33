#pragma once

#include "quillkit/model/AudioAttributes.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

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
