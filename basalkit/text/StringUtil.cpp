#include "basalkit/text/StringUtil.h"

#include "basalkit/common/RegexUtil.h"
#include "basalkit/common/Static.h"
#include "basalkit/text/StringIterator.h"

#include <QtCore/QChar>
#include <QtCore/QRegularExpression>

namespace {

bool isDecimalDigit(UnicodeChar c)
{
    return QChar::category(c.unicode()) == QChar::Number_DecimalDigit;
}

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
    int const digitsStart = it.position();
    while (it.hasNext() && it.peekNext() == UnicodeChar('0'))
        it.next();
    begin = it.position();
    while (it.hasNext() && isDecimalDigit(it.peekNext()))
        it.next();
    end = it.position();
    if (end == digitsStart)
        return false;
    while (it.hasNext()) {
        if (!it.next().isSpace())
            return false;
    }
    return true;
}

} // namespace

// --- Code points -----------------------------------------------------------------------------

int StringUtil::unicodeSize(QString const& text)
{
    int const size = text.size();
    int count = size;
    for (int i = 1; i < size; ++i) {
        if (UnicodeChar::isLowSurrogate(text.at(i).unicode())
            && UnicodeChar::isHighSurrogate(text.at(i - 1).unicode()))
            --count;
    }
    return count;
}

UnicodeChar StringUtil::unicodeAt(QString const& text, int index)
{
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
    int p = -1;
    for (int k = 0; k < -(n + 1); ++k) {
        if (p < -size)
            return p;
        p -= isPairAt(text, size + p - 1) ? 2 : 1;
    }
    if (p >= -size && isPairAt(text, size + p - 1))
        --p;
    return p;
}

QString StringUtil::reverse(QString const& text)
{
    QString result;
    result.reserve(text.size());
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
    return a.midRef(beginA, endA - beginA) == b.midRef(beginB, endB - beginB);
}

bool StringUtil::isUrl(QString const& text)
{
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
            i = j + 1;
        } else {
            i = j;
        }
    }
    return count;
}

QStringList StringUtil::splitByPlaceMarks(QString const& text)
{
    QStringList parts{text};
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
    return QString();
}

QString StringUtil::convertNewlines(QString const& text, LineBreakType type)
{
    QString const delimiter = lineDelimiter(type);
    if (delimiter.isEmpty())
        return text;
    bool const hasCr = text.contains(QLatin1Char('\r'));
    if (!hasCr && (delimiter == QLatin1String("\n") || !text.contains(QLatin1Char('\n'))))
        return text;
    QRegularExpression const& lineBreakRegex = Static::constant([] {
        QRegularExpression regex = RegexUtil::createRegex(QStringLiteral("\\r\\n|\\r|\\n"));
        regex.optimize(); // compiled here, under the guard, not in the first matching thread
        return regex;
    });
    QString result = text;
    result.replace(lineBreakRegex, delimiter);
    return result;
}
