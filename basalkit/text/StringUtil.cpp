/*
 * Works on UTF-16 text in terms of code points, and derives from it the keys and distances used to
 * compare texts loosely. Loose comparison runs in layers: tokenize cleans free text, indexString
 * reduces it to lower-case letters and numbers, and editDistanceWithin measures what is left
 * against a tolerance that grows with the length. isSimilar passes through all three layers, while
 * isTruncationOf starts at the index strings. Positions are UTF-16 indexes unless a function
 * counts code points, and codeUnitIndex converts between the two. The shared data are the accent
 * table and the regular expressions, built through Static::constant and read through const
 * references.
 */
#include "basalkit/text/StringUtil.h"

#include "basalkit/common/RegexUtil.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/TextCodec.h"

#include <QtCore/QChar>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QVector>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Superscripts such as U+00B2 belong to Number_Other, so they fail here although isIndexCategory
// accepts them.
bool isDecimalDigit(UnicodeChar c)
{
    return QChar::category(c.unicode()) == QChar::Number_DecimalDigit;
}

// Takes an index outside the text, negative ones included, and answers false. codeUnitIndex relies
// on this when it looks one unit before the start.
bool isPairAt(QString const& text, int high)
{
    return high >= 0 && high + 1 < text.size() && UnicodeChar::isHighSurrogate(text.at(high).unicode())
        && UnicodeChar::isLowSurrogate(text.at(high + 1).unicode());
}

// Checks the form "white space, decimal digits, white space" and gives the UTF-16 range of the
// digits that follow the leading "0"s (empty for a run of zeros only).
bool significantDigits(QString const& text, int& begin, int& end)
{
    StringIterator it(text);
    while (it.hasNext() && it.peekNext().isSpace())
        it.next();
    // Remembered apart from begin, so that "no digit" can be told from "zeros only": " 007 " gives
    // digitsStart 1, begin 3 and end 4, while "000" gives 0, 3 and 3 and is still a digit text.
    int const digitsStart = it.position();
    while (it.hasNext() && it.peekNext() == UnicodeChar('0'))
        it.next();
    begin = it.position();
    while (it.hasNext() && isDecimalDigit(it.peekNext()))
        it.next();
    end = it.position();
    if (end == digitsStart)
        return false;
    // What remains may be white space and nothing else, so "12 3" fails at the 3. On failure begin
    // and end have already been written, and the caller must not use them.
    while (it.hasNext()) {
        if (!it.next().isSpace())
            return false;
    }
    return true;
}

// Decides what survives in an index string. Marks are not listed, so a combining accent is
// dropped, whereas a precomposed accented letter counts as a letter and stays.
bool isIndexCategory(QChar::Category category)
{
    switch (category) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QVector<uint> codePoints(QString const& text)
{
    QVector<uint> result;
    // Enough for the worst case, since a code point takes at least one unit.
    result.reserve(text.size());
    for (StringIterator it(text); it.hasNext();)
        result.append(it.next().unicode());
    return result;
}

// A fifth of the length from 15 on, a quarter below.
int similarityTolerance(int length)
{
    // Integer division gives 0 below 4, 1 for 4 to 7, 3 for 12 to 19 and 4 from 20. The result
    // never falls as the length grows, and isSimilarIndexString depends on that when it compares
    // the bounds for units and code points.
    return length >= 15 ? length / 5 : length / 4;
}

QHash<QString, QString> loadAccentTable()
{
    QHash<QString, QString> table;
    try {
        QString const text = FileStream::readTextFile_E(StringUtil::accentsResource, TextCodec::utf8);
        QVector<QStringRef> const lines = text.splitRef(QLatin1Char('\n'));
        // Starts at 1 because the first line is not read as an entry. Lines without exactly two
        // tab-separated fields, such as an empty last line, are skipped.
        for (int i = 1; i < lines.size(); ++i) {
            QVector<QStringRef> const fields = lines.at(i).split(QLatin1Char('\t'));
            if (fields.size() == 2)
                table.insert(fields.at(0).toString(), fields.at(1).toString());
        }
    } catch (Exception const&) {
        // Already logged; tokenising then keeps the letters the table does not hold.
    }
    return table;
}

QString removeAccents(QString const& text)
{
    QHash<QString, QString> const& table = StringUtil::unaccentChars();
    int const size = text.size();
    QString result;
    result.reserve(size);
    int i = 0;
    while (i < size) {
        // Two units are tried before one, so that a base letter and its combining mark are
        // replaced together. Looking up the base letter first would leave the mark behind in the
        // result. A pair that is missing or has an empty entry falls through to the single unit.
        if (i + 1 < size) {
            auto const pair = table.constFind(text.mid(i, 2));
            if (pair != table.constEnd() && !pair->isEmpty()) {
                result += *pair;
                i += 2;
                continue;
            }
        }
        QChar const unit = text.at(i);
        auto const single = table.constFind(QString(unit));
        if (single != table.constEnd())
            result += *single;
        else
            result += unit;
        ++i;
    }
    return result;
}

} // namespace

