#pragma once

#include "basalkit/text/LineBreakType.h"
#include "basalkit/text/UnicodeChar.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Text functions shared by the whole program. Static members only; all are reentrant.
class StringUtil
{
public:
    StringUtil() = delete;

    // --- Code points -------------------------------------------------------------------------
    // A high surrogate followed by a low surrogate is one code point; any other unit, an
    // unpaired surrogate included, is one code point on its own.

    // Number of code points, counted without decoding.
    static int unicodeSize(QString const& text);
    // The code point at a code point index; U+0000 past the end (and for an empty text).
    static UnicodeChar unicodeAt(QString const& text, int index);
    // n >= 0: the UTF-16 index at which code point n starts (the length when n reaches the code
    // point count). n < 0: the negative offset from the end at which the |n|-th code point from
    // the end starts (-1 for a last one-unit code point, -2 for a last pair); below -length when
    // the count goes past the start.
    static int codeUnitIndex(QString const& text, int n);
    // The code points in reverse order; surrogate pairs stay intact.
    static QString reverse(QString const& text);
    static QList<UnicodeChar> toCharList(QString const& text);

    // --- Digit texts and URLs ----------------------------------------------------------------

    // White space, one or more decimal digits (of any script), white space, and nothing else.
    static bool isNumeric(QString const& text);
    // Both are digit texts with the same digits after their leading "0"s.
    static bool isNumericallyEqual(QString const& a, QString const& b);
    // Starts (trimmed, case-insensitively) with "http:", "https:", "www.", "ftp:" or "ftps:".
    static bool isUrl(QString const& text);

    // --- Message placeholders and place marks ------------------------------------------------

    // Number of placeholders "%n" and "%Ln"; every occurrence counts.
    static int argCount(QString const& text);
    // The text split into its pieces and its place marks %1, %2, ... (numbered without gaps, the
    // first occurrence of each), every piece trimmed, empty pieces dropped.
    static QStringList splitByPlaceMarks(QString const& text);

    // --- Line breaks -------------------------------------------------------------------------

    static QString lineDelimiter(LineBreakType type);
    // Every CR LF, lone CR and lone LF replaced by the delimiter of the type; unchanged for a
    // type without delimiter.
    static QString convertNewlines(QString const& text, LineBreakType type);
};
