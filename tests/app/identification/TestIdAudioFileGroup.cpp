/*
 * Feeds prepared files to the group factory and to the group constructor, then checks how the
 * files are split and which artist and album a group settles on. groupFiles turns short text rows
 * into IdAudioFile objects whose results are already set, so the tests run no identification
 * first. The factory tests fill remainingFiles and selectedFiles by hand, run the factory once and
 * read its groups, which shapes shortens to texts for comparing. The votes test skips the factory
 * and builds one group directly, so its groups can be smaller than those the factory would form.
 */
#include "app/identification/IdArtistName.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdAudioFileGroup.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// One analysed file per description "artist|album|accuracy" (empty artist or album: no result;
// accuracy 0: none), on the paths /nonexistent/NNN.mp3.
QList<IdAudioFile*> groupFiles(QStringList const& descriptions, QObject* owner)
{
    QList<IdAudioFile*> files;
    for (int i = 0; i < descriptions.size(); ++i) {
        // value() gives an empty text for a field that is not there, so a row may leave out its
        // end: "A|Blue" has no third field, which reads as accuracy 0.
        QStringList const fields = descriptions.at(i).split(QLatin1Char('|'));
        // Three digits with leading zeros make the path order the same as the list order, so 010
        // comes after 009; contextChunksMakeNoGroup counts on this.
        AudioFile* audio = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(i, 3, 10, QLatin1Char('0')),
                                                   QStringLiteral("-"), owner);
        auto* file = new IdAudioFile(audio, owner);
        if (!fields.value(0).isEmpty())
            file->setIdentificationResult(IdArtist, QVariant::fromValue(IdArtistName(fields.value(0))));
        if (!fields.value(1).isEmpty())
            file->setIdentificationResult(IdAlbum, fields.value(1));
        int const accuracy = fields.value(2).toInt();
        if (accuracy > 0)
            file->resultAccuracy.insert(IdAlbum, IdSegmentAccuracy(accuracy));
        files << file;
    }
    return files;
}

// "type:size" of each group, in order.
QStringList shapes(QList<IdAudioFileGroup const*> const& groups)
{
    QStringList list;
    for (IdAudioFileGroup const* group : groups)
        list << QStringLiteral("%1:%2").arg(int(group->type)).arg(group->files.size());
    return list;
}

} // namespace

