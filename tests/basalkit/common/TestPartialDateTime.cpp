/*
 * Tests PartialDateTime, a date and time in which each field from year down to msec may be unset,
 * shown as -1. Also covers the day limits and the pinnable clock of DateTimeUtil. Most tests take
 * their rows from a _data slot and build values with TestSupport::partialDate, whose arguments run
 * from year to msec and may be left off at the end. The tests of time spans work in local time, so
 * initTestCase sets a fixed zone for the whole process before the first test and cleanupTestCase
 * puts the former one back.
 */
#include "basalkit/common/DateTimeUtil.h"
#include "basalkit/common/PartialDateTime.h"
#include "tests/support/PartialDates.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <ctime>

namespace {

// Default-constructed, with no field set. The rows below expect it to be invalid, to print as
// empty text and to sort behind a year.
PartialDateTime const none;
// Names the fields from the largest to the smallest, so a value that is set only down to some
// field prints as a shorter text, such as 2020-05.
QString const fullFormat = QStringLiteral("yyyy-MM-ddThh:mm:ss:zzz");

} // namespace

// QCOMPARE finds this overload through the argument type and shows its text when two values
// differ. QtTest releases that text with delete[], which is why it is copied by qstrdup. Raw
// numbers are printed because the class's own formatting stops at an unset field: the month
// 2020-05 appears as (2020 5 -1 -1 -1 -1 -1).
static char* toString(PartialDateTime const& v)
{
    return qstrdup(QStringLiteral("(%1 %2 %3 %4 %5 %6 %7)")
                       .arg(v.year)
                       .arg(v.month)
                       .arg(v.day)
                       .arg(v.hour)
                       .arg(v.minute)
                       .arg(v.second)
                       .arg(v.msec)
                       .toUtf8()
                       .constData());
}

class TestPartialDateTime : public QObject
{
    Q_OBJECT

    QByteArray _oldTz;
    // Needed beside the saved value because qgetenv returns an empty array for an unset variable
    // as well as for an empty one.
    bool _hadTz = false;

private slots:
    void initTestCase()
    {
        // Central European time, with the change to summer time on the last Sunday of March.
        _hadTz = qEnvironmentVariableIsSet("TZ");
        _oldTz = qgetenv("TZ");
        // In this POSIX notation -1 means one hour ahead of UTC, and M10.5.0/3 ends summer time on
        // the last Sunday of October at three o'clock. A rule written out in full needs no
        // installed zone database.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        // The C library keeps the zone it has read, so it must be told to read the changed
        // variable again.
        tzset();
    }

