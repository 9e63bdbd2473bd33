/*
 * Checks that Ogg packets are cut into pages and joined again by the lacing rules. The encoding
 * tests build packets of given sizes, pass them to encodePackets_E, compare the page fields with
 * the table row and then run the pages through decodePackets, which must return the same packets.
 * The joining test starts from hand-made pages instead, so it can also cover packets whose start
 * or end is absent. Pages are children of a QObject local to the test function and live until it
 * returns.
 */
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/ogg/OggPage.h"
#include "quillkit/containers/ogg/OggStreamIo.h"
#include "quillkit/containers/ogg/OpusStreamIo.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

using Sizes = QList<int>;

QList<QByteArray> packetsOfSizes(Sizes const& sizes)
{
    // Each packet is filled with its own letter, so packets that come back swapped or mixed differ
    // in content even where their sizes agree.
    QList<QByteArray> packets;
    for (int i = 0; i < sizes.size(); ++i)
        packets << QByteArray(sizes.at(i), char('a' + i));
    return packets;
}

// A page made in memory with the lacing values and as many data bytes as they add up to.
OggPage* page(QObject* owner, QByteArray const& values, quint8 flags = 0)
{
    auto* p = new OggPage(owner);
    p->headerType = flags;
    p->segmentTable = values;
    // char may be signed, so each lacing value goes through quint8; otherwise 255 would count as
    // -1. The fill pattern repeats every 251 bytes and so does not line up with 255-byte segments.
    int size = 0;
    for (char v : values)
        size += quint8(v);
    for (int i = 0; i < size; ++i)
        p->data.append(char(i % 251));
    p->dataSize = size;
    return p;
}

QByteArray values(QList<int> const& list)
{
    QByteArray bytes;
    for (int v : list)
        bytes.append(char(v));
    return bytes;
}

OggAudioStreamId const opusStream{OpusStreamIo::instance(), 0x51};

} // namespace

// Packets into pages and back: lacing, the two page modes, continued packets.
class TestOggPackets : public QObject
{
    Q_OBJECT