// --- Code points -----------------------------------------------------------------------------

int StringUtil::unicodeSize(QString const& text)
{
    int const size = text.size();
    int count = size;
    // A low surrogate right after a high one is the second half of a pair and is taken off the
    // count. Starting at 1 keeps i - 1 inside the text.
    for (int i = 1; i < size; ++i) {
        if (UnicodeChar::isLowSurrogate(text.at(i).unicode())
            && UnicodeChar::isHighSurrogate(text.at(i - 1).unicode()))
            --count;
    }
    return count;
}

UnicodeChar StringUtil::unicodeAt(QString const& text, int index)
{
    // A negative index counts from the end: codeUnitIndex returns a negative offset, and adding
    // the size makes it an index. For "ab", -1 gives -1 + 2 = 1, the "b". Beyond the start the sum
    // stays negative and the result is U+0000.
    int i = codeUnitIndex(text, index);
    if (i < 0)
        i += text.size();
    if (i < 0 || i >= text.size())
        return UnicodeChar(0);
    return StringIterator(text, i).peekNext();
}

int StringUtil::codeUnitIndex(QString const& text, int n)
{
    int const size = text.size();
    if (n >= 0) {
        int i = 0;
        for (int k = 0; k < n && i < size; ++k)
            i += isPairAt(text, i) ? 2 : 1;
        return i;
    }
    // Walks backwards with p as an offset from the end, where size + p is the last unit of the
    // code point reached. In a text of "a", a surrogate pair and "b" (4 units), n = -2 steps from
    // -1 over the "b" to -2, the low surrogate.
    int p = -1;
    for (int k = 0; k < -(n + 1); ++k) {
        if (p < -size)
            return p;
        p -= isPairAt(text, size + p - 1) ? 2 : 1;
    }
    // Moves from the last unit of a pair to its first: in the example above -2 becomes -3, which
    // is index 1. The range check keeps an offset that is already past the start as it is.
    if (p >= -size && isPairAt(text, size + p - 1))
        --p;
    return p;
}

QString StringUtil::reverse(QString const& text)
{
    QString result;
    result.reserve(text.size());
    // Starts behind the last unit, because previous() steps back before it reads.
    StringIterator it(text, text.size());
    while (it.hasPrevious())
        it.previous().appendTo(result);
    return result;
}

QList<UnicodeChar> StringUtil::toCharList(QString const& text)
{
    QList<UnicodeChar> result;
    result.reserve(text.size());
    for (StringIterator it(text); it.hasNext();)
        result.append(it.next());
    return result;
}

// --- Digit texts and URLs --------------------------------------------------------------------

bool StringUtil::isNumeric(QString const& text)
{
    int begin = 0;
    int end = 0;
    return significantDigits(text, begin, end);
}

bool StringUtil::isNumericallyEqual(QString const& a, QString const& b)
{
    int beginA = 0, endA = 0, beginB = 0, endB = 0;
    if (!significantDigits(a, beginA, endA) || !significantDigits(b, beginB, endB))
        return false;
    // Compares the digits as text, so numbers too long for an integer type work too. "007" equals
    // " 7 ", and "0" equals "000" because both ranges are empty. The same number written in digits
    // of two scripts is not equal.
    return a.midRef(beginA, endA - beginA) == b.midRef(beginB, endB - beginB);
}

