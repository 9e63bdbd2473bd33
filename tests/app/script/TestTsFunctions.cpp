/*
 * Runs a script for each table row and checks both the kind of the result and the text shown for
 * it. The tables are filled through small helpers and evaluated by one shared function, for a file
 * without tags. The remaining tests call the conversions directly, read the clock, compare integer
 * arithmetic with 32-bit wrap-around for random operands and check that nested calls cannot build
 * texts without limit.
 */
#include "ScriptTestFiles.h"
#include "app/script/TsFunction.h"
#include "basalkit/common/PartialDateTime.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include <limits>

using namespace ScriptTestFiles;

namespace {

// The kind of a value as the tables name it.
QString kind(QVariant const& value)
{
    // The kind is checked apart from the text because the number 5 and the text "5" look the same
    // when shown. "none" is an invalid QVariant; a type that is not listed appears under its Qt
    // name, so a failed comparison tells what came back.
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("none");
    case QMetaType::Bool:
        return QStringLiteral("bool");
    case QMetaType::Int:
        return QStringLiteral("int");
    case QMetaType::UInt:
        return QStringLiteral("uint");
    case QMetaType::LongLong:
        return QStringLiteral("int64");
    case QMetaType::Double:
        return QStringLiteral("double");
    case QMetaType::QString:
        return QStringLiteral("text");
    default:
        return QString::fromLatin1(value.typeName());
    }
}

} // namespace

class TestTsFunctions : public QObject
{
    Q_OBJECT

private:
    // The script serves as the name of its row too, so a failure shows which call went wrong.
    void row(char const* script, char const* kindName, QString const& expected)
    {
        QTest::newRow(script) << QString::fromUtf8(script) << QString::fromLatin1(kindName) << expected;
    }
    // Takes expected texts written as literals. The converted QString selects the other overload,
    // which is also called directly for computed texts.
    void row(char const* script, char const* kindName, char const* expected)
    {
        row(script, kindName, QString::fromUtf8(expected));
    }

    QObject _owner;

private slots:
    // Expected sizes such as "1,023 bytes" are in English form.
    void initTestCase() { useEnglish(); }

