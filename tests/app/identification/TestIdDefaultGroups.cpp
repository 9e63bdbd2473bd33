/*
 * Checks how runs of equal words in a folder's file names and tags become default groups, and what
 * the search leaves behind in the words and sections it reads. The helpers build word tables
 * straight from texts, so the run search needs no files; later tests go through IdAudioFile
 * objects. Groups are compared as short strings such as "Night Garden:4", the words and the
 * cardinality. The search writes to its input, setting the group and cardinality of words and the
 * frequent flag of sections, so each case builds fresh objects under a local owner.
 */
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdString.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// A word table of the regular words of each text (cut as a string of its own under the owner);
// words "x" stand for a section the table leaves out.
IdTable<IdWord*>* wordTable(QStringList const& texts, QObject* owner)
{
    auto* table = new IdTable<IdWord*>(owner);
    for (QString const& text : texts) {
        // The table holds bare pointers to words taken from these strings, so the strings get the
        // same owner as the table and live as long as it does.
        auto* string = new IdString(text, owner);
        string->createSections();
        QList<IdWord*> row;
        for (IdWord* word : string->regularWords()) {
            // Dropping "x" puts its two neighbours side by side in the row although they are not
            // adjacent in the text; the left-out section case of findsRuns depends on that gap.
            if (word->text != QLatin1String("x"))
                row.append(word);
        }
        table->appendRow(row);
    }
    return table;
}

// "first entry's text:cardinality" of each group.
QStringList describe(QList<IdDefaultGroup*> const& groups)
{
    QStringList descriptions;
    for (IdDefaultGroup const* group : groups) {
        QStringList words;
        for (int i = 0; i < group->wordSize(); ++i)
            words << group->wordStringData(i);
        descriptions << QStringLiteral("%1:%2").arg(words.join(QLatin1Char(' '))).arg(group->cardinality());
    }
    return descriptions;
}

// A word of letters only that no other index i gives.
QString uniqueWord(QChar first, int i)
{
    // Index 0 gives "aa" and 19 gives "tt", so a total of 20 rows stays within a to z. An index
    // above 25 would leave the letters.
    QChar const letter(char16_t(u'a' + i));
    return QString(first) + letter + letter;
}

// n texts "<prefix> <unique word>" followed by texts of unique words up to the total.
QStringList rowsSharing(QString const& prefix, int sharing, int total)
{
    QStringList texts;
    // With prefix "Kestrel" and sharing 3, row 2 is "Kestrel Zcc" and row 3 is "Ydd Xdd". The
    // different first letters keep the unique words of the two kinds of row apart.
    for (int i = 0; i < total; ++i)
        texts << (i < sharing ? prefix + QLatin1Char(' ') + uniqueWord(u'Z', i)
                              : uniqueWord(u'Y', i) + QLatin1Char(' ') + uniqueWord(u'X', i));
    return texts;
}

// Rows whose shared run stands in their right half.
QStringList rightHalfRuns()
{
    QStringList texts;
    // Row 1 reads "Pbb Rbb Sbb Garden Night": the shared words are the fourth and fifth of five,
    // past the middle of the row.
    for (int i = 0; i < 4; ++i)
        texts << QStringLiteral("%1 %2 %3 Garden Night").arg(uniqueWord(u'P', i), uniqueWord(u'R', i), uniqueWord(u'S', i));
    return texts;
}

} // namespace