    void cleanupTestCase()
    {
        // An unset variable has to be removed again and not set to empty text, since the two can
        // select different zones.
        if (_hadTz)
            qputenv("TZ", _oldTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<PartialDateTime>("expected");

        QTest::newRow("year and month") << "2020-05" << fullFormat << TestSupport::partialDate(2020, 5);
        QTest::newRow("complete") << "2020-05-17T10:20:30:045" << fullFormat << TestSupport::partialDate(2020, 5, 17, 10, 20, 30, 45);
        // A field is read at the place of its token. MM covers positions 5 and 6, where this text
        // has "5-", which is no number. dd would start at position 8, where the text has already
        // ended. Both fields stay unset and only the year is kept.
        QTest::newRow("unpadded month is no number") << "2020-5-1" << "yyyy-MM-dd" << TestSupport::partialDate(2020);
        QTest::newRow("format without tokens") << "2020-05-17" << "yyyy" << TestSupport::partialDate(2020);
        // Only the positions of the tokens matter; the characters between them may differ from
        // those in the format.
        QTest::newRow("separators not compared") << "2020/05/17 10.20" << "yyyy-MM-dd hh:mm" << TestSupport::partialDate(2020, 5, 17, 10, 20);
        QTest::newRow("tokens in any order") << "17.05.2020" << "dd.MM.yyyy" << TestSupport::partialDate(2020, 5, 17);
        QTest::newRow("case tells month from minute") << "05:07" << "mm:MM" << TestSupport::partialDate(-1, 7, -1, -1, 5);
        // The second yyyy lines up with 1999 but does not overwrite the 2020 already found.
        QTest::newRow("only first token counts") << "2020 1999" << "yyyy yyyy" << TestSupport::partialDate(2020);
        // Parsing takes numbers as they are; checking their range is left to isValid.
        QTest::newRow("out of range kept") << "2020-13-45" << "yyyy-MM-dd" << TestSupport::partialDate(2020, 13, 45);
        // The sign counts as one of the two characters of MM, so the month becomes -5, which is
        // not the same as unset.
        QTest::newRow("negative kept") << "-5" << "MM" << TestSupport::partialDate(-1, -5);
        QTest::newRow("no digits") << "abcd" << "yyyy" << none;
        QTest::newRow("empty text") << "" << fullFormat << none;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(PartialDateTime, expected);
        QCOMPARE(PartialDateTime(text, format), expected);
    }

    void fromDateTime()
    {
        QDateTime const dt(QDate(2020, 5, 17), QTime(10, 20, 30, 45), Qt::LocalTime);
        PartialDateTime const v(dt);
        QCOMPARE(v, TestSupport::partialDate(2020, 5, 17, 10, 20, 30, 45));
        // With all seven fields set the value spans a single millisecond, so begin and end are the
        // same instant.
        QCOMPARE(v.beginDateTime(), dt);
        QCOMPARE(v.endDateTime(), dt);
    }

    void format_data()
    {
        QTest::addColumn<PartialDateTime>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");

        QTest::newRow("year") << TestSupport::partialDate(2020) << fullFormat << "2020";
        // Text between two tokens is written only if the token after it can be written too. Here
        // the day is unset, so the dash before dd is dropped and nothing follows 05.
        QTest::newRow("year and month") << TestSupport::partialDate(2020, 5) << fullFormat << "2020-05";
        QTest::newRow("date") << TestSupport::partialDate(2020, 5, 17) << fullFormat << "2020-05-17";
        QTest::newRow("date, hour and minute") << TestSupport::partialDate(2020, 5, 17, 10, 20) << fullFormat << "2020-05-17T10:20";
        QTest::newRow("complete") << TestSupport::partialDate(2020, 5, 17, 10, 20, 30, 45) << fullFormat << "2020-05-17T10:20:30:045";
        // Output ends at the first unset field, even if a later one is set: the day 15 is not
        // printed.
        QTest::newRow("gap after year") << TestSupport::partialDate(2020, -1, 15) << "yyyy-MM-dd" << "2020";
        QTest::newRow("first token unset") << TestSupport::partialDate(2020) << "dd.MM.yyyy" << "";
        QTest::newRow("day first") << TestSupport::partialDate(2020, 5, 17) << "dd.MM.yyyy" << "17.05.2020";
        QTest::newRow("day first, no month") << TestSupport::partialDate(2020, -1, 17) << "dd.MM.yyyy" << "17";
        // A number with more digits than its token is neither cut nor widened but ends the output
        // as an unset field does.
        QTest::newRow("too wide for token") << TestSupport::partialDate(12345) << "yyyy" << "";
        // The month was already written when the five-digit year fails; the slash before the year
        // is dropped with it.
        QTest::newRow("too wide, text kept before") << TestSupport::partialDate(12345, 5) << "MM/yyyy" << "05";
        // The format goes from year straight to msec, so the unset fields in between are not
        // looked at and do not stop the output.
        QTest::newRow("padded msec") << TestSupport::partialDate(2020, -1, -1, -1, -1, -1, 5) << "yyyy zzz" << "2020 005";
        QTest::newRow("padded month") << TestSupport::partialDate(-1, 3) << "MM" << "03";
        QTest::newRow("padded year") << TestSupport::partialDate(33) << "yyyy" << "0033";
        // Text in front of the first token is kept when that token can be written, while the comma
        // before the unset month is left out.
        QTest::newRow("text before first token") << TestSupport::partialDate(2020) << "Year yyyy, MM" << "Year 2020";
        QTest::newRow("script format") << TestSupport::partialDate(2020, 5, 17, 8, 4, 9) << "yyyy-MM-dd hh-mm-ss" << "2020-05-17 08-04-09";
        QTest::newRow("nothing set") << none << fullFormat << "";
        // A format without tokens comes back unchanged, whatever the value holds.
        QTest::newRow("no tokens") << TestSupport::partialDate(2020) << "none" << "none";
    }

    void format()
    {
        QFETCH(PartialDateTime, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(value.toString(format), expected);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("year") << "2020";
        QTest::newRow("month") << "2020-05";
        QTest::newRow("minute") << "2020-05-17T10:20";
        QTest::newRow("complete") << "1999-12-31T23:59:59:999";
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        PartialDateTime const v(text, fullFormat);
        QVERIFY(v.isValid());
        // Holds for texts that are padded and end right after a token: 2020-05 sets year and month
        // only, and formatting then stops at the unset day.
        QCOMPARE(v.toString(fullFormat), text);
    }

    void maxDaysInMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");

        // An unknown year gets the longest possible February, so that a 29th without a year can
        // still be accepted.
        QTest::newRow("February without year") << -1 << 2 << 29;
        QTest::newRow("February 2001") << 2001 << 2 << 28;
        QTest::newRow("February 2000") << 2000 << 2 << 29;
        // 1900 is divisible by 100 but not by 400 and is no leap year; 2000 is divisible by 400
        // and is one.
        QTest::newRow("February 1900") << 1900 << 2 << 28;
        QTest::newRow("April") << 2001 << 4 << 30;
        // An unset month could be any month, hence the largest limit.
        QTest::newRow("no month") << 2000 << -1 << 31;
        QTest::newRow("nothing") << -1 << -1 << 31;
        // Zero days marks a month or year that does not exist, so no day number of 1 or more can
        // fit.
        QTest::newRow("month 13") << 2000 << 13 << 0;
        QTest::newRow("year 0") << 0 << 5 << 0;
    }

    void maxDaysInMonth()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        QCOMPARE(DateTimeUtil::maxDaysInMonth(year, month), days);
    }