    OggStreamIo const* ogg = OggStreamIo::instance();

private slots:
    void lacesEachPacket_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("lacing");
        // A packet takes one 255 for each full 255 bytes and then a value below 255 that ends it.
        // A multiple of 255 therefore needs a closing 0: 510 bytes give 255, 255, 0.
        QTest::newRow("empty packet") << 0 << values({0});
        QTest::newRow("254 bytes") << 254 << values({254});
        QTest::newRow("255 bytes") << 255 << values({255, 0});
        QTest::newRow("510 bytes") << 510 << values({255, 255, 0});
    }

    void lacesEachPacket()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, lacing);
        QObject owner;
        QList<QByteArray> const packets = packetsOfSizes({size});
        QList<OggPage*> const pages = ogg->encodePackets_E(packets, opusStream, 3, 1, &owner);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first()->segmentTable, lacing);
        QCOMPARE(pages.first()->data, packets.first());
        QCOMPARE(pages.first()->dataSize, size);
        // The fixed part of a page header is 27 bytes, followed by one byte per lacing value; the
        // 510-byte packet gives 27 + 3 = 30.
        QCOMPARE(pages.first()->headerSize, 27 + lacing.size());
        QCOMPARE(pages.first()->granulePosition, qint64(0));
        QCOMPARE(pages.first()->serialNumber, quint32(0x51));
        QCOMPARE(pages.first()->sequenceNumber, quint32(3));
        QCOMPARE(ogg->decodePackets(pages), packets);
    }

    void cutsPacketsIntoPages_data()
    {
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<int>("firstSequence");
        QTest::addColumn<int>("previousPages");
        // Per page: lacing value count, header type, granule position.
        QTest::addColumn<QList<QList<qint64>>>("expected");

        // With two earlier pages to fill, each packet gets a page of its own; with one, as in the
        // next row, both share a page.
        QTest::newRow("two packets, room for two pages")
            << Sizes{100, 200} << 1 << 2 << QList<QList<qint64>>{{1, 0, 0}, {1, 0, 0}};
        QTest::newRow("two packets, room for one page")
            << Sizes{100, 200} << 1 << 1 << QList<QList<qint64>>{{2, 0, 0}};
        // Sequence number 0 is what makes the first page carry header type 2, the first-page flag.
        QTest::newRow("first page of the stream")
            << Sizes{19, 30} << 0 << 2 << QList<QList<qint64>>{{1, 2, 0}, {1, 0, 0}};
        // 70000 = 274 * 255 + 130, so the packet has 275 lacing values: 255 on the first page and
        // 20 on the second. No packet ends on the first page, hence granule position -1, and the
        // second is flagged 1 as continued.
        QTest::newRow("70000 bytes span two pages")
            << Sizes{70000} << 1 << 1 << QList<QList<qint64>>{{255, 0, -1}, {20, 1, 0}};
        // Five pages would be available, but the first packet alone exceeds 255 values, so both
        // are packed one after the other: 275 + 1 values make 255 and 21.
        QTest::newRow("a packet too large for a page of its own is packed")
            << Sizes{70000, 10} << 1 << 5 << QList<QList<qint64>>{{255, 0, -1}, {21, 1, 0}};
        // 254 values of 255 and a last one of 254 fill the 255 places exactly, so the packet ends
        // on this page and the granule position is 0.
        QTest::newRow("a full page ending a packet on its last value")
            << Sizes{254 * 255 + 254} << 0 << 1 << QList<QList<qint64>>{{255, 2, 0}};
        QTest::newRow("one value more: the ending 0 goes on a page of its own")
            << Sizes{255 * 255} << 0 << 1 << QList<QList<qint64>>{{255, 2, -1}, {1, 1, 0}};
        QTest::newRow("no packets") << Sizes{} << 0 << 1 << QList<QList<qint64>>{};
    }

    void cutsPacketsIntoPages()
    {
        QFETCH(Sizes, sizes);
        QFETCH(int, firstSequence);
        QFETCH(int, previousPages);
        QFETCH(QList<QList<qint64>>, expected);
        QObject owner;
        QList<QByteArray> const packets = packetsOfSizes(sizes);
        QList<OggPage*> const pages = ogg->encodePackets_E(packets, opusStream, firstSequence, previousPages, &owner);
        QCOMPARE(pages.size(), expected.size());
        for (int i = 0; i < pages.size(); ++i) {
            OggPage const* p = pages.at(i);
            QCOMPARE(p->segmentTable.size(), int(expected.at(i).at(0)));
            QCOMPARE(int(p->headerType), int(expected.at(i).at(1)));
            QCOMPARE(p->granulePosition, expected.at(i).at(2));
            QCOMPARE(p->sequenceNumber, quint32(firstSequence + i));
            QCOMPARE(p->offset, qint64(-1));
            QCOMPARE(p->parent(), &owner);
            int sum = 0;
            for (char v : p->segmentTable)
                sum += quint8(v);
            QCOMPARE(p->data.size(), sum);
            QCOMPARE(p->dataSize, sum);
        }
        QCOMPARE(ogg->decodePackets(pages), packets);
    }

    void joinsPagesIntoPackets_data()
    {
        QTest::addColumn<QList<QByteArray>>("tables");
        QTest::addColumn<bool>("firstContinued");
        QTest::addColumn<Sizes>("packets");

        QTest::newRow("two packets on one page")
            << QList<QByteArray>{values({255, 255, 10, 30})} << false << Sizes{520, 30};
        // The continued flag says that the first value, 100, ends a packet begun elsewhere, so
        // only the 20 bytes after it form a whole packet.
        QTest::newRow("the tail of an earlier packet is dropped")
            << QList<QByteArray>{values({100, 20})} << true << Sizes{20};
        QTest::newRow("a packet left open is dropped")
            << QList<QByteArray>{values({10, 255})} << false << Sizes{10};
        // The 255 leaves the second packet open and 40 ends it: 255 + 40 = 295. The second page
        // has no continued flag here, so the joining has to follow from the lacing values.
        QTest::newRow("the next page completes it")
            << QList<QByteArray>{values({10, 255}), values({40})} << false << Sizes{10, 295};
        QTest::newRow("510 bytes end with a 0") << QList<QByteArray>{values({255, 255, 0})} << false << Sizes{510};
        QTest::newRow("a page without segments") << QList<QByteArray>{values({}), values({5})} << false << Sizes{5};
        QTest::newRow("no pages") << QList<QByteArray>{} << false << Sizes{};
    }

    void joinsPagesIntoPackets()
    {
        QFETCH(QList<QByteArray>, tables);
        QFETCH(bool, firstContinued);
        QFETCH(Sizes, packets);
        QObject owner;
        QList<OggPage*> pages;
        for (int i = 0; i < tables.size(); ++i)
            pages << page(&owner, tables.at(i), i == 0 && firstContinued ? OggPage::continuedPacket : 0);
        QList<QByteArray> const decoded = ogg->decodePackets(pages);
        Sizes sizes;
        for (QByteArray const& packet : decoded)
            sizes << packet.size();
        QCOMPARE(sizes, packets);
        // The bytes come from the pages in order.
        if (tables.size() == 2 && packets.size() == 2)
            QCOMPARE(decoded.at(1), pages.at(0)->data.mid(10) + pages.at(1)->data);
    }
};

BRINDLE_TEST(TestOggPackets)
#include "TestOggPackets.moc"
