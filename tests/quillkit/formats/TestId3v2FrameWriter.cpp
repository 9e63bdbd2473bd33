/*
 * Checks the bytes that the ID3v2 writer produces for single frames, from the header up to text,
 * link and timestamp bodies. Small helpers build the options, write one frame into a memory stream
 * and hand back its bytes, or turn a thrown exception into its message id. The tests compare whole
 * frames where the header matters and skip the 10 header bytes where only the body does. An empty
 * result stands for a frame that the writer left out without an error, which is a different
 * outcome from an exception.
 */
#include "basalkit/messages/Exception.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/formats/id3v2/Id3v2Messages.h"
#include "tests/quillkit/formats/Id3v2TestSupport.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

using namespace Id3v2Test;

namespace {

Id3v2TagIo const* io()
{
    return Id3v2TagIo::instance();
}

// The default text encoding 6 takes Latin-1 when the texts fit and UTF-16 big-endian otherwise, as
// textEncodings_data() shows, so plain ASCII texts get encoding byte 0.
Id3v2TagIo::Options frameOptions(int version, int textEncoding = 6, bool unsync = false)
{
    Id3v2TagIo::Options o;
    o.version = version;
    o.textEncoding = textEncoding;
    o.useUnsync = unsync;
    return o;
}

// Each call starts with a new stream, so the result is exactly one frame, or empty if the writer
// skipped it. Exceptions pass through to the caller; wrap the call in errorOf() to test for them.
QByteArray frame_E(QString const& id, QByteArray const& data, Id3v2TagIo::Options const& options,
                   Id3v2FrameHeaderFlagData const* flags = nullptr)
{
    MemoryStream stream;
    io()->writeFrame_E(&stream, id, data, &options, flags);
    return stream.data_E();
}

// Returns 0 when nothing was thrown, so a comparison with a nonzero message id also fails if the
// expected exception does not come. Exceptions of other types are not caught here.
unsigned int errorOf(std::function<void()> const& f)
{
    try {
        f();
    } catch (Exception const& e) {
        return e.id();
    }
    return 0;
}

} // namespace

