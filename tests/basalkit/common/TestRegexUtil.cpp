/*
 * Tests how RegexUtil turns wildcard patterns, fixed strings and regular expressions into
 * QRegularExpression objects. The translated text is first checked on its own through
 * patternForSyntax. Then createRegex is checked by what its expressions match, by the options they
 * carry and by the anchoring that the exact flag adds. A pattern that cannot be compiled is
 * expected to come back as an invalid expression, which the caller can detect with isValid.
 */
#include "basalkit/common/RegexUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

// Both enums are used as table columns, and QtTest can store only types known to the meta-type
// system.
Q_DECLARE_METATYPE(Qt::CaseSensitivity)
Q_DECLARE_METATYPE(RegexUtil::PatternSyntax)

class TestRegexUtil : public QObject
{
    Q_OBJECT

private slots:
    void translation_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<RegexUtil::PatternSyntax>("syntax");
        QTest::addColumn<QString>("expected");

        auto const wildcard = RegexUtil::Wildcard;
        // The star becomes ".*", and the dot is escaped so that it stands for itself.
        QTest::newRow("star") << "*.mp3" << wildcard << ".*\\.mp3";
        QTest::newRow("question marks") << "track??" << wildcard << "track..";
        // An exclamation mark right after the opening bracket negates the class and is written as
        // a caret.
        QTest::newRow("negated class") << "[!0-9]*" << wildcard << "[^0-9].*";
        // A closing bracket in first place is a member and does not end the class; the next row
        // shows the same after the negation.
        QTest::newRow("bracket as member") << "[]]" << wildcard << "[]]";
        QTest::newRow("negated bracket member") << "[!]a]" << wildcard << "[^]a]";
        QTest::newRow("parentheses") << "(x)" << wildcard << "\\(x\\)";
        // Wildcards have no escape character here. The text a\b holds one backslash, and the
        // result holds two, so that it matches a literal one.
        QTest::newRow("backslash is literal") << "a\\b" << wildcard << "a\\\\b";
        QTest::newRow("backslash in class") << "[a\\b]" << wildcard << "[a\\\\b]";
        QTest::newRow("specials in class kept") << "[.*]" << wildcard << "[.*]";
        // Without a closing bracket the text is passed on as it is, which later makes the
        // expression invalid.
        QTest::newRow("unclosed class") << "[ab" << wildcard << "[ab";
        QTest::newRow("lone bracket") << "[" << wildcard << "[";
        QTest::newRow("all escaped") << "\\$()+.^{|}" << wildcard << "\\\\\\$\\(\\)\\+\\.\\^\\{\\|\\}";
        QTest::newRow("fixed string") << "a+b" << RegexUtil::FixedString << "a\\+b";
        QTest::newRow("fixed string wildcard") << "*.mp3" << RegexUtil::FixedString << "\\*\\.mp3";
        QTest::newRow("expression") << "a+b" << RegexUtil::RegularExpression << "a+b";
        // The number 1 is handled as an expression and leaves the text alone. As a wildcard the
        // star would become ".*", and as a fixed string it would be escaped.
        QTest::newRow("other value is expression") << "a+b*" << RegexUtil::PatternSyntax(1) << "a+b*";
    }

    void translation()
    {
        QFETCH(QString, pattern);
        QFETCH(RegexUtil::PatternSyntax, syntax);
        QFETCH(QString, expected);
        QCOMPARE(RegexUtil::patternForSyntax(pattern, syntax), expected);
    }

    void matching_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<Qt::CaseSensitivity>("cs");
        QTest::addColumn<RegexUtil::PatternSyntax>("syntax");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("matches");

        auto const ci = Qt::CaseInsensitive;
        auto const cs = Qt::CaseSensitive;
        auto const wildcard = RegexUtil::Wildcard;
        auto const fixed = RegexUtil::FixedString;
        auto const regex = RegexUtil::RegularExpression;

        QTest::newRow("suffix, other case") << "*.mp3" << ci << wildcard << true << "Song.MP3" << true;
        QTest::newRow("suffix, anchored") << "*.mp3" << ci << wildcard << true << "Song.mp3.bak" << false;
        // Without the exact flag a match anywhere in the subject is enough, here the first eight
        // characters.
        QTest::newRow("suffix, unanchored") << "*.mp3" << ci << wildcard << false << "Song.mp3.bak" << true;
        QTest::newRow("case-sensitive wildcard") << "*.mp3" << cs << wildcard << true << "Song.MP3" << false;
        QTest::newRow("star crosses slash and lines") << "a*z" << cs << wildcard << true << "a/b\nc/z" << true;
        // U+1D11E takes two UTF-16 code units in the QString, yet a single question mark must
        // cover it.
        QTest::newRow("question mark is one code point") << "x?y" << cs << wildcard << true << "x\U0001D11Ey" << true;
        // The class stands for one character that is no digit, and the star for anything after it,
        // digits included.
        QTest::newRow("negated class") << "[!0-9]*" << cs << wildcard << true << "x12" << true;
        QTest::newRow("negated class, digit") << "[!0-9]*" << cs << wildcard << true << "1x" << false;
        QTest::newRow("bracket member") << "[]]" << cs << wildcard << true << "]" << true;
        QTest::newRow("literal backslash") << "a\\b" << cs << wildcard << true << "a\\b" << true;
        QTest::newRow("literal dot") << "a.b" << cs << wildcard << true << "axb" << false;
        QTest::newRow("fixed plus") << "a+b" << cs << fixed << true << "a+b" << true;
        QTest::newRow("fixed plus, repeated") << "a+b" << cs << fixed << true << "aab" << false;
        QTest::newRow("fixed, other case") << "A+B" << ci << fixed << true << "a+b" << true;
        QTest::newRow("expression plus") << "a+b" << cs << regex << true << "aab" << true;
        QTest::newRow("expression in longer text") << "a+b" << cs << regex << false << "xaabx" << true;
        // Anchoring has to enclose the whole alternation. If the anchors bound only to the outer
        // branches, "ab" would match through its first letter.
        QTest::newRow("anchored alternation") << "a|b" << cs << regex << true << "ab" << false;
        QTest::newRow("dot matches line break") << "a.b" << cs << regex << true << "a\nb" << true;
        QTest::newRow("case-sensitive") << "abc" << cs << regex << true << "ABC" << false;
        QTest::newRow("non-ASCII case folding") << "ÉTÉ" << ci << regex << true << "été" << true;
        QTest::newRow("Unicode word characters") << "\\w+" << cs << regex << true << "Grüße" << true;
        // U+0663 is a digit outside ASCII, which \d covers only when Unicode properties are in
        // use.
        QTest::newRow("Unicode digits") << "\\d" << cs << regex << true << "\u0663" << true;
    }

    void matching()
    {
        QFETCH(QString, pattern);
        QFETCH(Qt::CaseSensitivity, cs);
        QFETCH(RegexUtil::PatternSyntax, syntax);
        QFETCH(bool, exact);
        QFETCH(QString, subject);
        QFETCH(bool, matches);
        QRegularExpression const re = RegexUtil::createRegex(pattern, cs, syntax, exact);
        // Checked first because an invalid expression matches nothing, so the rows that expect no
        // match would pass for the wrong reason.
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        QCOMPARE(re.match(subject).hasMatch(), matches);
    }

    void options()
    {
        auto const ci = RegexUtil::createRegex(QStringLiteral("x"), Qt::CaseInsensitive, RegexUtil::Wildcard, false);
        // The sum of Qt's flags for case-insensitive matching (0x01), a dot that matches
        // everything (0x02) and Unicode properties (0x40). The case-sensitive form lacks only the
        // first.
        QCOMPARE(int(ci.patternOptions()), 0x43);
        auto const cs = RegexUtil::createRegex(QStringLiteral("x"), Qt::CaseSensitive, RegexUtil::Wildcard, false);
        QCOMPARE(int(cs.patternOptions()), 0x42);

        // The short form of the program's constant patterns builds the same expression.
        auto const constant = RegexUtil::createRegex(QStringLiteral("a|b"), true);
        // Equality of QRegularExpression covers the pattern text and the options, so both must
        // agree.
        QCOMPARE(constant, RegexUtil::createRegex(QStringLiteral("a|b"), Qt::CaseSensitive,
                                                  RegexUtil::RegularExpression, true));
        QCOMPARE(constant.pattern(), QRegularExpression::anchoredPattern(QStringLiteral("a|b")));
        // Without the second argument the pattern is left unanchored.
        QCOMPARE(RegexUtil::createRegex(QStringLiteral("a|b")).pattern(), QStringLiteral("a|b"));
    }

    void invalidPatternsAreReturned()
    {
        // The bracket stays open after translation, so the expression cannot compile.
        QVERIFY(!RegexUtil::createRegex(QStringLiteral("[ab"), Qt::CaseSensitive, RegexUtil::Wildcard, true).isValid());
        QVERIFY(!RegexUtil::createRegex(QStringLiteral("(")).isValid());
        // The same text as a fixed string is fine.
        QVERIFY(RegexUtil::createRegex(QStringLiteral("[ab"), Qt::CaseSensitive, RegexUtil::FixedString, true)
                    .match(QStringLiteral("[ab"))
                    .hasMatch());
    }
};

BRINDLE_TEST(TestRegexUtil)
#include "TestRegexUtil.moc"
