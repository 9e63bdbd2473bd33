/*
 * Converts between code points and two-byte units in either byte order. The conversion itself is
 * in the base class; the big-endian and little-endian classes replace only the name, the mark and
 * the answer of byteOrder. settledOrder asks for that answer once and keeps it in the run's data,
 * so encodeRun and encodeCharacter can take turns within one text and still write the same order.
 */
#include "basalkit/text/Utf16TextCodec.h"

#include <algorithm>

namespace {

inline void appendUnit(QByteArray& output, uint unit, QSysInfo::Endian endian)
{
    char const high = char(unit >> 8);
    char const low = char(unit);
    if (endian == QSysInfo::BigEndian) {
        output.append(high);
        output.append(low);
    } else {
        output.append(low);
        output.append(high);
    }
}

inline uint unitAt(char const* bytes, QSysInfo::Endian endian)
{
    uint const first = uchar(bytes[0]);
    uint const second = uchar(bytes[1]);
    return endian == QSysInfo::BigEndian ? (first << 8) | second : (second << 8) | first;
}

} // namespace

bool Utf16TextCodec::encodeCharacter(UnicodeChar c, EncoderData& data) const
{
    QSysInfo::Endian const endian = settledOrder(data.byteOrderPending, data.endian, QByteArray());
    uint const value = c.unicode();
    // An unpaired surrogate comes through here too and is written as it stands, so no value is
    // refused.
    if (value <= 0xFFFF) {
        if (data.remainingBytes >= 2)
            appendUnit(data.output, value, endian);
        data.remainingBytes -= 2;
    } else {
        if (data.remainingBytes >= 4) {
            // U+10437 leaves 0x437 after the subtraction: its upper bits give 0xD801 and its low
            // ten bits 0xDC37.
            appendUnit(data.output, 0xD800 | ((value - 0x10000) >> 10), endian);
            appendUnit(data.output, 0xDC00 | ((value - 0x10000) & 0x3FF), endian);
        }
        // A pair is never split: with 3 bytes left nothing is written and the budget falls to -1,
        // which ends the loop in encode_E.
        data.remainingBytes -= 4;
    }
    return true;
}

int Utf16TextCodec::encodeRun(QChar const* units, int count, EncoderData& data) const
{
    QSysInfo::Endian const endian = settledOrder(data.byteOrderPending, data.endian, QByteArray());
    // Only whole units count, so 5 bytes of budget allow 2 units, and a spent or negative budget
    // allows none.
    int const limit = std::min(count, std::max(data.remainingBytes, 0) / 2);
    int taken = 0;
    while (taken < limit && !QChar::isSurrogate(units[taken].unicode()))
        ++taken;
    if (taken == 0)
        return 0;
    bool const big = endian == QSysInfo::BigEndian;
    // Block by block through a buffer of its own, whose bounds the compiler sees, rather than
    // into the array's storage behind data().
    char block[512];
    int constexpr blockUnits = int(sizeof(block) / 2);
    // A run of 600 units goes out as blocks of 256, 256 and 88.
    for (int done = 0; done < taken;) {
        int const n = std::min(taken - done, blockUnits);
        for (int i = 0; i < n; ++i) {
            ushort const unit = units[done + i].unicode();
            block[2 * i + (big ? 0 : 1)] = char(unit >> 8);
            block[2 * i + (big ? 1 : 0)] = char(unit);
        }
        data.output.append(block, 2 * n);
        done += n;
    }
    data.remainingBytes -= 2 * taken;
    return taken;
}

bool Utf16TextCodec::decodeCharacter(DecoderData& data) const
{
    QSysInfo::Endian const endian = settledOrder(data.byteOrderPending, data.endian, data.input);
    char const* const input = data.input.constData();
    int const size = data.input.size();
    int const start = data.position;
    // Moved before any check, so that every failure below still advances. A single trailing byte
    // puts the position beyond the size, which callers must compare with < rather than !=.
    data.position = start + 2;
    if (size - start < 2)
        return false;
    uint const unit = unitAt(input + start, endian);
    if (unit < 0xD800 || unit > 0xDFFF) {
        data.character = UnicodeChar(unit);
        return true;
    }
    if (unit >= 0xDC00)
        return false; // a low surrogate without its high one
    if (size - start < 4) {
        // A high surrogate with no full unit after it ends the input, so an odd third byte is
        // skipped along with it.
        data.position = start + 4;
        return false;
    }
    uint const second = unitAt(input + start + 2, endian);
    if (second < 0xDC00 || second > 0xDFFF)
        return false; // read again as the next character
    data.position = start + 4;
    // 0xD801 and 0xDC37 give 0x10000 + 0x400 + 0x37 = U+10437.
    data.character = UnicodeChar(0x10000 + ((unit & 0x3FF) << 10) + (second & 0x3FF));
    return true;
}

QString Utf16TextCodec::name() const
{
    return QStringLiteral("UTF-16");
}

QByteArray Utf16TextCodec::bom() const
{
    // Must match the order in which this class encodes: U+FEFF in little-endian.
    return QByteArrayLiteral("\xFF\xFE");
}

int Utf16TextCodec::codeUnitSize() const
{
    // canDecodeString therefore refuses an odd number of bytes, and encode_E terminates with two
    // zeros.
    return 2;
}

QString Utf16BeTextCodec::name() const
{
    return QStringLiteral("UTF-16BE");
}

QByteArray Utf16BeTextCodec::bom() const
{
    return QByteArrayLiteral("\xFE\xFF");
}

std::pair<bool, QSysInfo::Endian> Utf16BeTextCodec::byteOrder(QByteArray const&) const
{
    // False means the order is determined, so the input has no say in it: a leading FF FE reads as
    // U+FFFE here and is not dropped as a mark.
    return {false, QSysInfo::BigEndian};
}

QString Utf16LeTextCodec::name() const
{
    return QStringLiteral("UTF-16LE");
}

QByteArray Utf16LeTextCodec::bom() const
{
    return QByteArrayLiteral("\xFF\xFE");
}

std::pair<bool, QSysInfo::Endian> Utf16LeTextCodec::byteOrder(QByteArray const&) const
{
    // The same order that settledOrder falls back on, but fixed here even if the data starts with
    // FE FF.
    return {false, QSysInfo::LittleEndian};
}
