#include "app/script/TsExpression.h"

#include "app/model/ModelDataProvider.h"
#include "basalkit/text/UnicodeChar.h"

#include <algorithm>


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

QChar openingBracket(QChar c)
{
    switch (c.unicode()) {
    case ')':
        return QLatin1Char('(');
    case ']':
        return QLatin1Char('[');
    case '}':
        return QLatin1Char('{');
    default:
        return QChar();
    }
}

// Joins runs and drops empty brackets until none is left, in one walk: "c(\s*c)+" becomes "c" for
// "-" and "_", and "()", "[]" and "{}" holding nothing but white space go, innermost first. The
// text written so far is a stack: a closing bracket or a "-" or "_" looks back past white space at
// the last character kept. Each white space character is looked past at most once without being
// dropped (what follows it then stays for good), so the walk is linear.
int reduceRunsAndBrackets(QChar const* in, int size, QChar* out)
{
    int kept = 0;
    for (int i = 0; i < size; ++i) {
        QChar const c = in[i];
        bool const joins = c == QLatin1Char('-') || c == QLatin1Char('_');
        QChar const opening = joins ? QChar() : openingBracket(c);
        if (joins || !opening.isNull()) {
            int k = kept - 1;
            while (k >= 0 && isSpace(out[k]))
                --k;
            if (k >= 0 && joins && out[k] == c) {
                kept = k + 1;
                continue;
            }
            if (k >= 0 && !joins && out[k] == opening) {
                kept = k;
                continue;
            }
        }
        out[kept++] = c;
    }
    return kept;
}

// White space runs become one blank; "-", "_" and blanks go at both ends; with isPath also next
// to every "/". Works in place; returns the new size.
int collapseSpaces(QChar* text, int size, bool isPath)
{
    int kept = 0;
    bool afterSpace = false;
    for (int i = 0; i < size; ++i) {
        QChar const c = text[i];
        bool const space = isSpace(c);
        if (!space)
            text[kept++] = c;
        else if (!afterSpace)
            text[kept++] = QLatin1Char(' ');
        afterSpace = space;
    }
    int begin = 0;
    while (begin < kept && isSeparator(text[begin]))
        ++begin;
    int end = kept;
    while (end > begin && isSeparator(text[end - 1]))
        --end;
    if (!isPath) {
        std::copy(text + begin, text + end, text);
        return end - begin;
    }
    int length = 0;
    for (int i = begin; i < end; ++i) {
        QChar const c = text[i];
        if (c == QLatin1Char('/')) {
            while (length > 0 && isSeparator(text[length - 1]))
                --length;
            text[length++] = c;
            while (i + 1 < end && isSeparator(text[i + 1]))
                ++i;
            continue;
        }
        text[length++] = c;
    }
    return length;
}

} // namespace

QString TsExpression::trimmed(QString const& text, bool isPath)
{
    // The joins and bracket removals leave no work for one another (a pair dropped between two
    // hyphens joins them in the same walk), and the blanks' collapse makes none for them: the
    // result of one pass stays as it is when trimmed again. Both steps work on raw code units:
    // names can be as long as a script's texts.
    int const size = text.size();
    QString result(size, Qt::Uninitialized);
    QChar* const out = result.data();
    int length = reduceRunsAndBrackets(text.constData(), size, out);
    length = collapseSpaces(out, length, isPath);
    if (length == size && std::equal(out, out + length, text.constData()))
        return text;
    result.truncate(length);
    return result;
}
