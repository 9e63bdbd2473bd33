/*
 * Checks where in a name a track number may stand, finder by finder, and then the search that
 * tries those places over several files. File names are turned into a table with one row of
 * regular words per file; the finders read that table, or a table of sections, and return
 * candidate entries. The search returns groups and marks words and files as taken, which later
 * searches and the finders take into account. The last test runs the order used on a folder:
 * default groups first, then track numbers, then switching the groups off again.
 */
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdString.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// The files and their tag data hang on the owner, so words taken from them stay valid as long as
// it lives.
QList<IdAudioFile*> filesNamed(QStringList const& names, QObject* owner)
{
    QList<IdAudioFile*> files;
    for (QString const& name : names)
        files << new IdAudioFile(
            AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(name), QStringLiteral("-"), owner), owner);
    return files;
}

// The regular words of each file name.
IdTable<IdWord*>* nameTable(QList<IdAudioFile*> const& files, QObject* owner)
{
    // Rows may differ in length, because each holds as many cells as its name has regular words.
    // Blanks, brackets and dashes are left out, so "Song (1)" gives the two cells "Song" and "1".
    auto* table = new IdTable<IdWord*>(owner);
    for (IdAudioFile const* file : files)
        table->appendRow(file->stringList(IdFileName)->strings.first()->regularWords());
    return table;
}

QString candidateNumbers(QList<IdGroupingTrackEntry> const& entries)
{
    QStringList numbers;
    for (IdGroupingTrackEntry const& entry : entries)
        numbers << QString::number(entry.number);
    return numbers.join(QLatin1Char(','));
}

} // namespace

