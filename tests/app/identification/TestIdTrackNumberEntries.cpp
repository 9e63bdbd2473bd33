/*
 * Checks, on made-up file names, when a list of number words passes as track numbers and how such
 * a list is divided into groups. Names become audio files, their regular words become candidate
 * entries, and these go either to validateTrackNumberEntries, which returns the accepted entries,
 * or to findTrackNumberGroups, which returns group objects. Entries point at words that belong to
 * the files, so the owner object of a test has to outlive them. Building groups also changes
 * shared state: the words' group pointers, the files' flags and the default groups that held the
 * words before.
 */
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdString.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// One analysed file per name, and as candidates every number word of the names (or only the
// first regular word of each).
QList<IdGroupingTrackEntry> candidates(QStringList const& names, bool firstWordOnly, QObject* owner,
                                       QList<IdAudioFile*>* files = nullptr)
{
    QList<IdGroupingTrackEntry> entries;
    for (QString const& name : names) {
        auto* file = new IdAudioFile(
            AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(name), QStringLiteral("-"), owner), owner);
        if (files)
            files->append(file);
        QList<IdWord*> const words = file->stringList(IdFileName)->strings.first()->regularWords();
        for (IdWord* word : words) {
            bool ok = false;
            int const number = word->text.toInt(&ok);
            // Leading zeros do not matter: "05" gives 5, while "Song" fails to convert and adds
            // nothing.
            if (ok)
                entries.append({word, number});
            // The break comes after the first word whether or not it was a number, so "Intro 05"
            // gives no candidate in this mode.
            if (firstWordOnly)
                break;
        }
    }
    return entries;
}

// The width of 2 is a minimum: 1 becomes "01 Song", 101 stays "101 Song". Numbers from 101 up
// therefore look like a disc digit followed by a two-digit track.
QStringList numbered(int first, int last, QString const& rest = QStringLiteral("Song"))
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << QStringLiteral("%1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(rest);
    return names;
}

// Joins the numbers in list order without sorting, so a comparison also checks the order of the
// entries. An empty list gives an empty string, which stands for a rejected list in the data
// table.
QString numbersOf(QList<IdGroupingTrackEntry> const& entries)
{
    QStringList numbers;
    for (IdGroupingTrackEntry const& entry : entries)
        numbers << QString::number(entry.number);
    return numbers.join(QLatin1Char(','));
}

} // namespace

