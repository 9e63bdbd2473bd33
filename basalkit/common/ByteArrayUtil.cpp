#include "basalkit/common/ByteArrayUtil.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#define BRINDLE_BASE64_SSSE3 1
#endif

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

#ifdef BRINDLE_BASE64_SSSE3
// Decodes sixteen characters at a time into twelve bytes while all of them belong to the
// alphabets; returns how many characters it took (a multiple of 16). Needs 16 bytes of room at
// out for each group of twelve.
__attribute__((target("ssse3"))) int decodeGroupsOfSixteen(uchar const* in, int length, char* out, char const* end)
{
    __m128i const upperFirst = _mm_set1_epi8('A' - 1), upperLast = _mm_set1_epi8('Z' + 1);
    __m128i const lowerFirst = _mm_set1_epi8('a' - 1), lowerLast = _mm_set1_epi8('z' + 1);
    __m128i const digitFirst = _mm_set1_epi8('0' - 1), digitLast = _mm_set1_epi8('9' + 1);
    __m128i const plus = _mm_set1_epi8('+'), minus = _mm_set1_epi8('-');
    __m128i const slash = _mm_set1_epi8('/'), underscore = _mm_set1_epi8('_');
    __m128i const upperShift = _mm_set1_epi8(char(-'A')), lowerShift = _mm_set1_epi8(char(26 - 'a'));
    __m128i const digitShift = _mm_set1_epi8(char(52 - '0'));
    __m128i const v62 = _mm_set1_epi8(62), v63 = _mm_set1_epi8(63);
    // Pairs of values into 12 bits (the first value high), pairs of those into 24 bits, and the
    // three bytes of each group most significant first.
    __m128i const pairWeights = _mm_set1_epi32(0x01400140);
    __m128i const quadWeights = _mm_set1_epi32(0x00011000);
    __m128i const order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int done = 0;
    while (done + 16 <= length && end - out >= 16) {
        __m128i const c = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in + done));
        // Signed comparisons: bytes from 0x80 on are negative and fall in no range.
        __m128i const upper = _mm_and_si128(_mm_cmpgt_epi8(c, upperFirst), _mm_cmplt_epi8(c, upperLast));
        __m128i const lower = _mm_and_si128(_mm_cmpgt_epi8(c, lowerFirst), _mm_cmplt_epi8(c, lowerLast));
        __m128i const digit = _mm_and_si128(_mm_cmpgt_epi8(c, digitFirst), _mm_cmplt_epi8(c, digitLast));
        __m128i const is62 = _mm_or_si128(_mm_cmpeq_epi8(c, plus), _mm_cmpeq_epi8(c, minus));
        __m128i const is63 = _mm_or_si128(_mm_cmpeq_epi8(c, slash), _mm_cmpeq_epi8(c, underscore));
        __m128i const valid = _mm_or_si128(_mm_or_si128(upper, lower), _mm_or_si128(_mm_or_si128(digit, is62), is63));
        if (_mm_movemask_epi8(valid) != 0xffff)
            break;
        __m128i const values = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(upper, _mm_add_epi8(c, upperShift)), _mm_and_si128(lower, _mm_add_epi8(c, lowerShift))),
            _mm_or_si128(_mm_and_si128(digit, _mm_add_epi8(c, digitShift)),
                         _mm_or_si128(_mm_and_si128(is62, v62), _mm_and_si128(is63, v63))));
        __m128i const pairs = _mm_maddubs_epi16(values, pairWeights);
        __m128i const groups = _mm_madd_epi16(pairs, quadWeights);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(groups, order));
        out += 12;
        done += 16;
    }
    return done;
}

bool hasSsse3()
{
    static bool const has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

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
#ifdef BRINDLE_BASE64_SSSE3
    // Long texts (pictures) a block at a time first.
    if constexpr (sizeof(Unit) == 1) {
        if (length >= 64 && hasSsse3()) {
            int const taken = decodeGroupsOfSixteen(reinterpret_cast<uchar const*>(units), length, out,
                                                    bytes.constData() + bytes.size());
            out += taken / 16 * 12;
            i = taken;
        }
    }
#endif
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
