/*
 * Registers the text functions of the script language in a table, keyed by name and argument
 * count. The implementations read their arguments through the shared conversions of TsFunction and
 * widen integers to 64 bits before computing positions. A number that cannot be read gives back
 * the first argument, no value, an empty text or a default, depending on the function. Replacing
 * functions build their results in a text that stops growing at the length limit, and compiled
 * regular expressions are kept for later calls on the same thread.
 */
#include "app/script/TsTextFunctions.h"

#include "app/script/TextCapitalizer.h"
#include "basalkit/common/RegexUtil.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace {

using Args = QVector<QVariant>;
using Options = TextCapitalizer::OptionFlags;

int const maximumLength = TsExpression::maximumTextLength;
// Beyond this many code points of either text the edit distance is computed over the beginnings
// only: its cost grows with the product of the two lengths.
int const maximumDistanceLength = 4096;

QString text(QVariant const& value)
{
    return TsFunction::toText(value);
}

// Widens the 32-bit reading, so that the callers can add, subtract and negate without overflow. On
// failure the result is left untouched.
bool integer(QVariant const& value, qint64* result)
{
    int i = 0;
    if (!TsFunction::toInt(value, &i))
        return false;
    *result = i;
    return true;
}

// QString::mid computed in 64 bits: a position before the start takes that many characters off
// the length, a negative length takes the rest.
QString midText(QString const& s, qint64 position, qint64 length)
{
    qint64 const size = s.size();
    if (position > size)
        return QString(QLatin1String(""));
    if (position < 0) {
        if (length < 0)
            return s;
        // For "abcdef", position -2 and length 5 leave length 3 from the start, which is "abc".
        length += position;
        position = 0;
        if (length <= 0)
            return QString(QLatin1String(""));
    }
    // Afterwards position and length both lie between 0 and the size, so the casts to int lose
    // nothing.
    if (length < 0 || length > size - position)
        length = size - position;
    return s.mid(int(position), int(length));
}

// Appends to a text that stops growing at the length cap.
class CappedText
{
public:
    bool full() const { return _text.size() >= maximumLength; }
    void append(QStringRef const& part)
    {
        // Cutting the part to the room left keeps the size from ever exceeding the limit.
        if (!full())
            _text.append(part.left(maximumLength - _text.size()));
    }
    void append(QString const& part) { append(QStringRef(&part)); }
    QString take() { return TsExpression::capped(_text); }

private:
    QString _text;
};

// Every occurrence of find (case-sensitive) replaced; an empty find replaces nothing.
QString replaceAll(QString const& s, QString const& find, QString const& replacement)
{
    // An empty find would match at the same place again and again without moving the search
    // forward.
    if (find.isEmpty())
        return s;
    CappedText result;
    int from = 0;
    for (int at = s.indexOf(find, 0); at >= 0 && !result.full(); at = s.indexOf(find, from)) {
        result.append(s.midRef(from, at - from));
        result.append(replacement);
        // The search goes on behind the match in the original text, so replacements are not
        // searched themselves: "aaa" with "aa" replaced by "b" gives "ba".
        from = at + find.size();
    }
    result.append(s.midRef(from));
    return result.take();
}

QRegularExpression cachedRegex(QString const& pattern, Qt::CaseSensitivity cs)
{
    // Scripts are evaluated file after file with the same expressions: keep the compiled ones.
    thread_local QHash<QPair<QString, int>, QRegularExpression> cache;
    // Case sensitivity is part of the compiled expression, so one pattern can have two entries.
    QPair<QString, int> const key(pattern, int(cs));
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    // Patterns come from evaluated arguments and may differ from file to file, so the cache is
    // emptied at 64 entries to bound its memory.
    if (cache.size() >= 64)
        cache.clear();
    QRegularExpression regex = RegexUtil::createRegex(pattern, cs, RegexUtil::RegularExpression, false);
    // Compiles before the insert; copies of a QRegularExpression share their data, so the cached
    // one is compiled too. Invalid patterns are cached as well, and the caller checks for them.
    regex.optimize();
    cache.insert(key, regex);
    return regex;
}