    // The program's clock: pinned, it stands still and moves only when advanced; unpinned, it is the
    // system clock again.
    void pinnedClock()
    {
        // Noon on the last day of 2031 in local time. The two days added below lead to 2 January
        // 2032, so the current year has to change with the pinned clock.
        qint64 const at = QDateTime(QDate(2031, 12, 31), QTime(12, 0)).toMSecsSinceEpoch();
        DateTimeUtil::pinClock(at);
        QVERIFY(DateTimeUtil::isClockPinned());
        QCOMPARE(DateTimeUtil::currentMSecsSinceEpoch(), at);
        QCOMPARE(DateTimeUtil::currentYear(), 2031);
        DateTimeUtil::advancePinnedClock(2 * 86400000LL);
        QCOMPARE(DateTimeUtil::currentMSecsSinceEpoch(), at + 2 * 86400000LL);
        QCOMPARE(DateTimeUtil::currentYear(), 2032);
        // The pin belongs to no object in this slot, so leaving it on would carry the false time
        // into whatever runs next.
        DateTimeUtil::unpinClock();
        QVERIFY(!DateTimeUtil::isClockPinned());
        // Advancing an unpinned clock must not pin it by accident.
        DateTimeUtil::advancePinnedClock(1000);
        QVERIFY(!DateTimeUtil::isClockPinned());
        qint64 const now = QDateTime::currentMSecsSinceEpoch();
        // The two readings are taken one after the other, so they may differ a little; a minute is
        // allowed.
        QVERIFY(qAbs(DateTimeUtil::currentMSecsSinceEpoch() - now) < 60000);
    }

