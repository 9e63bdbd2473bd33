/*
 * Checks the items that wrap a single value: text, whole numbers, truth values, ratings and
 * partial dates. The setValue tests start from a known old value, feed in a variant and compare
 * both the returned flag and the value left behind, so a refused input must leave the item
 * untouched. Further tables cover display and data text, emptiness, equality and truncation, with
 * pairs of items held through a common pointer type. The truth value texts depend on the global
 * translation table, which is saved before the first test and put back after the last.
 */
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/model/TagItemPointer.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/PartialDates.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <limits>
#include <memory>

namespace {

QString repeated(QString const& text, int length)
{
    // Enough whole copies are made to reach the length, then the surplus is cut off. For a text of
    // 35 characters and a length of 45, 45 / 35 + 1 gives 2 copies, 70 characters, cut to 45. The
    // text must not be empty because its size is the divisor.
    return text.repeated(length / text.size() + 1).left(length);
}

} // namespace

class TestValueTagItems : public QObject
{
    Q_OBJECT

    QHash<unsigned int, UiString> _saved;

private slots:
    // QTest calls this once before the first test and cleanupTestCase once after the last.
    // booleanText loads other languages into the static table, which would otherwise stay changed
    // for whatever runs later in the same process.
    void initTestCase() { _saved = UiString::_translations; }
    void cleanupTestCase() { UiString::_translations = _saved; }

    void textSetValue_data()
    {
        // QTest runs this function first and then calls textSetValue once per row. Values must be
        // streamed in the order of the columns, and plain literals are accepted for QString
        // columns.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text");
        // Setting text does not trim it. Blanks matter only when the item is asked whether it is
        // empty.
        QTest::newRow("text kept untrimmed") << QVariant(QStringLiteral(" a b ")) << true << " a b ";
        QTest::newRow("empty text") << QVariant(QString()) << true << "";
        QTest::newRow("int") << QVariant(5) << true << "5";
        QTest::newRow("bool") << QVariant(true) << true << "true";
        // An invalid variant is refused, unlike an empty string, which is accepted and clears the
        // text.
        QTest::newRow("invalid") << QVariant() << false << "old";
        QTest::newRow("list") << QVariant(QVariantList{1, 2}) << false << "old";
    }

