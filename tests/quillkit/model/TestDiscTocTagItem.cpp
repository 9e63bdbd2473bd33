/*
 * Checks the conversions of a disc's table of contents between its entries, three text forms and a
 * binary form. Most tests parse a text or a run of bytes, look at the entries and write them out
 * again; the others feed in malformed input or clone a table. Tables to compare with are built by
 * hand in the same shape that the parser produces, tracks first and the lead-out last. Bytes that
 * are no binary table are tried as text, so the byte tests cover both readers.
 */
#include "quillkit/model/DiscTocTagItem.h"
#include "tests/support/TestSupport.h"

#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"

#include <QtTest/QtTest>
#include <memory>

namespace {

using Entry = DiscTocTagItem::Entry;
using Format = DiscTocTagItem::StringFormat;

// The two ids tell which reader gave up. fromBytes_E must report its own id even when its attempt
// to read the bytes as text has failed as well.
unsigned int const parseStringWarning = 0xac61c9e3;
unsigned int const parseBytesWarning = 0xb3fdaf6b;

// A track as the parser numbers it: audio or data, at an address.
struct Track
{
    // The text forms hold this number in hexadecimal, apart from the Cddb form, which has it in
    // decimal: 150 appears as 96 or as 150.
    quint32 address;
    bool isAudio;
};

// The tracks numbered from 1 in list order, then a lead-out at the given address.
std::unique_ptr<DiscTocTagItem> table(QList<Track> const& tracks, quint32 leadOut)
{
    // The track numbers cover audio and data tracks alike. Without tracks the last number is 0 and
    // the lead-out is the only entry.
    auto item = std::make_unique<DiscTocTagItem>();
    item->firstTrackNumber = 1;
    item->lastTrackNumber = tracks.size();
    int number = 0;
    for (Track const& track : tracks) {
        Entry entry;
        entry.address = track.address;
        // Incremented before use, so the first track gets number 1.
        entry.trackNumber = ++number;
        entry.isAudio = track.isAudio;
        item->entries << entry;
    }
    // The lead-out is an entry like the tracks, told apart by its track number, and it counts as
    // no audio, just as in a parsed table.
    Entry last;
    last.address = leadOut;
    last.trackNumber = DiscTocTagItem::leadOutTrackNumber;
    last.isAudio = false;
    item->entries << last;
    return item;
}

// fromHex turns each pair of digits into one byte, so "001A0102" gives four. The compiler joins
// adjacent literals, which lets the tests put one descriptor on each line.
QByteArray bytes(char const* hex)
{
    return QByteArray::fromHex(hex);
}

// (address, track number, audio) of every entry, to compare tables without the other fields.
QList<QVariantList> layout(DiscTocTagItem const& item)
{
    QList<QVariantList> result;
    for (Entry const& entry : item.entries)
        result << QVariantList{entry.address, entry.trackNumber, entry.isAudio};
    return result;
}

// Runs f, which must throw the silent Exception of a failed conversion after one warning of the
// given id.
template <typename F>
bool failsWithWarning(F f, unsigned int warning, QVariant const& argument = QVariant())
{
    // Created before f runs, so that it receives the events which f logs.
    BufferedLogger logger;
    try {
        // f returns a pointer that the caller owns. If it does not throw, the item is freed here
        // and the function returns false.
        delete f();
    } catch (Exception const& e) {
        QList<LogEvent> const events = logger.events();
        // The exception itself must carry nothing, with id 0 and no arguments, because the details
        // are in the single warning. A second event, such as one from the attempt to read bytes as
        // text, makes the check fail.
        return e.id() == 0 && !e.logged() && e.arguments().isEmpty() && events.size() == 1
            && events.first().id() == warning && events.first().type() == MessageType::Warning
            && (!argument.isValid() || events.first().arguments() == QList<QVariant>{argument});
    }
    return false;
}

using TablePointer = std::shared_ptr<DiscTocTagItem>;

} // namespace

// Lets a column of test data hold tables. The pointer type is a shared one because QVariant needs
// values that can be copied, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TablePointer)