// The replacement of one match: "\1" to "\99" stand for the captured groups the expression has;
// other backslashes stay as they are.
void appendReplacement(CappedText& result, QString const& replacement, QRegularExpressionMatch const& match,
                       int groups)
{
    int const n = replacement.size();
    int from = 0;
    // The bound keeps one character after i readable, so a backslash at the very end stays plain
    // text.
    for (int i = 0; i + 1 < n; ++i) {
        if (replacement.at(i) != QLatin1Char('\\'))
            continue;
        int number = replacement.at(i + 1).digitValue();
        // Covers "\0", a group the expression does not have, and a character that is no digit
        // (value -1).
        if (number < 1 || number > groups)
            continue;
        int length = 2;
        if (i + 2 < n) {
            int const second = replacement.at(i + 2).digitValue();
            // A second digit counts only if that group exists. With 12 groups "\12" is group 12;
            // with 5 groups it is group 1 followed by the text "2".
            if (second >= 0 && number * 10 + second <= groups) {
                number = number * 10 + second;
                length = 3;
            }
        }
        result.append(replacement.midRef(from, i - from));
        // A group that took no part in the match adds nothing.
        result.append(match.capturedRef(number));
        from = i + length;
        // The loop's own increment makes the last step past the reference.
        i += length - 1;
    }
    result.append(replacement.midRef(from));
}

QVariant regexpReplace(Args const& a, Qt::CaseSensitivity cs)
{
    QString const s = text(a[0]);
    QRegularExpression const regex = cachedRegex(text(a[1]), cs);
    // An invalid pattern gives back the first argument with its type unchanged, not as a text.
    if (!regex.isValid())
        return a[0];
    QString const replacement = text(a[2]);
    int const groups = regex.captureCount();
    CappedText result;
    int from = 0;
    // The iterator moves past empty matches by itself, so the loop ends for patterns such as "x*":
    // replacing it by "-" in "ab" gives "-a-b-".
    QRegularExpressionMatchIterator it = regex.globalMatch(s);
    while (it.hasNext() && !result.full()) {
        QRegularExpressionMatch const match = it.next();
        result.append(s.midRef(from, match.capturedStart() - from));
        appendReplacement(result, replacement, match, groups);
        from = match.capturedEnd();
    }
    // Adds what follows the last match, or the whole text if nothing matched; once the limit is
    // reached this adds nothing.
    result.append(s.midRef(from));
    return result.take();
}

QVariant caps(Args const& a, CapitalizationStyle style, Options options)
{
    // Branches on the argument count so that one helper serves the forms with and without the
    // second text.
    if (a.size() == 1) {
        return style == FirstLetterOfEachWord ? TextCapitalizer::capitalizeFirstLetterOfEachWord(text(a[0]), options)
                                              : TextCapitalizer::capitalizeFirstLetter(text(a[0]), options);
    }
    return TextCapitalizer::capitalize(text(a[0]), style, text(a[1]), options);
}

Options const bothFlags = Options(TextCapitalizer::LowerCaseOthers | TextCapitalizer::UpperCaseFirst);
Options const upperCaseFirst = Options(TextCapitalizer::UpperCaseFirst);

QString leftOrRight(QString const& s, qint64 length, bool left)
{
    // A negative length gives the whole text, just as one beyond the end does.
    if (length < 0 || length >= s.size())
        return s;
    return left ? s.left(int(length)) : s.right(int(length));
}

} // namespace

