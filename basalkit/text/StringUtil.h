#pragma once

#include "basalkit/text/LineBreakType.h"
#include "basalkit/text/UnicodeChar.h"

#include <QtCore/QHash>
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

    // --- Comparison keys and fuzzy comparison ------------------------------------------------

    // The letters (Lu, Ll, Lt, Lm, Lo) and numbers (Nd, Nl, No) of the text, lower-cased, in their
    // order. Accents stay. Texts that differ only in case, spacing, punctuation or symbols get
    // the same index string.
    static QString indexString(QString const& text);

    // Optimal string alignment distance over code points, case-sensitive: insertions, deletions,
    // substitutions and transpositions of adjacent code points cost 1 each, and no substring is
    // edited twice. Takes time proportional to the product of the lengths divided by 64, and
    // memory linear in them.
    static int editDistance(QString const& a, QString const& b);

    // The edit distance when it is at most limit, else limit + 1; takes time linear in the length
    // of a times limit, and less for texts that differ early on.
    static int editDistanceWithin(QString const& a, QString const& b, int limit);

    // Fuzzy equality of two index strings: the edit distance may reach a fifth of the shorter
    // length from 15 on, a quarter below (integer division), and the lengths may differ by no more.
    static bool isSimilarIndexString(QString const& a, QString const& b);

    // Whether text is, compared as index strings, a fuzzy beginning of other: equal index strings,
    // or a first index string of at least 12 code points similar to the start of the second, whose
    // length is limited to 3 times (up to 16 code points) or 4 times (17 to 24) the first's.
    static bool isTruncationOf(QString const& text, QString const& other);
    // The same with the fuzzy comparison bounded: a first index string of more than fuzzyLimit
    // code points counts only when the second begins with it exactly, so that the test takes time
    // linear in the lengths of long texts.
    static bool isTruncationOf(QString const& text, QString const& other, int fuzzyLimit);

    // The steps of tokenize, in the order they run. Every other bit selects nothing.
    enum TokenProcessingStep : unsigned int {
        LowerCase = 0x01,          // lower-case the text
        RemoveAccents = 0x02,      // replace letters by their entries in the accent table
        UnifyApostrophes = 0x04,   // every apostrophe-like character becomes U+0027
        SplitAtPunctuation = 0x08, // '_', dots, remaining apostrophes and non-word characters split
        JoinAbbreviations = 0x10,  // "u.s.a." becomes "usa."
        DropContractions = 0x20,   // "don't" becomes "don", "l'amour" becomes "lamour"
        AllTokenProcessing = 0x3F,
    };
    using TokenProcessing = unsigned int;

    // The word tokens of a text: with all steps, lower-case, accent-free words without
    // punctuation, in their order, no empty token.
    static QStringList tokenize(QString const& text, TokenProcessing processing);

    // Fuzzy equality of two free texts: the index strings of their joined tokens are similar.
    static bool isSimilar(QString const& a, QString const& b);

    // The string that occurs most often (exact comparison); a tie goes to the string that comes
    // first in UTF-16 code unit order. Its number of occurrences is stored through count when
    // count is not null (0 for an empty list).
    static QString frequentString(QStringList const& strings, int* count = nullptr);

    // The accent table: a letter (one UTF-16 unit, or a base letter and one combining mark) to
    // one or two ASCII letters. Read from ":/data/accents.csv" on first use.
    static QHash<QString, QString> const& unaccentChars();

    // The resource the accent table is read from.
    inline static QString const accentsResource = QStringLiteral(":/data/accents.csv");
};