class TestDiscTocTagItem : public QObject
{
    Q_OBJECT

private slots:
    // The first two forms are hexadecimal: the number of audio tracks, the addresses, then the
    // end, so 150, 500 and 900 become "2+96+1f4+384". With a data track behind the audio, the
    // audio form ends at that track, 2bc for 700, and the full form goes on to the lead-out. A
    // data track before the audio goes to the end of the full form, marked with X. The Cddb form
    // has the disc id, lead-out, count of all tracks and their addresses in decimal.
    void textForms_data()
    {
        QTest::addColumn<TablePointer>("item");
        QTest::addColumn<QString>("audioOnly");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("cddb");
        QTest::newRow("two audio tracks")
            << TablePointer(table({{150, true}, {500, true}}, 900)) << "2+96+1f4+384" << "2+96+1f4+384"
            << "0+900+2+150+500";
        QTest::newRow("data track after the audio")
            << TablePointer(table({{150, true}, {500, true}, {700, false}}, 900)) << "2+96+1f4+2bc"
            << "2+96+1f4+2bc+384" << "0+900+3+150+500+700";
        QTest::newRow("data track before the audio")
            << TablePointer(table({{0, false}, {150, true}, {500, true}}, 900)) << "2+96+1f4+384"
            << "2+96+1f4+384+X0" << "0+900+3+0+150+500";
    }

    // Each table in the three text forms; the full form reads back as the same table.
    void textForms()
    {
        QFETCH(TablePointer, item);
        QFETCH(QString, audioOnly);
        QFETCH(QString, full);
        QFETCH(QString, cddb);
        QCOMPARE(item->toTocString(Format::AudioOnly), audioOnly);
        QCOMPARE(item->toTocString(Format::Full), full);
        QCOMPARE(item->toTocString(Format::Cddb), cddb);
        // A format value outside the enum is written as the full form.
        QCOMPARE(item->toTocString(static_cast<Format>(7)), full);

        std::unique_ptr<DiscTocTagItem> parsed(DiscTocTagItem::fromTocString_E(full, nullptr));
        QCOMPARE(layout(*parsed), layout(*item));
        QCOMPARE(parsed->firstTrackNumber, 1);
        // The entries include the lead-out, so the number of tracks is one less than their count.
        QCOMPARE(parsed->lastTrackNumber, item->entries.size() - 1);
        QVERIFY(parsed->isEqual(item.get()));
        // The full form has no place for a disc id, so it reads back as 0.
        QCOMPARE(parsed->discId, quint64(0));
    }

