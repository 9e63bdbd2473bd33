/*
 * Builds small MP4 box structures as bytes, has Mp4StreamIo read them into Mp4Box trees and
 * compares a one-line text form of each tree with the expected one. The other direction makes
 * boxes through the Mp4Box factories or constructors and compares the bytes they write. Writing
 * takes two steps: prepareToWrite lays a box out from a given offset and fixes sizes and expected
 * offsets, then writeToStream_E relies on that layout and throws when the stream stands elsewhere.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/mp4/Mp4Box.h"
#include "quillkit/containers/mp4/Mp4BoxReader.h"
#include "quillkit/containers/mp4/Mp4StreamIo.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/containers/Mp4Fixtures.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <memory>

using namespace Mp4Fixtures;

namespace {

// "name:size" with "~" for a box left in the stream, "!" for one cut at its parent's end, "#n"
// for n bytes of its own data, and its children in parentheses.
QString dump(Mp4Box const* box)
{
    QString text = box->raw ? QStringLiteral("<raw>") : box->name;
    text += QLatin1Char(':') + QString::number(box->size);
    if (!box->loaded)
        text += QLatin1Char('~');
    if (box->truncated)
        text += QLatin1Char('!');
    if (!box->data.isEmpty())
        text += QLatin1Char('#') + QString::number(box->data.size());
    if (!box->children.isEmpty()) {
        QStringList children;
        for (Mp4Box const* child : box->children)
            children << dump(child);
        text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return text;
}

// A negative size stands for everything from start to the end of the bytes. Ownership is checked
// as well: a top-level box that isn't a direct child of the given owner turns the whole result
// into "wrong parent", which no expected tree matches.
QString readTree(QByteArray const& bytes, qint64 start = 0, qint64 size = -1, QString const& parentName = {})
{
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    stream.seek_E(start);
    // Declared after the stream, so it is destroyed first and takes its boxes with it while the
    // stream still exists.
    QObject owner;
    QList<Mp4Box*> const boxes = Mp4StreamIo::instance()->readBoxes_E(
        &stream, size < 0 ? bytes.size() - start : size, parentName, &owner);
    QStringList parts;
    for (Mp4Box const* box : boxes) {
        if (box->parent() != &owner)
            return QStringLiteral("wrong parent");
        parts << dump(box);
    }
    return parts.join(QLatin1Char(','));
}

// Layout starts at 0 because the box goes to the start of an empty stream; a different offset
// would make writeToStream_E throw.
QByteArray written(Mp4Box* box)
{
    qint64 offset = 0;
    box->prepareToWrite(offset);
    MemoryStream stream;
    box->writeToStream_E(&stream);
    return stream.data_E();
}

QByteArray nested(int depth)
{
    QByteArray bytes = box("free", {});
    for (int i = 0; i < depth; ++i)
        bytes = box("moov", bytes);
    return bytes;
}

} // namespace

class TestMp4Box : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("tree");

        // In the first row sizes add up from the inside: "data" is 8 + 4 + 4 + 1 = 17, its item
        // 25, "ilst" 33, and "meta" 8 + 4 + 34 + 33 = 79, where #4 is the prefix ahead of its
        // children.
        QByteArray const ftyp = box("ftyp", "M4A ");
        QTest::newRow("containers, prefixes and leaves")
            << box("moov", box("udta", box("meta", u32(0) + metadataHandler() + box("ilst", textItem("\xa9nam", "T")))))
            << "moov:95(udta:87(meta:79#4(hdlr:34#26,ilst:33(\u00a9nam:25(data:17#9)))))";
        QTest::newRow("top-level size 0 runs to the end")
            << ftyp + u32(0) + "mdat" + QByteArray(20, 'x') << "ftyp:12#4,mdat:28~";
        QTest::newRow("size 0 inside a parent ends at the parent")
            << box("moov", u32(0) + "mvhd" + QByteArray(4, 'x')) + ftyp << "moov:20(mvhd:12#4),ftyp:12#4";
        // The child claims 40 bytes where 12 are left. It is cut to 12 and marked, rather than
        // read on into "ftyp".
        QTest::newRow("child past its parent is cut")
            << box("moov", u32(40) + "mvhd" + QByteArray(4, 'x')) + ftyp << "moov:20(mvhd:12!#4),ftyp:12#4";
        // Seven bytes can't hold an 8-byte header, so they form no child, yet they count in the
        // parent's 25 bytes.
        QTest::newRow("seven trailing bytes in a parent")
            << box("udta", box("xyz1", "ab") + QByteArray(7, '\0')) << "udta:25(xyz1:10#2)";
        QTest::newRow("64-bit size")
            << u32(1) + "free" + u64(24) + QByteArray(8, '\0') + ftyp << "free:24~,ftyp:12#4";
        // The marker calls for a 16-byte header and 12 bytes are left, so they are dropped like
        // padding.
        QTest::newRow("64-bit marker without room for the size")
            << box("udta", box("xyz1", "ab") + u32(1) + "xyz2" + QByteArray(4, '\0')) << "udta:30(xyz1:10#2)";
        // "free" is left in the stream elsewhere; under "ilst" the parent decides, and the "data"
        // box inside is read.
        QTest::newRow("any child of ilst is a container")
            << box("ilst", box("free", box("data", u32(1) + u32(0) + "v"))) << "ilst:33(free:25(data:17#9))";
        QTest::newRow("other sample entries are leaves")
            << box("stsd", u32(0) + u32(1) + box("avc1", QByteArray(78, '\0') + box("avcC", "x")))
            << "stsd:111#8(avc1:95#87)";
        QTest::newRow("audio sample entry keeps 28 bytes")
            << box("stsd", u32(0) + u32(1) + audioSampleEntry("mp4a", 2, 44100, esds(0, 0, {})))
            << "stsd:84#8(mp4a:68#28(esds:32#24))";
        // Version 1, the 16-bit number after the first 8 bytes, lengthens the fixed part from 28
        // to 44 bytes: 8 + 2 + 34. Read with 28, the children would seem to start in the middle of
        // it.
        QTest::newRow("sound description version 1 keeps 44 bytes")
            << box("stsd", u32(0) + u32(1)
                               + box("mp4a", QByteArray(8, '\0') + u16(1) + QByteArray(34, '\0') + box("esds", "x")))
            << "stsd:77#8(mp4a:61#44(esds:9#1))";
        QTest::newRow("prefixed box shorter than its prefix is a leaf")
            << box("meta", "ab") << "meta:10#2";
        // A child header follows the "meta" header directly, so no 4 prefix bytes may be taken
        // off: 8 + 34 = 42 and no #4.
        QTest::newRow("QuickTime metadata box without version")
            << box("meta", metadataHandler()) << "meta:42(hdlr:34#26)";
        QTest::newRow("media data and padding stay in the stream")
            << box("mdat", "abc") + box("free", "de") + box("skip", "f") << "mdat:11~,free:10~,skip:9~";
        QTest::newRow("bytes after the last box are kept raw")
            << ftyp + box("mdat", "abc") + "TAG" + QByteArray(125, 't') << "ftyp:12#4,mdat:11~,<raw>:128~";
        QTest::newRow("a few trailing bytes are kept raw") << ftyp + "abc" << "ftyp:12#4,<raw>:3~";
        QTest::newRow("a cut-off media data box is read as far as it goes")
            << ftyp + u32(1000) + "mdat" + "abc" << "ftyp:12#4,mdat:11~!";
    }

    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, tree);
        QCOMPARE(readTree(bytes), tree);
    }

    void readRange()
    {
        // A level read from inside a file: only the given bytes, with the parent's type.
        QByteArray const bytes = QByteArray("xxxx") + box("\xa9nam", "") + box("data", "v") + "yyyy";
        // 17 is 8 + 9, the two boxes without the bytes around them. "data" prints no #1: under
        // "ilst" it counts as a container, and its single byte is too short to be a child.
        QCOMPARE(readTree(bytes, 4, 17, QStringLiteral("ilst")), QStringLiteral("\u00a9nam:8,data:9"));
    }

    void damaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("id");

        // Sizes 0 and 1 have a meaning of their own, so 4 is used for one that is merely too
        // small.
        QTest::newRow("box smaller than its header")
            << box("moov", u32(4) + "mvhd" + QByteArray(8, 'x')) << uint(Mp4BoxReader::invalidBoxSizeId);
        QTest::newRow("64-bit size smaller than its header")
            << box("moov", u32(1) + "mvhd" + u64(12) + QByteArray(8, 'x')) << uint(Mp4BoxReader::invalidBoxSizeId);
        QTest::newRow("nesting deeper than any file") << nested(Mp4BoxReader::maxBoxDepth + 2)
                                                      << uint(Mp4BoxReader::nestedTooDeeplyId);
    }

    void damaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, id);
        try {
            readTree(bytes);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), id);
        }
    }

    void deepestNestingRead()
    {
        // These are maxBoxDepth containers with a "free" box inside the innermost, the deepest
        // nesting tested that is still accepted.
        QVERIFY(readTree(nested(Mp4BoxReader::maxBoxDepth)).startsWith(QStringLiteral("moov:")));
    }

    void tooManyBoxes()
    {
        QByteArray bytes;
        // The <= makes maxBoxCount + 1 boxes.
        for (int i = 0; i <= Mp4BoxReader::maxBoxCount; ++i)
            bytes += box("xyz1", {});
        try {
            readTree(bytes);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), Mp4BoxReader::tooManyBoxesId);
        }
    }

    void writeFactories_data()
    {
        QTest::addColumn<int>("factory");
        QTest::addColumn<QByteArray>("bytes");

        // Spelled out in hex, so this row doesn't depend on the fixture helpers: 0x1a = 8 + 18,
        // 0x12 = 8 + 8 + 2, type code 0x15 = 21, and 0x78 = 120.
        QTest::newRow("uint16") << 0 << QByteArray::fromHex("0000001a746d706f00000012646174610000001500000000" "0078");
        QTest::newRow("byte") << 1 << box("rtng", dataBox(21, u8(2)));
        QTest::newRow("disc 1 of none") << 2 << box("disk", dataBox(0, QByteArray::fromHex("000000010000")));
        // The number field holds 16 bits: 70000 - 65536 = 4464 = 0x1170. The count 12 follows as
        // 000c.
        QTest::newRow("track 70000 of 12") << 3 << box("trkn", dataBox(0, QByteArray::fromHex("00001170000c0000")));
        QTest::newRow("free-form") << 4 << freeForm("com.apple.iTunes", "MOOD", dataBox(1, "calm"));
        QTest::newRow("free-form in a namespace") << 5 << freeForm("org.example", "key", dataBox(1, "v"));
    }

    void writeFactories()
    {
        QFETCH(int, factory);
        QFETCH(QByteArray, bytes);
        DiscNumberTagItem const disc(1);
        TrackNumberTagItem const track(70000);
        TrackCountTagItem const count(12);
        std::unique_ptr<Mp4Box> made;
        switch (factory) {
        case 0:
            made.reset(Mp4Box::createUInt16Box_E(QStringLiteral("tmpo"), 120, nullptr));
            break;
        case 1:
            made.reset(Mp4Box::createByteBox_E(QStringLiteral("rtng"), 2, nullptr));
            break;
        case 2:
            // The 6 is the length of the value: 2 zero bytes, the number and the count, which is 0
            // without a count item. "trkn" below takes 8, with 2 more zero bytes at the end.
            made.reset(Mp4Box::createNumberBox_E(QStringLiteral("disk"), &disc, nullptr, 6, nullptr));
            break;
        case 3:
            made.reset(Mp4Box::createNumberBox_E(QStringLiteral("trkn"), &track, &count, 8, nullptr));
            break;
        case 4:
            made.reset(Mp4Box::createReverseDnsBox_E(QStringLiteral("MOOD"), QStringLiteral("calm"), nullptr));
            break;
        case 5:
            made.reset(Mp4Box::createReverseDnsBox_E(QStringLiteral("org.example"), QStringLiteral("key"),
                                                     QStringLiteral("v"), nullptr));
            break;
        }
        QCOMPARE(written(made.get()).toHex(), bytes.toHex());
    }

    void numberBoxNeedsAnItem()
    {
        try {
            std::unique_ptr<Mp4Box> made(Mp4Box::createNumberBox_E(QStringLiteral("disk"), nullptr, nullptr, 6, nullptr));
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), 0x18858296u);
        }
    }

    void textBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QByteArray>("value");

        QTest::newRow("300 ASCII characters") << QString(300, QLatin1Char('a')) << 255 << QByteArray(255, 'a');
        // 255 / 2 leaves 127 whole characters, 254 bytes; a 128th would be cut after its first
        // byte.
        QTest::newRow("two-byte characters are never split")
            << QString(300, QChar(0xe9)) << 255 << QString(127, QChar(0xe9)).toUtf8();
        QTest::newRow("no limit") << QString(1000, QLatin1Char('l')) << -1 << QByteArray(1000, 'l');
        QTest::newRow("line breaks become LF") << QStringLiteral("a\r\nb\rc\nd") << -1 << QByteArray("a\nb\nc\nd");
    }

    void textBox()
    {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(QByteArray, value);
        std::unique_ptr<Mp4Box> made(Mp4Box::createTextBox_E(QStringLiteral("\u00a9nam"), text, maxBytes, nullptr));
        QCOMPARE(written(made.get()), box("\xa9nam", dataBox(1, value)));
    }

    void headerGrowsPast4GiB_data()
    {
        QTest::addColumn<qint64>("childSize");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("childOffset");

        // 8 header bytes + 4 of data + the child give 0xFFFFFFFF, the largest size 32 bits hold,
        // and the child starts at 100 + 8 + 4 = 112.
        QTest::newRow("exactly 0xFFFFFFFF keeps 8 bytes") << qint64(0xFFFFFFFFLL - 12) << qint64(0xFFFFFFFFLL)
                                                          << qint64(112);
        // The total would be 0x100000000, so the header grows by 8: 0x100000008 in all, with the
        // child at 100 + 16 + 4 = 120.
        QTest::newRow("one byte more takes 16") << qint64(0xFFFFFFFFLL - 11) << qint64(0x100000008LL) << qint64(120);
    }

    void headerGrowsPast4GiB()
    {
        QFETCH(qint64, childSize);
        QFETCH(qint64, size);
        QFETCH(qint64, childOffset);
        // A not-loaded child stands in for the bytes, so that nothing of that size is held.
        Mp4Box parent(QStringLiteral("moov"), QByteArray(4, '\0'), nullptr);
        auto* child = new Mp4Box(QStringLiteral("mdat"), QByteArray(), false, 0, childSize, 8, nullptr);
        parent.appendChild(child);
        qint64 offset = 100;
        QCOMPARE(parent.prepareToWrite(offset), size);
        QCOMPARE(parent.expectedOffset, qint64(100));
        QCOMPARE(child->expectedOffset, childOffset);
        // prepareToWrite moves the offset past the box, so that whatever follows can be laid out
        // from there.
        QCOMPARE(offset, 100 + size);
        QCOMPARE(parent.writtenHeaderSize(), size > 0xFFFFFFFFLL ? 16 : 8);
    }

    void writesThe64BitHeader()
    {
        // The size as layout gives a box of that much content; the header comes first.
        Mp4Box parent(QStringLiteral("moov"), QByteArray(), nullptr);
        // Set by hand in place of prepareToWrite, which would lay out this empty box with a small
        // size. The bytes expected are the marker 1, the type and the 64-bit size.
        parent.expectedOffset = 0;
        parent.size = 0x100000010LL;
        MemoryStream stream;
        parent.writeToStream_E(&stream);
        QCOMPARE(stream.data_E().toHex(), QByteArray("000000016d6f6f760000000100000010"));
    }

    void writeAtTheWrongPosition()
    {
        Mp4Box item(QStringLiteral("\u00a9nam"), QByteArray(), nullptr);
        item.appendChild(Mp4Box::createDataBox_E("T", 1, nullptr));
        // Laid out for position 4, while the new stream stands at 0.
        qint64 offset = 4;
        item.prepareToWrite(offset);
        MemoryStream stream;
        try {
            item.writeToStream_E(&stream);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), 0x104419c0u);
            QCOMPARE(e.arguments().value(2).toLongLong(), 0LL);
            QCOMPARE(e.arguments().value(3).toLongLong(), 4LL);
        }
        // The position is checked before the first byte goes out, so a failure leaves no
        // half-written box.
        QCOMPARE(stream.data_E().size(), 0);

        // A box left in the stream is written only where it lies.
        Mp4Box stays(QStringLiteral("mdat"), QByteArray(), false, 10, 20, 8, nullptr);
        // The box lies at 10 in its stream but is laid out at 0 here.
        offset = 0;
        stays.prepareToWrite(offset);
        QVERIFY_EXCEPTION_THROWN(stays.writeToStream_E(&stream), Exception);
    }
};

BRINDLE_TEST(TestMp4Box)
#include "TestMp4Box.moc"