// The table stores plain function pointers, so the lambdas added here must not capture anything;
// they work from their arguments and the helpers above.
void TsTextFunctions::addFunctions(TsFunction::Table& table)
{
    // "title" is added for one argument, "caps" for one and two. They differ from "caps2" only in
    // the flags.
    table.add("caps title", 1, [](Args const& a) { return caps(a, FirstLetterOfEachWord, bothFlags); });
    table.add("caps", 2, [](Args const& a) { return caps(a, FirstLetterOfEachWord, bothFlags); });
    table.add("caps2", 1, [](Args const& a) { return caps(a, FirstLetterOfEachWord, upperCaseFirst); });
    table.add("caps2", 2, [](Args const& a) { return caps(a, FirstLetterOfEachWord, upperCaseFirst); });
    table.add("caps3", 1, [](Args const& a) { return caps(a, FirstLetterOnly, bothFlags); });
    table.add("caps3", 2, [](Args const& a) { return caps(a, FirstLetterOnly, bothFlags); });

    table.add("char", 1, [](Args const& a) {
        qint64 code = 0;
        if (!integer(a[0], &code))
            return QVariant();
        // Numbers outside the Unicode range become the replacement character U+FFFD instead of
        // failing.
        if (code < 0 || code > 0x10FFFF)
            code = 0xFFFD;
        return QVariant(UnicodeChar(uint(code)).toString());
    });
    table.add("ord", 1, [](Args const& a) {
        QString const s = text(a[0]);
        // An empty text has no first character to peek at and gives 0.
        return QVariant(s.isEmpty() ? 0 : int(StringIterator(s).peekNext().unicode()));
    });

    // Both names take the text to search first and the text to find second.
    table.add("contains in", 2, [](Args const& a) { return QVariant(text(a[0]).contains(text(a[1]))); });
    table.add("startswith", 2, [](Args const& a) { return QVariant(text(a[0]).startsWith(text(a[1]))); });
    table.add("endswith", 2, [](Args const& a) { return QVariant(text(a[0]).endsWith(text(a[1]))); });
    // Positions count from 1 and 0 means not found, since indexOf gives -1 then. "find" returns
    // the raw index: for "c" in "abc" this gives 3 and "find" gives 2.
    table.add("strchr strstr indexof", 2, [](Args const& a) { return QVariant(text(a[0]).indexOf(text(a[1])) + 1); });
    table.add("find", 2, [](Args const& a) { return QVariant(text(a[0]).indexOf(text(a[1]))); });
    table.add("strrchr strrstr lastindexof", 2,
              [](Args const& a) { return QVariant(text(a[0]).lastIndexOf(text(a[1])) + 1); });
    table.add("distance", 2, [](Args const& a) {
        auto beginning = [](QString const& s) {
            // A text never has more code points than UTF-16 code units, so one with at most 4096
            // units needs no cut.
            return s.size() <= maximumDistanceLength ? s
                                                     : s.left(StringUtil::codeUnitIndex(s, maximumDistanceLength));
        };
        return QVariant(StringUtil::editDistance(beginning(text(a[0])), beginning(text(a[1]))));
    });

    table.add("left", 2, [](Args const& a) {
        qint64 length = 0;
        return integer(a[1], &length) ? QVariant(leftOrRight(text(a[0]), length, true)) : a[0];
    });
    table.add("right", 2, [](Args const& a) {
        qint64 length = 0;
        return integer(a[1], &length) ? QVariant(leftOrRight(text(a[0]), length, false)) : a[0];
    });
    table.add("mid", 3, [](Args const& a) {
        qint64 position = 0;
        qint64 length = 0;
        if (!integer(a[1], &position) || !integer(a[2], &length))
            return a[0];
        // Script positions start at 1. Position 0 with length 3 becomes -1 and loses one
        // character, so "abcdef" gives "ab".
        return QVariant(midText(text(a[0]), position - 1, length));
    });
    // Without a length this gives the single character at the position, and no value, unlike the
    // form above, if the position is no number.
    table.add("mid", 2, [](Args const& a) {
        qint64 position = 0;
        if (!integer(a[1], &position))
            return QVariant();
        return QVariant(midText(text(a[0]), position - 1, 1));
    });
    table.add("mid2", 2, [](Args const& a) {
        qint64 position = 0;
        if (!integer(a[1], &position))
            return a[0];
        // The length -1 makes midText take the rest; a position below 1 gives the whole text.
        return QVariant(midText(text(a[0]), position - 1, -1));
    });
    // Unlike "mid", this counts from 0, and the end is exclusive. Negative values count from the
    // end of the text: 1 and -1 on "abcdef" become 1 and 5 and give "bcde".
    auto substr = [](Args const& a) {
        QString const s = text(a[0]);
        qint64 start = 0;
        qint64 end = s.size();
        if (!integer(a[1], &start) || (a.size() > 2 && !integer(a[2], &end)))
            return a[0];
        if (start < 0)
            start += s.size();
        if (end < 0)
            end += s.size();
        // midText would read a negative length as "the rest", so a reversed range has to be caught
        // here.
        if (end <= start)
            return QVariant(QString(QLatin1String("")));
        // A start still negative after the adjustment is handled by midText: "abc" from -5 has
        // start -2 and length 5, and gives the whole "abc".
        return QVariant(midText(s, start, end - start));
    };
    table.add("substr", 2, substr);
    table.add("substr", 3, substr);
    table.add("truncate", 2, [](Args const& a) {
        qint64 length = 0;
        if (!integer(a[1], &length))
            return a[0];
        // Here a negative length gives an empty text, whereas "left" returns the whole text for
        // it.
        return QVariant(length <= 0 ? QString(QLatin1String("")) : text(a[0]).left(int(length)));
    });
    // Counts UTF-16 code units, so a character outside the basic plane counts as two.
    table.add("len length size", 1, [](Args const& a) { return QVariant(text(a[0]).size()); });

    table.add("lower", 1, [](Args const& a) { return QVariant(text(a[0]).toLower()); });
    table.add("upper", 1, [](Args const& a) { return QVariant(text(a[0]).toUpper()); });
    table.add("trim", 1, [](Args const& a) { return QVariant(text(a[0]).trimmed()); });

    table.add("pad", 3, [](Args const& a) {
        qint64 length = 0;
        if (!integer(a[1], &length))
            return a[0];
        // The sign picks the side: "7" padded with "0" to 3 gives "007", to -3 "700". The clamp
        // bounds the padding; a text already longer is not cut.
        length = std::clamp<qint64>(length, -100, 100);
        QString const fillText = text(a[2]);
        QChar const fill = fillText.isEmpty() ? QLatin1Char(' ') : fillText.at(0);
        QString const s = text(a[0]);
        return QVariant(length >= 0 ? s.rightJustified(int(length), fill) : s.leftJustified(int(-length), fill));
    });
    table.add("repeat", 2, [](Args const& a) {
        qint64 count = 0;
        if (!integer(a[1], &count))
            return a[0];
        QString const s = text(a[0]);
        count = std::clamp<qint64>(count, 0, 100);
        // The quotient keeps the result within the length limit, and the test avoids dividing by
        // zero for an empty text.
        if (!s.isEmpty())
            count = std::min<qint64>(count, maximumLength / s.size());
        return QVariant(s.repeated(int(count)));
    });
    table.add("insert", 3, [](Args const& a) {
        qint64 position = 0;
        if (!integer(a[1], &position))
            return a[0];
        // Positions below 1 insert at the start, and the upper bound limits how many blanks are
        // added.
        position = std::clamp<qint64>(position - 1, 0, 1000);
        QString s = text(a[0]);
        // Fills the gap up to a position behind the end: inserting "X" at 5 into "ab" gives "ab",
        // two blanks and "X".
        if (position > s.size())
            s = s.leftJustified(int(position), QLatin1Char(' '));
        return QVariant(TsExpression::capped(s.insert(int(position), text(a[2]))));
    });

    table.add("remove", 2, [](Args const& a) {
        QString s = text(a[0]);
        QString const find = text(a[1]);
        if (!find.isEmpty())
            s.remove(find, Qt::CaseSensitive);
        return QVariant(s);
    });
    table.add("remove", 3, [](Args const& a) {
        qint64 position = 0;
        qint64 length = 0;
        if (!integer(a[1], &position) || !integer(a[2], &length))
            return a[0];
        QString s = text(a[0]);
        qint64 index = position - 1;
        // Position 1 is the first character and 0 the last, as its index -1 is counted from the
        // end: removing 1 character at 0 from "abcdef" gives "abcde".
        if (index < 0)
            index += s.size();
        if (index < 0 || index >= s.size() || length <= 0)
            return QVariant(s);
        return QVariant(s.remove(int(index), int(std::min<qint64>(length, s.size() - index))));
    });
    table.add("replace", -1, [](Args const& a) {
        // The table accepts any count for this name, so the shape is checked here: one text and at
        // least one pair, which makes an odd number from 3 up.
        if (a.size() < 3 || a.size() % 2 == 0)
            return QVariant();
        QString s = text(a[0]);
        // Each pair works on the result of the one before: "a" with the pairs a to b and b to c
        // ends as "c".
        for (int i = 1; i + 1 < a.size(); i += 2)
            s = replaceAll(s, text(a[i]), text(a[i + 1]));
        return QVariant(s);
    });
    table.add("regexp rreplace", 3, [](Args const& a) { return regexpReplace(a, Qt::CaseSensitive); });
    table.add("regexp rreplace", 4, [](Args const& a) {
        int cs = 0;
        // Only the number 1 ignores case; other numbers and unreadable values keep the search
        // case-sensitive.
        bool const insensitive = TsFunction::toInt(a[3], &cs) && cs == 1;
        return regexpReplace(a, insensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    });
    table.add("reverse", 1, [](Args const& a) { return QVariant(StringUtil::reverse(text(a[0]))); });

    table.add("split", 3, [](Args const& a) {
        qint64 index = 0;
        QString const empty(QLatin1String(""));
        if (!integer(a[2], &index))
            return QVariant(empty);
        // Empty parts are kept, so they count in the index: "a;;b" split at ";" has three parts,
        // with index 1 empty and -1 being "b".
        QStringList const parts = text(a[0]).split(text(a[1]), Qt::KeepEmptyParts, Qt::CaseSensitive);
        if (index < 0)
            index += parts.size();
        return QVariant(index >= 0 && index < parts.size() ? parts.at(int(index)) : empty);
    });

    table.add("validate", 2, [](Args const& a) {
        QString const s = text(a[0]);
        QString const replacement = text(a[1]);
        QList<UnicodeChar> const& invalid = FileSystem::invalidCharacters();
        CappedText result;
        StringIterator it(s);
        while (it.hasNext() && !result.full()) {
            UnicodeChar const c = it.next();
            // Slashes and backslashes are kept even if listed as invalid, so that the separators
            // of a path survive until validatePath sees the whole text.
            if (c != UnicodeChar('/') && c != UnicodeChar('\\') && invalid.contains(c))
                result.append(replacement);
            else
                result.append(c.toString());
        }
        return QVariant(FileSystem::validatePath(result.take()));
    });
}
