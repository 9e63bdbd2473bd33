/*
 * Tells the byte order of UTF-16 and UTF-32 data by reading the bytes with both fixed-order codecs
 * and comparing the results. The tests run from the surest to the weakest, a mark, then a failed
 * decoding, then statistics, and the first one that decides ends the search. In the pair returned,
 * true means that the order is still open.
 */
#include "basalkit/text/UtfTextCodec.h"

#include <cmath>
#include <cstdlib>

namespace {

struct Statistics
{
    qint64 variance = 0;
    double spread = 0;
    qint64 deviation = 0;
};

} // namespace

std::pair<bool, QSysInfo::Endian> UtfTextCodec::byteOrder(QByteArray const& bytes) const
{
    constexpr std::pair<bool, QSysInfo::Endian> undetermined{true, QSysInfo::BigEndian};
    constexpr std::pair<bool, QSysInfo::Endian> bigEndian{false, QSysInfo::BigEndian};
    constexpr std::pair<bool, QSysInfo::Endian> littleEndian{false, QSysInfo::LittleEndian};
    // Without bytes neither order could fail to decode, and the statistics would have nothing to
    // count.
    if (bytes.isEmpty())
        return undetermined;

    TextCodec const* be;
    TextCodec const* le;
    switch (codeUnitSize()) {
    case 2:
        be = utf16Be;
        le = utf16Le;
        break;
    case 4:
        be = utf32Be;
        le = utf32Le;
        break;
    default:
        return undetermined;
    }

    if (bytes.startsWith(be->bom()))
        return bigEndian;
    if (bytes.startsWith(le->bom()))
        return littleEndian;

    bool const beDecodes = be->canDecodeString(bytes);
    bool const leDecodes = le->canDecodeString(bytes);
    if (!beDecodes && !leDecodes)
        return undetermined;
    if (beDecodes != leDecodes)
        return beDecodes ? bigEndian : littleEndian;

    // Variance of the code points (integer mean and division), sqrt(2n), and how far the count
    // of trailing zero bits is from one per code point.
    auto const statisticsOf = [&bytes](TextCodec const* codec) {
        qint64 n = 0;
        qint64 sum = 0;
        __int128 sumOfSquares = 0; // a long text of high code points overflows 64 bits
        qint64 trailingZeros = 0;
        codec->forEachDecodedCodePoint(bytes, [&](uint c) {
            ++n;
            sum += c;
            sumOfSquares += __int128(c) * c;
            // The result of __builtin_ctz is undefined for 0, so a zero code point counts as 32
            // zero bits.
            trailingZeros += c == 0 ? 32 : __builtin_ctz(c);
        });
        Statistics result;
        if (n == 0)
            return result;
        qint64 const mean = sum / n;
        // Σ(c - m)² = Σc² - 2mΣc + nm², exact in integers for the integer mean m.
        __int128 const squares = sumOfSquares - 2 * __int128(mean) * sum + __int128(n) * mean * mean;
        result.variance = qint64(squares / n);
        result.spread = std::sqrt(2.0 * double(n));
        // In random bits the trailing zeros average one per value with a variance of 2, so over n
        // values their sum strays from n by about sqrt(2n), the spread.
        result.deviation = std::llabs(trailingZeros - n);
        return result;
    };
    Statistics const b = statisticsOf(be);
    Statistics const l = statisticsOf(le);

    // Nine times the variance is three times the standard deviation. The closer reading wins
    // unless its zero bits speak against it by more than two spreads; for 50 code points the
    // spread is 10 and the margin 20.
    if (9 * b.variance < l.variance)
        return double(b.deviation) > double(l.deviation) + 2 * l.spread ? undetermined : bigEndian;
    if (9 * l.variance < b.variance)
        return double(l.deviation) > double(b.deviation) + 2 * b.spread ? undetermined : littleEndian;
    // With similar variances the zero bits decide alone. The letter A as 00 41 reads big-endian as
    // 0x41, without trailing zeros, and little-endian as 0x4100, with eight.
    if (double(b.deviation) > double(l.deviation) + 2 * l.spread)
        return littleEndian;
    if (double(l.deviation) > double(b.deviation) + 2 * b.spread)
        return bigEndian;
    return undetermined;
}

bool UtfTextCodec::canEncodeCharacter(UnicodeChar) const
{
    return true;
}
