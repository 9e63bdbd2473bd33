#pragma once

#include "basalkit/text/TextCodec.h"

#include <QtCore/QMap>
#include <QtCore/QVector>
#include <array>

// Windows-1252: ISO 8859-1 with printable characters in place of most C1 controls. The bytes
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined and do not decode.
class Cp1252TextCodec : public TextCodec
{
public:
    constexpr Cp1252TextCodec() = default;

    bool encodeCharacter(UnicodeChar c, EncoderData& data) const override;
    bool decodeCharacter(DecoderData& data) const override;
    bool decodesAsciiAsIs() const override { return true; }
    QString name() const override;
    int codeUnitSize() const override;
    bool canEncodeCharacter(UnicodeChar c) const override;
    // Runs of ASCII; the rest goes through the table.
    int encodeRun(QChar const* units, int count, EncoderData& data) const override
    {
        return encodeNarrowRun(units, count, 0x80, data);
    }
    int encodableRun(QChar const* units, int count) const override { return narrowRun(units, count, 0x80); }

    // Byte to code point, -1 for an undefined byte; built once on first use.
    static QVector<int> const& byteToCodePointMap();
    // Code point to byte for every defined byte; built once on first use.
    static QMap<int, char> const& codePointToByteMap();

private:
    // The highest code point of the repertoire is U+2122.
    static constexpr int encodeTableSize = 0x2123;
    // Code point to byte as a flat table for the encoding loop. A code point outside the
    // repertoire reads 0 there, which decodes to U+0000 and so tells itself apart.
    static std::array<uchar, encodeTableSize> const& encodeTable();
    static int byteFor(uint codePoint);
};
