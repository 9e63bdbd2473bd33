#include "basalkit/common/ByteArrayUtil.h"

#include <cstring>

QString ByteArrayUtil::toBase64(QByteArray const& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

namespace {

// The value of each character of both Base64 alphabets, -1 for the others.
signed char const* base64Values()
{
    static signed char const* const values = [] {
        static signed char table[256];
        for (int i = 0; i < 256; ++i)
            table[i] = -1;
        for (int i = 0; i < 26; ++i) {
            table['A' + i] = char(i);
            table['a' + i] = char(26 + i);
        }
        for (int i = 0; i < 10; ++i)
            table['0' + i] = char(52 + i);
        table[int('+')] = table[int('-')] = 62;
        table[int('/')] = table[int('_')] = 63;
        return table;
    }();
    return values;
}

// The values of base64Values() shifted to their place in a group of four characters (18, 12, 6 and
// 0 bits), and bit 31 for a character outside the alphabets.
struct GroupTables
{
    quint32 shifted[4][256];
};

GroupTables const& groupTables()
{
    static GroupTables const tables = [] {
        GroupTables made{};
        signed char const* const values = base64Values();
        for (int place = 0; place < 4; ++place) {
            for (int c = 0; c < 256; ++c)
                made.shifted[place][c] = values[c] < 0 ? 0x80000000u : quint32(values[c]) << (18 - 6 * place);
        }
        return made;
    }();
    return tables;
}

// Decodes the characters of both alphabets and skips every other one; Unit is a code unit of the
// text, whose values from 128 on are no Base64 character.
template <typename Unit>
QByteArray decodeBase64(Unit const* units, int length)
{
    signed char const* const values = base64Values();
    auto const valueOf = [values](Unit u) {
        if constexpr (sizeof(Unit) == 1)
            return int(values[u]);
        else
            return quint32(u) < 128 ? int(values[quint32(u)]) : -1;
    };
    QByteArray bytes(length * 3 / 4 + 1, Qt::Uninitialized);
    char* out = bytes.data();
    quint32 bits = 0;
    int bitCount = 0;
    int i = 0;
    // Whole groups of four characters of the alphabet, three bytes each, while no character is
    // skipped and no bits are pending.
    GroupTables const& tables = groupTables();
    auto const shifted = [&tables](int place, Unit u) {
        if constexpr (sizeof(Unit) == 1)
            return tables.shifted[place][u];
        else
            return quint32(u) < 128 ? tables.shifted[place][quint32(u)] : 0x80000000u;
    };
    while (bitCount == 0 && i + 4 <= length) {
        quint32 const group = shifted(0, units[i]) | shifted(1, units[i + 1]) | shifted(2, units[i + 2])
                              | shifted(3, units[i + 3]);
        if (group & 0x80000000u)
            break;
        out[0] = char(group >> 16);
        out[1] = char(group >> 8);
        out[2] = char(group);
        out += 3;
        i += 4;
    }
    for (; i < length; ++i) {
        int const value = valueOf(units[i]);
        if (value < 0)
            continue;
        bits = (bits << 6) | quint32(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            *out++ = char(bits >> bitCount);
            bits &= (1u << bitCount) - 1;
        }
    }
    bytes.truncate(int(out - bytes.constData()));
    return bytes;
}

// The general path: percent-encoded padding, with Qt's decoder.
QByteArray decodePercentBase64(QByteArray bytes)
{
    bytes.replace('-', '+');
    bytes.replace('_', '/');
    bytes.replace("%3d", "=");
    bytes.replace("%3D", "=");
    return QByteArray::fromBase64(bytes);
}

} // namespace

QByteArray ByteArrayUtil::fromBase64(QString const& text)
{
    // The common case in one pass, decoded as the general path decodes it: both alphabets at
    // once, and every character outside them (padding too) skipped.
    if (!text.contains(QLatin1Char('%')))
        return decodeBase64(text.utf16(), text.size());
    return decodePercentBase64(text.toUtf8());
}

QByteArray ByteArrayUtil::fromBase64(QByteArray const& text)
{
    if (!std::memchr(text.constData(), '%', size_t(text.size())))
        return decodeBase64(reinterpret_cast<uchar const*>(text.constData()), text.size());
    return decodePercentBase64(text);
}
