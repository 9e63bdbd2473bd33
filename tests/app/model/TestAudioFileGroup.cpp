/*
 * Turns short text rows into tagged files, groups them with AudioFileGroup::createFromAudioFiles
 * and compares the resulting groups, written back as text, with the expected ones. The data slot
 * supplies both lists, and the test slot builds the files, walks the groups and describes each.
 * The order of the groups is checked between types only, because both lists are sorted before they
 * are compared. The walk also checks that the groups belong to the given owner and that together
 * they hold each input file once.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileGroup.h"
#include "tests/support/AppTestUtil.h"

#include <QtTest/QtTest>

// Grouping files into albums of one artist, albums of various artists and loose tracks.
class TestAudioFileGroup : public QObject
{
    Q_OBJECT

    static QString describe(AudioFileGroup const* group)
    {
        // Artist and album go in through one arg call, so a marker such as %3 inside an artist
        // name cannot take the album's place. Loose tracks have an empty album, which shows as two
        // colons in a row: "2:Ola Brenner::3".
        return QStringLiteral("%1:%2:%3:%4").arg(int(group->type)).arg(group->artist, group->album).arg(group->audioFiles.size());
    }

private slots:
    void groups_data()
    {
        QTest::addColumn<QStringList>("files"); // "album|album artist|artist|compilation" each, "-" for no tag
        QTest::addColumn<QStringList>("groups"); // "type:artist:album:count", in result order per type

        // The album artist is left empty, so the artist expected for the album has to come from
        // the tracks.
        QStringList const four = AppTestUtil::repeated(4, QStringLiteral("Harbour Lights||Ola Brenner|"));
        QTest::newRow("four tracks make an album") << four << QStringList{QStringLiteral("0:Ola Brenner:Harbour Lights:4")};
        // One file fewer than the four that make an album: the group falls back to type 2 and
        // loses its album title.
        QTest::newRow("three do not") << QStringList(four.mid(1)) << QStringList{QStringLiteral("2:Ola Brenner::3")};
        QTest::newRow("album artist over track artists")
            << QStringList{QStringLiteral("Harbour Lights|Ola Brenner|Ana Harrow|"),
                           QStringLiteral("Harbour Lights|Ola Brenner|Jun Kestrel|"),
                           QStringLiteral("Harbour Lights|Ola Brenner|Edda Moreau|"),
                           QStringLiteral("Harbour Lights|Ola Brenner||")}
            << QStringList{QStringLiteral("0:Ola Brenner:Harbour Lights:4")};
        // Ana Harrow stands first and last, so dropping the first entry below still leaves three
        // different artists.
        QStringList compilation{QStringLiteral("Summer Signals||Ana Harrow|1"), QStringLiteral("Summer Signals||Jun Kestrel|1"),
                                QStringLiteral("Summer Signals||Edda Moreau|1"), QStringLiteral("Summer Signals||Ana Harrow|1")};
        QTest::newRow("compilation") << compilation << QStringList{QStringLiteral("1::Summer Signals:4")};
        QTest::newRow("small compilation goes by track artist")
            << QStringList(compilation.mid(1))
            << QStringList{QStringLiteral("2:Jun Kestrel::1"), QStringLiteral("2:Edda Moreau::1"), QStringLiteral("2:Ana Harrow::1")};
        // A flag of "0" has to read as no flag, otherwise these four would come back as type 1
        // without an artist.
        QTest::newRow("compilation flag off is no compilation")
            << AppTestUtil::repeated(4, QStringLiteral("Summer Signals||Ana Harrow|0"))
            << QStringList{QStringLiteral("0:Ana Harrow:Summer Signals:4")};
        // A tag without an artist and a file without a tag share one group: type 2, empty artist,
        // empty album, two files.
        QTest::newRow("no artist and no tag: the empty artist")
            << QStringList{QStringLiteral("Harbour Lights|||"), QStringLiteral("-")} << QStringList{QStringLiteral("2:::2")};
        QTest::newRow("blank texts count as none")
            << QStringList{QStringLiteral("   ||Ola Brenner|"), QStringLiteral("Harbour Lights| |  |")}
            << QStringList{QStringLiteral("2:Ola Brenner::1"), QStringLiteral("2:::1")};
        QTest::newRow("texts are trimmed")
            << QStringList{QStringLiteral(" Harbour Lights||Ola Brenner |"), QStringLiteral("Harbour Lights || Ola Brenner|"),
                           QStringLiteral("Harbour Lights||Ola Brenner|"), QStringLiteral("Harbour Lights\t||Ola Brenner|")}
            << QStringList{QStringLiteral("0:Ola Brenner:Harbour Lights:4")};
        // Two and two files reach the album size under neither spelling, so all four end up as
        // loose tracks of one artist. Ignoring the case would give an album of four instead.
        QTest::newRow("letter case makes two albums")
            << QStringList{QStringLiteral("Harbour Lights||Ola Brenner|"), QStringLiteral("Harbour Lights||Ola Brenner|"),
                           QStringLiteral("Harbour lights||Ola Brenner|"), QStringLiteral("Harbour lights||Ola Brenner|")}
            << QStringList{QStringLiteral("2:Ola Brenner::4")};
        QStringList mixed = four + compilation + QStringList{QStringLiteral("||Mira Quill|"), QStringLiteral("-")};
        QTest::newRow("albums, compilations, then tracks")
            << mixed
            << QStringList{QStringLiteral("0:Ola Brenner:Harbour Lights:4"), QStringLiteral("1::Summer Signals:4"),
                           QStringLiteral("2:Mira Quill::1"), QStringLiteral("2:::1")};
        // Ten files share one album title. The four flagged ones form the compilation; of the six
        // others, Ana Harrow's four make an album and Jun Kestrel's two stay loose.
        QStringList split = AppTestUtil::repeated(4, QStringLiteral("Summer Signals||Ana Harrow|1"))
                            + AppTestUtil::repeated(4, QStringLiteral("Summer Signals||Ana Harrow|"))
                            + AppTestUtil::repeated(2, QStringLiteral("Summer Signals||Jun Kestrel|"));
        QTest::newRow("an album split by the flag is judged in parts")
            << split
            << QStringList{QStringLiteral("0:Ana Harrow:Summer Signals:4"), QStringLiteral("1::Summer Signals:4"),
                           QStringLiteral("2:Jun Kestrel::2")};
        QTest::newRow("nothing") << QStringList() << QStringList();
    }

    void groups()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, groups);
        // Parent of the groups, which are deleted with it when the slot returns.
        QObject owner;
        QList<AudioFile const*> const audioFiles = AppTestUtil::constFiles(AppTestUtil::taggedFiles(files, &owner));
        QList<AudioFileGroup*> const result = AudioFileGroup::createFromAudioFiles(audioFiles, &owner);

        QStringList described;
        // Lower than any type used here, so the first group passes; after that a type may repeat
        // but not go down.
        int lastType = -1;
        QSet<AudioFile const*> grouped;
        int groupedCount = 0;
        for (AudioFileGroup const* group : result) {
            QVERIFY2(int(group->type) >= lastType, "groups come by type");
            lastType = int(group->type);
            QCOMPARE(group->parent(), &owner);
            described.append(describe(group));
            for (AudioFile const* file : group->audioFiles)
                grouped.insert(file);
            groupedCount += group->audioFiles.size();
        }
        // Within a type the order follows the hash of the files: compare as sets.
        described.sort();
        groups.sort();
        QCOMPARE(described, groups);
        // The total and the number of distinct files are both needed. With three files, one listed
        // twice and one lost, the total is still 3 but the set holds 2.
        QCOMPARE(groupedCount, audioFiles.size());
        QCOMPARE(grouped.size(), audioFiles.size());
    }
};

BRINDLE_TEST(TestAudioFileGroup)
#include "TestAudioFileGroup.moc"