// The batches of a folder's files for the lookup, and their voted artist and album.
class TestIdAudioFileGroup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void factoryGroups_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("groups");
        // Together with the next row this sets the smallest one-artist group: three files stay
        // leftovers (type 2), four make a group of type 0.
        QTest::newRow("three of one artist are leftovers")
            << AppTestUtil::repeated(3, "Lanterns|Blue|2") << QStringList{"2:3"};
        QTest::newRow("four of one artist")
            << AppTestUtil::repeated(4, "Lanterns|Blue|1") << QStringList{"0:4"};
        // Type 1 holds one album by several artists. The same five files with accuracy 1 end as
        // leftovers two rows further down, so the accuracy decides here.
        QTest::newRow("five artists of one album")
            << QStringList{"A|Blue|2", "B|Blue|2", "C|Blue|2", "D|Blue|2", "E|Blue|2"} << QStringList{"1:5"};
        // Artist A has three of the four files: too many for a various artists album, and one too
        // few for a group of its own, so all four are left over.
        QTest::newRow("one artist dominates the album")
            << QStringList{"A|Blue|3", "A|Blue|3", "A|Blue|3", "B|Blue|3"} << QStringList{"2:4"};
        QTest::newRow("lowest album accuracy is a leftover")
            << QStringList{"A|Blue|1", "B|Blue|1", "C|Blue|1", "D|Blue|1", "E|Blue|1"} << QStringList{"2:5"};
        QTest::newRow("one artist without an album")
            << AppTestUtil::repeated(4, "Lanterns||0") << QStringList{"0:4"};
        QTest::newRow("no album and no shared artist")
            << QStringList{"A||0", "B||0", "C||0", "D||0"} << QStringList{"2:4"};
        // Leftovers are cut at 25 files, 9 * 25 + 5 = 230, while one artist's files in the next
        // row are cut at 100. The parentheses matter: without them "2:5" would be streamed into
        // the row as a third column.
        QTest::newRow("230 leftovers") << AppTestUtil::repeated(230, "||0")
                                       << (AppTestUtil::repeated(9, "2:25") << "2:5");
        QTest::newRow("250 of one artist and album") << AppTestUtil::repeated(250, "Lanterns|Blue|3")
                                                     << QStringList{"0:100", "0:100", "0:50"};
        QTest::newRow("nothing") << QStringList() << QStringList();
    }

    void factoryGroups()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, groups);
        QObject owner;
        QList<IdAudioFile*> const list = groupFiles(files, &owner);
        IdAudioFileGroup::Factory factory;
        factory.remainingFiles = QSet<IdAudioFile*>(list.begin(), list.end());
        // With every file selected, no chunk can be dropped for holding context files only.
        factory.selectedFiles = factory.remainingFiles;
        factory.createGroupsBasedOnAlbumAndArtistNames(&owner);
        QCOMPARE(shapes(factory.groups), groups);
        // The factory takes each file it handles out of this set, so a file left here was never
        // handled.
        QVERIFY(factory.remainingFiles.isEmpty());
        int grouped = 0;
        for (IdAudioFileGroup const* group : qAsConst(factory.groups))
            grouped += group->files.size();
        QCOMPARE(grouped, list.size());
    }

    // A chunk of context files only makes no group, and its files are used up.
    void contextChunksMakeNoGroup()
    {
        QObject owner;
        QList<IdAudioFile*> const list = groupFiles(AppTestUtil::repeated(30, "||0"), &owner);
        IdAudioFileGroup::Factory factory;
        factory.remainingFiles = QSet<IdAudioFile*>(list.begin(), list.end());
        // The files go in path order: the first 25 are context, the last 5 selected.
        factory.selectedFiles = QSet<IdAudioFile*>(list.begin() + 25, list.end());
        factory.createGroupsBasedOnAlbumAndArtistNames(&owner);
        // 30 files are cut into 25 and 5. One selected file among the first 25 would add a "2:25"
        // before this group.
        QCOMPARE(shapes(factory.groups), QStringList{"2:5"});
        QCOMPARE(factory.groups.first()->selectedFiles.size(), 5);
        QVERIFY(factory.remainingFiles.isEmpty());
    }

    void votes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        // The article, the name and the comma form are each counted: all three files agree on the
        // first two, and the form without a comma wins 2 to 1.
        QTest::newRow("parts voted apart")
            << 0 << QStringList{"The Lanterns|Blue", "The Lanterns|Blue", "Lanterns, The|Blue"} << "The Lanterns"
            << "Blue";
        QTest::newRow("various artists have no artist")
            << 1 << QStringList{"A|Blue", "B|Blue"} << "" << "Blue";
        QTest::newRow("leftovers have neither") << 2 << QStringList{"A|Blue", "A|Blue"} << "" << "";
        // Files without an album vote too, for the empty text: 2 to 2 against "Blue" leaves the
        // group without an album.
        QTest::newRow("the empty album wins a tie")
            << 0 << QStringList{"A|", "A|", "A|Blue", "A|Blue"} << "A" << "";
    }

    void votes()
    {
        QFETCH(int, type);
        QFETCH(QStringList, files);
        QFETCH(QString, artist);
        QFETCH(QString, album);
        QObject owner;
        QList<IdAudioFile*> const list = groupFiles(files, &owner);
        // The group is declared after owner, so it is destroyed first and never outlives the
        // object it was given.
        IdAudioFileGroup const group(list, QSet<IdAudioFile*>(list.begin(), list.end()), AudioFileGroupType(type),
                                     &owner);
        QCOMPARE(group.artistName.name(false), artist);
        QCOMPARE(group.albumName, album);
        if (type == 0 && !artist.isEmpty())
            QCOMPARE(group.artistName.commaForm, false);
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in this source
// file, and the generated code has to see that declaration.
BRINDLE_TEST(TestIdAudioFileGroup)
#include "TestIdAudioFileGroup.moc"
