/*
 * Checks how FreeStreamTagManager finds the tag blocks around the audio, puts them in order and
 * removes one of them. The manager scans the stream when it is constructed, and its list is
 * compared as a layout string whose bar separates the blocks before the audio from those behind
 * it. After a sort or a deletion the tests go on with the same manager, so its list must have
 * followed the changed bytes. The audio range is compared as well, since moving blocks must not
 * touch the audio.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/free/FreeStreamTagManager.h"
#include "quillkit/model/TagInfo.h"
#include "tests/quillkit/containers/FreeStreamFixtures.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

using namespace FreeStreamFixtures;

class TestFreeStreamTagManager : public QObject
{
    Q_OBJECT

private slots:
    void scan_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no tags") << audio() << "|";
        QTest::newRow("empty stream") << QByteArray() << "|";
        QTest::newRow("ID3v2 before, ID3v1 after") << id3v2("A") + audio() + id3v1("B") << "v2 | v1";
        QTest::newRow("APE then ID3v1 after") << audio() + ape("A") + id3v1("B") << "| ape v1";
        // Blocks of one format are listed separately, and the scan goes on behind the first one.
        QTest::newRow("two ID3v2 before") << id3v2("A", 20) + id3v2("B") + audio() << "v2 v2 |";
        QTest::newRow("ID3v2 and APE before") << id3v2("A") + ape("B") + audio() << "v2 ape |";
        // The footer is what lets an ID3v2.4 tag be recognized from its end, as a scan from the
        // end of the stream needs.
        QTest::newRow("ID3v2.4 with footer after") << audio() + id3v24WithFooter("A") << "| v2";
        QTest::newRow("APE, Lyrics3, ID3v1 after")
            << audio() + ape("A") + lyrics3("la la", "B") + id3v1("C") << "| ape ly v1";
        QTest::newRow("every side and format")
            << id3v2("A") + ape("B") + audio() + id3v24WithFooter("C") + ape("D") + lyrics3("la", "E") + id3v1("F")
            << "v2 ape | v2 ape ly v1";
        // With no audio the tail scan would meet the head's blocks again: each is listed once.
        QTest::newRow("tags only") << id3v2("A") + ape("B") << "v2 ape |";
        QTest::newRow("an ID3v1 tag alone") << id3v1("A") << "| v1";
        // The cut keeps the 10-byte header with its size field but leaves 18 bytes in all, fewer
        // than the header claims. The block is therefore not listed.
        QTest::newRow("ID3v2 claiming more than the stream") << id3v2("A").left(15) + QByteArray(3, 'x') << "|";
        // The tail is scanned from the end. ID3v1 is found first, then come 32 bytes that begin
        // like an APE block but hold no usable values. The scan stops there, so the good APE block
        // in front of them is not listed.
        QTest::newRow("a damaged block ends its side")
            << audio() + ape("A") + QByteArray("APETAGEX").append(QByteArray(24, '\xff')) + id3v1("B") << "| v1";
    }

    void scan()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        FreeStreamTagManager const manager(&stream);
        QCOMPARE(layout(manager.tagInfos()), expected);
        QCOMPARE(inconsistency(manager), QString());
        // The manager is the parent of its entries, so pointers from tagInfos() must not be used
        // after the manager is gone.
        for (TagInfo const* info : manager.tagInfos())
            QCOMPARE(info->parent(), &manager);
    }

    void findTagInfos()
    {
        QByteArray const bytes = id3v2("A") + ape("B") + audio() + ape("C") + ape("D") + id3v1("E");
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        FreeStreamTagManager const manager(&stream);
        // The second argument picks the side: false for the blocks behind the audio, true for
        // those before it. Here that gives two APE blocks, in stream order, against one.
        QList<TagInfo*> const tail = manager.findTagInfos(AudioTagType::Ape, false);
        QCOMPARE(tail.size(), 2);
        QVERIFY(tail.at(0)->offset() < tail.at(1)->offset());
        QCOMPARE(manager.findTagInfos(AudioTagType::Ape, true).size(), 1);
        // The stream does have an ID3v2 block, but in front of the audio, so a search of the other
        // side comes back empty.
        QCOMPARE(manager.findTagInfos(AudioTagType::Id3v2, false).size(), 0);
        QCOMPARE(manager.findTagInfos(AudioTagType::Lyrics3, true).size(), 0);
        QCOMPARE(manager.audioDataBegin(), qint64(id3v2("A").size() + ape("B").size()));
        // Counts back from the end: 128 bytes of ID3v1 and two APE blocks, which are equally long
        // because their titles are.
        QCOMPARE(manager.audioDataEnd(), qint64(bytes.size() - 2 * ape("C").size() - 128));
        QCOMPARE(audioRange(manager), audio());
    }

    void ensureCorrectTagOrder_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("in order") << id3v2("A") + ape("B") + audio() + ape("C") + lyrics3("la", "D") + id3v1("E")
                                  << "v2 ape | ape ly v1";
        QTest::newRow("no tags") << audio() << "|";
        QTest::newRow("APE before ID3v2 at the head") << ape("A") + id3v2("B") + audio() << "v2 ape |";
        QTest::newRow("ID3v1 before APE at the tail") << audio() + id3v1("A") + ape("B") << "| ape v1";
        // Compared with the first block only, ID3v1 would pass here and not be the file's end.
        QTest::newRow("APE, ID3v1, Lyrics3 at the tail")
            << audio() + ape("A") + id3v1("B") + lyrics3("la", "C") << "| ape ly v1";
        QTest::newRow("both sides") << ape("A") + id3v2("B") + audio() + id3v1("C") + lyrics3("la", "D")
                                    << "v2 ape | ly v1";
        // Every block of a format is kept, the further ones right behind the first.
        QTest::newRow("two APE blocks before ID3v2") << ape("A") + ape("BB") + id3v2("C") + audio()
                                                     << "v2 ape ape |";
        // ID3v2 goes to the front of the tail, and the two APE blocks keep their order behind it.
        QTest::newRow("ID3v2 between two APE blocks at the tail")
            << audio() + ape("A") + id3v24WithFooter("B") + ape("CC") + id3v1("D") << "| v2 ape ape v1";
    }

    void ensureCorrectTagOrder()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        MemoryStream stream(bytes, QIODevice::ReadWrite);
        FreeStreamTagManager manager(&stream);
        QByteArray const audioBefore = audioRange(manager);
        QString const before = layout(manager.tagInfos());
        // The bytes are copied before the sort, because the list describes other positions
        // afterwards.
        QList<QByteArray> blocksBefore;
        for (TagInfo const* info : manager.tagInfos())
            blocksBefore << info->binaryData();

        manager.ensureCorrectTagOrder_E();
        QCOMPARE(layout(manager.tagInfos()), expected);
        QCOMPARE(inconsistency(manager), QString());
        QCOMPARE(audioRange(manager), audioBefore);
        // Sorting moves blocks without adding or dropping bytes, so the total size stays.
        QCOMPARE(stream.data_E().size(), bytes.size());
        // A stream already in order must come out byte for byte the same.
        if (before == expected)
            QCOMPARE(stream.data_E(), bytes);
        // The same blocks, only moved.
        QList<QByteArray> blocksAfter;
        for (TagInfo const* info : manager.tagInfos())
            blocksAfter << info->binaryData();
        // Both lists are sorted so that the comparison ignores the order but still notices a block
        // that was lost, doubled or changed.
        std::sort(blocksBefore.begin(), blocksBefore.end());
        std::sort(blocksAfter.begin(), blocksAfter.end());
        QCOMPARE(blocksAfter, blocksBefore);
    }

    void deleteTag_data()
    {
        // The index counts through the whole list, head first: 0 is ID3v2, 1 APE, 2 Lyrics3 and 3
        // ID3v1.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of four") << 0 << "| ape ly v1";
        QTest::newRow("one in the middle") << 2 << "v2 | ape v1";
        QTest::newRow("the last") << 3 << "v2 | ape ly";
    }

    void deleteTag()
    {
        QFETCH(int, index);
        QFETCH(QString, expected);
        QByteArray const bytes = id3v2("A") + audio() + ape("B") + lyrics3("la", "C") + id3v1("D");
        MemoryStream stream(bytes, QIODevice::ReadWrite);
        FreeStreamTagManager manager(&stream);
        QByteArray const audioBefore = audioRange(manager);
        // Size and offsets are noted before the deletion, which removes the entry and moves the
        // ones behind it.
        int const size = manager.tagInfos().at(index)->size();
        QList<qint64> offsets;
        for (TagInfo const* info : manager.tagInfos())
            offsets << info->offset();

        manager.deleteTag_E(manager.tagInfos().at(index));
        QCOMPARE(layout(manager.tagInfos()), expected);
        QCOMPARE(inconsistency(manager), QString());
        QCOMPARE(audioRange(manager), audioBefore);
        QCOMPARE(stream.data_E().size(), bytes.size() - size);
        // With the deleted entry taken out, positions from index on belong to blocks that stood
        // behind it, and these move forward by its size. For index 2, the ID3v2 and APE offsets
        // stay while ID3v1 moves by the size of the Lyrics3 block.
        offsets.removeAt(index);
        for (int i = 0; i < offsets.size(); ++i)
            QCOMPARE(manager.tagInfos().at(i)->offset(), offsets.at(i) - (i >= index ? size : 0));
    }

    void deleteUnknownTag()
    {
        QByteArray const bytes = audio() + id3v1("A");
        MemoryStream stream(bytes, QIODevice::ReadWrite);
        FreeStreamTagManager manager(&stream);
        // An entry that is not in the manager's list, though its range of 100 bytes from offset 0
        // lies inside the stream. Deleting by range alone would cut into the audio.
        TagInfo stranger;
        stranger.setTagType(AudioTagType::Ape);
        stranger.setOffset(0);
        stranger.setSize(100);
        try {
            manager.deleteTag_E(&stranger);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), FreeStreamTagManager::tagNotFoundId);
            // The second argument of the exception carries the type of the tag that was not found,
            // as a number.
            QCOMPARE(e.arguments().value(1).toInt(), int(AudioTagType::Ape));
        }
        // The failed call must leave both the bytes and the manager's own list as they were.
        QCOMPARE(stream.data_E(), bytes);
        QCOMPARE(manager.tagInfos().size(), 1);
    }
};

BRINDLE_TEST(TestFreeStreamTagManager)
#include "TestFreeStreamTagManager.moc"
