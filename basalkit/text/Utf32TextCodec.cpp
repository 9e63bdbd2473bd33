/*
 * Writes a code point as four bytes and reads it back, in whichever byte order settledOrder gives
 * for the call. The two subclasses inherit that coding unchanged and replace only the name, the
 * mark and byteOrder, which they answer without looking at the bytes.
 */
#include "basalkit/text/Utf32TextCodec.h"

bool Utf32TextCodec::encodeCharacter(UnicodeChar c, EncoderData& data) const
{
    QSysInfo::Endian const endian = settledOrder(data.byteOrderPending, data.endian, QByteArray());
    if (data.remainingBytes >= 4) {
        uint const value = c.unicode();
        char bytes[4];
        for (int i = 0; i < 4; ++i) {
            // For U+1F600 the shifts 24, 16, 8, 0 write 00 01 F6 00; little-endian, 0, 8, 16, 24
            // write 00 F6 01 00.
            int const shift = endian == QSysInfo::BigEndian ? 24 - 8 * i : 8 * i;
            bytes[i] = char(value >> shift);
        }
        data.output.append(bytes, 4);
    }
    // Charged even when nothing was appended: a negative remainder shows that the character did
    // not fit, while true still says it is encodable.
    data.remainingBytes -= 4;
    return true;
}

bool Utf32TextCodec::decodeCharacter(DecoderData& data) const
{
    QSysInfo::Endian const endian = settledOrder(data.byteOrderPending, data.endian, data.input);
    int const start = data.position;
    // Moved before the checks, so a value that is rejected is skipped whole.
    data.position = start + 4;
    if (data.input.size() - start < 4)
        return false;
    auto const* bytes = reinterpret_cast<uchar const*>(data.input.constData() + start);
    uint value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | bytes[endian == QSysInfo::BigEndian ? i : 3 - i];
    if (value >= 0x110000)
        return false;
    data.character = UnicodeChar(value);
    return true;
}

QString Utf32TextCodec::name() const
{
    return QStringLiteral("UTF-32");
}

QByteArray Utf32TextCodec::bom() const
{
    return QByteArrayLiteral("\xFF\xFE\x00\x00");
}

int Utf32TextCodec::codeUnitSize() const
{
    return 4;
}

QString Utf32BeTextCodec::name() const
{
    return QStringLiteral("UTF-32BE");
}

QByteArray Utf32BeTextCodec::bom() const
{
    return QByteArrayLiteral("\x00\x00\xFE\xFF");
}

std::pair<bool, QSysInfo::Endian> Utf32BeTextCodec::byteOrder(QByteArray const&) const
{
    return {false, QSysInfo::BigEndian};
}

QString Utf32LeTextCodec::name() const
{
    return QStringLiteral("UTF-32LE");
}

QByteArray Utf32LeTextCodec::bom() const
{
    return QByteArrayLiteral("\xFF\xFE\x00\x00");
}

std::pair<bool, QSysInfo::Endian> Utf32LeTextCodec::byteOrder(QByteArray const&) const
{
    return {false, QSysInfo::LittleEndian};
}
