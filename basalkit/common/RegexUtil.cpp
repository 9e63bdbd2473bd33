/*
 * Turns a pattern text into a configured QRegularExpression. The text is first rewritten for its
 * syntax (escaped, translated from a wildcard, or left alone), then anchored on request, and only
 * then joined with the match options. The wildcard translation is a single walk from left to
 * right.
 */
#include "basalkit/common/RegexUtil.h"

#include "basalkit/common/Static.h"

QRegularExpression RegexUtil::createRegex(QString const& pattern, Qt::CaseSensitivity cs, PatternSyntax syntax,
                                          bool exact)
{
    QString text = patternForSyntax(pattern, syntax);
    // Anchoring follows the rewriting, since escaping would turn the anchors into literal text.
    // The anchors enclose the pattern as a group, so "a|b" has to match whole as either
    // alternative.
    if (exact)
        text = QRegularExpression::anchoredPattern(text);
    QRegularExpression::PatternOptions options =
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::UseUnicodePropertiesOption;
    if (cs == Qt::CaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(text, options);
}

QRegularExpression RegexUtil::createRegex(QString const& pattern, bool exact)
{
    return createRegex(pattern, Qt::CaseSensitive, RegularExpression, exact);
}

QString RegexUtil::patternForSyntax(QString const& pattern, PatternSyntax syntax)
{
    switch (syntax) {
    case FixedString:
        return QRegularExpression::escape(pattern);
    case Wildcard:
        return nonPathWildcardToRegularExpression(pattern);
    default:
        return pattern;
    }
}

QString RegexUtil::nonPathWildcardToRegularExpression(QString const& pattern)
{
    QString const& escaped = escapeChars();
    QString result;
    // No character yields more than two, so the result never outgrows this.
    result.reserve(pattern.size() * 2);
    int const size = pattern.size();
    int i = 0;
    // For example, "a*.[!b]" becomes "a.*\.[^b]".
    while (i < size) {
        QChar const c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            result += QLatin1String(".*");
            ++i;
        } else if (c == QLatin1Char('?')) {
            result += QLatin1Char('.');
            ++i;
        } else if (escaped.contains(c)) {
            result += QLatin1Char('\\');
            result += c;
            ++i;
        } else if (c == QLatin1Char('[')) {
            result += c;
            ++i;
            if (i < size && pattern.at(i) == QLatin1Char('!')) {
                result += QLatin1Char('^');
                ++i;
            }
            // A ']' right after the opening is a member of the class.
            if (i < size && pattern.at(i) == QLatin1Char(']')) {
                result += QLatin1Char(']');
                ++i;
            }
            // The closing ']' is left to the walk, which copies it.
            while (i < size && pattern.at(i) != QLatin1Char(']')) {
                // A backslash would escape the next character even inside a class; doubled, it
                // stays a member, so "[\d]" matches a backslash or a d.
                if (pattern.at(i) == QLatin1Char('\\'))
                    result += QLatin1Char('\\');
                result += pattern.at(i);
                ++i;
            }
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

QString const& RegexUtil::escapeChars()
{
    // '*', '?' and '[' are absent because the walk translates them itself; a ']' outside a class
    // is literal already.
    return Static::constant([] { return QStringLiteral("\\$()+.^{|}"); });
}