// Track-number groups: the places a number may stand and the search over a folder's strings.
class TestIdTrackNumberGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void findsCandidates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("finder");
        QTest::addColumn<QString>("numbers");
        // The order matters: findsCandidates switches on the plain numbers 0 to 3, and Sections,
        // the value 4, falls to its default branch. A new finder needs a matching case there.
        enum { Beginning, End, AfterTrackWords, AnyPosition, Sections };
        QTest::newRow("leading number") << "01 Intro" << int(Beginning) << "1";
        // The bracket is skipped when looking for the first word, which leaves "Song", so there is
        // no number at the beginning. The next row finds the same 1 from the end.
        QTest::newRow("bracket is no regular word") << "Song (1)" << int(Beginning) << "";
        QTest::newRow("number at the end") << "Song (1)" << int(End) << "1";
        QTest::newRow("a year is no track number") << "2005 Song" << int(Beginning) << "";
        QTest::newRow("zero is no track number") << "0 Song" << int(Beginning) << "";
        QTest::newRow("leading zeros") << "007 Song" << int(Beginning) << "7";
        // 1899 still counts as a track number, while 2005 above is refused as a year.
        QTest::newRow("the highest track number") << "1899 Song" << int(Beginning) << "1899";
        // The limit applies to the value and not to the number of digits, so ten digits that
        // amount to 12 pass.
        QTest::newRow("ten digits") << "0000000012 Song" << int(Beginning) << "12";
        QTest::newRow("track no") << "Track No 5" << int(AfterTrackWords) << "5";
        QTest::newRow("track") << "Track 5" << int(AfterTrackWords) << "5";
        // One word such as "No" may stand between the track word and its number, a second one
        // breaks the link.
        QTest::newRow("two bridge words") << "Track No No 5" << int(AfterTrackWords) << "";
        QTest::newRow("joined track word") << "Tracknr 7 - Trk 8" << int(AfterTrackWords) << "7,8";
        // The number after "of" is a total, so 12 is no candidate. The next rows expect the same
        // after a backslash and after a bare blank.
        QTest::newRow("3 of 12") << "3 of 12" << int(AnyPosition) << "3";
        QTest::newRow("3\\12") << "3\\12" << int(AnyPosition) << "3";
        // Here 12 is read as the total belonging to 3, and 5 starts afresh as a candidate. With a
        // word in between, as in "3 abc 12", both numbers count.
        QTest::newRow("3 12 5") << "3 12 5" << int(AnyPosition) << "3,5";
        QTest::newRow("3 abc 12") << "3 abc 12" << int(AnyPosition) << "3,12";
        QTest::newRow("lone number sections") << "Album - 05 - Title" << int(Sections) << "5";
    }

    void findsCandidates()
    {
        QFETCH(QString, name);
        QFETCH(int, finder);
        QFETCH(QString, numbers);
        QObject owner;
        IdTable<IdWord*>* table = nameTable(filesNamed({name}, &owner), &owner);
        QList<IdGroupingTrackEntry> entries;
        switch (finder) {
        case 0: entries = IdGroupingHandler::findTrackNumbersAtTheBeginning(table); break;
        case 1: entries = IdGroupingHandler::findTrackNumbersAtTheEnd(table); break;
        case 2: entries = IdGroupingHandler::findTrackNumbersAfterTrackNumberWords(table); break;
        case 3: entries = IdGroupingHandler::findTrackNumbersAtAnyPosition(table); break;
        default: {
            IdTable<IdSection*> sections;
            // The table holds words, so the string is reached through its first word; a name for
            // this finder needs at least one regular word.
            IdString* string = table->cell(0, 0)->string();
            // The mask has to be set before the sections are read, as the row is built from the
            // list as it stands then.
            string->setSectionSplitMask(13);
            sections.appendRow(string->sections);
            entries = IdGroupingHandler::findTrackNumbersInSections(&sections);
        }
        }
        QCOMPARE(candidateNumbers(entries), numbers);
    }

    void skipsRowsWhoseFirstWordIsTaken()
    {
        QObject owner;
        IdTable<IdWord*>* table = nameTable(filesNamed({"01 Song 5"}, &owner), &owner);
        // Lives on the stack with the owner as parent. Being declared later, it is destroyed first
        // and takes itself off the owner's child list, so it is not deleted twice.
        IdTrackNumberGroup taken(&owner);
        table->cell(0, 0)->group = &taken;
        // A taken first word ends the search at the beginning for that row: the finder does not
        // move on to the free 5. The finder for any position passes over the taken word and still
        // reports the 5.
        QVERIFY(IdGroupingHandler::findTrackNumbersAtTheBeginning(table).isEmpty());
        QCOMPARE(candidateNumbers(IdGroupingHandler::findTrackNumbersAtAnyPosition(table)), QStringLiteral("5"));
    }

    void searchesPlacesInOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("at the beginning") << QStringList{"01 Intro", "02 Song", "03 Song", "04 Outro"} << "1,2,3,4";
        QTest::newRow("at the end") << QStringList{"Song (1)", "Song (2)", "Song (3)", "Song (4)", "Song (5)", "Song (6)"}
                                    << "1,2,3,4,5,6";
        // Three files are too few for a group, although the same names with a fourth one pass in
        // the first row.
        QTest::newRow("too few anywhere") << QStringList{"01 Intro", "02 Song", "03 Song"} << "";
        // The number is neither the first nor the last word of these names, so the places tried
        // before give nothing.
        QTest::newRow("after track words") << QStringList{"A Track 1 x", "B Track 2 y", "C Track 3 z", "D Track 4 w"}
                                           << "1,2,3,4";
    }

    void searchesPlacesInOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, numbers);
        QObject owner;
        QList<IdTrackNumberGroup*> const groups =
            IdGroupingHandler::findTrackNumberGroups(nameTable(filesNamed(names, &owner), &owner), &owner);
        // Numbers of all groups go into one list in group order; the rows expect a single run or
        // nothing.
        QStringList found;
        for (IdTrackNumberGroup const* group : groups) {
            for (IdTrackNumberGroupEntry const* entry : group->entries)
                found << QString::number(entry->number);
        }
        QCOMPARE(found.join(QLatin1Char(',')), numbers);
    }

    void searchesAFolder()
    {
        QObject owner;
        QStringList names;
        // Gives "01 Night Garden - Song B" up to "10 Night Garden - Song K". The shared words give
        // the default groups something to find, and the last letter differs per file.
        for (int i = 1; i <= 10; ++i)
            names << QStringLiteral("%1 Night Garden - Song %2").arg(i, 2, 10, QLatin1Char('0')).arg(QChar('A' + i));
        QList<IdAudioFile*> const files = filesNamed(names, &owner);
        // Owns the default and track-number groups and is destroyed before the owner, hence before
        // the words the groups refer to.
        QObject parent;
        QList<IdDefaultGroup*> const defaults = IdGroupingHandler::findDefaultGroups(files, IdFileName, &parent);
        QList<IdTrackNumberGroup*> const groups =
            IdGroupingHandler::findTrackNumberGroups(files, IdFileName, defaults, &parent);
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first()->cardinality(), 10);
        QCOMPARE(groups.first()->entries.first()->word->group, groups.first());
        for (IdAudioFile const* file : files)
            QVERIFY(file->inActiveTrackNumberGroup);
        // Deactivating undoes the marks on files and words, but the group keeps its entries, which
        // is why the word can still be reached through it below.
        IdGroupingHandler::setTrackNumberGroupsActive(groups, false);
        QVERIFY(!files.first()->inActiveTrackNumberGroup);
        QCOMPARE(groups.first()->entries.first()->word->group, nullptr);
        // The files have no usable numbers in the album tag, so the same call on another string
        // kind finds nothing.
        QVERIFY(IdGroupingHandler::findTrackNumberGroups(files, IdAlbumTag, defaults, &parent).isEmpty());
    }
};

BRINDLE_TEST(TestIdTrackNumberGroups)
#include "TestIdTrackNumberGroups.moc"