    void isValid_data()
    {
        QTest::addColumn<PartialDateTime>("value");
        QTest::addColumn<bool>("valid");

        // At least one field must be set.
        QTest::newRow("nothing set") << none << false;
        QTest::newRow("year") << TestSupport::partialDate(2020) << true;
        QTest::newRow("complete") << TestSupport::partialDate(2020, 12, 31, 23, 59, 59, 999) << true;
        QTest::newRow("February 30") << TestSupport::partialDate(2020, 2, 30) << false;
        QTest::newRow("February 29 of 2019") << TestSupport::partialDate(2019, 2, 29) << false;
        // Follows from the limit of 29 days that maxDaysInMonth gives for a February without a
        // year.
        QTest::newRow("February 29 without year") << TestSupport::partialDate(-1, 2, 29) << true;
        QTest::newRow("month alone") << TestSupport::partialDate(-1, 7) << true;
        QTest::newRow("day 31 alone") << TestSupport::partialDate(-1, -1, 31) << true;
        QTest::newRow("day 32 alone") << TestSupport::partialDate(-1, -1, 32) << false;
        // Gaps are allowed: an hour is valid without month and day, although formatting by
        // fullFormat would stop before it.
        QTest::newRow("time after a gap") << TestSupport::partialDate(2020, -1, -1, 12) << true;
        // Only -1 stands for unset; another negative number is a wrong value.
        QTest::newRow("year -5") << TestSupport::partialDate(-5) << false;
        QTest::newRow("month 0") << TestSupport::partialDate(2020, 0) << false;
        QTest::newRow("day 0") << TestSupport::partialDate(2020, 1, 0) << false;
        // In this and the next three rows each time field is one above its highest value, which is
        // 23, 59, 59 and 999.
        QTest::newRow("hour 24") << TestSupport::partialDate(2020, 1, 1, 24) << false;
        QTest::newRow("minute 60") << TestSupport::partialDate(2020, 1, 1, 0, 60) << false;
        QTest::newRow("second 60") << TestSupport::partialDate(2020, 1, 1, 0, 0, 60) << false;
        QTest::newRow("msec 1000") << TestSupport::partialDate(2020, 1, 1, 0, 0, 0, 1000) << false;
        QTest::newRow("year 0 with month") << TestSupport::partialDate(0, 5) << true;
        // maxDaysInMonth gives 0 days for year 0, so day 1 is already too large. The row above has
        // no day to check and stays valid.
        QTest::newRow("year 0 with day") << TestSupport::partialDate(0, 5, 1) << false;
    }

    void isValid()
    {
        QFETCH(PartialDateTime, value);
        QFETCH(bool, valid);
        QCOMPARE(value.isValid(), valid);
    }

    void setters_data()
    {
        QTest::addColumn<PartialDateTime>("value");
        QTest::addColumn<bool>("month"); // else the day is set
        QTest::addColumn<int>("argument");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<PartialDateTime>("expected");

        // Setting the month pulls down a day that no longer fits: February 2001 has 28 days, so 31
        // becomes 28 and the call still succeeds.
        QTest::newRow("month lowers day") << TestSupport::partialDate(2001, -1, 31) << true << 2 << true << TestSupport::partialDate(2001, 2, 28);
        QTest::newRow("month keeps fitting day") << TestSupport::partialDate(2001, 1, 15) << true << 2 << true << TestSupport::partialDate(2001, 2, 15);
        // A refused argument leaves the whole value as it was, the day included.
        QTest::newRow("month 13") << TestSupport::partialDate(2001, 1, 31) << true << 13 << false << TestSupport::partialDate(2001, 1, 31);
        QTest::newRow("month 0") << TestSupport::partialDate(2001) << true << 0 << false << TestSupport::partialDate(2001);
        // Unlike setMonth, which lowers the day, setDay does not adjust its argument: 31 is
        // refused for April, and the day stays unset.
        QTest::newRow("April 31") << TestSupport::partialDate(2001, 4) << false << 31 << false << TestSupport::partialDate(2001, 4);
        QTest::newRow("February 29 without year") << TestSupport::partialDate(-1, 2) << false << 29 << true << TestSupport::partialDate(-1, 2, 29);
        QTest::newRow("day 31 without month") << TestSupport::partialDate(2001) << false << 31 << true << TestSupport::partialDate(2001, -1, 31);
        QTest::newRow("day 0") << TestSupport::partialDate(2001, 1, 5) << false << 0 << false << TestSupport::partialDate(2001, 1, 5);
    }

