/*
 * Converts a code point to UTF-16 and tests it for space or apostrophe by its value or Unicode
 * category. Values above 0x10FFFF become the replacement character.
 */
#include "basalkit/text/UnicodeChar.h"

#include <QtCore/QChar>

QString UnicodeChar::toString() const
{
    QString text;
    appendTo(text);
    return text;
}

void UnicodeChar::appendTo(QString& text) const
{
    if (_code < 0x10000) {
        text.append(QChar(ushort(_code)));
    } else if (_code <= 0x10FFFF) {
        // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same step: U+1F600
        // gives 0xD7C0 + 0x7D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
        text.append(QChar(ushort(0xD7C0 + (_code >> 10))));
        text.append(QChar(ushort(0xDC00 + (_code & 0x3FF))));
    } else {
        text.append(QChar(QChar::ReplacementCharacter));
    }
}

bool UnicodeChar::isSpace() const
{
    // These are control characters by category, so the switch below would not find them.
    if (_code >= 0x09 && _code <= 0x0D)
        return true;
    switch (QChar::category(_code)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool UnicodeChar::isApostrophe() const
{
    switch (_code) {
    case 0x0027: case 0x0060: case 0x00B4:
    case 0x02B9: case 0x02BB: case 0x02BC: case 0x02BD: case 0x02CA: case 0x02CB:
    case 0x0300: case 0x0301: case 0x0312: case 0x0313: case 0x0314: case 0x0315:
    case 0x031B: case 0x0340: case 0x0341: case 0x0343:
    case 0x2018: case 0x2019: case 0x201B: case 0x2032: case 0x2035:
        return true;
    default:
        return false;
    }
}
