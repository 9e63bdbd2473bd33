/*
 * Runs RegExpMatcher next to QRegularExpression::globalMatch on the same pattern, options and
 * subject, and compares the two as strings of positions, lengths and captured texts. Expected
 * values are therefore not written down: Qt's own answer is the reference. The remaining tests
 * cover an expression that does not compile, and a SearchQuery whose value is swapped between
 * calls to matchText().
 */
#include "app/script/RegExpMatcher.h"
#include "app/script/SearchQuery.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// Every match of a global match as "start:length[captured|texts]", joined by " ".
QString qtMatches(QRegularExpression const& expression, QString const& subject)
{
    QStringList parts;
    QRegularExpressionMatchIterator it = expression.globalMatch(subject);
    while (it.hasNext()) {
        QRegularExpressionMatch const match = it.next();
        parts.append(QStringLiteral("%1:%2[%3]")
                         .arg(match.capturedStart())
                         .arg(match.capturedLength())
                         .arg(match.capturedTexts().join(QLatin1Char('|'))));
    }
    return parts.join(QLatin1Char(' '));
}

// Builds the same string as qtMatches(), so the two can be compared directly. match() starts at
// the beginning of the text and nextMatch() goes on from the last match; both get the subject
// again, as does capturedTexts(), so one text has to be passed throughout the loop.
QString matcherMatches(RegExpMatcher& matcher, QString const& subject)
{
    QStringList parts;
    for (bool found = matcher.match(subject); found; found = matcher.nextMatch(subject))
        parts.append(QStringLiteral("%1:%2[%3]")
                         .arg(matcher.capturedStart())
                         .arg(matcher.capturedLength())
                         .arg(matcher.capturedTexts(subject).join(QLatin1Char('|'))));
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The search's matcher calls the engine directly; what it finds must be what Qt finds.
class TestRegExpMatcher : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQt_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("subject");
        int const none = int(QRegularExpression::NoPatternOption);
        int const caseless = int(QRegularExpression::CaseInsensitiveOption);
        // One character outside the BMP, which a QString holds as two code units; positions and
        // lengths count units, not characters.
        QString const pair = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("literal, caseless") << "e" << caseless << "Even the evening";
        // Gives 0:0, 1:2, 3:0 and 4:0: after an empty match the search has to move on by itself,
        // or it would find the same place for ever.
        QTest::newRow("empty matches") << "x*" << none << "axxb";
        QTest::newRow("empty pattern") << "" << none << "abc";
        QTest::newRow("empty matches over a surrogate pair") << "" << none << QString("a" + pair + "b");
        // Two matches of length 2, at 0 and 2, not four of length 1.
        QTest::newRow("a pair as one character") << "." << none << QString(pair + pair);
        // The line ends are at 1, 4 and 6. Stepping on from an empty match at 1 must pass CR and
        // LF together.
        QTest::newRow("empty matches over CR LF") << "(*CRLF)$" << int(QRegularExpression::MultilineOption)
                                                  << "a\r\nb\r\n";
        // The match "bc" leaves group 1 out but sets groups 2 and 3, so its list reads "bc||b|c":
        // the unset group keeps its place as an empty text.
        QTest::newRow("groups, one left out") << "(a)|(b)(c)?" << none << "abcab";
        // Position 1 matches twice, first empty behind the "a", then as "b" with length 1; the
        // same happens at 3.
        QTest::newRow("lookbehind after an empty match") << "(?<=a)|b" << none << "abab";
        // One match, 0:3. Greedy it would run to the end as 0:5, and without the dot-all option it
        // could not cross the line feed.
        QTest::newRow("ungreedy, dot all") << "a.+b"
                                           << int(QRegularExpression::InvertedGreedinessOption
                                                  | QRegularExpression::DotMatchesEverythingOption)
                                           << "a\nbab";
        QTest::newRow("unicode properties") << "\\w+" << int(QRegularExpression::UseUnicodePropertiesOption)
                                            << QString::fromUtf8("Ärger über äöü");
        QTest::newRow("caseless beyond ASCII") << QString::fromUtf8("straße") << caseless
                                               << QString::fromUtf8("STRASSE Straße STRAẞE");
        QTest::newRow("no capture") << "(a)(b)" << int(QRegularExpression::DontCaptureOption) << "abab";
        QTest::newRow("a lone surrogate in the text") << "a" << none << QString(QStringLiteral("a") + QChar(0xd800));
    }

    void sameAsQt()
    {
        QFETCH(QString, pattern);
        QFETCH(int, options);
        QFETCH(QString, subject);
        QRegularExpression const expression(pattern, QRegularExpression::PatternOptions(options));
        // An invalid expression would give two empty strings, and the comparison below would pass
        // without testing anything.
        QVERIFY(expression.isValid());
        RegExpMatcher matcher(expression);
        QVERIFY(matcher.isValid());
        QCOMPARE(matcherMatches(matcher, subject), qtMatches(expression, subject));
        // Once more: the matcher keeps nothing from one text to the next.
        QCOMPARE(matcherMatches(matcher, subject), qtMatches(expression, subject));
    }

    void invalidExpression()
    {
        // The subject is the pattern itself, so a fallback to a literal search would be noticed.
        // nextMatch() is called although no match came before it.
        RegExpMatcher matcher(QRegularExpression(QStringLiteral("[a")));
        QVERIFY(!matcher.isValid());
        QVERIFY(!matcher.match(QStringLiteral("[a")));
        QVERIFY(!matcher.nextMatch(QStringLiteral("[a")));
    }

    // The query compiles its expression once, and again when its value is given another one.
    void queryFollowsItsValue()
    {
        SearchQuery query(QRegularExpression(QStringLiteral("a")), SearchScope(), SearchQueryComparisonOperator::Contains);
        QCOMPARE(query.matchText(QStringLiteral("abab")).size(), 2);
        // The new pattern finds "ab" at 0 and "b" at 2; the old one would find a single "a".
        query.value = QRegularExpression(QStringLiteral("ab|b"));
        QList<SearchResultMatch> const records = query.matchText(QStringLiteral("abb"));
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(1).start, 2);
        // With an integer as value, matchText() finds nothing, even in a text that reads the same.
        query.value = QVariant::fromValue<qint64>(3);
        QVERIFY(query.matchText(QStringLiteral("3")).isEmpty());
        query.value = QRegularExpression(QStringLiteral("("));
        QVERIFY(query.matchText(QStringLiteral("(")).isEmpty());
    }
};

BRINDLE_TEST(TestRegExpMatcher)
#include "TestRegExpMatcher.moc"
