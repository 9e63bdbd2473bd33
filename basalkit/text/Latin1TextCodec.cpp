/*
 * Converts between characters and single bytes of equal value; only encoding can fail, for code
 * points above 0xFF.
 */
#include "basalkit/text/Latin1TextCodec.h"

bool Latin1TextCodec::encodeCharacter(UnicodeChar c, EncoderData& data) const
{
    uint const value = c.unicode();
    if (value > 0xFF)
        return false;
    data.output.append(char(value));
    --data.remainingBytes;
    return true;
}

bool Latin1TextCodec::decodeCharacter(DecoderData& data) const
{
    // Without the uchar cast a byte such as 0xE9 would be sign-extended where char is signed.
    data.character = UnicodeChar(uchar(data.input.at(data.position++)));
    return true;
}

QString Latin1TextCodec::name() const
{
    return QStringLiteral("ISO 8859-1");
}

int Latin1TextCodec::codeUnitSize() const
{
    return 1;
}

bool Latin1TextCodec::canEncodeCharacter(UnicodeChar c) const
{
    return c.unicode() < 0x100;
}
