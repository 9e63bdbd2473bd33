/*
 * Checks the matching rules of SearchQuery on plain strings and values, without a table.
 * matchText() serves queries with an expression and matchValue() those with an integer; both
 * return records with a start, a length and captured texts. SearchResultEntry::replacedString()
 * then builds the new text from these records and the query's replacement. The data tables give
 * the records as "start:length", and an empty string there means no match.
 */
#include "app/script/SearchQuery.h"
#include "app/script/SearchResultEntry.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

using Op = SearchQueryComparisonOperator;

// "start:length" of each record, joined by ",".
QString ranges(QList<SearchResultMatch> const& records)
{
    // No records give an empty string, which is how the tables write "no match".
    QStringList parts;
    for (SearchResultMatch const& record : records)
        parts.append(QStringLiteral("%1:%2").arg(record.start).arg(record.length));
    return parts.join(QLatin1Char(','));
}

// The text with the records replaced as the query replaces them.
QString replaced(SearchQuery const& query, QString const& text, QList<SearchResultMatch> const& records)
{
    // replacedString() gets its input from these two fields and the query, so the entry needs no
    // file or data type here.
    SearchResultEntry entry;
    entry.text = text;
    entry.matches = records;
    return entry.replacedString(&query);
}

} // namespace

class TestSearchMatch : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale, so results that depend on it do not change with the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Every operator on text cells, with the records it makes and what replacing them gives.
    void matchText_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("pattern");
        // What the user typed, if it differs from the pattern; it becomes query.text. An empty
        // replacement, further on, skips the replacement check.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        // Escaping puts a backslash before the space, so the pattern is no longer the same string
        // as the text.
        QString const fern = QRegularExpression::escape(QStringLiteral("Blue Fern"));
        QTest::newRow("contains: every match") << int(Op::Contains) << "b" << "" << "abcb" << "1:1,3:1" << "X" << "aXcX";
        // An empty match inserts: before "a", before "b" and at the end.
        QTest::newRow("contains: zero-length") << int(Op::Contains) << "x*" << "" << "ab" << "0:0,1:0,2:0" << "-"
                                               << "-a-b-";
        QTest::newRow("contains: none") << int(Op::Contains) << "z" << "" << "abc" << "" << "" << "";
        // The first alternative matches "a" alone, which is not the whole text. The longer
        // alternative is not tried, so this is no match.
        QTest::newRow("equals: first alternative") << int(Op::Equals) << "a|ab" << "" << "ab" << "" << "" << "";
        QTest::newRow("equals") << int(Op::Equals) << "ab" << "" << "ab" << "0:2" << "X" << "X";
        QTest::newRow("equals: longer text") << int(Op::Equals) << "ab" << "" << "abc" << "" << "" << "";
        // The expression matches three of four characters, so the text is not equal. The record
        // covers the whole text, and a replacement takes its place entirely.
        QTest::newRow("equals not: prefix") << int(Op::EqualsNot) << "abc" << "" << "abcd" << "0:4" << "X" << "X";
        QTest::newRow("equals not: no match") << int(Op::EqualsNot) << "q" << "" << "ab" << "0:2" << "X" << "X";
        QTest::newRow("equals not: equal") << int(Op::EqualsNot) << "ab" << "" << "ab" << "" << "" << "";
        // Only the match at 0 is recorded; the second "ab" stays as it is.
        QTest::newRow("starts with") << int(Op::StartsWith) << "ab" << "" << "abab" << "0:2" << "X" << "Xab";
        QTest::newRow("starts with: later") << int(Op::StartsWith) << "b" << "" << "abab" << "" << "" << "";
        // The match that reaches the end is the one recorded, not the first.
        QTest::newRow("ends with") << int(Op::EndsWith) << "ab" << "" << "abab" << "2:2" << "X" << "abX";
        // The last "a" ends at 3, one short of the end.
        QTest::newRow("ends with: earlier") << int(Op::EndsWith) << "a" << "" << "abab" << "" << "" << "";
        // The ordering operators compare with the text as typed, not with its escaped pattern.
        QTest::newRow("less or equal: typed") << int(Op::LessThanOrEquals) << fern << "Blue Fern" << "Blue Fern"
                                              << "0:9" << "" << "";
        QTest::newRow("greater or equal: typed") << int(Op::GreaterThanOrEquals) << fern << "Blue Fern" << "Blue Fern"
                                                 << "0:9" << "" << "";
        // The text equals what was typed, so it is neither less nor greater; the two rows above
        // hold for the same reason.
        QTest::newRow("less: typed") << int(Op::LessThan) << fern << "Blue Fern" << "Blue Fern" << "" << "" << "";
        // With nothing typed, the pattern serves as the text to compare with. An ordering match
        // has no range of its own and records the whole text, 0:4.
        QTest::newRow("less") << int(Op::LessThan) << "b" << "" << "abba" << "0:4" << "" << "";
        QTest::newRow("greater") << int(Op::GreaterThan) << "b" << "" << "abba" << "" << "" << "";
        // An invalid expression matches nothing, "equals not" included.
        QTest::newRow("invalid: equals not") << int(Op::EqualsNot) << "(" << "" << "abc" << "" << "" << "";
        QTest::newRow("invalid: contains") << int(Op::Contains) << "(" << "" << "(" << "" << "" << "";
        // A number outside the known operators matches nothing.
        QTest::newRow("unknown operator") << 9 << "a" << "" << "a" << "" << "" << "";
    }

    void matchText()
    {
        QFETCH(int, op);
        QFETCH(QString, pattern);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        // The braces are needed: in parentheses this would declare a function, with pattern and op
        // as parameter names.
        SearchQuery query{QRegularExpression(pattern), SearchScope(), Op(op)};
        query.text = typed;
        QList<SearchResultMatch> const records = query.matchText(text);
        QCOMPARE(ranges(records), expected);
        // These four operators capture what the expression matched. The ordering operators put the
        // whole text into the first capture, and for "equals not" the captures are not checked.
        bool const capturing = op == int(Op::Contains) || op == int(Op::Equals) || op == int(Op::StartsWith)
            || op == int(Op::EndsWith);
        for (SearchResultMatch const& record : records) {
            if (op != int(Op::EqualsNot))
                QCOMPARE(record.capturedTexts.value(0), capturing ? text.mid(record.start, record.length) : text);
        }
        if (!records.isEmpty() && !replacement.isEmpty()) {
            query.setReplaceText(replacement, false);
            QCOMPARE(replaced(query, text, records), result);
        }
    }

    void replacementEscapes_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("escapes");
        QTest::addColumn<QString>("result");
        // Group 1 is "12" and group 0 the whole match "12x".
        QTest::newRow("groups") << "\\1-\\0" << true << "12-12x";
        // An unknown escape keeps its character, and a backslash at the very end is dropped.
        QTest::newRow("unknown escape, trailing backslash") << "a\\qb\\" << true << "aqb";
        // A group that the expression does not have gives an empty text.
        QTest::newRow("missing group") << "<\\9>" << true << "<>";
        QTest::newRow("controls") << "\\t\\n\\\\\\a\\f\\r\\v" << true << "\t\n\\\a\f\r\v";
        // A digit outside ASCII after the backslash means group 0, whatever its own value: the
        // result is the whole match.
        QTest::newRow("other digit counts as 0") << QString::fromUtf8("\\\u0663") << true << "12x";
        // The escaped character takes two code units, and both have to survive.
        QTest::newRow("astral code point escaped") << QString::fromUtf8("\\\U0001F3B5") << true
                                                   << QString::fromUtf8("\U0001F3B5");
        // Without escapes the replacement goes in as it stands.
        QTest::newRow("without escapes") << "\\1-\\0" << false << "\\1-\\0";
    }

    void replacementEscapes()
    {
        QFETCH(QString, replacement);
        QFETCH(bool, escapes);
        QFETCH(QString, result);
        SearchQuery query(QRegularExpression(QStringLiteral("(\\d+)x")), SearchScope(), Op::Contains);
        query.setReplaceText(replacement, escapes);
        QList<SearchResultMatch> const records = query.matchText(QStringLiteral("12x"));
        QCOMPARE(records.size(), 1);
        // The whole match comes first, then group 1; the escapes above count in this order.
        QCOMPARE(records.first().capturedTexts, (QStringList{QStringLiteral("12x"), QStringLiteral("12")}));
        QCOMPARE(replaced(query, QStringLiteral("12x"), records), result);
    }

    // Numbers: the raw value first, then the display text; never a text that is not a number.
    void matchValue_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("raw 9 < 10") << int(Op::LessThan) << QVariant(9) << "09" << true;
        QTest::newRow("raw 10 <= 10") << int(Op::LessThanOrEquals) << QVariant(10) << "10" << true;
        QTest::newRow("raw 10 < 10") << int(Op::LessThan) << QVariant(10) << "10" << false;
        QTest::newRow("raw 11 > 10") << int(Op::GreaterThan) << QVariant(11) << "11" << true;
        // The raw value decides alone: the display text is empty, and the record is then 0:0,
        // which still counts as a match.
        QTest::newRow("raw 10 >= 10") << int(Op::GreaterThanOrEquals) << QVariant(qlonglong(10)) << "" << true;
        // An invalid raw value falls back to the display text, read as a number.
        QTest::newRow("display text") << int(Op::LessThan) << QVariant() << "7" << true;
        // The text starts with a 9 but is no number as a whole, so it does not count as less than
        // 10.
        QTest::newRow("9/12") << int(Op::LessThan) << QVariant(QStringLiteral("9/12")) << "9/12" << false;
        // A number can be ordered but not searched like text, so these operators find nothing even
        // where the value is the same.
        QTest::newRow("contains never") << int(Op::Contains) << QVariant(10) << "10" << false;
        QTest::newRow("equals never") << int(Op::Equals) << QVariant(10) << "10" << false;
    }

    void matchValue()
    {
        QFETCH(int, op);
        QFETCH(QVariant, raw);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        SearchQuery const query(qint64(10), SearchScope(), Op(op));
        QList<SearchResultMatch> const records = query.matchValue(raw, text);
        QCOMPARE(!records.isEmpty(), matches);
        // The record spans the display text, not the raw value: 9 shown as "09" gives 0:2.
        if (matches)
            QCOMPARE(ranges(records), QStringLiteral("0:%1").arg(text.size()));
        // A query for an integer never matches through matchText(), even where matchValue() does.
        QCOMPARE(query.matchText(text).isEmpty(), true);
        QCOMPARE(query.term(), QStringLiteral("10"));
    }

    void termAndType()
    {
        SearchQuery query(QRegularExpression(QStringLiteral("Blue\\ Fern")), SearchScope(), Op::Contains);
        // Without a typed text the term is the pattern, escapes included; once set, the typed text
        // takes precedence.
        QCOMPARE(query.term(), QStringLiteral("Blue\\ Fern"));
        query.text = QStringLiteral("Blue Fern");
        QCOMPARE(query.term(), QStringLiteral("Blue Fern"));
        QCOMPARE(query.type(), 1);
        query.setReplaceText(QStringLiteral("x"), false);
        // Setting a replacement is enough to turn a find (1) into a replace (3).
        QCOMPARE(query.type(), 3);
    }
};

BRINDLE_TEST(TestSearchMatch)
#include "TestSearchMatch.moc"
