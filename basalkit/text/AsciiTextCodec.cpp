/*
 * Converts single characters to and from one byte of the same value, refusing whatever lies above
 * 0x7F.
 */
#include "basalkit/text/AsciiTextCodec.h"

bool AsciiTextCodec::encodeCharacter(UnicodeChar c, EncoderData& data) const
{
    uint const value = c.unicode();
    // Refused before data is touched, so output and remainingBytes stay as they were.
    if (value > 0x7F)
        return false;
    data.output.append(char(value));
    --data.remainingBytes;
    return true;
}

bool AsciiTextCodec::decodeCharacter(DecoderData& data) const
{
    // The position moves on even when the byte is then refused, as 0xE9 is.
    uchar const byte = uchar(data.input.at(data.position++));
    if (byte > 0x7F)
        return false;
    data.character = UnicodeChar(byte);
    return true;
}

QString AsciiTextCodec::name() const
{
    return QStringLiteral("US-ASCII");
}

int AsciiTextCodec::codeUnitSize() const
{
    return 1;
}

bool AsciiTextCodec::canEncodeCharacter(UnicodeChar c) const
{
    return c.unicode() < 0x80;
}