bool StringUtil::isUrl(QString const& text)
{
    // A prefix alone is enough; nothing after it is examined, so "http:" by itself passes.
    QString const t = text.trimmed().toLower();
    for (char const* prefix : {"http:", "https:", "www.", "ftp:", "ftps:"}) {
        if (t.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// --- Message placeholders and place marks ----------------------------------------------------

int StringUtil::argCount(QString const& text)
{
    int const size = text.size();
    int count = 0;
    int i = 0;
    while (i < size) {
        if (text.at(i) != QLatin1Char('%')) {
            ++i;
            continue;
        }
        int j = i + 1;
        if (j < size && text.at(j) == QLatin1Char('L'))
            ++j;
        if (j >= size)
            break;
        ushort const unit = text.at(j).unicode();
        bool const digit = (unit >= '0' && unit <= '9')
            || (unit > 0x7F && QChar::category(uint(unit)) == QChar::Number_DecimalDigit);
        if (digit) {
            ++count;
            // Continues after one digit, so "%12" counts as one placeholder.
            i = j + 1;
        } else {
            // Resumes at the unit that was not a digit instead of behind it, since it may be a "%"
            // itself: in "%%1" the second "%" starts the placeholder that is counted.
            i = j;
        }
    }
    return count;
}

QStringList StringUtil::splitByPlaceMarks(QString const& text)
{
    QStringList parts{text};
    // Looks for %1, %2 and so on, and stops at the first number not found. "Copy %1 to %2" becomes
    // "Copy ", "%1", " to %2", and the next round splits the last piece into " to ", "%2" and an
    // empty piece. A later repeat of a mark stays inside its piece.
    for (int n = 1;; ++n) {
        QString const mark = QLatin1Char('%') + QString::number(n);
        int element = 0;
        int position = -1;
        for (; element < parts.size(); ++element) {
            position = parts.at(element).indexOf(mark);
            if (position >= 0)
                break;
        }
        if (position < 0)
            break;
        // A mark counts as two units, which limits place marks to %1..%9.
        QString const piece = parts.at(element);
        parts[element] = piece.left(position);
        parts.insert(element + 1, mark);
        parts.insert(element + 2, piece.mid(position + 2));
    }
    // Runs from the back so that removing an element does not shift those still to be visited.
    for (int i = parts.size() - 1; i >= 0; --i) {
        parts[i] = parts.at(i).trimmed();
        if (parts.at(i).isEmpty())
            parts.removeAt(i);
    }
    return parts;
}

// --- Line breaks -----------------------------------------------------------------------------

QString StringUtil::lineDelimiter(LineBreakType type)
{
    switch (type) {
    case LineBreakType::Lf:
        return QStringLiteral("\n");
    case LineBreakType::CrLf:
        return QStringLiteral("\r\n");
    case LineBreakType::Cr:
        return QStringLiteral("\r");
    case LineBreakType::Native:
#ifdef Q_OS_WIN
        return QStringLiteral("\r\n");
#else
        return QStringLiteral("\n");
#endif
    }
    // Reached by a value without a case above. convertNewlines takes the empty delimiter as the
    // sign to leave the text alone.
    return QString();
}

QString StringUtil::convertNewlines(QString const& text, LineBreakType type)
{
    QString const delimiter = lineDelimiter(type);
    if (delimiter.isEmpty())
        return text;
    // Without a CR there is nothing to do when LF is wanted or when there is no LF either, so such
    // texts are returned without running the regular expression.
    bool const hasCr = text.contains(QLatin1Char('\r'));
    if (!hasCr && (delimiter == QLatin1String("\n") || !text.contains(QLatin1Char('\n'))))
        return text;
    QRegularExpression const& lineBreakRegex = Static::constant([] {
        // CR LF has to be the first alternative; otherwise its two characters would match one
        // after the other and yield two delimiters.
        QRegularExpression regex = RegexUtil::createRegex(QStringLiteral("\\r\\n|\\r|\\n"));
        regex.optimize(); // compiled here, under the guard, not in the first matching thread
        return regex;
    });
    QString result = text;
    result.replace(lineBreakRegex, delimiter);
    return result;
}

// --- Comparison keys and fuzzy comparison ----------------------------------------------------

QString StringUtil::indexString(QString const& text)
{
    // ASCII text (field names, keys) without the character tables: its letters and digits are
    // A-Z, a-z and 0-9, and lower case is a-z.
    {
        // Room for the whole text is enough, since a unit read adds at most one unit written. The
        // first unit from 0x80 on abandons this buffer, and the general path below starts again
        // from the beginning. "Foo Bar-2" ends here as "foobar2".
        QString ascii(text.size(), Qt::Uninitialized);
        QChar* const out = ascii.data();
        int size = 0;
        bool plain = true;
        for (QChar const c : text) {
            ushort const u = c.unicode();
            if (u >= 0x80) {
                plain = false;
                break;
            }
            if (u >= 'A' && u <= 'Z')
                out[size++] = QChar(ushort(u + ('a' - 'A')));
            else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
                out[size++] = c;
        }
        if (plain) {
            ascii.resize(size);
            return ascii;
        }
    }
    QString result;
    result.reserve(text.size());
    for (StringIterator it(text); it.hasNext();) {
        UnicodeChar const c = it.next();
        if (isIndexCategory(QChar::category(c.unicode())))
            c.appendTo(result);
    }
    return result.toLower();
}

int StringUtil::editDistance(QString const& a, QString const& b)
{
    if (a == b)
        return 0;
    QVector<uint> x = codePoints(a);
    QVector<uint> y = codePoints(b);
    // The distance is symmetric: the shorter text is the one whose positions the bits stand for.
    if (x.size() > y.size())
        std::swap(x, y);
    // The rows belong to the shorter text x and the columns to y. If x is empty, the distance is
    // the insertion of the whole of y, and returning then also guarantees at least one block
    // below.
    int const rows = x.size();
    int const columns = y.size();
    if (rows == 0)
        return columns;

    // The alignment table is computed a column at a time, 64 rows to a word, as differences
    // between neighbouring cells (Myers' bit-vector algorithm, in Hyyrö's form with adjacent
    // transpositions). Bit r of a word of block k stands for row 64 k + r + 1.
    //
    // The rows where each code point of x stands, as words of the blocks that hold it: a list per
    // distinct code point, so that the whole takes room linear in the length of x.
    struct MatchWord
    {
        int block;
        quint64 bits;
    };
    QHash<uint, int> ids;
    ids.reserve(rows);
    std::vector<std::vector<MatchWord>> matches;
    for (int i = 0; i < rows; ++i) {
        auto found = ids.find(x.at(i));
        if (found == ids.end()) {
            found = ids.insert(x.at(i), int(matches.size()));
            matches.emplace_back();
        }
        // Taken after emplace_back(), which may move the lists and would leave an earlier
        // reference dangling.
        std::vector<MatchWord>& words = matches[std::size_t(found.value())];
        int const block = i >> 6;
        quint64 const bit = quint64(1) << (i & 63);
        // Rows come in ascending order, so a list is sorted by block and its last word is the one
        // that can still grow. The column loop relies on this order to walk a list in step with k.
        if (!words.empty() && words.back().block == block)
            words.back().bits |= bit;
        else
            words.push_back(MatchWord{block, bit});
    }
    std::vector<MatchWord> const none;

    int const blocks = (rows + 63) >> 6;
    // Per row of the current column: the vertical difference to the cell above is +1 (vp) or -1
    // (vn), and whether the cell equals its upper left neighbour (zero, kept for the transposition
    // test of the next column).
    std::vector<quint64> vp(std::size_t(blocks), ~quint64(0));
    std::vector<quint64> vn(std::size_t(blocks), 0);
    std::vector<quint64> zero(std::size_t(blocks), 0);
    // The bit of the bottom row within the last block: with 65 rows there are two blocks and this
    // is bit 0 of the second. Bits above it hold no row, and they cannot disturb the result
    // because additions and shifts carry upwards only.
    quint64 const lastRow = quint64(1) << ((rows - 1) & 63);
    // The bottom cell of column zero, which is the cost of deleting the whole of x. Each column
    // then adds the horizontal difference of its bottom row. For "ab" and "ba" the value goes from
    // 2 to 1 for the "b" and stays 1 for the "a", thanks to the transposition.
    int distance = rows;
    std::vector<MatchWord> const* before = &none;
    for (int j = 0; j < columns; ++j) {
        // A code point that does not occur in x gets the empty list, so eq stays 0 in each block.
        int const id = ids.value(y.at(j), -1);
        std::vector<MatchWord> const& current = id < 0 ? none : matches[std::size_t(id)];
        auto match = current.begin();
        auto matchBefore = before->begin();
        // The difference along the top row is +1: the first row of the table counts up.
        int carry = 1;
        // Hands bit 63 of a block to bit 0 of the next, so that a transposition across rows 64 and
        // 65 is found too.
        quint64 transposableCarry = 0;
        for (int k = 0; k < blocks; ++k) {
            quint64 eq = 0;
            if (match != current.end() && match->block == k)
                eq = (match++)->bits;
            quint64 eqBefore = 0;
            if (matchBefore != before->end() && matchBefore->block == k)
                eqBefore = (matchBefore++)->bits;
            quint64 const p = vp[std::size_t(k)];
            quint64 const m = vn[std::size_t(k)];
            // x[i-1] x[i] = y[j] y[j-1] reaches the cell from two rows and columns back with one
            // edit: as cheap as the diagonal where the cell up left is one more than that one.
            quint64 const transposable = ~zero[std::size_t(k)] & eq;
            quint64 const transposition = ((transposable << 1) | transposableCarry) & eqBefore;
            transposableCarry = transposable >> 63;
            // A difference of -1 coming in from the block above starts a run of equal diagonals.
            quint64 const start = carry < 0 ? eq | 1 : eq;
            // The addition sends a match down through a run of +1 differences, marking the cells
            // that equal their upper left neighbour. An overflow out of bit 63 is lost here, but
            // it shows up as a horizontal difference of -1 at the bottom of the block and reaches
            // the next block through carry.
            quint64 const d0 = ((((start & p) + p) ^ p) | start | m | transposition);
            quint64 hp = m | ~(d0 | p);
            quint64 hn = p & d0;
            quint64 const bottom = k == blocks - 1 ? lastRow : quint64(1) << 63;
            // Has to be read before the shifts below, which move the bottom row's bit out of its
            // place.
            int const out = (hp & bottom) ? 1 : (hn & bottom) ? -1 : 0;
            // Shifting by one row lines up the horizontal difference of the cell above with each
            // row, as the vertical differences need it. The free bit 0 takes the difference coming
            // from the block above, or from the top row.
            hp = (hp << 1) | (carry > 0 ? 1 : 0);
            hn = (hn << 1) | (carry < 0 ? 1 : 0);
            vp[std::size_t(k)] = hn | ~(d0 | hp);
            vn[std::size_t(k)] = hp & d0;
            zero[std::size_t(k)] = d0;
            carry = out;
        }
        distance += carry;
        // Points into matches or at none. Neither changes during the loop, so the pointer stays
        // valid for the next column.
        before = &current;
    }
    return distance;
}

bool StringUtil::isSimilarIndexString(QString const& a, QString const& b)
{
    // A cheap test on the lengths in units before anything is decoded. For "colour" and "color"
    // the tolerance is 5 / 4 = 1, and one deletion makes them similar. Below 4 units it is 0, so
    // very short strings have to be equal.
    int const tolerance = similarityTolerance(std::min(a.size(), b.size()));
    if (std::abs(a.size() - b.size()) > tolerance)
        return false;
    if (a == b)
        return true;
    // The bound in code points is never above the one in code units.
    int const limit = similarityTolerance(std::min(unicodeSize(a), unicodeSize(b)));
    return editDistanceWithin(a, b, limit) <= limit;
}

int StringUtil::editDistanceWithin(QString const& a, QString const& b, int limit)
{
    if (a == b)
        return 0;
    // A negative limit counts as 0, so different texts then give 1.
    limit = std::max(limit, 0);
    int const over = limit + 1;
    QVector<uint> const x = codePoints(a);
    QVector<uint> const y = codePoints(b);
    int const rows = x.size();
    int const columns = y.size();
    // Each missing code point costs at least one insertion or deletion. This test also places the
    // final cell inside the band computed below, and makes the larger length a valid answer when
    // one text is empty.
    if (std::abs(rows - columns) > limit)
        return over;
    if (rows == 0 || columns == 0)
        return std::max(rows, columns);

    // Only the cells within limit of the diagonal can lead to a distance within limit; the others
    // count as over. Each row needs only the two rows above it.
    std::vector<int> storage(3 * std::size_t(columns + 1), over);
    int* twoAbove = storage.data();
    int* above = twoAbove + columns + 1;
    int* current = above + columns + 1;
    for (int j = 0; j <= std::min(columns, limit); ++j)
        above[j] = j;
    uint const* const xData = x.constData();
    uint const* const yData = y.constData();
    bool previousRowOver = false;
    for (int i = 1; i <= rows; ++i) {
        int const low = std::max(1, i - limit);
        int const high = std::min(columns, i + limit);
        uint const xi = xData[i - 1];
        uint const xBefore = i > 1 ? xData[i - 2] : 0;
        // The left edge of the table, which costs i deletions. The cell left of the band is set to
        // over as well, because the row buffers are reused and would otherwise supply a value from
        // an older row.
        current[0] = i <= limit ? i : over;
        if (low > 1)
            current[low - 1] = over;
        int rowMinimum = current[0];
        int left = current[low - 1];
        int diagonal = above[low - 1];
        for (int j = low; j <= high; ++j) {
            uint const yj = yData[j - 1];
            int const up = above[j];
            int const cost = xi == yj ? 0 : 1;
            int value = std::min(std::min(left, up) + 1, diagonal + cost);
            // Swapping two neighbours continues from two rows and two columns back. The cost is 0
            // only if the two code points are the same. The 0 in xBefore for the first row is not
            // compared, as i > 1 is tested first.
            if (i > 1 && j > 1 && xi == yData[j - 2] && xBefore == yj)
                value = std::min(value, twoAbove[j - 2] + cost);
            // Capping makes over mean "more than limit" whatever the true value. With limit 1,
            // "abc" against "xyz" gives 2 although the distance is 3; rows 2 and 3 are both over,
            // so the loop ends there.
            value = std::min(value, over);
            current[j] = value;
            rowMinimum = std::min(rowMinimum, value);
            left = value;
            diagonal = up;
        }
        // The next row's band reaches one column further and reads this cell as its upper
        // neighbour, so it must not keep an old value.
        if (high < columns)
            current[high + 1] = over;
        // A row rests on the two above it: two rows over the limit leave every later one over.
        bool const rowOver = rowMinimum > limit;
        if (rowOver && previousRowOver)
            return over;
        previousRowOver = rowOver;
        // Rotates the three buffers: the oldest row becomes the one to overwrite. After the last
        // round the finished row is therefore above, not current.
        int* const reused = twoAbove;
        twoAbove = above;
        above = current;
        current = reused;
    }
    return std::min(above[columns], over);
}

bool StringUtil::isTruncationOf(QString const& text, QString const& other)
{
    // No length exceeds this limit, so the comparison stays fuzzy throughout.
    return isTruncationOf(text, other, std::numeric_limits<int>::max());
}

bool StringUtil::isTruncationOf(QString const& text, QString const& other, int fuzzyLimit)
{
    QString const x = indexString(text);
    QString const y = indexString(other);
    if (x == y)
        return true;
    // Equal index strings have been accepted already, so these limits apply to differing ones.
    // With 12 code points the other may have up to 36, with 20 up to 80, and from 25 on its length
    // is not limited.
    int const nx = unicodeSize(x);
    int const ny = unicodeSize(y);
    if (nx < 12 || nx > ny)
        return false;
    if (nx <= 16 && ny > 3 * nx)
        return false;
    if (nx <= 24 && ny > 4 * nx)
        return false;
    if (nx > fuzzyLimit)
        return y.startsWith(x);
    // Cuts the longer string to the same number of code points. codeUnitIndex turns that count
    // into a unit index, so the cut does not split a surrogate pair.
    return isSimilarIndexString(x, y.left(codeUnitIndex(y, nx)));
}

QStringList StringUtil::tokenize(QString const& text, TokenProcessing processing)
{
    QRegularExpression const& nonWordLetterExceptDotAndApostropheRegex =
        Static::constant([] { return RegexUtil::createRegex(QStringLiteral(R"([^\w\.'])")); });
    QRegularExpression const& singleLetterBetweenPeriodsRegex =
        Static::constant([] { return RegexUtil::createRegex(QStringLiteral(R"(\b([^\W\d])\.(?=[^\W\d]\b))")); });
    QRegularExpression const& wordFollowedBySuffixRegex =
        Static::constant([] { return RegexUtil::createRegex(QStringLiteral(R"((\w)'(re|ve|ll|d|m|s|t)\b)")); });
    QRegularExpression const& prefixFollowedByWordRegex =
        Static::constant([] { return RegexUtil::createRegex(QStringLiteral(R"(\b(\w)'(\w+))")); });

    // The steps depend on their order. With all of them, "Don't visit the U.S.A." is lower-cased,
    // "u.s.a." is joined to "usa.", its dot becomes a space and "don't" shrinks to "don", which
    // leaves "don", "visit", "the", "usa".
    QString s = processing & LowerCase ? text.toLower() : text;
    if ((processing & RemoveAccents) && !s.isEmpty())
        s = removeAccents(s);
    // Comes before the splitting, which spares U+0027 alone and would turn other apostrophes into
    // spaces before the contractions are handled.
    if (processing & UnifyApostrophes) {
        QString unified;
        unified.reserve(s.size());
        for (StringIterator it(s); it.hasNext();) {
            UnicodeChar const c = it.next();
            if (c.isApostrophe())
                unified += QLatin1Char('\'');
            else
                c.appendTo(unified);
        }
        s = unified;
    }
    if (processing & SplitAtPunctuation) {
        // The underscore counts as a word character in \w, so the expression below would keep it.
        // Dots and apostrophes are left for the steps that still need them.
        s.replace(QLatin1Char('_'), QLatin1Char(' '));
        s.replace(nonWordLetterExceptDotAndApostropheRegex, QStringLiteral(" "));
    }
    if (processing & JoinAbbreviations)
        s.replace(singleLetterBetweenPeriodsRegex, QStringLiteral("\\1"));
    // Dots go only after the abbreviations are joined; earlier, "u.s.a." would fall into three
    // one-letter tokens.
    if (processing & SplitAtPunctuation)
        s.replace(QLatin1Char('.'), QLatin1Char(' '));
    if (processing & DropContractions) {
        // Suffixes go first: "i'm" becomes "i" here, while the prefix rule would turn it into
        // "im".
        s.replace(wordFollowedBySuffixRegex, QStringLiteral("\\1"));
        s.replace(prefixFollowedByWordRegex, QStringLiteral("\\1\\2"));
    }
    if (processing & SplitAtPunctuation)
        s.replace(QLatin1Char('\''), QLatin1Char(' '));
    // Splits at U+0020 alone. Tabs and line breaks separate tokens only if SplitAtPunctuation has
    // turned them into spaces.
    return s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool StringUtil::isSimilar(QString const& a, QString const& b)
{
    // The low six bits of 0xBF select all the steps, and tokenize does not test the remaining one.
    // Joining without a separator makes "foot ball" match "football". Two texts without letters or
    // numbers both give an empty key and count as similar.
    QString const x = indexString(tokenize(a, 0xBF).join(QString()));
    QString const y = indexString(tokenize(b, 0xBF).join(QString()));
    return isSimilarIndexString(x, y);
}

QString StringUtil::frequentString(QStringList const& strings, int* count)
{
    QMap<QString, int> occurrences;
    for (QString const& s : strings)
        ++occurrences[s];
    QString best;
    int bestCount = 0;
    for (auto it = occurrences.constBegin(); it != occurrences.constEnd(); ++it) {
        // The map iterates in key order, and the strict comparison keeps the earlier key on a tie:
        // "b", "a", "b", "a" gives "a" with a count of 2.
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    if (count)
        *count = bestCount;
    return best;
}

QHash<QString, QString> const& StringUtil::unaccentChars()
{
    // If the resource cannot be read the table is empty, and removeAccents then returns its text
    // unchanged.
    return Static::constant([] { return loadAccentTable(); });
}
