/*
 * Declares a codec that handles single characters in its own overrides and passes runs of text to
 * shared helpers with the ASCII limit.
 */
#pragma once

#include "basalkit/text/TextCodec.h"

// US-ASCII: code points 0 to 127, one byte each.
class AsciiTextCodec : public TextCodec
{
public:
    constexpr AsciiTextCodec() = default;

    bool encodeCharacter(UnicodeChar c, EncoderData& data) const override;
    bool decodeCharacter(DecoderData& data) const override;
    bool decodesAsciiAsIs() const override { return true; }
    QString name() const override;
    int codeUnitSize() const override;
    bool canEncodeCharacter(UnicodeChar c) const override;
    int encodeRun(QChar const* units, int count, EncoderData& data) const override
    {
        // 0x80 is the first value that does not fit, the same bound canEncodeCharacter() keeps;
        // the two must change together.
        return encodeNarrowRun(units, count, 0x80, data);
    }
    int encodableRun(QChar const* units, int count) const override { return narrowRun(units, count, 0x80); }
};