    void setters()
    {
        QFETCH(PartialDateTime, value);
        QFETCH(bool, month);
        QFETCH(int, argument);
        QFETCH(bool, accepted);
        QFETCH(PartialDateTime, expected);
        // Just one of the two setters runs, and it changes the value that the next line compares.
        QCOMPARE(month ? value.setMonth(argument) : value.setDay(argument), accepted);
        QCOMPARE(value, expected);
    }

    void order_data()
    {
        QTest::addColumn<PartialDateTime>("a");
        QTest::addColumn<PartialDateTime>("b");
        QTest::addColumn<bool>("less");

        // An unset field sorts behind a set one, so a month comes before the whole year that
        // contains it.
        QTest::newRow("month before unset month") << TestSupport::partialDate(2020, 5) << TestSupport::partialDate(2020) << true;
        QTest::newRow("unset month after month") << TestSupport::partialDate(2020) << TestSupport::partialDate(2020, 5) << false;
        QTest::newRow("equal") << TestSupport::partialDate(2020, 5) << TestSupport::partialDate(2020, 5) << false;
        // Fields are compared from the year down and the first difference decides, so the month of
        // 2019 does not matter.
        QTest::newRow("earlier year") << TestSupport::partialDate(2019, 12) << TestSupport::partialDate(2020) << true;
        QTest::newRow("later year") << TestSupport::partialDate(2021) << TestSupport::partialDate(2020, 1) << false;
        QTest::newRow("msec decides") << TestSupport::partialDate(2020, 1, 1, 0, 0, 0, 1) << TestSupport::partialDate(2020, 1, 1, 0, 0, 0, 2) << true;
        QTest::newRow("year before nothing") << TestSupport::partialDate(9999) << none << true;
        QTest::newRow("nothing after year") << none << TestSupport::partialDate(0) << false;
        // The missing year counts as later than 2020, and the month is not reached.
        QTest::newRow("month without year") << TestSupport::partialDate(-1, 1) << TestSupport::partialDate(2020) << false;
    }

    void order()
    {
        QFETCH(PartialDateTime, a);
        QFETCH(PartialDateTime, b);
        QFETCH(bool, less);
        QCOMPARE(a < b, less);
    }

    void sortsAsStrictOrder()
    {
        QList<PartialDateTime> values{none, TestSupport::partialDate(2020), TestSupport::partialDate(2020, 5, 3), TestSupport::partialDate(2019, 12), TestSupport::partialDate(2020, 5), TestSupport::partialDate(2020, 1)};
        // std::sort has undefined behaviour if the comparison is not a strict weak order, so unset
        // fields must be ranked consistently.
        std::sort(values.begin(), values.end());
        // Within 2020 the more exact value comes first: 3 May, then May, then the year alone. The
        // value with nothing set ends the list.
        QList<PartialDateTime> const expected{TestSupport::partialDate(2019, 12), TestSupport::partialDate(2020, 1), TestSupport::partialDate(2020, 5, 3), TestSupport::partialDate(2020, 5), TestSupport::partialDate(2020),
                                              none};
        QCOMPARE(values, expected);
    }

