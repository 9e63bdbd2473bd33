/*
 * Puts a Qt codec behind the TextCodec interface by feeding it one code point or one byte per
 * step. The converter state inside the run's EncoderData or DecoderData carries unfinished
 * sequences and the count of invalid characters from call to call, so failure shows as a rise in
 * that count. The questions about mark and unit size use fresh states and leave a run undisturbed.
 */
#include "basalkit/text/TextCodecAdapter.h"

#include <algorithm>

namespace {

// The UTF-16 units of a code point, without building a string.
inline int toUnits(uint codePoint, QChar (&units)[2])
{
    if (codePoint < 0x10000) {
        units[0] = QChar(ushort(codePoint));
        return 1;
    }
    units[0] = QChar(QChar::highSurrogate(codePoint));
    units[1] = QChar(QChar::lowSurrogate(codePoint));
    return 2;
}

} // namespace

bool TextCodecAdapter::encodeCharacter(UnicodeChar c, EncoderData& data) const
{
    QChar units[2];
    int const length = toUnits(c.unicode(), units);
    int const invalidBefore = data.converterState.invalidChars;
    QByteArray const bytes = _codec->fromUnicode(units, length, &data.converterState);
    // Qt can return a replacement byte for a character it cannot encode, so a non-empty result
    // alone does not prove success.
    if (bytes.isEmpty() || data.converterState.invalidChars > invalidBefore)
        return false;
    if (data.remainingBytes >= bytes.size())
        data.output.append(bytes);
    data.remainingBytes -= bytes.size();
    return true;
}

bool TextCodecAdapter::decodeCharacter(DecoderData& data) const
{
    char const* const input = data.input.constData();
    int const size = data.input.size();
    int const start = data.position;
    int const invalidBefore = data.converterState.invalidChars;
    QString units;
    // A two-byte character gives no units on the first pass, while the state holds its lead byte,
    // and its unit on the second.
    while (data.position < size) {
        units = _codec->toUnicode(input + data.position, 1, &data.converterState);
        ++data.position;
        if (data.converterState.invalidChars > invalidBefore) {
            int const unitSize = codeUnitSize();
            // Gives back the last unit, which may begin the next character, but ends at least one
            // unit past start. With unit size 1 and start 5, failure after three bytes resumes at
            // 7, after one byte at 6.
            data.position = std::max(data.position - unitSize, start + unitSize);
            return false;
        }
        if (!units.isEmpty())
            break;
    }
    if (units.isEmpty()) {
        // Everything from the start taken up without output, as a byte-order mark is.
        if (data.converterState.remainingChars > 0 || start != 0)
            return false;
        // Input that is only a mark counts as decoded this way, and decode_E drops the U+FEFF
        // because its result is still empty.
        data.character = UnicodeChar(0xFEFF);
        return true;
    }
    if (data.converterState.remainingChars > 0)
        return false;
    QChar const first = units.at(0);
    if (units.size() == 1) {
        if (first.unicode() == 0xFFFD)
            return false;
        data.character = UnicodeChar(first.unicode());
        return true;
    }
    if (units.size() == 2 && first.isHighSurrogate() && units.at(1).isLowSurrogate()) {
        data.character = UnicodeChar(QChar::surrogateToUcs4(first, units.at(1)));
        return true;
    }
    return false;
}

QString TextCodecAdapter::name() const
{
    return QString::fromLatin1(_codec->name());
}

QByteArray TextCodecAdapter::bom() const
{
    // Unlike IgnoreHeader, the default flags let the codec write its mark, so converting zero
    // characters yields the mark alone.
    QTextCodec::ConverterState state(QTextCodec::DefaultConversion);
    QChar const none;
    return _codec->fromUnicode(&none, 0, &state);
}

int TextCodecAdapter::codeUnitSize() const
{
    // A codec that gives no bytes for U+0000 counts as single-byte, so that budgets and unit
    // counts never divide by zero.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QChar const zero(0);
    return std::max(1, _codec->fromUnicode(&zero, 1, &state).size());
}

bool TextCodecAdapter::canEncodeCharacter(UnicodeChar c) const
{
    QChar units[2];
    int const length = toUnits(c.unicode(), units);
    return _codec->canEncode(QString(units, length));
}
