/*
 * Checks how the ID3v2 reader finds a tag block in a stream and decodes the layout rules beneath
 * the frames. Test blocks are put together byte by byte from small helpers, so a size can be given
 * in sync-safe form, in plain form or deliberately wrong. The tests go from the outside inwards:
 * header and footer, header flags, the sync-safe and unsynchronisation conversions, identifier
 * form, and last the decision whether a 2.4 tag stores its frame sizes sync-safe or plain. That
 * decision combines the earlier rules, since it walks the frames under both readings.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/formats/id3v2/Id3v2Messages.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/TagInfo.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <memory>

namespace {

Id3v2TagIo const* io()
{
    return Id3v2TagIo::instance();
}

// A 10-byte header or footer.
QByteArray header(QByteArray const& magic, int major, int flags, QByteArray const& size)
{
    // The size is taken as four finished bytes and not as a number, which lets a test pass a plain
    // size where a sync-safe one is usual.
    QByteArray h = magic;
    h += char(major);
    h += char(0); // revision
    h += char(flags);
    h += size;
    return h;
}

// Puts seven bits into each byte, highest group first: 257 is 2 * 128 + 1 and becomes 00 00 02 01.
// Bits above the 28th are lost without notice, so keep the values below 0x10000000.
QByteArray syncSafe(unsigned int value)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[3 - i] = char((value >> (7 * i)) & 0x7f);
    return b;
}

// A 2.4 frame header with the size bytes as given.
QByteArray frame24(QByteArray const& id, QByteArray const& sizeBytes, QByteArray const& body)
{
    return id + sizeBytes + QByteArray(2, '\0') + body;
}

} // namespace

// Locating blocks, sync-safe integers, unsynchronisation and the 2.4 frame-size decision.
class TestId3v2TagLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadTranslations(QStringLiteral("eng-US")); }

    void format()
    {
        QCOMPARE(io(), Id3v2TagIo::instance());
        QCOMPARE(io()->audioTagType(), AudioTagType::Id3v2);
        QVERIFY(io()->isTagByDefaultPrepended());
        QList<TagItemType> const types = io()->supportedTags();
        QCOMPARE(types.size(), 112);
        // Changes to the supported types have to keep the list in ascending enum order as well as
        // match the count above.
        QVERIFY(std::is_sorted(types.begin(), types.end()));
        for (TagItemType t : {TagItemType::EncoderSettings, TagItemType::RecordingDate, TagItemType::UnknownApeData,
                              TagItemType::UnknownMp4String, TagItemType::UnknownRiffString})
            QVERIFY(!types.contains(t));
        for (TagItemType t : {TagItemType::AcoustId, TagItemType::UnknownId3v2Data, TagItemType::UnknownId3v2String,
                              TagItemType::Writer})
            QVERIFY(types.contains(t));
        QCOMPARE(toUiString(Id3v2Version::V24).toString(false), QStringLiteral("ID3 version 2.4"));
        QCOMPARE(toUiString(Id3v2TextEncoding::Latin1OrUtf16Be).toString(false),
                 QStringLiteral("ISO 8859-1 if possible, UTF-16 big-endian otherwise"));
        // A value outside the enum falls back to the text for Latin-1.
        QCOMPARE(toUiString(Id3v2TextEncoding(9)).toString(false), QStringLiteral("ISO 8859-1"));
    }

    void locate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("prepended");
        QTest::addColumn<qint64>("offset"); // -1: nothing found
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("dataSize");

        QByteArray const empty = header("ID3", 3, 0, syncSafe(0));
        QTest::newRow("header only") << empty << qint64(0) << true << qint64(0) << 10 << 0;
        // The bytes 2 and 1 are read as 2 * 128 + 1 = 257; the block size adds the 10 header
        // bytes.
        QTest::newRow("sync-safe size 257")
            << header("ID3", 3, 0, QByteArray("\0\0\2\1", 4)) + QByteArray(257, '\0') << qint64(0) << true
            << qint64(0) << 267 << 257;
        // The byte 0x80 has its top bit set, which a sync-safe integer cannot have, so the size is
        // read as plain: 0x180 = 384.
        QTest::newRow("plain size 384")
            << header("ID3", 3, 0, QByteArray("\0\0\1\x80", 4)) + QByteArray(384, '\0') << qint64(0) << true
            << qint64(0) << 394 << 384;
        // Flag 0x10 adds a 10-byte footer to the block, 10 + 5 + 10 = 25, but the data size stays
        // 5.
        QTest::newRow("2.4 footer flag") << header("ID3", 4, 0x10, syncSafe(5)) + QByteArray(5, '\0')
                                                    + header("3DI", 4, 0x10, syncSafe(5))
                                         << qint64(0) << true << qint64(0) << 25 << 5;
        // The footer flag belongs to 2.4. In 2.3 the block ends after 10 + 5 bytes, although more
        // bytes follow.
        QTest::newRow("2.3 ignores footer flag") << header("ID3", 3, 0x10, syncSafe(5)) + QByteArray(15, '\0')
                                                 << qint64(0) << true << qint64(0) << 15 << 5;
        QTest::newRow("at a later position") << QByteArray("xyz") + empty << qint64(3) << true << qint64(3) << 10
                                             << 0;
        QTest::newRow("major 5") << header("ID3", 5, 0, syncSafe(0)) << qint64(0) << true << qint64(-1) << 0 << 0;
        QTest::newRow("major 1") << header("ID3", 1, 0, syncSafe(0)) << qint64(0) << true << qint64(-1) << 0 << 0;
        QTest::newRow("wrong magic") << header("ID4", 3, 0, syncSafe(0)) << qint64(0) << true << qint64(-1) << 0
                                     << 0;
        QTest::newRow("9 bytes") << empty.left(9) << qint64(0) << true << qint64(-1) << 0 << 0;
        // The header announces 110 bytes and the stream has 60, so the block is refused and not
        // cut short.
        QTest::newRow("size past the stream")
            << header("ID3", 3, 0, syncSafe(100)) + QByteArray(50, '\0') << qint64(0) << true << qint64(-1) << 0
            << 0;
        // The size fits the whole stream but not the bytes after the header: a damaged header.
        QTest::newRow("size past the end at a later position")
            << QByteArray(20, 'x') + header("ID3", 3, 0, syncSafe(15)) << qint64(20) << true << qint64(-1) << 0
            << 0;

        // For an appended tag the position is the end of the block. The footer gives the size,
        // from which the reader steps back: 30 - (10 + 3 + 10) = 7, where the header must stand.
        QByteArray const appended = QByteArray(7, 'a') + header("ID3", 4, 0x10, syncSafe(3)) + "abc"
                                    + header("3DI", 4, 0x10, syncSafe(3));
        QTest::newRow("appended") << appended << qint64(appended.size()) << false << qint64(7) << 23 << 3;
        QTest::newRow("appended at 9") << appended.right(9) << qint64(9) << false << qint64(-1) << 0 << 0;
        QByteArray damaged = appended;
        // Index 7 is the first byte of the header, so the footer is intact but points to something
        // that is no header.
        damaged[7] = 'X';
        QTest::newRow("appended with a damaged header")
            << damaged << qint64(damaged.size()) << false << qint64(-1) << 0 << 0;
        // The footer says 3 bytes and the header 1. Both have to agree, otherwise the start of the
        // block cannot be relied on.
        QTest::newRow("appended with a header of another size")
            << QByteArray(7, 'a') + header("ID3", 4, 0x10, syncSafe(1)) + "abc" + header("3DI", 4, 0x10, syncSafe(3))
            << qint64(appended.size()) << false << qint64(-1) << 0 << 0;
        // The last ten bytes carry the header magic ID3 and not the footer magic 3DI.
        QTest::newRow("appended header is no footer") << empty << qint64(10) << false << qint64(-1) << 0 << 0;
    }

    void locate()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, position);
        QFETCH(bool, prepended);
        QFETCH(qint64, offset);
        QFETCH(int, size);
        QFETCH(int, dataSize);

        // Declared before the result so that it outlives the checks; as its parent it also deletes
        // the returned object.
        QObject owner;
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        stream.seek_E(position);
        TagInfo* info = io()->locateTag_E(&stream, prepended, &owner);
        if (offset < 0) {
            QVERIFY(!info);
            return;
        }
        QVERIFY(info);
        QCOMPARE(info->parent(), &owner);
        QCOMPARE(info->tagType(), AudioTagType::Id3v2);
        QCOMPARE(info->offset(), offset);
        QCOMPARE(info->size(), size);
        QCOMPARE(info->dataSize(), dataSize);
        QCOMPARE(info->dataOffset(), offset + 10);
        QCOMPARE(info->isPrepended(), prepended);
        // The binary data is the whole block with header and footer, unlike dataSize(), which
        // counts what lies between them.
        QCOMPARE(info->binaryData(), bytes.mid(int(offset), size));
        QCOMPARE(info->info(TagInfoType::HasHeader).toBool(), true);
    }

    void headerFlags_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<int>>("setKeys"); // keys 10 to 14 that are true

        // With the flag byte set to 0xff, the keys that come out true are those that the version
        // defines. The low four bits mean nothing in 2.4, as the last row shows.
        QTest::newRow("2.2 all") << 2 << 0xff << QList<int>{12, 13};
        QTest::newRow("2.3 all") << 3 << 0xff << QList<int>{10, 12, 14};
        QTest::newRow("2.4 all") << 4 << 0xff << QList<int>{10, 11, 12, 14};
        QTest::newRow("2.4 none") << 4 << 0x0f << QList<int>{};
    }

    void headerFlags()
    {
        QFETCH(int, major);
        QFETCH(int, flags);
        QFETCH(QList<int>, setKeys);
        // The ten extra bytes leave room for the footer that flag 0x10 announces in 2.4; without
        // them the block would run past the end and not be found. For a prepended tag their
        // content need not be a footer.
        QByteArray const bytes = header("ID3", major, flags, syncSafe(0)) + QByteArray(10, '\0');
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        // No parent is given, so the unique_ptr is the owner and deletes the object.
        std::unique_ptr<TagInfo> info(io()->locateTag_E(&stream, nullptr));
        QVERIFY(info);
        QCOMPARE(info->version(), major);
        QCOMPARE(info->info(TagInfoType::Revision).toInt(), 0);
        // Checks the keys that should be false too, so a flag reported for the wrong version is
        // noticed.
        for (int key = 10; key <= 14; ++key)
            QVERIFY2(info->info(TagInfoType(key)).toBool() == setKeys.contains(key), qPrintable(QString::number(key)));
    }

    void syncSafeIntegers_data()
    {
        QTest::addColumn<unsigned int>("value");
        QTest::addColumn<unsigned int>("syncSafe");
        QTest::newRow("0") << 0u << 0u;
        QTest::newRow("257") << 257u << 0x00000201u;
        // 2048 is 16 * 128, so the second byte from the right becomes 0x10 and the last one 0.
        QTest::newRow("2048") << 2048u << 0x00001000u;
        QTest::newRow("largest") << 0x0fffffffu << 0x7f7f7f7fu;
    }

    void syncSafeIntegers()
    {
        QFETCH(unsigned int, value);
        QFETCH(unsigned int, syncSafe);
        QCOMPARE(io()->toSyncSafeInt_E(int(value)), syncSafe);
        QCOMPARE(io()->fromSyncSafeInt(syncSafe), value);
    }

    void syncSafeLimits()
    {
        // A value with a top bit set is no sync-safe integer.
        QCOMPARE(io()->fromSyncSafeInt(0x00000281u), 0x00000281u);
        try {
            // 0x10000000 is the first value that needs a 29th bit, one more than the four groups
            // of seven can hold.
            io()->toSyncSafeInt_E(0x10000000);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), Id3v2Messages::syncSafeRangeId);
        }
    }

    void unsynchronisation_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("unsynchronised"); // empty: unsynchronisation leaves it
        // A zero goes between FF and E0, and also after the FF before the real zero, because a
        // reader drops one zero after each FF. The lengths are given since a literal with zero
        // bytes would otherwise end early.
        QTest::newRow("FF E0 FF 00") << QByteArray("\xff\xe0\xff\x00", 4) << QByteArray("\xff\x00\xe0\xff\x00\x00", 6);
        // FF 00 by itself does not call for unsynchronisation. It is doubled only when another
        // place in the data does.
        QTest::newRow("FF 00 41 only") << QByteArray("\xff\x00\x41", 3) << QByteArray();
        // An FF at the very end gets a zero as well, as the byte that follows it later is not
        // known here.
        QTest::newRow("final FF") << QByteArray("\x41\xff", 2) << QByteArray("\x41\xff\x00", 3);
        QTest::newRow("FF FF") << QByteArray("\xff\xff", 2) << QByteArray("\xff\x00\xff\x00", 4);
        QTest::newRow("FF 7F") << QByteArray("\xff\x7f", 2) << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void unsynchronisation()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, unsynchronised);
        QByteArray data = plain;
        // The return value tells whether the data was changed, which a writer needs in order to
        // set the matching flag.
        QCOMPARE(io()->unsynchronize(data), !unsynchronised.isEmpty());
        QCOMPARE(data, unsynchronised.isEmpty() ? plain : unsynchronised);
        // Unchanged data must not be converted back: FF 00 41 would lose its real zero and become
        // FF 41.
        if (unsynchronised.isEmpty())
            return;
        io()->deUnsynchronize(data);
        QCOMPARE(data, plain);
    }

    void deUnsynchronisation_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("result");
        // Just one zero after the FF is removed, so the second one survives as data.
        QTest::newRow("FF 00 00") << QByteArray("\xff\x00\x00", 3) << QByteArray("\xff\x00", 2);
        QTest::newRow("FF 00 FF 00") << QByteArray("\xff\x00\xff\x00", 4) << QByteArray("\xff\xff", 2);
        QTest::newRow("FF") << QByteArray("\xff") << QByteArray("\xff");
        QTest::newRow("FF E0") << QByteArray("\xff\xe0") << QByteArray("\xff\xe0");
    }

    void deUnsynchronisation()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, result);
        io()->deUnsynchronize(bytes);
        QCOMPARE(bytes, result);
    }

    void frameIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("valid");
        QTest::newRow("TIT2 2.3") << "TIT2" << 3 << true;
        QTest::newRow("TIT2 2.4") << "TIT2" << 4 << true;
        QTest::newRow("TT2 2.2") << "TT2" << 2 << true;
        // The length depends on the version: three characters for 2.2, four for 2.3 and 2.4.
        QTest::newRow("TIT2 2.2") << "TIT2" << 2 << false;
        QTest::newRow("lower case") << "tit2" << 4 << false;
        QTest::newRow("version 5") << "TIT2" << 5 << false;
        // A blank is accepted within the identifier, so a run of blanks can pass for a frame
        // header. The size test below has to cope with this.
        QTest::newRow("space inside") << "AB C" << 4 << true;
    }

    void frameIds()
    {
        QFETCH(QString, id);
        QFETCH(int, version);
        QFETCH(bool, valid);
        QCOMPARE(io()->isValidFrameId(id, Id3v2Version(version)), valid);
    }

    void syncSafeFrameSizes_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("syncSafe");

        // 0x80 bytes of body: sync-safe 00 00 01 00, plain 00 00 00 80.
        QByteArray const body(128, 'x');
        QByteArray const safe = frame24("TIT2", syncSafe(128), body);
        QByteArray const plain = frame24("TIT2", QByteArray("\0\0\0\x80", 4), body);
        QTest::newRow("frame to the end") << safe << true;
        QTest::newRow("frame and padding") << safe + QByteArray(20, '\0') << true;
        // Five bytes are too few for a frame header, but as zeros they still count as padding; the
        // same holds for longer runs. A nonzero byte among them, as in the two garbage rows, rules
        // the sync-safe reading out.
        QTest::newRow("frame and short padding") << safe + QByteArray(5, '\0') << true;
        QTest::newRow("frame and garbage") << safe + QByteArray("\0\0\0\0\0\0\0\0\0\0\1", 11) << false;
        QTest::newRow("short garbage") << safe + QByteArray("\0\1", 2) << false;
        // 0x80 cannot occur in a sync-safe size, so this one byte settles the question.
        QTest::newRow("size byte with bit 7") << plain << false;
        // 256 plain is 00 00 01 00, which as sync-safe (128) lands inside the body.
        QTest::newRow("plain size read as sync-safe")
            << frame24("TIT2", QByteArray("\0\0\1\0", 4), QByteArray(256, 'y')) << false;
        // Read as sync-safe (128), the size lands on blanks that look like a frame cut off by the
        // end; the plain sizes fit the payload exactly.
        QTest::newRow("plain size landing on blank text")
            << frame24("TIT2", QByteArray("\0\0\1\0", 4), QByteArray(256, ' ')) << false;
        // The sync-safe reading lands on YYYY, a valid identifier whose size runs far past the
        // end, like a cut-off frame. The plain reading covers 10 + 256 bytes and leaves 9 zeros of
        // padding, so it wins.
        QTest::newRow("plain sizes and padding, landing on capitals")
            << frame24("TIT2", QByteArray("\0\0\1\0", 4), QByteArray(256, 'Y')) + QByteArray(9, '\0') << false;
        // With no frames nothing contradicts the sync-safe form, which is the rule in 2.4.
        QTest::newRow("empty") << QByteArray() << true;
        // A cut-off last frame ends the walk; the sizes before it decide.
        QTest::newRow("frame past the end") << safe + frame24("TALB", syncSafe(1000), "abc") << true;
    }

    void syncSafeFrameSizes()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, syncSafe);
        // The three bytes in front show that the walk starts at the current position and not at
        // the beginning of the stream.
        QByteArray const bytes = QByteArray("pre") + payload;
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        stream.seek_E(3);
        QCOMPARE(io()->isSyncSafeVersion4Tag_E(&stream), syncSafe);
        // The check has to put the position back, so that the frames can be read from the same
        // place afterwards.
        QCOMPARE(stream.device()->pos(), qint64(3));
    }
};

BRINDLE_TEST(TestId3v2TagLayout)

#include "TestId3v2TagLayout.moc"