    void truncation_data()
    {
        QTest::addColumn<PartialDateTime>("a");
        QTest::addColumn<PartialDateTime>("b");
        QTest::addColumn<bool>("truncation");

        // A truncation agrees with the other value up to some field and is unset from there on,
        // while the other one goes on.
        QTest::newRow("year of date") << TestSupport::partialDate(2020) << TestSupport::partialDate(2020, 5, 3) << true;
        QTest::newRow("date of time") << TestSupport::partialDate(2020, 5, 3) << TestSupport::partialDate(2020, 5, 3, 10) << true;
        QTest::newRow("longer of shorter") << TestSupport::partialDate(2020, 5) << TestSupport::partialDate(2020) << false;
        // Equal values do not count: the other value must have at least one more field.
        QTest::newRow("equal") << TestSupport::partialDate(2020, 5) << TestSupport::partialDate(2020, 5) << false;
        QTest::newRow("complete equal") << TestSupport::partialDate(2020, 5, 3, 1, 2, 3, 4) << TestSupport::partialDate(2020, 5, 3, 1, 2, 3, 4) << false;
        QTest::newRow("other year") << TestSupport::partialDate(2019) << TestSupport::partialDate(2020, 5) << false;
        // The comparison ends at the first field that is unset in both, here the month, so the day
        // 3 behind the gap is not seen.
        QTest::newRow("stops at month unset in both") << TestSupport::partialDate(2020) << TestSupport::partialDate(2020, -1, 3) << false;
        QTest::newRow("nothing of year") << none << TestSupport::partialDate(1) << true;
        QTest::newRow("nothing of nothing") << none << none << false;
    }

    void truncation()
    {
        QFETCH(PartialDateTime, a);
        QFETCH(PartialDateTime, b);
        QFETCH(bool, truncation);
        QCOMPARE(a.isTruncationOf(b), truncation);
    }