    void operators_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // Function names are found in any case, and a wrong number of arguments gives no value at
        // all.
        row("$Add(2,3)", "int", "5");
        row("$ADD(2,3)", "int", "5");
        row("$add(2,3,4)", "none", "");
        row("$add(2)", "none", "");
        row("$+(1,2)", "int", "3");
        // One operand with a decimal point makes the calculation floating. With two integers the
        // quotient is cut towards zero, so 7 / 2 is 3 and -7 / 2 is -3.
        row("$+(1.5,2)", "double", "3.5");
        row("$/(7,2)", "int", "3");
        row("$/(-7,2)", "int", "-3");
        row("$/(7.0,2)", "double", "3.5");
        row("$+(1,x)", "none", "");
        // Division by zero gives 0 in the kind the operands call for and does not fail.
        row("$div(5,0)", "int", "0");
        row("$div(5.0,0)", "double", "0");
        // The remainder takes the sign of the dividend: -7 = -2 * 3 - 1. For operands with a
        // fraction there is no result.
        row("$mod(-7,3)", "int", "-1");
        row("$mod(7,0)", "int", "0");
        row("$mod(7.5,2)", "none", "");
        row("$add( 5 ,1)", "int", "6");
        row("$add(+5,1)", "int", "6");
        // "1e3" is read as 1000 once the other operand has made the calculation floating. It does
        // not do so itself and is no integer, so the next row has no result.
        row("$add(1.5,1e3)", "double", "1001.5");
        row("$add(1,1e3)", "none", "");
        // Results wrap at 32 bits: 65536 * 65536 is 2^32 and leaves 0. Dividing the smallest int
        // by -1 would give 2147483648, which does not fit and wraps back to the smallest int.
        row("$add(2147483647,1)", "int", "-2147483648");
        row("$mul(65536,65536)", "int", "0");
        row("$sub(-2147483648,1)", "int", "2147483647");
        row("$div(-2147483648,-1)", "int", "-2147483648");
        row("$mod(-2147483648,-1)", "int", "0");
        row("$if(1,a,b)", "text", "a");
        row("$if(0,a,b)", "text", "b");
        row("$if(false,a,b)", "text", "b");
        row("$if(FALSE,a,b)", "text", "b");
        // As a condition, "0", "false" in any case and the empty text are false. Other texts are
        // true, including "no" and "0.0".
        row("$if(,a,b)", "text", "b");
        row("$if(no,a,b)", "text", "a");
        row("$if(0.0,a,b)", "text", "a");
        // With two arguments the first one is both the condition and the result, and the second is
        // the fallback.
        row("$if(x,y)", "text", "x");
        row("$if(,y)", "text", "y");
        row("$if2(0,y)", "text", "y");
        // The text "0.4" is true because it is not "0", but a computed double 0.4 is false and 0.5
        // is true.
        row("$if(0.4,a,b)", "text", "a");
        row("$if($/(1.0,2),a,b)", "text", "a");
        row("$if($/(0.4,1),a,b)", "text", "b");
        row("$==(abc,ABC)", "bool", "true");
        // Two operands that are both numbers are compared by value, so 1 equals 01 and 1.0. Other
        // texts are compared as text without regard to case.
        row("$==(1,01)", "bool", "true");
        row("$==(1,1.0)", "bool", "true");
        row("$!=(a,a)", "bool", "false");
        row("$>(10,9)", "bool", "true");
        // "9x" is not a number, so the texts are compared, and "10" sorts before "9x". "+5" is not
        // taken as a number here either, although $add accepts it.
        row("$>(10,9x)", "bool", "false");
        row("$<(10,9a)", "bool", "true");
        row("$>(+5,1)", "bool", "false");
        // Neither variable has a value, and then both the test for equal and the test for not
        // equal are false.
        row("$eq(%a%,%b%)", "bool", "false");
        row("$ne(%a%,%b%)", "bool", "false");
        row("$ifgreater(10,9,y,n)", "text", "y");
        row("$ifgreater(10,9x,y,n)", "text", "n");
        // The second argument is a text whose length counts, not a number: "abc" has three
        // characters and "4" has one.
        row("$iflonger(abc,4,y,n)", "text", "y");
        row("$iflonger(ab,abc,y,n)", "text", "n");
        row("$and(1,0)", "bool", "false");
        row("$&&(1,x)", "bool", "true");
        row("$||(0,)", "bool", "false");
        row("$not(0)", "bool", "true");
        row("$!(abc)", "bool", "false");
        row("$isempty()", "bool", "true");
        row("$isempty(0)", "bool", "false");
        // The first character alone decides.
        row("$isdigit(1a)", "bool", "true");
        row("$isdigit(a1)", "bool", "false");
        row("$isdigit()", "none", "");
        row("$isdigit(a,b)", "none", "");
        // The remainder of -3 by 2 is -1, so a check for a remainder of 1 would miss negative odd
        // numbers.
        row("$odd(-3)", "bool", "true");
        row("$odd(x)", "bool", "false");
        row("$odd(2.5)", "bool", "false");
        row("$if (x)", "none", "");
        row("$IF(1,a,b)", "text", "a");
    }

    void operators() { evaluateRow(); }

    void textFunctions_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        row("$caps(hELLO wORLD)", "text", "Hello World");
        row("$title(hELLO wORLD)", "text", "Hello World");
        row("$title(a,b)", "none", "");
        row("$caps(mcdonald,c)", "text", "McDonald");
        row("$caps2(hELLO wORLD)", "text", "HELLO WORLD");
        row("$caps2(mcdonald,c)", "text", "McDonald");
        row("$caps3(hELLO wORLD)", "text", "Hello world");
        row("$caps3(rock/pop,/)", "text", "Rock/Pop");
        row("$char(65)", "text", "A");
        row("$char(128181)", "text", "\xF0\x9F\x92\xB5");
        // 1114112 is 0x110000, one past the last code point. It and negative numbers give the
        // replacement character U+FFFD.
        row("$char(1114112)", "text", "\xEF\xBF\xBD");
        row("$char(-1)", "text", "\xEF\xBF\xBD");
        row("$char(x)", "none", "");
        row("$ord()", "none", "");
        row("$ord(€)", "int", "8364");
        row("$ord(\xF0\x9F\x92\xB5)", "int", "128181");
        row("$ord($char(0))", "int", "0");
        row("$contains(Abc,a)", "bool", "false");
        row("$contains(abc,)", "bool", "true");
        row("$in(abc,bc)", "bool", "true");
        row("$startswith(abc,ab)", "bool", "true");
        row("$endswith(abc,ab)", "bool", "false");
        // $strchr and $strrchr count from 1 and return 0 if nothing is found; $find counts from 0
        // and returns -1.
        row("$strchr(abcabc,c)", "int", "3");
        row("$find(abcabc,c)", "int", "2");
        row("$strrchr(abcabc,c)", "int", "6");
        row("$strchr(abc,x)", "int", "0");
        row("$find(abc,x)", "int", "-1");
        row("$lastindexof(abc,x)", "int", "0");
        // Swapping two neighbouring characters counts as one step, not as two replacements.
        row("$distance(abc,acb)", "int", "1");
        row("$distance(a,A)", "int", "1");
        row("$distance(kitten,sitting)", "int", "3");
        // A negative or unreadable length leaves the text whole in $left, whereas $truncate gives
        // an empty text for -1.
        row("$left(abc,-1)", "text", "abc");
        row("$left(abc,x)", "text", "abc");
        row("$left(abc,2)", "text", "ab");
        row("$right(abc,2)", "text", "bc");
        row("$truncate(abc,-1)", "text", "");
        row("$truncate(abc,5)", "text", "abc");
        // Without a length $mid takes one character, while $mid2 below takes the rest of the text.
        row("$mid(abc,2)", "text", "b");
        row("$mid(abc,x)", "none", "");
        row("$mid(abc,x,1)", "text", "abc");
        // Positions count from 1, so a range of two characters from 0 covers one place before the
        // text and then "a". From -1 both places lie before the text.
        row("$mid(abcd,0,2)", "text", "a");
        row("$mid(abcd,-1,2)", "text", "");
        row("$mid(abcd,2,-1)", "text", "bcd");
        // Turning the smallest int into a position counted from 0 would overflow 32 bits; the
        // result has to be empty.
        row("$mid(abcd,-2147483648,5)", "text", "");
        row("$mid2(abc,2)", "text", "bc");
        row("$mid2(abc,0)", "text", "abc");
        // The start counts from 0 and the end is not included. Negative values count from the end
        // of the text, and an end before the start gives an empty text.
        row("$substr(abcdef,1,3)", "text", "bc");
        row("$substr(abcdef,-2)", "text", "ef");
        row("$substr(abcdef,0,-1)", "text", "abcde");
        row("$substr(abcdef,3,2)", "text", "");
        row("$substr(abcdef,x)", "text", "abcdef");
        row("$len(ab)", "int", "2");
        // The length is in QChars, so one character beyond U+FFFF counts as two, although $ord
        // reads it as a single code point.
        row("$length(\xF0\x9F\x92\xB5)", "int", "2");
        row("$upper(straße)", "text", "STRASSE");
        row("$lower(ÄB)", "text", "äb");
        row("$trim( a b )", "text", "a b");
        row("$pad(7,3,0)", "text", "007");
        // A negative width fills up on the right. An empty filler is replaced by a blank.
        row("$pad(ab,-4,.)", "text", "ab..");
        row("$pad(abcdef,3,x)", "text", "abcdef");
        row("$pad(7,3,)", "text", "  7");
        // The width is limited to 100, here 99 zeros and the 7. $repeat has the same limit on its
        // count.
        row("$pad(7,300,0)", "text", QString(99, QLatin1Char('0')) + QLatin1Char('7'));
        row("$pad(7,x,0)", "text", "7");
        row("$repeat(ab,3)", "text", "ababab");
        row("$repeat(ab,1000)", "text", QStringLiteral("ab").repeated(100));
        row("$repeat(ab,-1)", "text", "");
        row("$insert(abc,1,X)", "text", "Xabc");
        row("$insert(abc,0,X)", "text", "Xabc");
        row("$insert(abc,4,X)", "text", "abcX");
        // Position 5 lies beyond the end of "ab", so two blanks fill places 3 and 4. Positions 0
        // and 1 both mean the front.
        row("$insert(ab,5,X)", "text", "ab  X");
        row("$remove(aXbX,X)", "text", "ab");
        row("$remove(abc,)", "text", "abc");
        // With three arguments characters are removed by position, counted from 1, where 0 takes
        // the last character: "abc" loses its "c".
        row("$remove(abc,0,1)", "text", "ab");
        row("$remove(abcd,2,2)", "text", "ad");
        row("$remove(abcd,3,9)", "text", "ab");
        row("$remove(abc,9,1)", "text", "abc");
        row("$replace(aXbX,X,Y)", "text", "aYbY");
        // The pairs are applied one after the other to the whole text: "ab" becomes "bb" and then
        // "cc". A search text without a replacement gives no value.
        row("$replace(ab,a,b,b,c)", "text", "cc");
        row("$replace(ab,a,b,c)", "none", "");
        row("$replace(ab,,X)", "text", "ab");
        row("$regexp(Track 01,'(\\d+)',#\\1)", "text", "Track #01");
        row("$regexp(AbA,a,x)", "text", "AbA");
        // The fourth argument 1 makes the search ignore case; 2 does not.
        row("$regexp(AbA,a,x,1)", "text", "xbx");
        row("$regexp(AbA,a,x,2)", "text", "AbA");
        // An invalid pattern leaves the text as it is.
        row("$regexp(abc,'(',x)", "text", "abc");
        row("$regexp(ab,x*,-)", "text", "-a-b-");
        // The pattern has one group, so \1 is replaced, while \2 and \0 stay as they are written.
        row("$rreplace(abc,'(b)','[\\1\\2\\0]')", "text", "a[b\\2\\0]c");
        row("$reverse(abc)", "text", "cba");
        // Both halves of a surrogate pair must keep their order. The literal is split because the
        // hex escape would otherwise take the "b" as another digit.
        row("$reverse(a\xF0\x9F\x92\xB5" "b)", "text", "b\xF0\x9F\x92\xB5" "a");
        // Parts count from 0 and empty ones count too: a, b, an empty part, c. -1 means the last
        // part, and an index past the end gives an empty text.
        row("$split(a;b;;c,;,3)", "text", "c");
        row("$split(a;b;;c,;,2)", "text", "");
        row("$split(a;b,;,-1)", "text", "b");
        row("$split(abc,;,0)", "text", "abc");
        row("$split(abc,;,1)", "text", "");
        row("$split(a;b,;,x)", "text", "");
        row("$validate(AC/DC: Live?,_)", "text", "AC/DC_ Live_");
        // The path segments "." and ".." are dropped, and the slashes between the others stay.
        row("$validate(../a/./b,_)", "text", "a/b");
        row("$left(%trackNumber%,x)", "none", "");
    }

    void textFunctions() { evaluateRow(); }

    void formatFunctions_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        row("$num(5,3)", "text", "005");
        // The sign counts towards the width, so 4 leaves room for three digits. A negative width
        // puts the zeros behind the number.
        row("$num(-5,4)", "text", "-005");
        row("$num(1234,2)", "text", "1234");
        row("$num(5,-3)", "text", "500");
        row("$num(x,3)", "text", "x");
        row("$num(7,x)", "text", "7");
        row("$num(7,500)", "text", QString(99, QLatin1Char('0')) + QLatin1Char('7'));
        row("$fmtnum(1234567)", "text", "1.234.567");
        row("$fmtnum(999)", "text", "999");
        row("$fmtnum(-1234)", "text", "-1.234");
        // The sign must not count as a digit in the grouping, or a dot would follow the minus
        // here.
        row("$fmtnum(-123456)", "text", "-123.456");
        row("$fmtnum(1000)", "text", "1.000");
        row("$fmtnum(-100)", "text", "-100");
        row("$fmtnum(12.5)", "text", "12.5");
        row("$fmtnum(0)", "text", "0");
        // The absolute value of this number does not fit into a 32-bit int, so simply negating it
        // would not work.
        row("$fmtnum(-2147483648)", "text", "-2.147.483.648");
        row("$fmtsize(1536)", "text", "1.5 KiB");
        row("$fmtsize(100)", "text", "100 bytes");
        row("$fmtsize(1023)", "text", "1,023 bytes");
        row("$fmtsize(abc)", "text", "0 bytes");
        row("$fmtsize(1048576)", "text", "1.00 MiB");
        row("$fmtsize(1073741824)", "text", "1.00 GiB");
        row("$fmtsize(1024)", "text", "1.0 KiB");
        // 215000 milliseconds are 215 seconds, or 3 * 60 + 35. Hours appear from 3600000 on, and a
        // fraction of a second is dropped, as 59999 shows.
        row("$fmtduration(215000)", "text", "03.35");
        row("$fmtduration(3723000)", "text", "01.02.03");
        row("$fmtduration(215000,:)", "text", "03:35");
        row("$fmtduration(215000,)", "text", "0335");
        row("$fmtduration(59999)", "text", "00.59");
        row("$fmtduration(3600000)", "text", "01.00.00");
        row("$fmtduration(abc)", "text", "abc");
        row("$date(2021-05-07T10:20:30,hh:mm)", "text", "10:20");
        row("$date(2021,yyyy-MM)", "text", "2021");
        row("$date(2021-05-07,dd.MM.yyyy)", "text", "07.05.2021");
        // A partial date is written only up to the first unknown part. In the next row the unknown
        // day comes first, so nothing is left.
        row("$date(2021-05,yyyy-MM-dd)", "text", "2021-05");
        row("$date(2021-05,dd.MM.yyyy)", "text", "");
        row("$date(2021-5-7,yyyy-MM-dd)", "text", "2021");
        row("$date(x,yyyy)", "text", "");
        row("$timestamp(1970-01-01)", "int64", "0");
        // The date and time are read as UTC, so the expected number does not depend on the time
        // zone of the machine.
        row("$timestamp(2021-05-07T10:20:30)", "int64", "1620382830");
        row("$timestamp(x)", "int64", "0");
        row("$rand(10)", "none", "");
        row("$getenv(NO_SUCH_VARIABLE_SET)", "text", "");
        row("$getenv(BRINDLETUNE_SCRIPT_TEST)", "text", "wert\xC3\xA4");
    }

    void formatFunctions()
    {
        // Set before the evaluation, which reads it back; the value ends in a letter of two UTF-8
        // bytes, so the decoding is tested as well.
        qputenv("BRINDLETUNE_SCRIPT_TEST", "wert\xC3\xA4");
        evaluateRow();
    }

    void currentDateAndRandom()
    {
        QString const year = QString::number(QDate::currentDate().year());
        // With a single argument the text is the format and the current date is used.
        QCOMPARE(text(QStringLiteral("$date(yyyy)"), nullptr), year);
        QCOMPARE(text(QStringLiteral("$datetime(yyyy)"), nullptr), year);
        QVariant const random = value(QStringLiteral("$rand()"), nullptr);
        QCOMPARE(random.userType(), int(QMetaType::UInt));
    }

    void conversions_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("isFloat");
        QTest::addColumn<bool>("isNumeric");
        QTest::addColumn<bool>("truth");
        QTest::newRow("int") << QVariant(0) << false << true << false;
        QTest::newRow("int64") << QVariant(qint64(5)) << false << true << true;
        QTest::newRow("double") << QVariant(0.4) << true << true << false;
        QTest::newRow("bool") << QVariant(true) << false << false << true;
        QTest::newRow("float text") << QVariant(QStringLiteral(" -1.5 ")) << true << true << true;
        // These texts show how strict the check is: a point needs a digit on both sides, and a
        // plus sign or an exponent is not accepted. That is why "+5" is compared as text by the
        // operators above.
        QTest::newRow("no digit before point") << QVariant(QStringLiteral(".5")) << false << false << true;
        QTest::newRow("no digit after point") << QVariant(QStringLiteral("5.")) << false << false << true;
        QTest::newRow("plus sign") << QVariant(QStringLiteral("+5")) << false << false << true;
        QTest::newRow("exponent") << QVariant(QStringLiteral("1e3")) << false << false << true;
        // Digits of other scripts, here Arabic-Indic ones, are accepted as numeric.
        QTest::newRow("other digits") << QVariant(QStringLiteral("\u0664\u0662")) << false << true << true;
        QTest::newRow("text") << QVariant(QStringLiteral("false")) << false << false << false;
        QTest::newRow("date") << QVariant(QDate(2020, 1, 1)) << false << false << false;
        QTest::newRow("nothing") << QVariant() << false << false << false;
    }

    void conversions()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, isFloat);
        QFETCH(bool, isNumeric);
        QFETCH(bool, truth);
        QCOMPARE(TsFunction::isFloat(value), isFloat);
        QCOMPARE(TsFunction::isNumeric(value), isNumeric);
        QCOMPARE(TsFunction::toBool(value), truth);
    }

    void partialDates()
    {
        PartialDateTime const date = TsFunction::toPartialDateTime(QStringLiteral("2021-05-07 10:20"));
        // The text has no seconds, so the end of the format is left out.
        QCOMPARE(date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QStringLiteral("2021-05-07 10:20"));
        // Parts that are not known hold -1: the hour of a plain date, the year of a plain time.
        QCOMPARE(TsFunction::toPartialDateTime(QDate(2020, 2, 3)).hour, -1);
        QCOMPARE(TsFunction::toPartialDateTime(QTime(4, 5, 6)).year, -1);
        QCOMPARE(TsFunction::toPartialDateTime(QTime(4, 5, 6)).second, 6);
        QVERIFY(TsFunction::toPartialDateTime(42).isEmpty());
    }

    // Integer arithmetic agrees with 32-bit wrap-around for random operands (without undefined
    // behaviour: the sanitizer build stops on any).
    void arithmeticWrapsLike32Bits()
    {
        QRandomGenerator random(3);
        // About one operand in three is an edge value, since 0, -1 or the limits would hardly ever
        // come up among random 32-bit numbers. The bound 6 must match the number of entries.
        auto pick = [&random]() -> qint32 {
            static qint32 const edges[] = {0, 1, -1, 2, std::numeric_limits<qint32>::max(),
                                           std::numeric_limits<qint32>::min()};
            return random.bounded(3) == 0 ? edges[random.bounded(6)] : qint32(random.generate());
        };
        for (int i = 0; i < 1000; ++i) {
            qint32 const a = pick();
            qint32 const b = pick();
            auto call = [&](char const* name) {
                return value(QStringLiteral("$%1(%2,%3)").arg(QLatin1String(name)).arg(a).arg(b), nullptr);
            };
            // The expected values are computed unsigned, where wrapping is defined; signed
            // overflow would be undefined behaviour in the test itself.
            QCOMPARE(call("add").toInt(), qint32(quint32(a) + quint32(b)));
            QCOMPARE(call("sub").toInt(), qint32(quint32(a) - quint32(b)));
            QCOMPARE(call("mul").toInt(), qint32(quint32(a) * quint32(b)));
            // Dividing in 64 bits gives the smallest int divided by -1 room for 2147483648, which
            // then narrows back to the smallest int.
            QCOMPARE(call("div").toInt(), b == 0 ? 0 : qint32(quint32(qint64(a) / b)));
            QCOMPARE(call("mod").toInt(), b == 0 ? 0 : qint32(qint64(a) % b));
        }
    }

    // Texts built by nested calls stay bounded.
    void textResultsAreCapped()
    {
        // Without a limit this would be 10 * 100^4, a thousand million characters.
        QVariant const result =
            value(QStringLiteral("$repeat($repeat($repeat($repeat(abcdefghij,100),100),100),100)"), nullptr);
        QVERIFY(result.toString().size() <= TsExpression::maximumTextLength);
        // The lower bound makes sure that the text was cut near the limit and not thrown away.
        QVERIFY(result.toString().size() > TsExpression::maximumTextLength / 2);
        QString const joined =
            text(QStringLiteral("$repeat($repeat($repeat(ab,100),100),100)$repeat($repeat($repeat(ab,100),100),100)"),
                 nullptr);
        // The limit holds for texts joined side by side too, and there the cut is exact.
        QCOMPARE(joined.size(), TsExpression::maximumTextLength);
    }

private:
    // Not a slot, so Qt Test does not run it as a test of its own. It fetches from the current row
    // of whichever slot calls it, so each table needs these three columns.
    void evaluateRow()
    {
        QFETCH(QString, script);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // The qualified name is needed because the new variable already hides the function in its
        // own initializer.
        AudioFile const* file = ScriptTestFiles::file(QStringLiteral("/nonexistent/f.mp3"), {}, &_owner);
        QVariant const result = value(script, file);
        // The local variable "kind" hides the function, hence the leading "::".
        QCOMPARE(::kind(result), kind);
        // Without a value there is nothing to show, so the expected text of such rows is not
        // compared.
        if (kind != QLatin1String("none"))
            QCOMPARE(TsExpression::displayText(result), expected);
    }
};

BRINDLE_TEST(TestTsFunctions)
#include "TestTsFunctions.moc"