// Frame headers of each version, the common frame bodies and the choice of text codec.
class TestId3v2FrameWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadTranslations(QStringLiteral("eng-US")); }

    void identifiers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("written"); // empty: no frame
        // A known identifier is trimmed, matched regardless of case and written under the name
        // that the target version uses for it.
        QTest::newRow("tit2 in 2.2") << "tit2 " << 2 << QByteArray("TT2");
        QTest::newRow("tit2 in 2.4") << "tit2 " << 4 << QByteArray("TIT2");
        QTest::newRow("TDRC in 2.2") << "TDRC" << 2 << QByteArray();
        QTest::newRow("TDRC in 2.3") << "TDRC" << 3 << QByteArray("TDRC");
        QTest::newRow("IPLS in 2.4") << "IPLS" << 4 << QByteArray("TIPL");
        QTest::newRow("TIPL in 2.3") << "TIPL" << 3 << QByteArray("IPLS");
        // An unlisted identifier is written as it stands if its form suits the version: four
        // capitals or digits pass in 2.3, but 2.2 needs three characters, and the lower-case xyz1
        // is not converted to capitals.
        QTest::newRow("XYZ1 in 2.3") << "XYZ1" << 3 << QByteArray("XYZ1");
        QTest::newRow("XYZ1 in 2.2") << "XYZ1" << 2 << QByteArray();
        QTest::newRow("xyz1 in 2.3") << "xyz1" << 3 << QByteArray();
        // The frame is known here but has no name in the target version, so it is dropped rather
        // than written under a name from another version.
        QTest::newRow("RVAD in 2.4") << "RVAD" << 4 << QByteArray();
        QTest::newRow("TMCL in 2.3") << "TMCL" << 3 << QByteArray();
        QTest::newRow("SEEK in 2.2") << "SEEK" << 2 << QByteArray();
        QTest::newRow("CRM in 2.4") << "CRM" << 4 << QByteArray();
    }

    void identifiers()
    {
        QFETCH(QString, id);
        QFETCH(int, version);
        QFETCH(QByteArray, written);
        QByteArray const frame = frame_E(id, "ab", frameOptions(version));
        if (written.isEmpty()) {
            QVERIFY(frame.isEmpty());
            return;
        }
        // Version 2.2 has a 3-byte size and no flags, giving a 6-byte header; later versions have
        // a 4-byte size and two flag bytes, giving 10. The plain be32() also serves for 2.4
        // because values below 128 have the same bytes in sync-safe form.
        QByteArray const size = version == 2 ? bytes({0, 0, 2}) : be32(2);
        QCOMPARE(frame, written + size + (version == 2 ? QByteArray() : bytes({0, 0})) + "ab");
    }

    void flags_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("dataLengthIndicator");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("extra");
        // In 2.3 the fields after the header are the uncompressed length, the encryption method 3
        // and the group 7. The length is written because of the compression flag, even though
        // dataLengthIndicator is false.
        QTest::newRow("2.3") << 3 << false << bytes({0xe0, 0xe0}) << be32(100) + bytes({3, 7});
        // In 2.4 the order changes to group, then method. The second flag byte is 0x40 for the
        // group, 0x08 for compression and 0x04 for encryption, together 0x4c; the length is left
        // out unless its own flag 0x01 is set.
        QTest::newRow("2.4") << 4 << false << bytes({0x70, 0x4c}) << bytes({7, 3});
        QTest::newRow("2.4 with length") << 4 << true << bytes({0x70, 0x4d}) << bytes({7, 3}) + syncSafe(100);
    }

    void flags()
    {
        QFETCH(int, version);
        QFETCH(bool, dataLengthIndicator);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, extra);
        Id3v2FrameHeaderFlagData f;
        f.tagAlterPreservation = f.fileAlterPreservation = f.readOnly = true;
        f.compression = f.encryption = f.groupingIdentity = true;
        f.dataLengthIndicator = dataLengthIndicator;
        f.encryptionMethod = 3;
        f.groupId = 7;
        f.dataLength = 100;
        QByteArray const frame = frame_E(QStringLiteral("XYZ1"), "data", frameOptions(version), &f);
        // The frame size counts the extra fields as well as the data: 6 + 4 = 10 bytes for 2.3,
        // and 2 + 4 = 6 for 2.4 without the length. The data itself goes out as given, since the
        // flags merely describe it.
        QByteArray const body = extra + "data";
        QCOMPARE(frame, "XYZ1" + (version == 3 ? be32(unsigned(body.size())) : syncSafe(unsigned(body.size()))) + header + body);
    }

    void frameUnsynchronisation()
    {
        // The zero inserted between FF and E0 raises the size from 2 to 3, so the size is that of
        // the bytes after unsynchronisation. Flag 0x02 tells a reader to remove the zero again.
        QCOMPARE(frame_E(QStringLiteral("XYZ1"), bytes({0xff, 0xe0}), frameOptions(4, 6, true)),
                 "XYZ1" + syncSafe(3) + bytes({0, 0x02, 0xff, 0, 0xe0}));
        // FF 00 alone needs no change, so the flag stays clear. If it were set, a reader would
        // take the real zero for an inserted one and drop it.
        QCOMPARE(frame_E(QStringLiteral("XYZ1"), bytes({0xff, 0}), frameOptions(4, 6, true)),
                 "XYZ1" + syncSafe(2) + bytes({0, 0, 0xff, 0}));
        // Version 2.3 unsynchronises the whole tag instead.
        QCOMPARE(frame_E(QStringLiteral("XYZ1"), bytes({0xff, 0xe0}), frameOptions(3, 6, true)),
                 "XYZ1" + be32(2) + bytes({0, 0, 0xff, 0xe0}));
    }

    void limits()
    {
        // A 3-byte size ends at 0xffffff. One byte more makes the writer skip the frame without an
        // exception, while the largest size that fits is written in full behind the 6-byte header.
        QVERIFY(frame_E(QStringLiteral("TIT2"), QByteArray(0x1000000, 'x'), frameOptions(2)).isEmpty());
        QCOMPARE(frame_E(QStringLiteral("TIT2"), QByteArray(0xffffff, 'x'), frameOptions(2)).size(), 6 + 0xffffff);
        QCOMPARE(errorOf([] { frame_E(QStringLiteral("TIT2"), "x", frameOptions(5)); }),
                 Id3v2Messages::unknownWriteVersionId);
        MemoryStream stream;
        // ASCII has no encoding byte of its own in ID3v2, so asking for one is an error and not a
        // fallback to Latin-1.
        QCOMPARE(errorOf([&] { io()->byteFromEncoding_E(&stream, TextCodec::ascii); }),
                 Id3v2Messages::unsupportedEncodingId);
    }

    void textEncodings_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("codec"); // empty: the setting is refused
        QTest::addColumn<bool>("withBom");
        QString const omega = QString(QChar(0x03a9));
        // Settings 4 to 6 try Latin-1 first and fall back to UTF-8, UTF-16 little-endian or UTF-16
        // big-endian. One text that does not fit, such as the omega in the next row, switches the
        // codec for the whole list.
        QTest::newRow("6 Latin-1") << 6 << QStringList{"abc", QString::fromUtf8("é")} << TextCodec::latin1->name() << false;
        QTest::newRow("6 other") << 6 << QStringList{"abc", omega} << TextCodec::utf16Be->name() << true;
        QTest::newRow("5 other") << 5 << QStringList{omega} << TextCodec::utf16Le->name() << true;
        QTest::newRow("4 other") << 4 << QStringList{omega} << TextCodec::utf8->name() << false;
        // With no texts nothing speaks against Latin-1, so the fallback is not used.
        QTest::newRow("4 none") << 4 << QStringList{} << TextCodec::latin1->name() << false;
        // Settings 0 to 3 are fixed choices that do not look at the texts: Latin-1 is returned
        // even though it cannot represent the omega.
        QTest::newRow("0") << 0 << QStringList{omega} << TextCodec::latin1->name() << false;
        QTest::newRow("1") << 1 << QStringList{"a"} << TextCodec::utf8->name() << false;
        QTest::newRow("2") << 2 << QStringList{"a"} << TextCodec::utf16Le->name() << true;
        QTest::newRow("3") << 3 << QStringList{"a"} << TextCodec::utf16Be->name() << true;
        QTest::newRow("7") << 7 << QStringList{"a"} << QString() << false;
        QTest::newRow("-1") << -1 << QStringList{"a"} << QString() << false;
    }

    void textEncodings()
    {
        QFETCH(int, setting);
        QFETCH(QStringList, texts);
        QFETCH(QString, codec);
        QFETCH(bool, withBom);
        Id3v2TagIo::Options const options = frameOptions(3, setting);
        // Starting from true shows that the call really sets the flag to false for Latin-1 and
        // UTF-8 and does not just leave it alone.
        bool bom = true;
        if (codec.isEmpty()) {
            QCOMPARE(errorOf([&] { io()->textEncoding_E(texts, bom, &options); }), Id3v2Messages::unknownTextEncodingId);
            return;
        }
        QCOMPARE(io()->textEncoding_E(texts, bom, &options)->name(), codec);
        QCOMPARE(bom, withBom);
    }

    void bodies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("setting");
        QTest::addColumn<QByteArray>("body");
        // Encoding byte 1 comes once, but each value carries its own byte order mark FF FE and its
        // own two-byte terminator, including the last one.
        QTest::newRow("text UTF-16 LE") << "text" << QStringList{"A", "B"} << 2
                                        << bytes({1, 0xff, 0xfe, 0x41, 0, 0, 0, 0xff, 0xfe, 0x42, 0, 0, 0});
        // Both CR LF and a single CR become LF before the text is encoded.
        QTest::newRow("text line breaks") << "text" << QStringList{"a\r\nb\rc"} << 0 << enc(0) + z("a\nb\nc");
        QTest::newRow("link") << "WOAF" << QStringList{"http://a"} << 6 << z("http://a");
        // WFED has an encoding byte before the address, although it is written through the same
        // call as WOAF, which has none.
        QTest::newRow("feed") << "WFED" << QStringList{"http://a"} << 6 << enc(0) + z("http://a");
        // Omega does not fit Latin-1, so the link is written in UTF-8 even with setting 0, and no
        // byte in a WOAF body records this.
        QTest::newRow("link in UTF-8") << "WOAF" << QStringList{QString::fromUtf8("http://ä/Ω")} << 0
                                       << z(QString::fromUtf8("http://ä/Ω").toUtf8());
    }

    void bodies()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, values);
        QFETCH(int, setting);
        QFETCH(QByteArray, body);
        Id3v2TagIo::Options const options = frameOptions(3, setting);
        MemoryStream stream;
        if (kind == QLatin1String("text")) {
            io()->writeTextFrame_E(&stream, QStringLiteral("TIT2"), values, &options);
        } else {
            QList<TagItem*> items;
            // The owner is the parent of the items and deletes them at the end of this block, so
            // the frame has to be written before that.
            QObject owner;
            for (QString const& value : values)
                items.append(new SongWebsiteUrlTagItem(value, &owner));
            io()->writeLinkFrame_E(&stream, kind, items, &options);
        }
        // The options ask for version 2.3, whose header takes 4 + 4 + 2 = 10 bytes; a 2.2 frame
        // would need 6 here.
        QCOMPARE(stream.data_E().mid(10), body);
        // Nothing at all for no values.
        MemoryStream none;
        io()->writeTextFrame_E(&none, QStringLiteral("TIT2"), QStringList(), &options);
        io()->writeLinkFrame_E(&none, QStringLiteral("WOAF"), QList<TagItem*>(), &options);
        QVERIFY(none.data_E().isEmpty());
    }

    void timestamps()
    {
        QObject owner;
        PartialDateTime full;
        full.year = 2001;
        full.month = 2;
        full.day = 3;
        full.hour = 4;
        full.minute = 5;
        full.second = 6;
        full.msec = 789;
        PartialDateTime month;
        month.year = 2001;
        month.month = 2;
        PartialDateTime noYear;
        noYear.month = 5;
        QList<TagItem*> const items = {new ReleaseDateTagItem(full, &owner), new ReleaseDateTagItem(month, &owner),
                                       new ReleaseDateTagItem(noYear, &owner)};
        Id3v2TagIo::Options const options = frameOptions(4);
        MemoryStream stream;
        io()->writeTimestampFrame_E(&stream, QStringLiteral("TDRC"), items, &options);
        // The text stops at the first unset part, so the second date ends after the month.
        // Milliseconds are dropped, and the date without a year adds no value.
        QCOMPARE(stream.data_E().mid(10), enc(0) + z("2001-02-03T04:05:06") + z("2001-02"));
        MemoryStream none;
        // Only the date without a year is left, so there is no value to write and no frame
        // appears, not even an empty one.
        io()->writeTimestampFrame_E(&none, QStringLiteral("TDRC"), items.mid(2), &options);
        QVERIFY(none.data_E().isEmpty());
    }

    void userDefinedEntries()
    {
        QObject owner;
        QList<TagItem*> const items = {new BarcodeTagItem("A", &owner), new BarcodeTagItem("  ", &owner),
                                       new BarcodeTagItem(" B", &owner)};
        QList<Id3v2TagIo::UserDefinedItem> list;
        io()->addUserDefinedItem(list, QStringLiteral("d"), items, true);
        QCOMPARE(list.size(), 1);
        // With true the values are joined by a zero character into one entry. The blank value is
        // skipped, but the leading space of the other one is kept.
        QCOMPARE(list[0].value, QStringLiteral("A") + QChar(0) + QStringLiteral(" B"));
        // A list with nothing but blank values adds no entry.
        io()->addUserDefinedItem(list, QStringLiteral("d"), items.mid(1, 1), true);
        QCOMPARE(list.size(), 1);
        io()->addUserDefinedItem(list, QStringLiteral("e"), items, false);
        // With false each usable value gets an entry of its own: the one already there plus two
        // makes three.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[2].value, QStringLiteral(" B"));

        QList<InvolvedPeopleListTagItem::InvolvedPerson> people;
        // Unlike the user-defined values, names are trimmed at both ends, and a name that is empty
        // is left out.
        io()->addInvolvedPerson(people, false, QStringLiteral("producer"),
                                {new ProducerTagItem(" Carl Fictive ", &owner), new ProducerTagItem("", &owner)});
        QCOMPARE(people.size(), 1);
        QCOMPARE(people[0].name, QStringLiteral("Carl Fictive"));
        QCOMPARE(people[0].role, QStringLiteral("producer"));
        QVERIFY(!people[0].musician);
    }
};

BRINDLE_TEST(TestId3v2FrameWriter)

#include "TestId3v2FrameWriter.moc"
