/*
 * Declares a codec that maps the first 256 code points straight to bytes, one character at a time
 * or, through shared helpers, in runs.
 */
#pragma once

#include "basalkit/text/TextCodec.h"

// ISO 8859-1: code points 0 to 255, one byte each; every byte is a character.
class Latin1TextCodec : public TextCodec
{
public:
    constexpr Latin1TextCodec() = default;

    bool encodeCharacter(UnicodeChar c, EncoderData& data) const override;
    bool decodeCharacter(DecoderData& data) const override;
    bool decodesAsciiAsIs() const override { return true; }
    QString name() const override;
    int codeUnitSize() const override;
    bool canEncodeCharacter(UnicodeChar c) const override;
    int encodeRun(QChar const* units, int count, EncoderData& data) const override
    {
        // The limit is one past the highest code, as in canEncodeCharacter(): U+00FF fits, U+0100
        // does not.
        return encodeNarrowRun(units, count, 0x100, data);
    }
    int encodableRun(QChar const* units, int count) const override { return narrowRun(units, count, 0x100); }
};