    void textSetValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, text);
        TitleTagItem item(QStringLiteral("old"));
        QCOMPARE(item.setValue(value), accepted);
        QCOMPARE(item.toString(QString()), text);
        // Text items have no separate data form: both formats return the stored string unchanged.
        QCOMPARE(item.toString(TagItem::dataFormat), text);
        QCOMPARE(item.toVariant(), QVariant(text));
    }

    void integerSetValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("number");
        QTest::newRow("text") << QVariant(QStringLiteral("12")) << true << 12;
        QTest::newRow("zero") << QVariant(0) << true << 0;
        // Negative numbers are refused whether they come as text or as int, and the old 7 stays.
        QTest::newRow("negative text") << QVariant(QStringLiteral("-3")) << false << 7;
        QTest::newRow("negative int") << QVariant(-3) << false << 7;
        QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << false << 7;
        QTest::newRow("empty text") << QVariant(QString()) << false << 7;
        QTest::newRow("invalid") << QVariant() << false << 7;
        QTest::newRow("year of a date") << QVariant::fromValue(TestSupport::partialDate(1999, 4)) << true << 1999;
        // A date without a year carries -1 as its year, and that is taken over as it is. So
        // value() can return -1 although a plain negative number is refused.
        QTest::newRow("date without year") << QVariant::fromValue(TestSupport::partialDate(-1, 4)) << true << -1;
    }

    void integerSetValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(int, number);
        // The start value 7 differs from what the accepted rows expect, so an item that ignored
        // the input would not pass.
        TrackNumberTagItem item(7);
        QCOMPARE(item.setValue(value), accepted);
        QCOMPARE(item.value(), number);
        QCOMPARE(item.toString(QString()), QString::number(number));
        QCOMPARE(item.toVariant(), QVariant(number));
    }

    void booleanSetValue_data()
    {
        QTest::addColumn<bool>("old");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("result");
        // Accepted rows start from the opposite of their expected result, so a call that reported
        // success without changing anything would fail.
        QTest::newRow("yes between blanks") << false << QVariant(QStringLiteral(" Yes ")) << true << true;
        QTest::newRow("on") << false << QVariant(QStringLiteral("on")) << true << true;
        QTest::newRow("1 as text") << false << QVariant(QStringLiteral("1")) << true << true;
        QTest::newRow("OFF") << true << QVariant(QStringLiteral("OFF")) << true << false;
        QTest::newRow("no") << true << QVariant(QStringLiteral("no")) << true << false;
        QTest::newRow("maybe") << true << QVariant(QStringLiteral("maybe")) << false << true;
        // The text "1" is accepted but the int 1 is not: numbers are not read as truth values,
        // only text and bool are.
        QTest::newRow("int 1") << false << QVariant(1) << false << false;
        QTest::newRow("bool true") << false << QVariant(true) << true << true;
        QTest::newRow("bool false") << true << QVariant(false) << true << false;
        QTest::newRow("invalid") << true << QVariant() << false << true;
    }

    void booleanSetValue()
    {
        QFETCH(bool, old);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(bool, result);
        PartOfCompilationTagItem item(old);
        QCOMPARE(item.setValue(value), accepted);
        QCOMPARE(item.value(), result);
        QCOMPARE(item.toVariant(), QVariant(result));
    }

    void booleanText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::newRow("English") << "eng-US" << "Yes" << "No";
        QTest::newRow("German") << "ger-DE" << "Ja" << "Nein";
    }

    void booleanText()
    {
        QFETCH(QString, language);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        // The call returns a list of strings that must be empty here. It has to come before the
        // texts are read, since these are looked up in the table the language fills.
        QCOMPARE(loadTranslations(language), QStringList());
        IsPodcastTagItem item(true);
        QCOMPARE(item.toString(QString()), yes);
        // An unknown format falls back to the display text in the current language.
        QCOMPARE(item.toString(QStringLiteral("other")), yes);
        // The data form is "1" or "0" in both languages, so stored data does not depend on the
        // language of the user interface.
        QCOMPARE(item.toString(TagItem::dataFormat), QStringLiteral("1"));
        item.setValue(false);
        QCOMPARE(item.toString(QString()), no);
        QCOMPARE(item.toString(TagItem::dataFormat), QStringLiteral("0"));
    }

    void ratingSetValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("rating");
        // Values outside 0 to 1 are not refused but moved to the nearest end: 1.7 becomes 1.0 and
        // -0.2 becomes 0.0.
        QTest::newRow("above full") << QVariant(1.7) << true << 1.0;
        QTest::newRow("below zero") << QVariant(-0.2) << true << 0.0;
        QTest::newRow("text") << QVariant(QStringLiteral("0.25")) << true << 0.25;
        QTest::newRow("int") << QVariant(1) << true << 1.0;
        // Not-a-number passes for a double and is accepted, but stored as 0.0. Compare the
        // equality row below, where the constructor receives such a value directly.
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << true << 0.0;
        QTest::newRow("no number") << QVariant(QStringLiteral("x")) << false << 0.5;
        QTest::newRow("invalid") << QVariant() << false << 0.5;
    }

    void ratingSetValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(double, rating);
        // The old rating 0.5 differs from the accepted results, so it appears only when an input
        // was refused.
        RatingTagItem item(0.5);
        QCOMPARE(item.setValue(value), accepted);
        QCOMPARE(item.value(), rating);
        QCOMPARE(item.toVariant(), QVariant(rating));
    }

    void ratingText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // Display uses two decimals and the data form six. A format that is a number sets the
        // count of decimals.
        QTest::newRow("display") << QString() << "0.50";
        QTest::newRow("data") << TagItem::dataFormat << "0.500000";
        QTest::newRow("precision 3") << "3" << "0.500";
        // A precision of 0 does not give a whole number; it falls back to two decimals, just as
        // text that is no number does.
        QTest::newRow("precision 0") << "0" << "0.50";
        QTest::newRow("no number") << "abc" << "0.50";
    }

    void ratingText()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(RatingTagItem(0.5).toString(format), text);
    }

    void dateSetValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<PartialDateTime>("result");
        PartialDateTime const old = TestSupport::partialDate(2000, 1, 1);
        // Year, month and day stay unset here. Seconds and milliseconds are set to 0 explicitly
        // because a QTime supplies all four parts, and a part that is 0 is not the same as a part
        // that is unset.
        PartialDateTime afternoon;
        afternoon.hour = 14;
        afternoon.minute = 30;
        afternoon.second = 0;
        afternoon.msec = 0;
        PartialDateTime stamp = TestSupport::partialDate(2021, 5, 3, 14, 30);
        stamp.second = 5;
        stamp.msec = 9;
        QTest::newRow("year text") << QVariant(QStringLiteral("2021")) << true << TestSupport::partialDate(2021);
        // The text form with minutes leaves seconds unset, in contrast to the QDateTime row, which
        // fills them down to milliseconds.
        QTest::newRow("data form")
            << QVariant(QStringLiteral("2021-05-03T14:30")) << true << TestSupport::partialDate(2021, 5, 3, 14, 30);
        // The day is checked against its month: February 2021 has 28 days, so the whole text is
        // refused and no year or month is salvaged from it.
        QTest::newRow("day out of range") << QVariant(QStringLiteral("2021-02-30")) << false << old;
        QTest::newRow("empty text") << QVariant(QString()) << false << old;
        QTest::newRow("invalid") << QVariant() << false << old;
        QTest::newRow("int year") << QVariant(1987) << true << TestSupport::partialDate(1987);
        // An int is taken as a year and must not be negative, whereas a partial date without a
        // year is accepted in the row further down.
        QTest::newRow("negative int") << QVariant(-5) << false << old;
        // The double goes through its text, "1987", which then reads as a year.
        QTest::newRow("double read as text") << QVariant(1987.0) << true << TestSupport::partialDate(1987);
        QTest::newRow("time") << QVariant(QTime(14, 30)) << true << afternoon;
        QTest::newRow("date") << QVariant(QDate(2021, 5, 3)) << true << TestSupport::partialDate(2021, 5, 3);
        QTest::newRow("date and time")
            << QVariant(QDateTime(QDate(2021, 5, 3), QTime(14, 30, 5, 9))) << true << stamp;
        QTest::newRow("partial date") << QVariant::fromValue(TestSupport::partialDate(-1, 7)) << true << TestSupport::partialDate(-1, 7);
        // An empty date field of the user interface gives invalid Qt values.
        QTest::newRow("invalid date") << QVariant(QDate()) << false << old;
        QTest::newRow("invalid time") << QVariant(QTime()) << false << old;
        QTest::newRow("invalid date and time") << QVariant(QDateTime()) << false << old;
    }

    void dateSetValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(PartialDateTime, result);
        ReleaseDateTagItem item(TestSupport::partialDate(2000, 1, 1));
        QCOMPARE(item.setValue(value), accepted);
        QVERIFY(item.value() == result);
        // toVariant hands out the partial date itself, so parts that are unset survive the way
        // through a variant.
        QVERIFY(item.toVariant().value<PartialDateTime>() == result);
    }

    void dateText_data()
    {
        QTest::addColumn<PartialDateTime>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("year, display") << TestSupport::partialDate(2021) << QString() << "2021";
        QTest::newRow("year, data") << TestSupport::partialDate(2021) << TagItem::dataFormat << "2021";
        QTest::newRow("day, display") << TestSupport::partialDate(2021, 5, 3) << QString() << "2021-05-03";
        QTest::newRow("day, data") << TestSupport::partialDate(2021, 5, 3) << TagItem::dataFormat << "2021-05-03";
        // The forms differ only once a time is present: display puts a blank between date and
        // time, the data form a "T". Unset seconds are left out of both.
        QTest::newRow("minute, display") << TestSupport::partialDate(2021, 5, 3, 14, 30) << QString() << "2021-05-03 14:30";
        QTest::newRow("minute, data") << TestSupport::partialDate(2021, 5, 3, 14, 30) << TagItem::dataFormat << "2021-05-03T14:30";
        // Any other format is applied as a date pattern, so 2021-05-03 with "dd.MM.yyyy" gives
        // "03.05.2021".
        QTest::newRow("own format") << TestSupport::partialDate(2021, 5, 3) << "dd.MM.yyyy" << "03.05.2021";
        QTest::newRow("nothing set") << PartialDateTime() << QString() << "";
    }

    void dateText()
    {
        QFETCH(PartialDateTime, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(TaggingDateTagItem(value).toString(format), text);
    }

    void isEmpty_data()
    {
        QTest::addColumn<ItemPointer>("item");
        QTest::addColumn<bool>("empty");
        // The pointer takes over the new item and deletes it with the row data. Text made of
        // blanks alone counts as empty even though setValue keeps it.
        QTest::newRow("three blanks") << ItemPointer(new TitleTagItem(QStringLiteral("   "))) << true;
        QTest::newRow("one letter") << ItemPointer(new TitleTagItem(QStringLiteral("a"))) << false;
        // Zero and false are real values. Treating them as empty would lose a number 0, a "no" or
        // a rating of 0.
        QTest::newRow("integer 0") << ItemPointer(new BpmTagItem(0)) << false;
        QTest::newRow("false") << ItemPointer(new ExplicitContentTagItem(false)) << false;
        QTest::newRow("rating 0") << ItemPointer(new RatingTagItem(0.0)) << false;
        // One set part is enough for a date to count as filled, even without a year.
        QTest::newRow("date with only a month") << ItemPointer(new EncodingDateTagItem(TestSupport::partialDate(-1, 3))) << false;
        QTest::newRow("date with nothing set") << ItemPointer(new EncodingDateTagItem) << true;
    }

    void isEmpty()
    {
        QFETCH(ItemPointer, item);
        QFETCH(bool, empty);
        QCOMPARE(item->isEmpty(), empty);
    }

    void isEqual_data()
    {
        QTest::addColumn<ItemPointer>("a");
        QTest::addColumn<ItemPointer>("b");
        QTest::addColumn<bool>("equal");
        // The constructor is given this value directly, so it does not take the setValue path that
        // turns not-a-number into 0.0.
        double const nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("same text") << ItemPointer(new TitleTagItem(QStringLiteral("Blue")))
                                   << ItemPointer(new TitleTagItem(QStringLiteral("Blue"))) << true;
        QTest::newRow("case differs") << ItemPointer(new TitleTagItem(QStringLiteral("Blue")))
                                      << ItemPointer(new TitleTagItem(QStringLiteral("blue"))) << false;
        QTest::newRow("blank differs") << ItemPointer(new TitleTagItem(QStringLiteral("Blue")))
                                       << ItemPointer(new TitleTagItem(QStringLiteral("Blue "))) << false;
        // Equal values are not enough: the kind of item must match too, as it does not here and in
        // the track and disc row.
        QTest::newRow("title and album") << ItemPointer(new TitleTagItem(QStringLiteral("Blue")))
                                         << ItemPointer(new AlbumTagItem(QStringLiteral("Blue"))) << false;
        QTest::newRow("track and disc") << ItemPointer(new TrackNumberTagItem(2))
                                        << ItemPointer(new DiscNumberTagItem(2)) << false;
        QTest::newRow("numbers differ") << ItemPointer(new TrackNumberTagItem(2))
                                        << ItemPointer(new TrackNumberTagItem(3)) << false;
        QTest::newRow("truth values differ") << ItemPointer(new IsPodcastTagItem(true))
                                             << ItemPointer(new IsPodcastTagItem(false)) << false;
        // Not-a-number compares unequal to itself, so two such ratings never match. Code that
        // waits for equality would see a change between them.
        QTest::newRow("not a number") << ItemPointer(new RatingTagItem(nan)) << ItemPointer(new RatingTagItem(nan))
                                      << false;
        QTest::newRow("same date") << ItemPointer(new ReleaseDateTagItem(TestSupport::partialDate(2021, 5)))
                                   << ItemPointer(new ReleaseDateTagItem(TestSupport::partialDate(2021, 5))) << true;
        // Equality looks at all parts, so May 2021 differs from 2021 alone. The looser relation
        // between the two is what isTruncationOf covers.
        QTest::newRow("date and its year") << ItemPointer(new ReleaseDateTagItem(TestSupport::partialDate(2021, 5)))
                                           << ItemPointer(new ReleaseDateTagItem(TestSupport::partialDate(2021))) << false;
        QTest::newRow("release and recording date") << ItemPointer(new ReleaseDateTagItem(TestSupport::partialDate(2021)))
                                                    << ItemPointer(new RecordingDateTagItem(TestSupport::partialDate(2021))) << false;
        QTest::newRow("null") << ItemPointer(new TitleTagItem(QStringLiteral("Blue"))) << ItemPointer() << false;
    }

    void isEqual()
    {
        QFETCH(ItemPointer, a);
        QFETCH(ItemPointer, b);
        QFETCH(bool, equal);
        QCOMPARE(a->isEqual(b.get()), equal);
        // Equality must hold or fail the same way from both sides; the null row has no second side
        // to ask.
        if (b)
            QCOMPARE(b->isEqual(a.get()), equal);
    }

    void isTruncationOf_data()
    {
        QTest::addColumn<ItemPointer>("a");
        QTest::addColumn<ItemPointer>("b");
        QTest::addColumn<bool>("truncation");
        // 45 units is longer than the 30 that the length rule below allows for a cut, so left(30)
        // is a true shortening of it.
        QString const long45 = repeated(QStringLiteral("Songs of the northern river valley "), 45);
        auto title = [](QString const& text) { return ItemPointer(new TitleTagItem(text)); };
        // A number without its leading zero counts as the cut form of the padded one.
        QTest::newRow("7 of 07") << title("7") << title("07") << true;
        QTest::newRow("30 units of 45") << title(long45.left(30)) << title(long45) << true;
        // Few letters in the cut: only its length of 27 to 30 units marks it.
        QString const spaced = QStringLiteral("a.b.c.d.e.f.g.h.i.j.k.l.m.n.o");
        // The spaced text has 15 letters and 14 dots, 29 units. With 40 more it becomes 69, so it
        // is clearly a beginning of the longer text.
        QString const tail = QString(40, QLatin1Char('p'));
        QTest::newRow("29 units, exact beginning") << title(spaced) << title(spaced + tail) << true;
        // In the length range the beginning must match exactly. Upper case is enough to fail,
        // although the letters are the same.
        QTest::newRow("29 units, other beginning") << title(spaced) << title(spaced.toUpper() + tail) << false;
        // At 26 units the cut falls just below the range, and its 13 letters among 13 dots do not
        // qualify it any other way.
        QTest::newRow("26 units, exact beginning") << title(spaced.left(26)) << title(spaced + tail) << false;
        // Also 26 units, so the length rule does not help, but this beginning has 22 letters and
        // only 4 blanks. Letters can therefore mark a cut that its length does not, even when just
        // "!?" is missing.
        QTest::newRow("26 units of 45, punctuation changed")
            << title(long45.left(26)) << title(long45.left(26) + QStringLiteral("!?")) << true;
        QTest::newRow("short beginning") << title("Songs") << title(long45) << false;
        // A truncation must be shorter than the other text, so equal texts never qualify.
        QTest::newRow("as long") << title(long45) << title(long45) << false;
        QTest::newRow("longer") << title(long45) << title(long45.left(30)) << false;
        QTest::newRow("other kind") << title(long45.left(30)) << ItemPointer(new AlbumTagItem(long45)) << false;
        QTest::newRow("null") << title("7") << ItemPointer() << false;
        auto released = [](PartialDateTime const& value) { return ItemPointer(new ReleaseDateTagItem(value)); };
        // For dates, the shorter one must agree in the parts it has and lack some that the other
        // has: 2021 is a cut form of 2021-05-03, but not the other way round.
        QTest::newRow("year of a day") << released(TestSupport::partialDate(2021)) << released(TestSupport::partialDate(2021, 5, 3)) << true;
        QTest::newRow("day of a year") << released(TestSupport::partialDate(2021, 5, 3)) << released(TestSupport::partialDate(2021)) << false;
        QTest::newRow("equal dates") << released(TestSupport::partialDate(2021, 5, 3)) << released(TestSupport::partialDate(2021, 5, 3)) << false;
        QTest::newRow("date of other kind")
            << released(TestSupport::partialDate(2021)) << ItemPointer(new RecordingDateTagItem(TestSupport::partialDate(2021, 5, 3))) << false;
        // The digit 1 begins 12, but numbers are compared as values and a cut has no meaning for
        // them.
        QTest::newRow("numbers never")
            << ItemPointer(new TrackNumberTagItem(1)) << ItemPointer(new TrackNumberTagItem(12)) << false;
    }

    void isTruncationOf()
    {
        QFETCH(ItemPointer, a);
        QFETCH(ItemPointer, b);
        QFETCH(bool, truncation);
        // Only one direction is asked because the relation is not symmetric; where the reverse
        // matters it has a row of its own.
        QCOMPARE(a->isTruncationOf(b.get()), truncation);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output is included below, after
// the full definition it refers to.
BRINDLE_TEST(TestValueTagItems)
#include "TestValueTagItems.moc"
