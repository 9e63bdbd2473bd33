#pragma once

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

// The one place where regular expressions are built: every expression gets Unicode properties and
// a dot that matches line breaks too.
class RegexUtil
{
public:
    RegexUtil() = delete;

    // How a pattern text is read. Any value other than Wildcard and FixedString is a regular
    // expression, used unchanged.
    enum PatternSyntax : int {
        RegularExpression = 0,
        Wildcard = 2,
        FixedString = 4,
    };

    // The expression of the pattern; with exact, it must match the whole subject. The result is not
    // checked: a pattern that is no valid expression gives an invalid QRegularExpression.
    static QRegularExpression createRegex(QString const& pattern, Qt::CaseSensitivity cs, PatternSyntax syntax,
                                          bool exact);
    // A case-sensitive regular expression, as the program's own constant patterns need.
    static QRegularExpression createRegex(QString const& pattern, bool exact = false);

    // The regular-expression text of the pattern in the syntax, not anchored.
    static QString patternForSyntax(QString const& pattern, PatternSyntax syntax);

    // Wildcards without path rules: '*' and '?' match any characters, '/' and line breaks included;
    // "[...]" and "[!...]" are character classes; there is no escape character.
    static QString nonPathWildcardToRegularExpression(QString const& pattern);

private:
    // The characters that stand for themselves in a wildcard but are special in an expression.
    static QString const& escapeChars();
};
