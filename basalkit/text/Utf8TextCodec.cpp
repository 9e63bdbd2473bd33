/*
 * Converts between code points and UTF-8 sequences of one to four bytes. Encoding has two paths
 * that share the output and the byte budget in EncoderData: one takes a single code point of any
 * size, the other takes a whole run of UTF-16 units and stops at the first it cannot finish.
 * Decoding takes one sequence per call and moves the position in DecoderData past what it used.
 */
#include "basalkit/text/Utf8TextCodec.h"

#include <algorithm>

bool Utf8TextCodec::encodeCharacter(UnicodeChar c, EncoderData& data) const
{
    uint const value = c.unicode();
    if (value < 0x80) {
        data.output.append(char(value));
        --data.remainingBytes;
        return true;
    }
    int length;
    uchar lead;
    if (value < 0x800) {
        length = 2;
        lead = 0xC0;
    } else if (value < 0x10000) {
        length = 3;
        lead = 0xE0;
    } else if (value <= 0x10FFFF) {
        length = 4;
        lead = 0xF0;
    } else {
        return false;
    }
    // A sequence is appended whole or not at all, so the output never ends inside a character.
    if (data.remainingBytes >= length) {
        char bytes[4];
        int shift = 6 * (length - 1);
        // U+20AC has length 3 and starts with shift 12: E0 | 2 gives E2, then shifts 6 and 0 give
        // 82 and AC.
        bytes[0] = char(lead | (value >> shift));
        for (int i = 1; i < length; ++i) {
            shift -= 6;
            bytes[i] = char(0x80 | ((value >> shift) & 0x3F));
        }
        data.output.append(bytes, length);
    }
    // May go below zero; that is how a character without room is reported, since the result is
    // true either way.
    data.remainingBytes -= length;
    return true;
}

int Utf8TextCodec::encodeRun(QChar const* units, int count, EncoderData& data) const
{
    // An overdrawn budget counts as none, since encodeCharacter can leave remainingBytes negative.
    int const budget = std::max(data.remainingBytes, 0);
    int const start = data.output.size();
    // At most three bytes a unit, and never more than the budget.
    data.output.resize(start + int(std::min<qint64>(3 * qint64(count), budget)));
    char* const begin = data.output.data() + start;
    char* out = begin;
    int remaining = budget;
    int taken = 0;
    while (taken < count) {
        // A run of ASCII in one step.
        int const ascii = narrowRun(units + taken, std::min(count - taken, remaining), 0x80);
        narrow(units + taken, ascii, out);
        out += ascii;
        remaining -= ascii;
        taken += ascii;
        if (taken == count)
            break;
        uint const value = units[taken].unicode();
        if (value < 0x80) {
            break; // no room left for it
        } else if (value < 0x800) {
            if (remaining < 2)
                break;
            *out++ = char(0xC0 | (value >> 6));
            *out++ = char(0x80 | (value & 0x3F));
            remaining -= 2;
        } else if (value >= 0xD800 && value <= 0xDFFF) {
            // A surrogate needs its partner to make a code point, so the run ends before it and
            // the returned count tells the caller where.
            break;
        } else {
            if (remaining < 3)
                break;
            *out++ = char(0xE0 | (value >> 12));
            *out++ = char(0x80 | ((value >> 6) & 0x3F));
            *out++ = char(0x80 | (value & 0x3F));
            remaining -= 3;
        }
        ++taken;
    }
    // Cuts off the unused part of the estimate made above.
    data.output.resize(start + int(out - begin));
    data.remainingBytes -= int(out - begin);
    return taken;
}

bool Utf8TextCodec::decodeCharacter(DecoderData& data) const
{
    char const* const input = data.input.constData();
    int const size = data.input.size();
    // Reads before any length check, so the position must be inside the input on entry.
    uchar const lead = uchar(input[data.position++]);
    if (lead < 0x80) {
        data.character = UnicodeChar(lead);
        return true;
    }
    int continuations;
    uint value;
    if ((lead & 0xE0) == 0xC0) {
        continuations = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuations = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuations = 3;
        value = lead & 0x07;
    } else {
        // A stray continuation byte or a lead from F8 up uses up just itself.
        return false;
    }
    for (int i = 0; i < continuations; ++i) {
        if (data.position >= size)
            return false;
        uchar const byte = uchar(input[data.position]);
        if ((byte & 0xC0) != 0x80)
            return false; // read again as the start of the next character
        // E2 82 AC builds up as 2, then 0x82, then 0x20AC.
        value = (value << 6) | (byte & 0x3F);
        ++data.position;
    }
    // Four bytes can hold more than Unicode has: F4 90 80 80 gives 0x110000.
    if (value > 0x10FFFF)
        return false;
    data.character = UnicodeChar(value);
    return true;
}

QString Utf8TextCodec::name() const
{
    return QStringLiteral("UTF-8");
}

QByteArray Utf8TextCodec::bom() const
{
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

int Utf8TextCodec::codeUnitSize() const
{
    return 1;
}
