/*
 * Converts between characters and single bytes through tables derived from one another: the 32
 * high codes complete the byte-to-code-point map, its inverse maps code points to bytes, and that
 * fills the flat array byteFor() reads. Decoding needs only the first map. Encoding and the
 * encodability test share byteFor(), so they agree on every character.
 */
#include "basalkit/text/Cp1252TextCodec.h"

#include "basalkit/common/Static.h"

namespace {

// 0x80 to 0x9F; 0 marks the undefined bytes (no byte of this range maps to U+0000).
constexpr int highControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      //
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

QVector<int> const& Cp1252TextCodec::byteToCodePointMap()
{
    return Static::constant([] {
        QVector<int> map(256);
        for (int byte = 0; byte < 256; ++byte) {
            if (byte >= 0x80 && byte < 0xA0) {
                int const codePoint = highControls[byte - 0x80];
                // Byte 0x80 gives 0x20AC; 0x81 is listed as 0 and becomes -1, because 0 is already
                // the valid code point of byte 0.
                map[byte] = codePoint == 0 ? -1 : codePoint;
            } else {
                map[byte] = byte;
            }
        }
        return map;
    });
}

QMap<int, char> const& Cp1252TextCodec::codePointToByteMap()
{
    return Static::constant([] {
        QMap<int, char> map;
        QVector<int> const& bytes = byteToCodePointMap();
        for (int byte = 0; byte < 256; ++byte) {
            // Without this test the undefined bytes would share the key -1, which encodeTable()
            // would then use as an index.
            if (bytes[byte] != -1)
                map.insert(bytes[byte], char(byte));
        }
        return map;
    });
}

std::array<uchar, Cp1252TextCodec::encodeTableSize> const& Cp1252TextCodec::encodeTable()
{
    return Static::constant([] {
        // Zero-filled, so a code point without a byte reads 0. The highest key, 0x2122, is the
        // last index.
        std::array<uchar, encodeTableSize> table{};
        QMap<int, char> const& map = codePointToByteMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            table[it.key()] = uchar(it.value());
        return table;
    });
}

int Cp1252TextCodec::byteFor(uint codePoint)
{
    if (codePoint >= uint(encodeTableSize))
        return -1;
    uchar const byte = encodeTable()[codePoint];
    // Only U+0000 really encodes as 0. U+20AC reads 0x80 and is accepted; U+0081 reads 0 and gives
    // -1.
    if (byte == 0 && codePoint != 0)
        return -1;
    return byte;
}

bool Cp1252TextCodec::encodeCharacter(UnicodeChar c, EncoderData& data) const
{
    int const byte = byteFor(c.unicode());
    if (byte < 0)
        return false;
    data.output.append(char(byte));
    --data.remainingBytes;
    return true;
}

bool Cp1252TextCodec::decodeCharacter(DecoderData& data) const
{
    // The uchar cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    // The position advances even for an undefined byte.
    int const codePoint = byteToCodePointMap().constData()[uchar(data.input.at(data.position++))];
    if (codePoint < 0)
        return false;
    data.character = UnicodeChar(uint(codePoint));
    return true;
}

QString Cp1252TextCodec::name() const
{
    return QStringLiteral("CP-1252");
}

int Cp1252TextCodec::codeUnitSize() const
{
    return 1;
}

bool Cp1252TextCodec::canEncodeCharacter(UnicodeChar c) const
{
    return byteFor(c.unicode()) >= 0;
}
