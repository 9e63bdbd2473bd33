/*
 * Tests a single Ogg page: its checksum, reading its header from a stream and encoding it to
 * bytes. pageBytes builds raw pages by hand, with wrong versions or capture patterns on request,
 * so decoding is checked against bytes that encodePage_E did not make. Decoding a header leaves
 * the stream at the page's data and the data field empty; a test must read dataSize bytes itself
 * before it can encode the page again.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/ogg/OggPage.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <memory>

namespace {

// Stores the value with its lowest byte first, over bytes that are already there; pageBytes first
// appends zeros for the fields.
void putLe(QByteArray& bytes, int offset, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

// A page header with its lacing values, and as many data bytes as given.
QByteArray pageBytes(QByteArray const& segments, QByteArray const& data, quint8 version = 0,
                     QByteArray const& capture = "OggS")
{
    QByteArray page;
    page += capture;            // capture pattern
    page += char(version);      // stream structure version
    page += char(0x02);         // header type: first page
    page += QByteArray(8, 0);   // granule position
    page += QByteArray(4, 0);   // serial number
    page += QByteArray(4, 0);   // sequence number
    page += QByteArray(4, 0);   // checksum
    page += char(segments.size()); // segment count
    page += segments;
    page += data;
    // Offsets 6, 14 and 18 are the granule position, serial number and sequence number. The
    // checksum at 22 stays 0, and decoding the header must still succeed.
    putLe(page, 6, 4410, 8);
    putLe(page, 14, 0x1234abcd, 4);
    putLe(page, 18, 7, 4);
    return page;
}

} // namespace

// The page record: header decoding with its checks, encoding with the Ogg checksum.
class TestOggPage : public QObject
{
    Q_OBJECT

private slots:
    void checksumOfTheCheckString()
    {
        // The CRC-32 with generator 0x04C11DB7, initial value 0 and no inversion: the check value
        // of the POSIX variant without its final inversion.
        QCOMPARE(OggPage::crc32("123456789", 9), quint32(0x89a1897f));
        QCOMPARE(OggPage::crc32("", 0), quint32(0));
        // Four bytes a step give what a byte a step gives, whatever the length and the start.
        QByteArray bytes;
        for (int i = 0; i < 40; ++i)
            bytes.append(char(i * 37 + 11));
        // Lengths 0 to 12 cover up to three whole steps of four bytes with every remainder from 0
        // to 3. The expected value feeds single bytes through crc32, handing each result on as the
        // next start value.
        for (int length = 0; length <= 12; ++length) {
            quint32 crc = 0x1234u;
            for (int i = 0; i < length; ++i)
                crc = OggPage::crc32(bytes.constData() + 3 + i, 1, crc);
            QCOMPARE(OggPage::crc32(bytes.constData() + 3, length, 0x1234u), crc);
        }
    }

    void decodesAndReEncodes()
    {
        QByteArray data(265, 'x');
        data[0] = 'a';
        QByteArray const raw = pageBytes(QByteArray("\xff\x0a", 2), data);
        // The four bytes in front show that the page offset is the stream position where the
        // header began, not 0.
        QByteArray file = QByteArray("junk") + raw + QByteArray("tail");

        MemoryStream stream(file, QIODevice::ReadOnly);
        stream.seek_E(4);
        std::unique_ptr<OggPage> page(OggPage::decodePageHeader_E(&stream, nullptr));
        QCOMPARE(page->offset, qint64(4));
        QCOMPARE(int(page->headerType), 0x02);
        QCOMPARE(page->granulePosition, qint64(4410));
        QCOMPARE(page->serialNumber, quint32(0x1234abcd));
        QCOMPARE(page->sequenceNumber, quint32(7));
        QCOMPARE(page->segmentTable, QByteArray("\xff\x0a", 2));
        QCOMPARE(page->headerSize, 29);
        QCOMPARE(page->dataSize, 265);
        // Of the lacing values 255 and 10 only the second is below 255, so one packet ends here.
        // The data size is their sum, 265.
        QCOMPARE(page->completedPacketCount(), 1);
        QVERIFY(page->data.isEmpty());
        QCOMPARE(stream.device()->pos(), qint64(4 + 29));

        page->data = stream.read_E(page->dataSize);
        QByteArray const encoded = page->encodePage_E();
        QCOMPARE(encoded.size(), raw.size());
        // Everything but the checksum is as read; the checksum is the one of those bytes.
        QCOMPARE(encoded.left(22), raw.left(22));
        QCOMPARE(encoded.mid(26), raw.mid(26));
        // The stored checksum is put together from its four bytes, lowest first. pageChecksum gets
        // the page with that field filled in and must still match, because Ogg computes the
        // checksum with the field taken as 0.
        QCOMPARE(OggPage::pageChecksum(encoded), quint32(quint8(encoded[22]) | quint8(encoded[23]) << 8
                                                        | quint8(encoded[24]) << 16 | quint32(quint8(encoded[25])) << 24));

        // A page read back with its correct checksum encodes to the same bytes; a new sequence
        // number changes that field and the checksum only.
        MemoryStream again(encoded, QIODevice::ReadOnly);
        std::unique_ptr<OggPage> second(OggPage::decodePageHeader_E(&again, nullptr));
        second->data = again.read_E(second->dataSize);
        QCOMPARE(second->checksum, OggPage::pageChecksum(encoded));
        QCOMPARE(second->encodePage_E(), encoded);
        second->sequenceNumber = 8;
        QByteArray const renumbered = second->encodePage_E();
        // Bytes 18 to 21 hold the sequence number and 22 to 25 the checksum; all others must stay
        // equal.
        for (int i = 0; i < encoded.size(); ++i) {
            if (i < 18 || i > 25)
                QCOMPARE(renumbered[i], encoded[i]);
        }
        QVERIFY(renumbered.mid(22, 4) != encoded.mid(22, 4));
    }

    void pageWithoutSegments()
    {
        QByteArray const raw = pageBytes(QByteArray(), QByteArray());
        MemoryStream stream(raw, QIODevice::ReadOnly);
        std::unique_ptr<OggPage> page(OggPage::decodePageHeader_E(&stream, nullptr));
        QCOMPARE(page->headerSize, 27);
        QCOMPARE(page->dataSize, 0);
        QCOMPARE(page->encodePage_E().size(), 27);

        // A page that was never read has granule position -1, Ogg's mark for a page on which no
        // packet ends, and offset -1 for no place in a stream.
        OggPage fresh;
        QCOMPARE(fresh.granulePosition, qint64(-1));
        QCOMPARE(fresh.offset, qint64(-1));
        QCOMPARE(fresh.encodePage_E().size(), 27);
    }

    void refusesDamagedHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("id");
        QTest::addColumn<QVariant>("secondArgument");

        QTest::newRow("capture pattern in lower case")
            << pageBytes("\x01", "x", 0, "oggs") << 0xc8e916bdu << QVariant(qint64(0));
        QTest::newRow("an ID3v2 header") << QByteArray("ID3\x04").append(QByteArray(40, 0)) << 0xc8e916bdu
                                         << QVariant(qint64(0));
        QTest::newRow("version 1") << pageBytes("\x01", "x", 1) << 0x76c29657u << QVariant(1);
        // The lacing values promise 255 + 16 = 271 bytes, but only 100 follow.
        QTest::newRow("data past the end") << pageBytes("\xff\x10", QByteArray(100, 'x')) << 0xb53a62e5u
                                           << QVariant(qint64(0));
        // An invalid QVariant as the second argument means that the test compares the exception id
        // only.
        QTest::newRow("header cut short") << QByteArray("OggS\0\x02", 6) << 0xed254e67u << QVariant();
        // The segment count says 3, but cutting at 28 bytes leaves the 27 fixed bytes and a single
        // lacing value.
        QTest::newRow("lacing values cut short") << pageBytes(QByteArray(3, 'x'), QByteArray()).left(28)
                                                 << 0xed254e67u << QVariant();
    }

    void refusesDamagedHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, id);
        QFETCH(QVariant, secondArgument);
        QObject owner;
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        try {
            OggPage::decodePageHeader_E(&stream, &owner);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), id);
            if (secondArgument.isValid())
                QCOMPARE(e.arguments().value(1), secondArgument);
        }
        // A failed decode must not leave a half-read page behind as a child of the owner.
        QVERIFY(owner.children().isEmpty());
    }

    void refusesTooManyLacingValues()
    {
        OggPage page;
        // The segment count is a single byte in the header, so 255 values are the most a page can
        // hold; 256 must be refused rather than wrap to 0.
        page.segmentTable = QByteArray(256, 0);
        try {
            page.encodePage_E();
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), 0xf09f3c6cu);
            QCOMPARE(e.arguments().value(0).toInt(), 256);
        }
    }
};

BRINDLE_TEST(TestOggPage)
#include "TestOggPage.moc"
