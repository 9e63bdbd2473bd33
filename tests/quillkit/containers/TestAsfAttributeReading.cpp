/*
 * Checks how ASF attributes turn into tag items, at two levels. The data-driven decodeRecord hands
 * one hand-built record straight to decodeRecord_E, while the other tests build a whole file in
 * memory and read it with readTags_E, mostly by way of readFile and readError. Results are
 * compared as the strings that AsfTestSupport::describe makes of a tag, each led by a number for
 * the kind of item, so the order of the items counts as well as their content. A damaged object
 * must end either in given items or in a given exception id.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/asf/AsfStreamIo.h"
#include "quillkit/containers/asf/AsfUuids.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagInfo.h"
#include "tests/quillkit/containers/AsfFixtures.h"
#include "tests/quillkit/containers/AsfTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

using namespace AsfFixtures;

// Attributes into tag items (one attribute at a time, by name and value type), and whole files
// into one tag with its description.
class TestAsfAttributeReading : public QObject
{
    Q_OBJECT

    AsfStreamIo const* io = AsfStreamIo::instance();

    // Reads the bytes with an empty type list and describes the first tag found; no tag gives an
    // empty list, the same result as a tag without items. The tags belong to the local owner, so
    // they are gone once this returns, which is why the info entries are copied one by one into
    // the caller's object and the description is made here.
    QStringList readFile(QByteArray const& bytes, TagInfo* info = nullptr)
    {
        QObject owner;
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        QList<AudioTag*> const tags = io->readTags_E(&stream, {}, nullptr, &owner);
        if (tags.isEmpty())
            return {};
        if (info) {
            for (auto it = tags.first()->info()->infoMap().cbegin(); it != tags.first()->info()->infoMap().cend(); ++it)
                info->setInfo(it.key(), it.value());
        }
        return AsfTestSupport::describe(tags.first());
    }

    // Turns the outcome of readFile into one number: 0 when nothing is thrown, otherwise the
    // exception's id. An exception whose id is 0 is reported as 1, so that 0 can only mean
    // success.
    unsigned int readError(QByteArray const& bytes)
    {
        try {
            readFile(bytes);
        } catch (Exception const& e) {
            return e.id() ? e.id() : 1;
        }
        return 0;
    }

private slots:
    void decodeRecord_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("stream");
        QTest::addColumn<QStringList>("items");

        QByteArray const rockGenre = utf16("(17)Rock");
        // A picture value is a type byte, a 32-bit length of the image, two terminated UTF-16
        // texts (MIME type and description) and then the image bytes. The length 7 matches the
        // seven characters of "PICTURE", which are appended without a closing zero.
        QByteArray const picture = QByteArray("\x03", 1) + u32(7) + utf16("image/png") + utf16("Cover") + "PICTURE";
        // The second leading byte comes back as content=1 and "verse" as the description. The two
        // lines are deliberately stored latest first, 2000 before 1000, so that the expected order
        // shows that decoding sorts them by time.
        QByteArray const lyrics = QByteArray("\x02\x01", 2) + u32(0) + utf16("verse") + utf16("second") + u32(2000)
                                  + utf16("first") + u32(1000);

        QTest::addRow("track number DWORD") << "WM/TrackNumber" << 3 << u32(5) << 0 << QStringList{"108 5"};
        // WM/Track counts from zero, so a stored 4 becomes track 5 for a number and for text
        // alike, while WM/TrackNumber is taken as it stands.
        QTest::addRow("zero-based track DWORD") << "WM/Track" << 3 << u32(4) << 0 << QStringList{"108 5"};
        QTest::addRow("zero-based track text") << "WM/Track" << 0 << utf16("4") << 0 << QStringList{"108 5"};
        QTest::addRow("track and count") << "WM/TrackNumber" << 0 << utf16("3/12") << 0
                                         << QStringList{"108 3", "106 12"};
        // A number above its count is neither swapped nor limited: "13/12" still gives track 13 of
        // 12.
        QTest::addRow("number above count, as set") << "WM/TrackNumber" << 0 << utf16("13/12") << 0
                                                    << QStringList{"108 13", "106 12"};
        QTest::addRow("disc WORD") << "WM/PartOfSet" << 5 << u16(2) << 0 << QStringList{"30 2"};
        QTest::addRow("compilation WORD 0") << "WM/IsCompilation" << 5 << u16(0) << 0 << QStringList{"72 0"};
        QTest::addRow("compilation BOOL") << "WM/IsCompilation" << 2 << u32(1) << 0 << QStringList{"72 1"};
        // A DWORD needs four bytes. With three, the record is not dropped but kept as a raw item
        // with its name, type, language, stream and the bytes in hex, so nothing is lost.
        QTest::addRow("DWORD of 3 bytes") << "WM/TrackNumber" << 3 << QByteArray("\x01\x02\x03", 3) << 0
                                          << QStringList{"110 WM/TrackNumber type=3 lang=0 stream=0 010203"};
        // A rating of 0 means unrated and makes no item. From 1 to 99 the expected values fit
        // (rating - 1) / 98, so 1 gives 0, 50 gives 49 / 98 = 0.5 and 99 gives 1; larger values
        // such as 255 stay at 1.
        QTest::addRow("rating 0") << "WM/SharedUserRating" << 3 << u32(0) << 0 << QStringList{};
        QTest::addRow("rating 1") << "WM/SharedUserRating" << 3 << u32(1) << 0 << QStringList{"87 0.000000"};
        QTest::addRow("rating 50") << "WM/SharedUserRating" << 3 << u32(50) << 0 << QStringList{"87 0.500000"};
        QTest::addRow("rating 99") << "WM/SharedUserRating" << 3 << u32(99) << 0 << QStringList{"87 1.000000"};
        QTest::addRow("rating 255") << "WM/SharedUserRating" << 3 << u32(255) << 0 << QStringList{"87 1.000000"};
        // Durations are stored in units of 100 ns and reported in whole milliseconds, rounded
        // down: 30000 / 10000 = 3, and 9999 / 10000 = 0.
        QTest::addRow("duration QWORD") << "Duration" << 4 << u64(30000) << 0 << QStringList{"77 3"};
        QTest::addRow("duration DWORD") << "Duration" << 3 << u32(9999) << 0 << QStringList{"77 0"};
        QTest::addRow("file size") << "FileSize" << 4 << u64(123456) << 0 << QStringList{"44 123456"};
        // Encoding times count 100 ns steps from the start of 1601, so 0 is a real date and still
        // makes an item. In the next row, 132580512000000000 steps are 13258051200 seconds, which
        // lands on 17 February 2021 at 16:00.
        QTest::addRow("encoding time 0") << "WM/EncodingTime" << 4 << u64(0) << 0
                                         << QStringList{"37 1601-01-01T00:00:00:000"};
        QTest::addRow("encoding time 2021") << "WM/EncodingTime" << 4 << u64(132580512000000000ull) << 0
                                            << QStringList{"37 2021-02-17T16:00:00:000"};
        // Text made only of spaces counts as empty and gives no item, but spaces around real text
        // are kept, as the title row below shows.
        QTest::addRow("text of spaces") << "Title" << 0 << utf16("   ") << 0 << QStringList{};
        QTest::addRow("empty bytes") << "WM/Picture" << 1 << QByteArray() << 0 << QStringList{};
        QTest::addRow("title keeps its spaces") << "Title" << 0 << utf16(" Night Tram ") << 0
                                                << QStringList{"104  Night Tram "};
        QTest::addRow("text ends at its terminator") << "WM/AlbumTitle" << 0 << utf16("Paper") + utf16("junk") << 0
                                                     << QStringList{"1 Paper"};
        QTest::addRow("explicit") << "WM/ParentalRating" << 0 << utf16("Explicit Lyrics") << 0
                                  << QStringList{"40 1"};
        QTest::addRow("not explicit") << "WM/ParentalRating" << 0 << utf16("PG") << 0 << QStringList{"40 0"};
        // The number in brackets and the text after it each make a genre. Genre 17 is Rock in the
        // ID3v1 list, so the same name appears twice and is not merged.
        QTest::addRow("ID3 genre") << "WM/Genre" << 0 << rockGenre << 0 << QStringList{"48 Rock", "48 Rock"};
        QTest::addRow("genre remix") << "WM/Genre" << 0 << utf16("(RX)Dub") << 0
                                     << QStringList{"48 Remix", "48 Dub"};
        QTest::addRow("language") << "WM/Language" << 0 << utf16("de") << 0 << QStringList{"55 deu"};
        // A code that cannot be mapped still makes a language item, only with empty text; it is
        // neither dropped nor kept as "q9".
        QTest::addRow("unknown language") << "WM/Language" << 0 << utf16("q9") << 0 << QStringList{"55 "};
        QTest::addRow("country") << "WM/Country" << 0 << utf16("NZ") << 0 << QStringList{"93 NZ"};
        QTest::addRow("year") << "WM/Year" << 0 << utf16("2004") << 0 << QStringList{"94 2004"};
        QTest::addRow("bpm text") << "WM/BeatsPerMinute" << 0 << utf16("fast") << 0 << QStringList{"19 0"};
        QTest::addRow("comment") << "Description" << 0 << utf16("made up") << 0
                                 << QStringList{"21 made up desc= lang=31"};
        // CR LF pairs are reduced to a single LF.
        QTest::addRow("lyrics line breaks") << "WM/Lyrics" << 0 << utf16("one\r\ntwo") << 0
                                            << QStringList{"58 one\ntwo desc= lang=31"};
        QTest::addRow("MusicBrainz id by its key") << "MusicBrainz/Album Artist Id" << 0 << utf16("abc-1") << 0
                                                   << QStringList{"3 abc-1"};
        // Stream 7 makes decodeRecord set language index 1, hence lang=1 in the expected text.
        // Both numbers must survive in an item whose name is not known.
        QTest::addRow("unknown text keeps name and numbers") << "My Field_2" << 0 << utf16("value") << 7
                                                             << QStringList{"111 My Field_2 lang=1 stream=7 value"};
        QTest::addRow("GUID") << "Some Guid" << 6 << QByteArray(16, '\x42') << 0
                              << QStringList{"110 Some Guid type=6 lang=0 stream=0 "
                                             + QString::fromLatin1(QByteArray(16, '\x42').toHex())};
        // The bytes are kept in file order, lowest first: 1234 is 0x04d2, so the hex reads
        // d2040000.
        QTest::addRow("encoder levels are kept") << "AverageLevel" << 3 << u32(1234) << 0
                                                 << QStringList{"110 AverageLevel type=3 lang=0 stream=0 d2040000"};
        QTest::addRow("picture") << "WM/Picture" << 1 << picture << 0
                                 << QStringList{"16 type=3 desc=Cover 50494354555245"};
        // Cutting the last seven bytes removes the whole image while the length field still says
        // 7. The value then falls back to a raw item instead of a picture with no data.
        QTest::addRow("picture without bytes")
            << "WM/Picture" << 1 << picture.left(picture.size() - 7) << 0
            << QStringList{"110 WM/Picture type=1 lang=0 stream=0 "
                           + QString::fromLatin1(picture.left(picture.size() - 7).toHex())};
        QTest::addRow("banner") << "BannerImageData" << 1 << QByteArray("IMG") << 0
                                << QStringList{"16 type=6 desc= 494d47"};
        // One binary value holds two terminated texts: the first becomes the description, the
        // second the content. The link row below has the same layout.
        QTest::addRow("user text") << "WM/Text" << 1 << utf16("Mood Board") + utf16("Calm") << 0
                                   << QStringList{"121 Calm desc=Mood Board"};
        QTest::addRow("user link") << "WM/UserWebURL" << 1 << utf16("Home") + utf16("http://example.org") << 0
                                   << QStringList{"120 http://example.org desc=Home"};
        QTest::addRow("synchronised lyrics sorted") << "WM/Lyrics_Synchronised" << 1 << lyrics << 0
                                                    << QStringList{"102 content=1 desc=verse first@1000|second@2000"};
        // Without its last two bytes the final 32-bit time is incomplete. The whole value is then
        // kept raw; the line that could still be read is not returned on its own.
        QTest::addRow("synchronised lyrics cut")
            << "WM/Lyrics_Synchronised" << 1 << lyrics.left(lyrics.size() - 2) << 0
            << QStringList{"110 WM/Lyrics_Synchronised type=1 lang=0 stream=0 "
                           + QString::fromLatin1(lyrics.left(lyrics.size() - 2).toHex())};
        QTest::addRow("disc TOC text that does not parse") << "WM/MCDI" << 0 << utf16("no toc") << 0
                                                           << QStringList{"111 WM/MCDI lang=0 stream=0 no toc"};
    }

    // Runs one row against a fresh tag, so the description holds only what this record produced.
    // The file stream is empty, which means that the rows depend on the record alone.
    void decodeRecord()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QByteArray, value);
        QFETCH(int, stream);
        QFETCH(QStringList, items);

        AsfStreamIo::Record record;
        record.name = name;
        record.dataType = type;
        record.data = value;
        record.languageIndex = stream == 0 ? 0 : 1;
        record.streamNumber = stream;
        MemoryStream file;
        AudioTag tag;
        io->decodeRecord_E(&file, record, &tag);
        QCOMPARE(AsfTestSupport::describe(&tag), items);
    }

    // When the list of wanted types leaves out ASF, the reader must return at once: the stream
    // position stays at 0, and data that is not ASF causes no exception. The last check reads the
    // same bytes with an empty list, proving that the title was there to be found.
    void typeListWithoutAsfReadsNothing()
    {
        QByteArray const bytes = file({extendedContentDescription({descriptor("Title", 0, utf16("Night Tram"))})});
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        QVERIFY(io->readTags_E(&stream, {AudioTagType::Id3v1}, nullptr, nullptr).isEmpty());
        QCOMPARE(stream.device()->pos(), qint64(0));
        MemoryStream notAsf(QByteArray(100, 'x'), QIODevice::ReadOnly);
        QVERIFY(io->readTags_E(&notAsf, {AudioTagType::Id3v1}, nullptr, nullptr).isEmpty());
        QCOMPARE(readFile(bytes), QStringList{"104 Night Tram"});
    }

    // Besides the empty result, the owner must have no children, so no unused tag object is left
    // attached to it.
    void fileWithoutTagObjectsGivesNoTag()
    {
        QObject owner;
        QByteArray const bytes = file({});
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        QVERIFY(io->readTags_E(&stream, {}, nullptr, &owner).isEmpty());
        QVERIFY(owner.children().isEmpty());
    }

    // The five kinds of object in reading order, and the description of the tag they make.
    void allTagObjectsInOrder()
    {
        // The library object is passed ahead of the metadata object, yet "Calm" is expected before
        // "Custom": items follow the reader's order of object kinds, not the order in the file.
        QByteArray const library = metadataLibrary({libraryRecord(2, 0, "Custom", 0, utf16("from library"))});
        QByteArray const meta = metadata({libraryRecord(0, 1, "WM/Mood", 0, utf16("Calm"))});
        QByteArray const extended = extendedContentDescription({descriptor("Author", 0, utf16("Orla Vintner"))});
        // The blank first text, the empty third one and "PG" add no items here; only the author
        // and "liner" appear in the result.
        QByteArray const description = contentDescription("  ", "Ines Marlowe", "", "liner", "PG");
        QByteArray const brand = branding("BANNER", "http://banner", "http://rights.example");
        QByteArray const bytes = file({extended, description, brand}, {library, meta});
        TagInfo info;
        QCOMPARE(readFile(bytes, &info), (QStringList{"62 Calm", "111 Custom lang=2 stream=0 from library",
                                                      "11 Orla Vintner", "11 Ines Marlowe",
                                                      "21 liner desc= lang=31", "16 type=6 desc= 42414e4e4552",
                                                      "26 http://rights.example"}));
        QCOMPARE(info.tagType(), AudioTagType::Asf);
        // The offset is that of the library object, even though its items are not the first ones
        // decoded.
        QCOMPARE(info.offset(), qint64(bytes.indexOf(guid(AsfUuids::uuidMetadataLibrary))));
        QCOMPARE(info.size(), library.size() + meta.size() + extended.size() + description.size() + brand.size());
        // The size counts the five objects whole, while the binary data leaves out each object's
        // 24-byte header, a 16-byte GUID and an 8-byte size.
        QCOMPARE(info.binaryData().size(), info.size() - 5 * 24);
        QVERIFY(info.isPrepended());
    }

    void damagedBodies_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<unsigned int>("error");

        QByteArray texts = contentDescription("Night Tram", "Orla", "", "", "");
        // Offset 24 skips the object header, and 2 more bytes skip the first text length, so this
        // overwrites the author's length. A length of 400 is cut to what the body holds, and both
        // texts are still read.
        texts.replace(24 + 2, 2, u16(400));
        QTest::addRow("content description lengths past the body")
            << texts << QStringList{"104 Night Tram", "11 Orla"} << 0u;
        QTest::addRow("empty copyright URL") << branding("", "", "") << QStringList{"26 "} << 0u;
        QByteArray bannerPastEnd = branding("B", "", "x");
        // Overwrites the 32-bit banner size, which follows a 4-byte field at the start of the
        // body. Unlike the text lengths above, a size past the body throws.
        bannerPastEnd.replace(24 + 4, 4, u32(0x7fffffff));
        QTest::addRow("banner past the body") << bannerPastEnd << QStringList{} << AsfStreamIo::lengthPastObjectId;
        QByteArray urlPastEnd = branding("", "u", "x");
        // With an empty banner the URL length comes directly after the banner size, at body offset
        // 8. The value 0xfffffff0 would be -16 as a signed 32-bit number, so it also checks that
        // the length is not taken as negative.
        urlPastEnd.replace(24 + 8, 4, u32(0xfffffff0));
        QTest::addRow("banner URL past the body") << urlPastEnd << QStringList{} << AsfStreamIo::lengthPastObjectId;
        QByteArray valuePastEnd = extendedContentDescription({descriptor("Title", 0, utf16("abc"))});
        valuePastEnd.chop(2);
        // After two bytes are cut off, the object size is rewritten to match. Only the
        // descriptor's own value length is then wrong, so the error comes from that check and not
        // from the object's bounds.
        valuePastEnd.replace(16, 8, u64(quint64(valuePastEnd.size())));
        QTest::addRow("descriptor value past the body") << valuePastEnd << QStringList{} << 0xed254e67u;
        QByteArray countPastEnd = metadataLibrary({});
        // The count claims 65535 records while none follow.
        countPastEnd.replace(24, 2, u16(65535));
        QTest::addRow("record count past the body") << countPastEnd << QStringList{} << 0xcc0808e7u;
    }

    void damagedBodies()
    {
        QFETCH(QByteArray, object);
        QFETCH(QStringList, items);
        QFETCH(unsigned int, error);
        QByteArray const bytes = file({object});
        // Runs the read once for the error alone; the items are compared only in rows that expect
        // success, so the empty lists in the failing rows are never checked.
        QCOMPARE(readError(bytes), error);
        if (error == 0)
            QCOMPARE(readFile(bytes), items);
    }
};

// The .moc file included after this holds the meta-object code, which a class with Q_OBJECT needs
// when it is declared in a .cpp file.
BRINDLE_TEST(TestAsfAttributeReading)
#include "TestAsfAttributeReading.moc"