    void span()
    {
        // Unset fields take their lowest value for the begin and their highest for the end. The
        // span therefore covers the whole year, up to its last millisecond.
        QCOMPARE(TestSupport::partialDate(2020).beginDateTime(), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(TestSupport::partialDate(2020).endDateTime(), QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59, 999), Qt::LocalTime));
        // The last day comes from the month and year: 2020 is a leap year, so February ends on the
        // 29th.
        QCOMPARE(TestSupport::partialDate(2020, 2).endDateTime(), QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59, 999), Qt::LocalTime));
        QCOMPARE(TestSupport::partialDate(2020, 2, 3, 4).beginDateTime(), QDateTime(QDate(2020, 2, 3), QTime(4, 0), Qt::LocalTime));
        QCOMPARE(TestSupport::partialDate(2020, 2, 3, 4).endDateTime(), QDateTime(QDate(2020, 2, 3), QTime(4, 59, 59, 999), Qt::LocalTime));
        // Without a year there is no place on the time line, so both ends are null.
        QVERIFY(TestSupport::partialDate(-1, 5, 3).beginDateTime().isNull());
        QVERIFY(TestSupport::partialDate(-1, 5, 3).endDateTime().isNull());
    }

    void msecsTo_data()
    {
        QTest::addColumn<PartialDateTime>("a");
        QTest::addColumn<PartialDateTime>("b");
        // QtTest accepts only the column's exact type in a row, hence the casts of plain numbers
        // to qint64.
        QTest::addColumn<qint64>("msecs");

        qint64 const day = 24 * 3600 * 1000LL;
        // Measures the gap between the spans and not between their begins: 2020 ends at
        // 23:59:59.999, one millisecond before 2021 begins.
        QTest::newRow("next year") << TestSupport::partialDate(2020) << TestSupport::partialDate(2021) << qint64(1);
        QTest::newRow("previous year") << TestSupport::partialDate(2021) << TestSupport::partialDate(2020) << qint64(-1);
        // The day lies inside the year, and spans that overlap have no distance.
        QTest::newRow("truncation") << TestSupport::partialDate(2020) << TestSupport::partialDate(2020, 6, 1) << qint64(0);
        QTest::newRow("truncated") << TestSupport::partialDate(2020, 6, 1) << TestSupport::partialDate(2020) << qint64(0);
        QTest::newRow("equal") << TestSupport::partialDate(2020, 6) << TestSupport::partialDate(2020, 6) << qint64(0);
        // From the end of 10 May to the begin of 20 May lie the nine full days 11 to 19, plus the
        // last millisecond.
        QTest::newRow("ten days") << TestSupport::partialDate(2020, 5, 10) << TestSupport::partialDate(2020, 5, 20) << 9 * day + 1;
        QTest::newRow("ten days back") << TestSupport::partialDate(2020, 5, 20) << TestSupport::partialDate(2020, 5, 10) << -(9 * day + 1);
        // Summer time begins on 29 March 2020: that day is an hour short.
        QTest::newRow("across summer time") << TestSupport::partialDate(2020, 3, 20) << TestSupport::partialDate(2020, 3, 30) << 9 * day + 1 - 3600 * 1000LL;
        // A value without a year has no begin or end to measure from, and the result is 0.
        QTest::newRow("no year") << TestSupport::partialDate(-1, 5) << TestSupport::partialDate(2020) << qint64(0);
    }

    void msecsTo()
    {
        QFETCH(PartialDateTime, a);
        QFETCH(PartialDateTime, b);
        QFETCH(qint64, msecs);
        // The summer time row depends on the zone set in initTestCase. It spans 21 to 29 March,
        // nine days of which one has 23 hours.
        QCOMPARE(a.msecsTo(b), msecs);
    }

    void combine()
    {
        PartialDateTime v = TestSupport::partialDate(2020, -1, -1, 10);
        // By default only unset fields are filled: year and hour stay 2020 and 10, month 7 and
        // minute 30 are taken over, and the day is unset on both sides.
        v.combine(TestSupport::partialDate(1999, 7, -1, 8, 30));
        QCOMPARE(v, TestSupport::partialDate(2020, 7, -1, 10, 30));
        v.combine(none);
        QCOMPARE(v, TestSupport::partialDate(2020, 7, -1, 10, 30));

        PartialDateTime w = TestSupport::partialDate(2020, -1, 3);
        // With true, set fields are replaced as well, so the year becomes 1999. An unset field of
        // the argument still erases nothing, and day 3 remains.
        w.combine(TestSupport::partialDate(1999, 7), true);
        QCOMPARE(w, TestSupport::partialDate(1999, 7, 3));
    }

    void travelsInVariant()
    {
        // Lookup by name succeeds only after the type has been registered at run time; declaring
        // it as a meta type is not enough.
        QVERIFY(QMetaType::type("PartialDateTime") != QMetaType::UnknownType);
        QVariant const a = QVariant::fromValue(TestSupport::partialDate(2020, 5));
        // Needs the registered comparators checked below, because without them Qt 5 does not
        // compare the contents of custom types in variants.
        QCOMPARE(a, QVariant::fromValue(TestSupport::partialDate(2020, 5)));
        QVERIFY(a != QVariant::fromValue(TestSupport::partialDate(2020)));
        QCOMPARE(a.value<PartialDateTime>(), TestSupport::partialDate(2020, 5));

        // The order is known to the meta-type system as well: 2020-05 before 2020.
        int const id = qMetaTypeId<PartialDateTime>();
        QVERIFY(QMetaType::hasRegisteredComparators(id));
        PartialDateTime const month = TestSupport::partialDate(2020, 5);
        PartialDateTime const yearOnly = TestSupport::partialDate(2020);
        int result = 0;
        // The return value only tells whether the type could be compared; the order itself comes
        // back as the sign of result.
        QVERIFY(QMetaType::compare(&month, &yearOnly, id, &result));
        QVERIFY(result < 0);
        QVERIFY(QMetaType::compare(&yearOnly, &month, id, &result));
        QVERIFY(result > 0);
    }
};

BRINDLE_TEST(TestPartialDateTime)
#include "TestPartialDateTime.moc"
