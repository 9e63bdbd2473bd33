#include "app/script/TsExpression.h"

#include "app/model/ModelDataProvider.h"
#include "basalkit/text/UnicodeChar.h"


TsExpression::TsExpression(QObject* parent)
    : QObject(parent)
{
}

QList<TsExpression*> TsExpression::nestedExpressions() const
{
    return {};
}

QString TsExpression::displayText(QVariant const& value)
{
    if (!value.isValid())
        return QString();
    if (value.userType() == QMetaType::QString)
        return value.toString();
    return ModelDataProvider::data(value, Qt::DisplayRole, ModelDataProvider::NoHint).toString();
}

QString TsExpression::capped(QString text)
{
    if (text.size() <= maximumTextLength)
        return text;
    int length = maximumTextLength;
    if (UnicodeChar::isLowSurrogate(text.at(length).unicode())
        && UnicodeChar::isHighSurrogate(text.at(length - 1).unicode()))
        --length;
    text.truncate(length);
    return text;
}

namespace {

// White space as "\s" of the expressions with Unicode properties sees it.
bool isSpace(QChar c)
{
    return c.isSpace();
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(' ');
}

// "c(\s*c)+" becomes "c": runs of the character with only white space between them.
QString joinRuns(QString const& text, QChar c)
{
    if (!text.contains(c))
        return text;
    QString result;
    result.reserve(text.size());
    int const n = text.size();
    for (int i = 0; i < n; ++i) {
        result += text.at(i);
        if (text.at(i) != c)
            continue;
        int last = i;
        for (int k = i + 1;;) {
            while (k < n && isSpace(text.at(k)))
                ++k;
            if (k < n && text.at(k) == c) {
                last = k;
                ++k;
            } else {
                break;
            }
        }
        i = last;
    }
    return result;
}

// Removes "()", "[]" and "{}" holding nothing but white space, innermost first, until none is
// left: a closing bracket whose opening one precedes it with only white space between goes with it.
QString removeEmptyBrackets(QString const& text)
{
    if (!text.contains(QLatin1Char(')')) && !text.contains(QLatin1Char(']')) && !text.contains(QLatin1Char('}')))
        return text;
    QString result;
    result.reserve(text.size());
    for (QChar const c : text) {
        QChar opening;
        if (c == QLatin1Char(')'))
            opening = QLatin1Char('(');
        else if (c == QLatin1Char(']'))
            opening = QLatin1Char('[');
        else if (c == QLatin1Char('}'))
            opening = QLatin1Char('{');
        if (!opening.isNull()) {
            int k = result.size() - 1;
            while (k >= 0 && isSpace(result.at(k)))
                --k;
            if (k >= 0 && result.at(k) == opening) {
                result.truncate(k);
                continue;
            }
        }
        result += c;
    }
    return result;
}

// White space runs become one blank; "-", "_" and blanks go at both ends; with isPath also next
// to every "/".
QString collapseSpaces(QString const& text, bool isPath)
{
    // Most names need none of it: single blanks inside, no separator at either end or by a "/".
    bool unchanged = text.isEmpty() || (!isSeparator(text.front()) && !isSpace(text.front())
                                        && !isSeparator(text.back()) && !isSpace(text.back()));
    for (int i = 0; unchanged && i < text.size(); ++i) {
        QChar const c = text.at(i);
        if (isSpace(c))
            unchanged = c == QLatin1Char(' ') && !isSpace(text.at(i - 1));
        else if (isPath && c == QLatin1Char('/'))
            unchanged = false;
    }
    if (unchanged)
        return text;
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        QChar const c = text.at(i);
        if (isSpace(c)) {
            if (i == 0 || !isSpace(text.at(i - 1)))
                result += QLatin1Char(' ');
            continue;
        }
        result += c;
    }
    int begin = 0;
    while (begin < result.size() && isSeparator(result.at(begin)))
        ++begin;
    int end = result.size();
    while (end > begin && isSeparator(result.at(end - 1)))
        --end;
    result = result.mid(begin, end - begin);
    if (!isPath || !result.contains(QLatin1Char('/')))
        return result;
    QString path;
    path.reserve(result.size());
    for (int i = 0; i < result.size(); ++i) {
        QChar const c = result.at(i);
        if (c == QLatin1Char('/')) {
            while (!path.isEmpty() && isSeparator(path.at(path.size() - 1)))
                path.chop(1);
            path += c;
            while (i + 1 < result.size() && isSeparator(result.at(i + 1)))
                ++i;
            continue;
        }
        path += c;
    }
    return path;
}

} // namespace

QString TsExpression::trimmed(QString const& text, bool isPath)
{
    // One pass can leave work for another ("a-()-b" loses its brackets after the hyphens were
    // joined): passes repeat until nothing changes, so that a trimmed name stays as it is.
    QString result = text;
    for (;;) {
        QString next = collapseSpaces(removeEmptyBrackets(joinRuns(joinRuns(result, QLatin1Char('-')), QLatin1Char('_'))),
                                      isPath);
        if (next == result)
            return next;
        result = next;
    }
}