// Track-number candidates: whether they form a sequence, and the groups they make.
class TestIdTrackNumberEntries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void validatesSequences_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("firstWordOnly");
        QTest::addColumn<QString>("accepted");
        QTest::newRow("three entries") << numbered(1, 3) << true << "";
        QTest::newRow("one to ten") << numbered(1, 10) << true << "1,2,3,4,5,6,7,8,9,10";
        QTest::newRow("one to ten and 13") << (numbered(1, 10) << "13 Song") << true << "1,2,3,4,5,6,7,8,9,10,13";
        // A gap from 10 to 13 is accepted, but one from 10 to 20 rejects the whole list, not just
        // the outlier.
        QTest::newRow("one to ten and 20") << (numbered(1, 10) << "20 Song") << true << "";
        // Names such as "03 Part 2" offer two numbers each, so the 2 turns up in all ten files.
        QTest::newRow("a number beside every track number") << numbered(1, 10, "Part 2") << false << "";
        // A single 5 survives, and it stands behind the 10 instead of between 4 and 6.
        QTest::newRow("two files offer 5 at one place")
            << (numbered(1, 10) << "05 Other") << true << "1,2,3,4,6,7,8,9,10,5";
        QTest::newRow("disc prefixes do not count up") << (numbered(101, 112) + numbered(201, 210)) << true << "";
    }

    void validatesSequences()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, firstWordOnly);
        QFETCH(QString, accepted);
        QObject owner;
        QCOMPARE(numbersOf(IdGroupingHandler::validateTrackNumberEntries(candidates(names, firstWordOnly, &owner))),
                 accepted);
    }

    // Of two files offering one number at different places, the one at the place most files use
    // is taken.
    void prefersTheDominantPosition()
    {
        // "Intro 05" offers its 5 as second regular word, the other files offer theirs as first.
        // All words must be candidates here, since the first word of "Intro 05" is no number.
        QObject owner;
        QStringList names{QStringLiteral("Intro 05")};
        names << numbered(1, 10);
        QList<IdGroupingTrackEntry> const accepted =
            IdGroupingHandler::validateTrackNumberEntries(candidates(names, false, &owner));
        QCOMPARE(numbersOf(accepted), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        // Index 4 holds the 5. The number alone would not tell which file won, so the word's
        // position and its string are checked too.
        QCOMPARE(accepted.at(4).word->stringRegularIndex, 0);
        QCOMPARE(accepted.at(4).word->string()->text, QStringLiteral("05 Song"));
    }

    void splitsDiscs()
    {
        QObject owner;
        QList<IdAudioFile*> files;
        QList<IdGroupingTrackEntry> const entries =
            candidates(numbered(101, 112) + numbered(201, 210), true, &owner, &files);
        // Declared after the owner, so the groups are destroyed before the words they point to.
        QObject parent;
        QList<IdTrackNumberGroup*> const groups = IdGroupingHandler::findTrackNumberGroups(entries, &parent);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0)->discNumber, 1);
        QCOMPARE(groups.at(0)->cardinality(), 12);
        QCOMPARE(groups.at(1)->discNumber, 2);
        QCOMPARE(groups.at(1)->cardinality(), 10);
        // 201 is split into disc 2 and track 1, and the entry keeps the track part.
        QCOMPARE(groups.at(1)->entries.first()->number, 1);
        QCOMPARE(groups.at(1)->parent(), &parent);
        QCOMPARE(groups.at(0)->entries.first()->word->group, groups.at(0));
        QVERIFY(files.first()->inActiveTrackNumberGroup);
    }

    void readsTwoHundredAsDiscTwo()
    {
        QObject owner;
        QStringList names = numbered(101, 105) + numbered(201, 205);
        // The name comes last in the input, yet its entry is expected first: 200 reads as disc 2,
        // track 0, and sorts before 201. With 201 to 205 that makes six entries.
        names << QStringLiteral("200 Intro");
        QList<IdTrackNumberGroup*> const groups =
            IdGroupingHandler::findTrackNumberGroups(candidates(names, true, &owner), &owner);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.last()->discNumber, 2);
        QCOMPARE(groups.last()->cardinality(), 6);
        QCOMPARE(groups.last()->entries.first()->number, 0);
    }

    void takesWordsOutOfDefaultGroups()
    {
        QObject owner;
        QList<IdGroupingTrackEntry> const entries = candidates(numbered(1, 6), true, &owner);
        auto* numbers = new IdDefaultGroup(&owner);
        // One of the six words is put into an active default group before the search.
        for (IdGroupingTrackEntry const& entry : entries.mid(0, 1))
            numbers->appendEntry(new IdDefaultGroupEntry({entry.word}, numbers));
        numbers->setActive(true);
        QList<IdTrackNumberGroup*> const groups = IdGroupingHandler::findTrackNumberGroups(entries, &owner);
        QCOMPARE(groups.size(), 1);
        // Numbers 1 to 6 carry no disc digit, and -1 marks a group without a disc.
        QCOMPARE(groups.first()->discNumber, -1);
        // A word belongs to one group at a time: the new group takes it over, and the default
        // group loses the entry instead of keeping a second claim.
        QCOMPARE(numbers->cardinality(), 0);
        QCOMPARE(entries.first().word->group, groups.first());
    }
};

BRINDLE_TEST(TestIdTrackNumberEntries)
#include "TestIdTrackNumberEntries.moc"