    // The column "full" holds the table written out again, which shows how the parser tidied its
    // input.
    void parsedForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("full");
        QTest::addColumn<quint64>("discId");
        // The end of the audio part becomes the lead-out.
        QTest::newRow("audio only, data track after") << "2+96+1f4+2bc" << "2+96+1f4+2bc" << quint64(0);
        // Addresses are sorted; a repeated one keeps its last kind.
        QTest::newRow("unsorted and repeated") << " 2+1f4+X96+96+384 " << "2+96+1f4+384" << quint64(0);
        // The mark is accepted in either case. It is gone from the output because the data track
        // comes after the audio, where the track count of 1 already shows that it is no audio
        // track.
        QTest::newRow("data mark in lower case") << "1+96+x1f4+384" << "1+96+1f4+384" << quint64(0);
        // The track count covers audio and data tracks alike.
        QTest::newRow("cddb") << "a1b+900+2+150+500" << "2+96+1f4+384" << quint64(0xa1b);
        // The disc id is hexadecimal while the other numbers of this form are decimal: "100" gives
        // 0x100, but 150 gives 96.
        QTest::newRow("cddb, id 100 and above") << "100+900+2+150+500" << "2+96+1f4+384" << quint64(0x100);
        // Tracks beyond the count are taken as data. With a count of 1, the track at 150 is audio,
        // the one at 500 is data, and 900 remains the lead-out.
        QTest::newRow("cddb, more tracks than counted") << "0+900+1+150+500" << "1+96+1f4+384" << quint64(0);
    }

    void parsedForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, full);
        QFETCH(quint64, discId);
        BufferedLogger logger;
        // Owns the parsed item and deletes it at the end of the test, so the item is not freed by
        // hand.
        QObject parent;
        DiscTocTagItem* item = DiscTocTagItem::fromTocString_E(text, &parent);
        QCOMPARE(item->parent(), &parent);
        QCOMPARE(item->toTocString(Format::Full), full);
        QCOMPARE(item->discId, discId);
        QCOMPARE(item->entries.last().trackNumber, DiscTocTagItem::leadOutTrackNumber);
        QVERIFY(!item->entries.last().isAudio);
        QVERIFY(logger.events().isEmpty());
    }

    // Each row breaks one rule of the text forms, and the whole text is then refused; no partial
    // table is returned.
    void badTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one number") << "5";
        QTest::newRow("cddb without tracks") << "0+900";
        QTest::newRow("two plus in a row") << "2++96+384";
        QTest::newRow("trailing plus") << "2+96+384+";
        QTest::newRow("no number") << "2+96+zz";
        QTest::newRow("first part no number") << "two+96+384";
        QTest::newRow("cddb count no number") << "0+900+two+150";
        // Addresses are hexadecimal, so this one is 2 to the power of 32, one more than a quint32
        // can hold.
        QTest::newRow("address beyond 32 bits") << "1+96+100000000";
        // Blanks alone are an error, unlike the empty text in emptyInputs.
        QTest::newRow("blank") << "  ";
    }

    void badTexts()
    {
        // The warning has to carry the text just as it was passed in, with its blanks.
        QFETCH(QString, text);
        QVERIFY(failsWithWarning([&] { return DiscTocTagItem::fromTocString_E(text, nullptr); },
                                 parseStringWarning, text));
    }

    // Empty input is not an error: both readers return an item without entries, with -1 for the
    // track numbers, and log nothing. Such an item also writes empty bytes and an empty text.
    void emptyInputs()
    {
        BufferedLogger logger;
        std::unique_ptr<DiscTocTagItem> fromText(DiscTocTagItem::fromTocString_E(QString(), nullptr));
        std::unique_ptr<DiscTocTagItem> fromBytes(DiscTocTagItem::fromBytes_E(QByteArray(), nullptr));
        for (DiscTocTagItem* item : {fromText.get(), fromBytes.get()}) {
            QVERIFY(item->isEmpty());
            QCOMPARE(item->firstTrackNumber, -1);
            QCOMPARE(item->lastTrackNumber, -1);
            QCOMPARE(item->discId, quint64(0));
            QVERIFY(item->toBytes().isEmpty());
            QVERIFY(item->toTocString(Format::Full).isEmpty());
        }
        QVERIFY(logger.events().isEmpty());
    }

    // ADR 1, two channels, and the data bit on the lead-out.
    void binaryForm()
    {
        // The first two bytes give the length of what follows them: 0x1A is 26, which is 2 bytes
        // for the first and last track number and 3 descriptors of 8 bytes. In a descriptor, the
        // second byte holds the ADR in its upper half and the attribute bits in its lower half,
        // the third the track number and the last four the address, highest byte first. So 0x14 is
        // ADR 1 with the data bit.
        QByteArray const expected = bytes("001A0102"
                                          "0010010000000096"
                                          "00100200000001F4"
                                          "0014AA0000000384");
        std::unique_ptr<DiscTocTagItem> item(DiscTocTagItem::fromTocString_E(QStringLiteral("2+96+1f4+384"), nullptr));
        QCOMPARE(item->toBytes().toHex(), expected.toHex());
        std::unique_ptr<DiscTocTagItem> read(DiscTocTagItem::fromBytes_E(expected, nullptr));
        // This compares all fields of the entries, so the text reader must fill in the same ADR
        // and channel count that the bytes contain.
        QCOMPARE(read->entries, item->entries);
        QCOMPARE(read->firstTrackNumber, 1);
        QCOMPARE(read->lastTrackNumber, 2);
    }

    // Every field of a descriptor travels; the order of the bytes does not matter, since the
    // entries are sorted by track number, the lead-out after 1 to 99 and tracks above 170 last.
    void binaryFields()
    {
        // In 0xBE the upper half gives ADR 11, and the lower half is 8 for four channels, 4 for
        // data and 2 for copying. In 0x13 the lower half is 2 for copying and 1 for pre-emphasis.
        QByteArray const data = bytes("001A" "01C8"
                                      "07BEAB0900000200" // 171: ADR 11, four channels, data, copy
                                      "00130100000000A0" // 1: ADR 1, copy, pre-emphasis
                                      "FF14AAFE00001000"); // lead-out with its reserved bytes
        std::unique_ptr<DiscTocTagItem> item(DiscTocTagItem::fromBytes_E(data, nullptr));
        QCOMPARE(item->firstTrackNumber, 1);
        // Taken from the header and not from the entries, whose highest track number is 171.
        QCOMPARE(item->lastTrackNumber, 200);
        QCOMPARE(item->entries.size(), 3);
        Entry const& first = item->entries.at(0);
        QCOMPARE(first.trackNumber, 1);
        QCOMPARE(first.address, quint32(0xA0));
        QCOMPARE(first.adr, 1);
        QVERIFY(first.isAudio && first.isCopyPermitted && first.hasPreEmphasis);
        QCOMPARE(first.channelCount, 2);
        Entry const& leadOut = item->entries.at(1);
        QCOMPARE(leadOut.trackNumber, 0xAA);
        QCOMPARE(leadOut.reserved1, 0xFF);
        QCOMPARE(leadOut.reserved2, 0xFE);
        Entry const& high = item->entries.at(2);
        QCOMPARE(high.trackNumber, 171);
        QCOMPARE(high.adr, 0xB);
        QCOMPARE(high.channelCount, 4);
        QVERIFY(!high.isAudio && high.isCopyPermitted && !high.hasPreEmphasis);
        // The reserved values are the first and the fourth byte of the descriptor. They are kept
        // so that a table can be written back without loss.
        QCOMPARE(high.reserved1, 7);
        QCOMPARE(high.reserved2, 9);

        // The bytes come out in sorted order and so differ from the input; that is why the entries
        // are compared and not the bytes.
        std::unique_ptr<DiscTocTagItem> again(DiscTocTagItem::fromBytes_E(item->toBytes(), nullptr));
        QCOMPARE(again->entries, item->entries);
    }

    // The attribute bits do not take part in equality: the table equals its full text form.
    void binaryEqualsText()
    {
        QByteArray const data = bytes("001A0102"
                                      "0023010000000096"  // ADR 2, copy, pre-emphasis
                                      "00290200000001F4"  // ADR 2, four channels, pre-emphasis
                                      "0014AA0000000384");
        std::unique_ptr<DiscTocTagItem> binary(DiscTocTagItem::fromBytes_E(data, nullptr));
        std::unique_ptr<DiscTocTagItem> text(DiscTocTagItem::fromTocString_E(binary->toTocString(Format::Full), nullptr));
        // Comparing the entries directly does see the attributes. The text reader sets ADR 1 and
        // two channels, so the lists differ here while isEqual still holds.
        QVERIFY(binary->entries != text->entries);
        QVERIFY(binary->isEqual(text.get()));
        QVERIFY(text->isEqual(binary.get()));
        // Shows that isEqual does look at the addresses: a difference of 1 is enough.
        text->entries[1].address += 1;
        QVERIFY(!binary->isEqual(text.get()));
    }

    void textInBytes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("full");
        QTest::newRow("text") << QByteArray("2+96+1f4+384") << "2+96+1f4+384";
        // The size is given because the literal contains a zero byte, where the constructor would
        // otherwise stop: 12 characters of text, the zero and 4 more make 17.
        QTest::newRow("text up to a zero byte") << QByteArray("2+96+1f4+384\0junk", 17) << "2+96+1f4+384";
        // Shaped like a table, but the length does not count the bytes after it.
        QTest::newRow("digits only") << QByteArray("1+1+2") << "1+1+2";
        // Two descriptors: the shortest binary table.
        QTest::newRow("shortest table") << bytes("0012010100100100000000960014AA0000000384") << "1+96+384";
    }

    void textInBytes()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, full);
        // Falling back to text must stay silent as long as the text can be read.
        BufferedLogger logger;
        std::unique_ptr<DiscTocTagItem> item(DiscTocTagItem::fromBytes_E(data, nullptr));
        QCOMPARE(item->toTocString(Format::Full), full);
        QVERIFY(logger.events().isEmpty());
    }

    void badBytes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("one byte") << bytes("00");
        // The length says 18 bytes, but 19 follow it.
        QTest::newRow("length below the size") << bytes("0012010100100100000000960014AA000000038400");
        // Here only 17 of the promised 18 bytes follow.
        QTest::newRow("length above the size") << bytes("0012010100100100000000960014AA00000003");
        QTest::newRow("last track below the first") << bytes("0012020100100100000000960014AA0000000384");
        // The header allows track 1 only, and the descriptor is for track 2.
        QTest::newRow("track beyond the last") << bytes("0012010100100200000000960014AA0000000384");
        QTest::newRow("track before the first") << bytes("0012020300100100000000960014AA0000000384");
        // The length is correct, 0x16 for 22 bytes, but after the two track numbers and two
        // descriptors 4 bytes are left, half a descriptor.
        QTest::newRow("partial descriptor") << bytes("001601010010010000000096" "0014AA000000038400000000");
        // A binary table needs at least one track besides its lead-out.
        QTest::newRow("lead-out alone") << bytes("000A01010014AA0000000384");
    }

    // Bytes that are no table are read as text, and that fails too.
    void badBytes()
    {
        // The warning shows the bytes as lower-case hexadecimal digits after "0x", since they need
        // not be readable as text.
        QFETCH(QByteArray, data);
        QVERIFY(failsWithWarning([&] { return DiscTocTagItem::fromBytes_E(data, nullptr); }, parseBytesWarning,
                                 QStringLiteral("0x") + QString::fromLatin1(data.toHex())));
    }

    void longBytesInWarning()
    {
        // The warning shows at most 64 bytes. Of these 70 it prints the first 64, as 128 digits,
        // and marks the cut with three dots.
        QByteArray const data(70, '\x01');
        QString const argument = QStringLiteral("0x") + QStringLiteral("01").repeated(64) + QStringLiteral("...");
        QVERIFY(failsWithWarning([&] { return DiscTocTagItem::fromBytes_E(data, nullptr); }, parseBytesWarning,
                                 argument));
    }

    // Copies keep every field, the disc id and a table of a lead-out alone included, and log
    // nothing.
    void cloneKeepsEverything()
    {
        BufferedLogger logger;
        std::unique_ptr<DiscTocTagItem> cddb(DiscTocTagItem::fromTocString_E(QStringLiteral("a1b+900+2+150+500"), nullptr));
        std::unique_ptr<TagItem> copy(cddb->clone(nullptr));
        auto const* toc = static_cast<DiscTocTagItem const*>(copy.get());
        // The Cddb form is used because it contains the disc id, so a copy that lost the id would
        // give "0" in place of "a1b".
        QCOMPARE(toc->toTocString(Format::Cddb), QStringLiteral("a1b+900+2+150+500"));
        QCOMPARE(toc->entries, cddb->entries);

        DiscTocTagItem leadOutOnly;
        // The temporary table lives until the end of this statement, long enough for its entries
        // to be copied.
        leadOutOnly.entries << table({}, 900)->entries;
        // A copy made by way of the binary form would fail here, because fromBytes_E refuses a
        // lead-out alone.
        std::unique_ptr<TagItem> leadOutCopy(leadOutOnly.clone(nullptr));
        QVERIFY(!leadOutCopy->isEmpty());
        QVERIFY(leadOutCopy->isEqual(&leadOutOnly));
        QVERIFY(logger.events().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a source file, so the code that moc generates for it is
// included after it.
BRINDLE_TEST(TestDiscTocTagItem)
#include "TestDiscTocTagItem.moc"
