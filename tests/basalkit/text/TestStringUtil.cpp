/*
 * Pins the exact results of the StringUtil helpers for number checks, URL detection, place marks
 * and line breaks with a Qt Test suite. Qt Test runs a slot once for each row that the slot of the
 * same name plus _data has filled in, and QFETCH finds a column by the name given to addColumn, so
 * the two must agree in name and type. lineDelimiter has no table and checks its values directly.
 * The rows share no state, so a new case needs just a new row.
 */
#include "basalkit/text/StringUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

// Lets QTest store a LineBreakType in a table column and QFETCH read it back; the macro has to
// stand outside the class, at namespace scope.
Q_DECLARE_METATYPE(LineBreakType)

class TestStringUtil : public QObject
{
    Q_OBJECT

private slots:
    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("digits in blanks") << QStringLiteral(" 42 ") << true;
        QTest::newRow("tab and no-break space") << QStringLiteral("\t7\u00A0") << true;
        QTest::newRow("arabic-indic") << QStringLiteral("\u0664\u0662") << true;
        // U+1D7D2 takes two UTF-16 units in a QString, so a test of single QChars would see two
        // surrogates and no digit.
        QTest::newRow("supplementary digit") << QString::fromUcs4(U"\U0001D7D2") << true;
        QTest::newRow("blank inside") << QStringLiteral("4 2") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank only") << QStringLiteral(" ") << false;
        QTest::newRow("letter after") << QStringLiteral("4a") << false;
        QTest::newRow("sign") << QStringLiteral("-4") << false;
        // Superscript two has a digit value in Unicode but is no decimal digit, which is what
        // counts here.
        QTest::newRow("superscript") << QStringLiteral("\u00B2") << false;
        // U+0085 is not trimmed although QChar::isSpace accepts it, so it stays behind the 4 and
        // makes the text fail.
        QTest::newRow("next line is no space") << QStringLiteral("4\u0085") << false;
    }

    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(StringUtil::isNumeric(text), numeric);
    }

    void isNumericallyEqual_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("leading zeros") << QStringLiteral("007") << QStringLiteral("7") << true;
        QTest::newRow("zeros only") << QStringLiteral("0") << QStringLiteral("00") << true;
        // Dropping leading zeros must not turn 0 into nothing, or it would equal the empty text.
        QTest::newRow("zero and empty") << QStringLiteral("0") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral(" 12 ") << QStringLiteral("12") << true;
        QTest::newRow("letter after") << QStringLiteral("12") << QStringLiteral("12a") << false;
        // Digits are compared as characters and not by value: both texts mean one, yet they
        // differ. The next row shows that an ASCII zero is still dropped before a digit of another
        // script.
        QTest::newRow("other script") << QStringLiteral("1") << QStringLiteral("\u0661") << false;
        QTest::newRow("same other script") << QStringLiteral("0\u0661") << QStringLiteral("\u0661") << true;
        QTest::newRow("different") << QStringLiteral("12") << QStringLiteral("21") << false;
        QTest::newRow("prefix") << QStringLiteral("12") << QStringLiteral("120") << false;
        QTest::newRow("zero inside") << QStringLiteral("101") << QStringLiteral("11") << false;
    }

    void isNumericallyEqual()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(StringUtil::isNumericallyEqual(a, b), equal);
        // Swapping the arguments shows that their order does not matter, so each row covers both
        // directions.
        QCOMPARE(StringUtil::isNumericallyEqual(b, a), equal);
    }

    void isUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("url");
        QTest::newRow("ftp upper case, blank") << QStringLiteral(" FTP:x") << true;
        QTest::newRow("https") << QStringLiteral("https://example.org") << true;
        QTest::newRow("www") << QStringLiteral("www.example.org") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:x") << false;
        QTest::newRow("no colon") << QStringLiteral("http//x") << false;
    }

    void isUrl()
    {
        QFETCH(QString, text);
        QFETCH(bool, url);
        QCOMPARE(StringUtil::isUrl(text), url);
    }

    void argCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("two") << QStringLiteral("%1 of %2") << 2;
        QTest::newRow("percent at end") << QStringLiteral("100%") << 0;
        QTest::newRow("localized") << QStringLiteral("%L1") << 1;
        // A doubled percent sign is no escape: the first one is passed over and the second starts
        // the mark %1.
        QTest::newRow("double percent") << QStringLiteral("%%1") << 1;
        QTest::newRow("repeated") << QStringLiteral("%1 %1") << 2;
        QTest::newRow("two digits count once") << QStringLiteral("%12") << 1;
        QTest::newRow("L at end") << QStringLiteral("%L") << 0;
        QTest::newRow("L then letter") << QStringLiteral("%Lx %1") << 1;
        QTest::newRow("arabic-indic digit") << QStringLiteral("%\u0661") << 1;
        QTest::newRow("none") << QStringLiteral("50 % off") << 0;
    }

    void argCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(StringUtil::argCount(text), count);
    }

    void splitByPlaceMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("two marks") << QStringLiteral("Resize to %1 x %2 pixels")
                                   << QStringList{"Resize to", "%1", "x", "%2", "pixels"};
        // The marks are looked for from %1 upwards and the search ends at the first number that is
        // absent, so %2 without %1 does not split the text.
        QTest::newRow("gap stops") << QStringLiteral("%2 only") << QStringList{"%2 only"};
        QTest::newRow("mark alone") << QStringLiteral("%1") << QStringList{"%1"};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("reversed order") << QStringLiteral("%2 then %1") << QStringList{"%2", "then", "%1"};
        // Each number splits at its first occurrence; the second %1 stays in the text part, which
        // is trimmed only at its ends.
        QTest::newRow("first occurrence only") << QStringLiteral("%1 and %1") << QStringList{"%1", "and %1"};
    }

    void splitByPlaceMarks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QCOMPARE(StringUtil::splitByPlaceMarks(text), parts);
    }

    void convertNewlines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<LineBreakType>("type");
        QTest::addColumn<QString>("expected");
        QString const mixed = QStringLiteral("a\r\nb\rc\nd");
        QTest::newRow("to LF") << mixed << LineBreakType::Lf << QStringLiteral("a\nb\nc\nd");
        QTest::newRow("to CR LF") << mixed << LineBreakType::CrLf << QStringLiteral("a\r\nb\r\nc\r\nd");
        QTest::newRow("to CR") << mixed << LineBreakType::Cr << QStringLiteral("a\rb\rc\rd");
        QTest::newRow("to native") << mixed << LineBreakType::Native
                                   << QString(mixed).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                          .replace(QLatin1Char('\r'), StringUtil::lineDelimiter(LineBreakType::Native))
                                          .replace(QLatin1Char('\n'), StringUtil::lineDelimiter(LineBreakType::Native));
        // A value that is no known type leaves the text as it is, with its mixed breaks.
        QTest::newRow("no type") << mixed << LineBreakType(7) << mixed;
        // Only CR followed by LF is one break. In LF CR each character ends a line, so two CR LF
        // pairs come out.
        QTest::newRow("LF CR is two breaks") << QStringLiteral("\n\r") << LineBreakType::CrLf << QStringLiteral("\r\n\r\n");
        QTest::newRow("CR CR LF") << QStringLiteral("\r\r\n") << LineBreakType::Lf << QStringLiteral("\n\n");
        QTest::newRow("LF stays") << QStringLiteral("a\nb") << LineBreakType::Lf << QStringLiteral("a\nb");
        QTest::newRow("no break") << QStringLiteral("abc") << LineBreakType::CrLf << QStringLiteral("abc");
    }

    void convertNewlines()
    {
        QFETCH(QString, text);
        QFETCH(LineBreakType, type);
        QFETCH(QString, expected);
        QCOMPARE(StringUtil::convertNewlines(text, type), expected);
    }

    void lineDelimiter()
    {
        QCOMPARE(StringUtil::lineDelimiter(LineBreakType::Lf), QStringLiteral("\n"));
        QCOMPARE(StringUtil::lineDelimiter(LineBreakType::CrLf), QStringLiteral("\r\n"));
        QCOMPARE(StringUtil::lineDelimiter(LineBreakType::Cr), QStringLiteral("\r"));
#ifdef Q_OS_WIN
        QCOMPARE(StringUtil::lineDelimiter(LineBreakType::Native), QStringLiteral("\r\n"));
#else
        QCOMPARE(StringUtil::lineDelimiter(LineBreakType::Native), QStringLiteral("\n"));
#endif
        QCOMPARE(StringUtil::lineDelimiter(LineBreakType(-1)), QString());
    }
};

// The class has Q_OBJECT in a .cpp, so the output of moc must be included here, after the class
// definition.
BRINDLE_TEST(TestStringUtil)
#include "TestStringUtil.moc"
