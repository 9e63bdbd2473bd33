/*
 * Runs the split-marking functions of IdSegmentHandler on short strings and checks where the words
 * end up divided. For years and web addresses, a bare IdString is cut into sections, marked in
 * place, and its words are rendered back into one text with visible marks. Artist and title
 * matching needs an IdAudioFile whose tag strings are filled before its file name is marked.
 * Common separators need a group of files, which the grouping handler must find first. The clock
 * is pinned around the test functions because the years accepted depend on the current date.
 */
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/identification/IdString.h"
#include "basalkit/common/DateTimeUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtTest/QtTest>

namespace {

// The words' texts, '|' after a hard mark and '/' after a soft one.
QString marksOf(QList<IdWord*> const& words)
{
    // A mark stands for the split after the word just appended, so the last word can leave one at
    // the very end, as in "2005|", but none can open the text.
    QString marks;
    for (IdWord const* word : words) {
        marks += word->text;
        if (word->splitType == IdHardSplit)
            marks += QLatin1Char('|');
        else if (word->splitType == IdSoftSplit)
            marks += QLatin1Char('/');
    }
    return marks;
}

// The texts of the words of the segment type.
QStringList typedWords(QList<IdWord*> const& words, IdSegmentType type)
{
    QStringList texts;
    for (IdWord const* word : words) {
        if (word->segmentType == type)
            texts << word->text;
    }
    return texts;
}

} // namespace

// The marks after which segments end, and the types some of them give.
class TestIdSegmentHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }
    // QtTest calls this before each data row, so 2099 stays a future year whenever the tests run.
    // Midday on 1 July is far from any change of year.
    void init() { DateTimeUtil::pinClock(QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch()); }
    void cleanup() { DateTimeUtil::unpinClock(); }

    void marksYears_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QStringList>("years");
        QTest::newRow("bracketed") << "Album (2005)" << "Album |(|2005|)|" << QStringList{"2005"};
        // The marks are not symmetric: the first dash stands alone between two marks, while the
        // second keeps the space before it, giving " -".
        QTest::newRow("between dashes") << "Live - 2005 - Remaster" << "Live |-| |2005| -| |Remaster" << QStringList{"2005"};
        QTest::newRow("alone") << "2005" << "2005|" << QStringList{"2005"};
        QTest::newRow("among words") << "Album 2005 Live" << "Album 2005 Live" << QStringList{};
        // A dash next to a year is not enough. Neither end of a range is marked or typed as a
        // year, although 2005 alone would be.
        QTest::newRow("range") << "1998 - 2005" << "1998 - 2005" << QStringList{};
        QTest::newRow("too old") << "Album (1899)" << "Album (1899)" << QStringList{};
        QTest::newRow("future") << "Album (2099)" << "Album (2099)" << QStringList{};
    }

    void marksYears()
    {
        QFETCH(QString, text);
        QFETCH(QString, marks);
        QFETCH(QStringList, years);
        IdString string(text);
        string.createSections();
        IdSegmentHandler::markYearSplits(&string);
        QCOMPARE(marksOf(string.words()), marks);
        QCOMPARE(typedWords(string.words(), IdYearSegment), years);
    }

    void marksWebAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("invalid");
        // Punctuation marks are words of their own, so www, dot, site, dot and com make the 5
        // words typed as invalid.
        QTest::newRow("www") << "x www.site.com y" << "x |www.site.com| y" << 5;
        QTest::newRow("up to a bracket") << "Song (www.site.com)" << "Song (|www.site.com|)" << 5;
        // The two slashes belong to the address and are not soft marks. The 7 words are http, the
        // colon, two slashes, a, the dot and b.
        QTest::newRow("http at the end") << "see http://a.b" << "see |http://a.b|" << 7;
        QTest::newRow("no colon") << "get http now" << "get http now" << 0;
        QTest::newRow("www alone") << "www" << "www" << 0;
    }

    void marksWebAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, marks);
        QFETCH(int, invalid);
        IdString string(text);
        string.createSections();
        IdSegmentHandler::markInvalidWebAddressSplits(&string);
        QCOMPARE(marksOf(string.words()), marks);
        QCOMPARE(typedWords(string.words(), IdInvalidText).size(), invalid);
    }

    void marksTagData_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("marks");
        QTest::newRow("artist in one section") << "Night Garden Lanterns" << "Other" << "Night Garden/ Lanterns";
        // The title tag decides here: "Lanterns", left over after the artist, is the title, so the
        // soft mark is set. With the title "Other" the same name stays unmarked.
        QTest::newRow("artist then title") << "Night Garden Lanterns - 01" << "Lanterns" << "Night Garden/ Lanterns - 01";
        QTest::newRow("rest unknown") << "Night Garden Lanterns - 01" << "Other" << "Night Garden Lanterns - 01";
        QTest::newRow("no artist") << "Lanterns Glow" << "Other" << "Lanterns Glow";
    }

    void marksTagData()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, marks);
        // Declared before the file so that it is destroyed after it, since locals go in reverse
        // order.
        QObject owner;
        QString const path = QStringLiteral("/nonexistent/%1.mp3").arg(name);
        IdAudioFile file(AppTestUtil::taggedFile(path, QStringLiteral("-"), &owner), &owner);
        file.appendStringList({QStringLiteral("Night Garden")}, IdArtistTag);
        file.appendStringList({title}, IdTitleTag);
        IdString* string = file.stringList(IdFileName)->strings.first();
        IdSegmentHandler::markTagDataSplits(string);
        QCOMPARE(marksOf(string->words()), marks);
    }

    // A separator at one place in every name of a track-number group is cut out of all of them.
    void marksCommonDelimiters()
    {
        QObject owner;
        QStringList const words{"Amber", "Birch", "Cedar", "Delta", "Ember", "Fable", "Grove", "Harbor", "Iris", "Juniper"};
        QList<IdAudioFile*> files;
        for (int i = 0; i < words.size(); ++i) {
            // Gives "01 Amber ; Juniper" up to "10 Juniper ; Amber". The numbers rise by one and
            // the semicolon is the third word-like part in all ten names, while the texts around
            // it differ. The 9 relies on the list holding ten words.
            QString const name = QStringLiteral("%1 %2 ; %3").arg(i + 1, 2, 10, QLatin1Char('0')).arg(words.at(i), words.at(9 - i));
            files << new IdAudioFile(AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(name), QStringLiteral("-"), &owner), &owner);
        }
        IdGroup const* trackGroup = nullptr;
        for (IdGroup const* group : IdGroupingHandler::findGroups(files, &owner))
            trackGroup = group->type() == 2 ? group : trackGroup;
        // The pointer stays null when no group of type 2 was found; QVERIFY then leaves the
        // function before the name is compared.
        QVERIFY(trackGroup);
        IdSegmentHandler::markCommonDelimiterSplits(trackGroup, IdFileName);
        // A null group must be accepted and must leave the marks set by the call above as they
        // are, since the comparison comes afterwards.
        IdSegmentHandler::markCommonDelimiterSplits(nullptr, IdFileName);
        QCOMPARE(marksOf(files.first()->stringList(IdFileName)->strings.first()->words()), QStringLiteral("01 Amber |;| Juniper"));
    }
};

BRINDLE_TEST(TestIdSegmentHandler)
#include "TestIdSegmentHandler.moc"