// Default groups: runs of equal words across the strings of a folder's files.
class TestIdDefaultGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void choosesThresholds_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QList<int>>("thresholds");
        // The rows stand in pairs on both sides of a step, at 25/26, 40/41 and 55/56. Each step
        // raises the first two thresholds by one, while the third stays at 3 over the first step.
        QTest::newRow("25") << 25 << QList<int>{4, 3, 3};
        QTest::newRow("26") << 26 << QList<int>{5, 4, 3};
        QTest::newRow("40") << 40 << QList<int>{5, 4, 3};
        QTest::newRow("41") << 41 << QList<int>{6, 5, 4};
        QTest::newRow("55") << 55 << QList<int>{6, 5, 4};
        QTest::newRow("56") << 56 << QList<int>{7, 6, 5};
    }

    void choosesThresholds()
    {
        QFETCH(int, files);
        QFETCH(QList<int>, thresholds);
        QCOMPARE(IdGroupingHandler::defaultGroupThresholds(files), thresholds);
    }

    void findsRuns_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("files");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("firstCardinality"); // of the first row's first word
        // Three rows share "Kestrel" but each goes on with a unique word, so the run stays one
        // word long. Three rows are too few for that and four are enough, as the next case shows.
        // Without a group the word keeps its count of 3.
        QTest::newRow("3 of 20 start a run, too few for one word") << rowsSharing("Kestrel", 3, 20) << 20
                                                                   << QStringList{} << 3;
        QTest::newRow("4 of 20 make a one-word group") << rowsSharing("Kestrel", 4, 20) << 20
                                                       << QStringList{"Kestrel:4"} << 1;
        QTest::newRow("2 of 20 share a word") << rowsSharing("Kestrel", 2, 20) << 20 << QStringList{} << 2;
        // Even 10 of 10 rows do not make a group of "The" alone, yet it may open a longer run, as
        // "The Alpha" does further down.
        QTest::newRow("a common word alone") << rowsSharing("The", 10, 10) << 10 << QStringList{} << 10;
        // A number needs more rows than a word: 4 of 20 are enough for "Kestrel" but not for
        // "2005", while 6 are.
        QTest::newRow("a number of 4 rows in 20") << rowsSharing("2005", 4, 20) << 20 << QStringList{} << 4;
        QTest::newRow("a number of 6 rows in 20") << rowsSharing("2005", 6, 20) << 20 << QStringList{"2005:6"}
                                                  << 1;
        // All ten rows start with "Night" and eight go on with "Garden", which is enough to extend
        // the run; the group then counts 8. With seven the run ends before "Garden" and "Night"
        // keeps all ten rows.
        QStringList eight = AppTestUtil::repeated(8, QStringLiteral("Night Garden"));
        eight << QStringLiteral("Night Sky") << QStringLiteral("Night Rain");
        QTest::newRow("8 of 10 continue") << eight << 10 << QStringList{"Night Garden:8"} << 1;
        QStringList seven = AppTestUtil::repeated(7, QStringLiteral("Night Garden"));
        seven << QStringLiteral("Night Sky") << QStringLiteral("Night Rain") << QStringLiteral("Night Snow");
        QTest::newRow("7 of 10 end the run") << seven << 10 << QStringList{"Night:10"} << 1;
        // Both runs cover three rows, so the count cannot order them. "The Alpha" comes first
        // although the rows of "The Beta" stand first in the table.
        QStringList ties = AppTestUtil::repeated(3, QStringLiteral("The Beta"));
        ties << AppTestUtil::repeated(3, QStringLiteral("The Alpha"));
        QTest::newRow("ties go to the smaller index string") << ties << 6
                                                             << QStringList{"The Alpha:3", "The Beta:3"} << 1;
        // Row 0 opens the run with "Night" but has "Sky" where the other nine have "Garden", so it
        // drops out. Its own "Night" is then the last one left, hence the cardinality 1 without a
        // group.
        QStringList abandoned{QStringLiteral("Night Sky")};
        abandoned << AppTestUtil::repeated(9, QStringLiteral("Night Garden"));
        QTest::newRow("the start row leaves the run") << abandoned << 10 << QStringList{"Night Garden:9"} << 1;
        QTest::newRow("no run across a left-out section")
            << AppTestUtil::repeated(4, QStringLiteral("Night x Garden")) << 4 << QStringList{"Night:4"} << 1;
        QTest::newRow("a run of adjacent words") << AppTestUtil::repeated(4, QStringLiteral("Night Garden")) << 4
                                                 << QStringList{"Night Garden:4"} << 1;
        // The same rows go through the search from both ends in searchesBothEnds, which does find
        // "Garden Night:4".
        QTest::newRow("the right half is left to the reversed rows") << rightHalfRuns() << 4 << QStringList{} << 1;
    }

    void findsRuns()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, files);
        QFETCH(QStringList, groups);
        QFETCH(int, firstCardinality);
        QObject owner;
        IdTable<IdWord*>* table = wordTable(texts, &owner);
        QList<IdDefaultGroup*> const found =
            IdGroupingHandler::findDefaultGroupsFromLeftToRight(table, files, false, &owner);
        QCOMPARE(describe(found), groups);
        // Read after the search, because the search updates the count: a word in a group ends at 1
        // here, an ungrouped one at the number of rows still sharing it.
        QCOMPARE(table->cell(0, 0)->cardinality, firstCardinality);
        // Links must agree in both directions: the group lists the word and the word points back
        // to the group. Cases that expect no group skip this loop.
        for (IdDefaultGroup* group : found) {
            QCOMPARE(group->parent(), &owner);
            for (IdDefaultGroupEntry const* entry : group->entries) {
                for (IdWord const* word : entry->words())
                    QCOMPARE(word->group, group);
            }
        }
    }

    void searchesBothEnds()
    {
        QObject owner;
        IdTable<IdWord*>* table = wordTable(rightHalfRuns(), &owner);
        QList<IdDefaultGroup*> const found = IdGroupingHandler::findDefaultGroups(table, 4, false, &owner);
        QCOMPARE(describe(found), QStringList{"Garden Night:4"});
        // The reversed run is stored in text order.
        QStringList seven = AppTestUtil::repeated(7, QStringLiteral("Night Garden"));
        // From the left, "Night" closes as a group of ten because only seven rows continue. The
        // search from the other end then picks up the seven "Garden" words as a group of their
        // own.
        seven << QStringLiteral("Night Sky") << QStringLiteral("Night Rain") << QStringLiteral("Night Snow");
        QCOMPARE(describe(IdGroupingHandler::findDefaultGroups(wordTable(seven, &owner), 10, false, &owner)),
                 (QStringList{"Night:10", "Garden:7"}));
    }

    // Across files: the file names' frequent sections give the album, a leading number is cut off.
    void findsGroupsOfFiles()
    {
        QObject owner;
        QList<IdAudioFile*> files;
        for (int i = 1; i <= 5; ++i) {
            // For i = 1 this gives "01 Night Garden - Song B.mp3", as the letter is counted from
            // 'A' + 1. The number and the last letter differ per file and the album words are the
            // same in all five.
            QString const path = QStringLiteral("/nonexistent/%1 Night Garden - Song %2.mp3").arg(i, 2, 10, QLatin1Char('0')).arg(QChar('A' + i));
            files << new IdAudioFile(AppTestUtil::taggedFile(path, QStringLiteral("-"), &owner), &owner);
        }
        // A parent separate from the owner of the files shows which of the two the new groups are
        // attached to.
        QObject parent;
        QList<IdDefaultGroup*> const found = IdGroupingHandler::findDefaultGroups(files, IdFileName, &parent);
        QCOMPARE(describe(found), QStringList{"Night Garden:5"});
        QCOMPARE(found.first()->parent(), &parent);
        IdString const* name = files.first()->stringList(IdFileName)->strings.first();
        QCOMPARE(name->sectionSplitMask, 13);
        // Only the album section is marked. The "-" section stands in all five names too, yet
        // stays at 0.
        QStringList frequent;
        for (IdSection const* section : name->sections)
            frequent << QStringLiteral("%1=%2").arg(section->text).arg(section->frequent);
        QCOMPARE(frequent, (QStringList{"01=0", " Night Garden =1", "-=0", " Song B=0"}));
    }

    void marksFrequentSections_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("sharing");
        QTest::addColumn<bool>("frequent");
        // The share needed depends on the folder size: two rows are enough among 4 but not among
        // 10, where it takes three.
        QTest::newRow("3 of 10") << 10 << 3 << true;
        QTest::newRow("2 of 10") << 10 << 2 << false;
        QTest::newRow("2 of 4") << 4 << 2 << true;
        QTest::newRow("1 of 4") << 4 << 1 << false;
    }

    void marksFrequentSections()
    {
        QFETCH(int, rows);
        QFETCH(int, sharing);
        QFETCH(bool, frequent);
        QObject owner;
        QList<IdAudioFile*> files;
        for (int i = 0; i < rows; ++i) {
            // File 0 always has the shared album, since each case has sharing of at least 1; that
            // is why the check below can look at the first file alone.
            QString const album = i < sharing ? QStringLiteral("Kestrel") : QStringLiteral("Album %1").arg(QChar('a' + i));
            AudioFile* audio = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(i), album, &owner);
            files << new IdAudioFile(audio, &owner);
        }
        // The returned groups do not matter here; the test looks at the flag the call leaves on
        // the sections.
        IdGroupingHandler::findDefaultGroups(files, IdAlbumTag, &owner);
        QCOMPARE(files.first()->stringList(IdAlbumTag)->strings.first()->sections.first()->frequent, frequent);
    }

    void keepsWordsOfFilesOutsideTrackNumberGroups()
    {
        QObject owner;
        QList<IdAudioFile*> files;
        for (int i = 0; i < 2; ++i)
            files << new IdAudioFile(AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1 Song.mp3").arg(i + 1),
                                                             QStringLiteral("-"), &owner),
                                     &owner);
        // The call below gets just the table and a parent, so it has to reach this flag through
        // the words. The row of file 0 must go and "2 Song" must stay, with "Song" still in column
        // 1.
        files.first()->inActiveTrackNumberGroup = true;
        IdTable<IdWord*> table;
        for (IdAudioFile const* file : files)
            table.appendRow(file->stringList(IdFileName)->strings.first()->regularWords());
        IdTable<IdWord*> const* remaining = IdGroupingHandler::remainingWordTable(&table, &owner);
        QCOMPARE(remaining->parent(), &owner);
        QCOMPARE(remaining->rows.size(), 1);
        QCOMPARE(remaining->cell(0, 1)->text, QStringLiteral("Song"));
        QCOMPARE(remaining->columnCount, 2);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after the
// class; without it the meta-object code would be missing at link time.
BRINDLE_TEST(TestIdDefaultGroups)
#include "TestIdDefaultGroups.moc"
