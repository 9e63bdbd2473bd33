/*
 * Checks how tag items become the bytes of ASF attribute records. Each record is rendered as one
 * line of text, so an expectation shows the name, type number and value in hex, and a mismatch can
 * be read directly. Data-driven tests cover single records and whole tags, passing a tag through
 * encode(), which lists content descriptors first and library records after them. Further tests
 * decode stored values and encode them again, make one group of items fail, and switch the process
 * time zone. Expected lists are compared in order, so the sequence in which the encoder emits its
 * groups is part of what is tested.
 */
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/asf/AsfStreamIo.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/containers/AsfFixtures.h"
#include "tests/quillkit/containers/AsfTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

#include <cstdlib>
#include <ctime>
#include <functional>

using namespace AsfFixtures;

namespace {

using TagMaker = std::function<void(AudioTag*)>;

// A content descriptor as "name type value-in-hex", a library record with "lang/stream " first.
QString describeRecord(QByteArray const& record, bool library)
{
    // Numbers in the record are little-endian, and the offset may be odd for all this helper
    // cares. It does no bounds check, so describeRecord needs a complete record.
    auto const u16At = [&record](int offset) { return qFromLittleEndian<quint16>(record.constData() + offset); };
    if (library) {
        // A library record starts with 12 fixed bytes: language, stream, name size and type at two
        // bytes each, then four bytes of value size. The name follows at 12 and the value after
        // it, so for the name "N" (4 bytes with its terminator) the value starts at 16. The value
        // size is not printed; the value is taken as everything up to the end of the record.
        int const nameSize = u16At(4);
        QString const name = QString::fromUtf16(reinterpret_cast<char16_t const*>(record.constData() + 12),
                                                nameSize / 2 - 1);
        return QStringLiteral("%1/%2 %3 %4 %5")
            .arg(u16At(0))
            .arg(u16At(2))
            .arg(name)
            .arg(u16At(6))
            .arg(QString::fromLatin1(record.mid(12 + nameSize).toHex()));
    }
    // In a descriptor the name comes directly after its size, and the type and a 16-bit value size
    // come after the name. With "N" the type is at 6, the value size at 8 and the value at 10.
    int const nameSize = u16At(0);
    // The name size counts bytes including the terminating null, so half of it less one is the
    // number of characters.
    QString const name =
        QString::fromUtf16(reinterpret_cast<char16_t const*>(record.constData() + 2), nameSize / 2 - 1);
    return QStringLiteral("%1 %2 %3")
        .arg(name)
        .arg(u16At(2 + nameSize))
        .arg(QString::fromLatin1(record.mid(6 + nameSize).toHex()));
}

// Gives the hex that a text value has in a described record. The bytes include the UTF-16
// terminator, as the phrase size in the synchronised lyrics row shows, so texts joined in one
// value stay separable.
QString hexText(QString const& text)
{
    return QString::fromLatin1(utf16(text).toHex());
}

} // namespace

// QtTest keeps column values in QVariant, which needs the type registered before addColumn and
// QFETCH can use it. The macro specialises a Qt template and so has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(TagMaker)

// Tag items into ASF attribute records: the names and value layouts, the choice between content
// descriptor and library record, and the options that change them.
class TestAsfAttributeEncoding : public QObject
{
    Q_OBJECT

    AsfStreamIo const* io = AsfStreamIo::instance();

    // Encodes a whole tag and describes what came out. Descriptors are listed before library
    // records whatever the order of the items, so a record that moves to the library also moves to
    // the end of the expected list.
    QStringList encode(AudioTag const* tag, AsfStreamIo::Options const& options = {}, bool multipleArtists = false)
    {
        QList<QByteArray> descriptors;
        QList<QByteArray> library;
        MemoryStream file;
        io->encodeTag(&file, tag, options, multipleArtists, descriptors, library);
        QStringList records;
        for (QByteArray const& record : descriptors)
            records << describeRecord(record, false);
        for (QByteArray const& record : library)
            records << describeRecord(record, true);
        return records;
    }

private slots:
    void encodeRecord_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("stream");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("record");

        // With language 0, stream 0, a type other than GUID and at most 65535 bytes, a record is
        // expected as a descriptor, shown without the "lang/stream" prefix.
        QTest::addRow("text") << 0 << 0 << 0 << utf16("x") << "N 0 " + hexText("x");
        // One non-zero byte anywhere makes the value true, here the third, and a descriptor stores
        // it as a four-byte 1.
        QTest::addRow("BOOL in a descriptor") << 0 << 0 << 2 << QByteArray("\0\0\x07", 3) << "N 2 01000000";
        // No bytes count as false, and the value is still written at its full four bytes.
        QTest::addRow("BOOL without bytes") << 0 << 0 << 2 << QByteArray() << "N 2 00000000";
        // The library form of a BOOL has two bytes. The value 256 is 00 01 00 00 in memory, so
        // code that looked at the first byte alone would read false. The stream number 3 is what
        // sends the record to the library.
        QTest::addRow("BOOL in a library record") << 0 << 3 << 2 << u32(256) << "0/3 N 2 0100";
        QTest::addRow("language") << 1 << 0 << 0 << utf16("x") << "1/0 N 0 " + hexText("x");
        // A GUID goes to the library even with language and stream 0, whatever its small size.
        QTest::addRow("GUID") << 0 << 0 << 6 << QByteArray(16, '\1')
                              << "0/0 N 6 " + QString::fromLatin1(QByteArray(16, '\1').toHex());
        // 65535 is the largest size a descriptor's 16-bit value size can hold. The next row is one
        // byte longer and must move to the library, whose size field has 32 bits.
        QTest::addRow("65535 bytes") << 0 << 0 << 1 << QByteArray(65535, 'a')
                                     << "N 1 " + QString::fromLatin1(QByteArray(65535, 'a').toHex());
        QTest::addRow("65536 bytes") << 0 << 0 << 0 << QByteArray(65536, 'a')
                                     << "0/0 N 0 " + QString::fromLatin1(QByteArray(65536, 'a').toHex());
    }

    void encodeRecord()
    {
        QFETCH(int, language);
        QFETCH(int, stream);
        QFETCH(int, type);
        QFETCH(QByteArray, value);
        QFETCH(QString, record);

        AsfStreamIo::Record r;
        r.name = QStringLiteral("N");
        r.dataType = type;
        r.data = value;
        r.languageIndex = language;
        r.streamNumber = stream;
        QList<QByteArray> descriptors;
        QList<QByteArray> library;
        io->encodeRecord_E(r, descriptors, library);
        // The same record is encoded a second time on purpose: a duplicate must add nothing, so
        // both lists together still hold one entry.
        io->encodeRecord_E(r, descriptors, library);
        QCOMPARE(descriptors.size() + library.size(), 1);
        // An empty descriptor list means the record went to the library, and the same condition
        // picks the layout to parse. Using the wrong layout would read the sizes from the wrong
        // offsets.
        QCOMPARE(describeRecord(descriptors.isEmpty() ? library.first() : descriptors.first(), descriptors.isEmpty()),
                 record);
    }

    void encodeTag_data()
    {
        // Each row carries a function instead of a finished tag, and the tag is filled when
        // encodeTag runs that row.
        QTest::addColumn<TagMaker>("make");
        QTest::addColumn<bool>("separateCounts");
        QTest::addColumn<bool>("multipleArtists");
        QTest::addColumn<QStringList>("records");

        QByteArray const picture = TestSupport::imageBytes(Qt::red);

        QTest::addRow("equal titles once, others in order")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new TitleTagItem(QStringLiteral("B")));
                   t->appendTagItem(new TitleTagItem(QStringLiteral("A")));
                   t->appendTagItem(new TitleTagItem(QStringLiteral("B")));
               })
            << false << false << QStringList{"Title 0 " + hexText("B"), "Title 0 " + hexText("A")};
        QTest::addRow("empty title") << TagMaker([](AudioTag* t) { t->appendTagItem(new TitleTagItem(QString())); })
                                     << false << false << QStringList{"Title 0 0000"};
        // The two flags differ when false: explicit content leaves no record, while the
        // compilation flag is written as a BOOL of 0.
        QTest::addRow("flags") << TagMaker([](AudioTag* t) {
            t->appendTagItem(new ExplicitContentTagItem(false));
            t->appendTagItem(new PartOfCompilationTagItem(false));
        }) << false << false << QStringList{"WM/IsCompilation 2 00000000"};
        QTest::addRow("explicit") << TagMaker([](AudioTag* t) { t->appendTagItem(new ExplicitContentTagItem(true)); })
                                  << false << false << QStringList{"WM/ParentalRating 0 " + hexText("Explicit Lyrics")};
        QTest::addRow("track and count")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new TrackNumberTagItem(3));
                   t->appendTagItem(new TrackCountTagItem(12));
                   // A disc count without a disc number yields no record when counts are joined to
                   // their numbers.
                   t->appendTagItem(new DiscCountTagItem(2));
               })
            << false << false << QStringList{"WM/TrackNumber 0 " + hexText("3/12")};
        // With the option set, the total gets its own field and the track number stays a plain
        // "3". The output order follows the encoder's groups, so the disc comes first although it
        // was appended last.
        QTest::addRow("counts separately")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new TrackNumberTagItem(3));
                   t->appendTagItem(new TrackCountTagItem(12));
                   t->appendTagItem(new DiscNumberTagItem(1));
               })
            << true << false
            << QStringList{"WM/PartOfSet 0 " + hexText("1"), "WM/TrackTotal 0 " + hexText("12"),
                           "WM/TrackNumber 0 " + hexText("3")};
        QTest::addRow("one artist under both names")
            << TagMaker([](AudioTag* t) { t->appendTagItem(new ArtistTagItem(QStringLiteral("Orla"))); }) << false
            << false << QStringList{"Author 0 " + hexText("Orla"), "WM/ARTISTS 0 " + hexText("Orla")};
        // With multiple artists on, Author holds the first artist alone and WM/ARTISTS gets one
        // record for each.
        QTest::addRow("artists in an extra field")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new ArtistTagItem(QStringLiteral("Orla")));
                   t->appendTagItem(new ArtistTagItem(QStringLiteral("Ines")));
               })
            << false << true
            << QStringList{"Author 0 " + hexText("Orla"), "WM/ARTISTS 0 " + hexText("Orla"),
                           "WM/ARTISTS 0 " + hexText("Ines")};
        QTest::addRow("copyright and its URL")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new CopyrightTagItem(QStringLiteral("https://rights.example")));
                   t->appendTagItem(new CopyrightTagItem(QStringLiteral("2004 Paper Harbours")));
               })
            << false << false
            << QStringList{"Copyright 0 " + hexText("2004 Paper Harbours"),
                           "CopyrightURL 0 " + hexText("https://rights.example")};
        QTest::addRow("release country under both names")
            << TagMaker([](AudioTag* t) { t->appendTagItem(new ReleaseCountryTagItem(QLocale::NewZealand)); })
            << false << false
            << QStringList{"MusicBrainz/Album Release Country 0 " + hexText("NZ"), "WM/Country 0 " + hexText("NZ")};
        // The original date is written twice, as the bare year and at the precision it has, here
        // year and month. The release date keeps just its year, so the month and day of 2004-05-06
        // are dropped.
        QTest::addRow("language and dates")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new LanguageTagItem(QLocale::German));
                   t->appendTagItem(new ReleaseDateTagItem(PartialDateTime(QStringLiteral("2004-05-06"), QStringLiteral("yyyy-MM-dd"))));
                   t->appendTagItem(new OriginalReleaseDateTagItem(PartialDateTime(QStringLiteral("2001-02"), QStringLiteral("yyyy-MM"))));
               })
            << false << false
            << QStringList{"WM/Language 0 " + hexText("de"), "WM/OriginalReleaseYear 0 " + hexText("2001"),
                           "WM/OriginalReleaseTime 0 " + hexText("2001-02"), "WM/Year 0 " + hexText("2004")};
        // Both type 4 values are 64-bit little-endian. A size of -2 keeps its two's complement
        // bits, fe followed by seven ff. A duration of 1000 becomes 10000000, which is 0x989680,
        // because each millisecond is 10000 units of 100 ns.
        QTest::addRow("numbers") << TagMaker([](AudioTag* t) {
            t->appendTagItem(new FileSizeTagItem(-2));
            t->appendTagItem(new PlayDurationTagItem(1000));
            t->appendTagItem(new BpmTagItem(120));
        }) << false << false
                                 << QStringList{"WM/BeatsPerMinute 0 " + hexText("120"),
                                                "FileSize 4 feffffffffffffff", "Duration 4 8096980000000000"};
        // A rating from 0 to 1 maps to 1 to 99 as 1 + rating * 98, rounded to the nearest number.
        // So 0.5 gives 50 (0x32), 0.75 gives 74.5 and rounds to 75 (0x4b), and 27/98 gives 28
        // (0x1c).
        QTest::addRow("ratings rounded")
            << TagMaker([](AudioTag* t) {
                   for (double rating : {0.0, 0.5, 0.75, 1.0, 27.0 / 98})
                       t->appendTagItem(new RatingTagItem(rating));
               })
            << false << false
            << QStringList{"WM/SharedUserRating 3 01000000", "WM/SharedUserRating 3 32000000",
                           "WM/SharedUserRating 3 4b000000", "WM/SharedUserRating 3 63000000",
                           "WM/SharedUserRating 3 1c000000"};
        // Time stamps count from 1601, so an earlier date has no value to store, and neither has
        // one without a year. Both items are left out.
        QTest::addRow("encoding date before 1601 or without year")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new EncodingDateTagItem(PartialDateTime(QStringLiteral("1600"), QStringLiteral("yyyy"))));
                   PartialDateTime noYear;
                   noYear.month = 5;
                   t->appendTagItem(new EncodingDateTagItem(noYear));
               })
            << false << false << QStringList{};
        QTest::addRow("lyrics with CR LF")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new LyricsTagItem(QStringLiteral("one\ntwo"), QString(), QLocale::English));
               })
            << false << false << QStringList{"WM/Lyrics 0 " + hexText("one\r\ntwo")};
        // A TOC without content still produces a record, holding two zero bytes.
        QTest::addRow("empty disc TOC")
            << TagMaker([](AudioTag* t) { t->appendTagItem(new DiscTocTagItem()); }) << false << false
            << QStringList{"WM/MCDI 1 0000"};
        // Both values put the description before the content, joined in one binary value, and the
        // link is written ahead of the text.
        QTest::addRow("user text and link")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new UserDefinedTextTagItem(QStringLiteral("Calm"), QStringLiteral("Mood")));
                   t->appendTagItem(new UserDefinedLinkTagItem(QStringLiteral("http://x"), QStringLiteral("Home")));
               })
            << false << false
            << QStringList{"WM/UserWebURL 1 " + hexText("Home") + hexText("http://x"),
                           "WM/Text 1 " + hexText("Mood") + hexText("Calm")};
        // The content type 2 is the second byte, followed by a four-byte size of the phrase data,
        // 0 here, and then the description. An item without phrases is still written.
        QTest::addRow("synchronised lyrics without phrases")
            << TagMaker([](AudioTag* t) {
                   auto* item = new SynchronizedLyricsTagItem();
                   item->contentType = 2;
                   item->description = QStringLiteral("d");
                   t->appendTagItem(item);
               })
            << false << false << QStringList{"WM/Lyrics_Synchronised 1 000200000000" + hexText("d")};
        // The size 0x10 covers the phrases and not the empty description before them. Each phrase
        // takes 4 bytes of text with its terminator and 4 bytes of time, which makes 16 for the
        // two.
        QTest::addRow("synchronised lyrics")
            << TagMaker([](AudioTag* t) {
                   auto* item = new SynchronizedLyricsTagItem();
                   item->phrases = {{QStringLiteral("a"), 5}, {QStringLiteral("b"), 9}};
                   t->appendTagItem(item);
               })
            << false << false
            << QStringList{"WM/Lyrics_Synchronised 1 0001100000000000" + hexText("a") + "05000000" + hexText("b")
                           + "09000000"};
        // The value is a byte for the picture type, the image size in four bytes, the MIME type,
        // the description and the image itself. The item without image bytes produces no record.
        QTest::addRow("picture, and one without bytes")
            << TagMaker([picture](AudioTag* t) {
                   t->appendTagItem(new ArtworkTagItem(CodedImage(picture), ArtworkTagType::BackCover,
                                                       QStringLiteral("Back")));
                   t->appendTagItem(new ArtworkTagItem(CodedImage(), ArtworkTagType::FrontCover, QString()));
               })
            << false << false
            << QStringList{"WM/Picture 1 04" + QString::fromLatin1(u32(quint32(picture.size())).toHex())
                           + hexText("image/png") + hexText("Back") + QString::fromLatin1(picture.toHex())};
        // 70000 bytes exceed what a descriptor can hold, so the record appears with the library
        // prefix. The filler is no recognisable image, and the MIME type falls back to a bare
        // "image".
        QTest::addRow("large picture in the library")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new ArtworkTagItem(CodedImage(QByteArray(70000, 'p')), ArtworkTagType::FrontCover,
                                                       QString()));
               })
            << false << false
            << QStringList{"0/0 WM/Picture 1 03" + QString::fromLatin1(u32(70000).toHex()) + hexText("image")
                           + "0000" + QString::fromLatin1(QByteArray(70000, 'p').toHex())};
        // An item's stream number and data type are carried over to its record: stream 1 forces
        // Custom into the library, and Level keeps type 5. Data items come before string items,
        // and the one without bytes is dropped.
        QTest::addRow("unknown items keep their record")
            << TagMaker([](AudioTag* t) {
                   auto* text = new UnknownAsfStringTagItem(QStringLiteral("Custom"), QStringLiteral("v"));
                   text->streamNumber = 1;
                   t->appendTagItem(text);
                   t->appendTagItem(new UnknownAsfStringTagItem(QStringLiteral("Plain"), QStringLiteral("w")));
                   auto* data = new UnknownAsfDataTagItem(QStringLiteral("Level"), u16(7));
                   data->asfDataType = 5;
                   t->appendTagItem(data);
                   t->appendTagItem(new UnknownAsfDataTagItem(QStringLiteral("Empty"), QByteArray()));
               })
            << false << false
            << QStringList{"Level 5 0700", "Plain 0 " + hexText("w"), "0/1 Custom 0 " + hexText("v")};
        QTest::addRow("types the format does not store")
            << TagMaker([](AudioTag* t) {
                   t->appendTagItem(new PlayCountTagItem(4));
                   t->appendTagItem(new TaggingDateTagItem(PartialDateTime(QDateTime::currentDateTime())));
                   t->appendTagItem(new UnknownMp4StringTagItem(QStringLiteral("xyz"), QStringLiteral("w")));
               })
            << false << false << QStringList{};
    }

    void encodeTag()
    {
        QFETCH(TagMaker, make);
        QFETCH(bool, separateCounts);
        QFETCH(bool, multipleArtists);
        QFETCH(QStringList, records);
        AudioTag tag;
        make(&tag);
        AsfStreamIo::Options options;
        options.writeTrackAndDiscCountSeparately = separateCounts;
        QCOMPARE(encode(&tag, options, multipleArtists), records);
    }

    // A stored rating comes back as the same number after it is read and written again.
    void ratingsDoNotDrift()
    {
        // The stream is there because decodeRecord_E takes one; the record already holds its
        // value. The loop covers the full stored range from 1 to 99, since a rounding error could
        // affect single numbers, such as 28, which corresponds to 27/98.
        MemoryStream file;
        for (quint32 stored = 1; stored <= 99; ++stored) {
            AsfStreamIo::Record record;
            record.name = QStringLiteral("WM/SharedUserRating");
            record.dataType = 3;
            record.data = u32(stored);
            AudioTag tag;
            io->decodeRecord_E(&file, record, &tag);
            QCOMPARE(encode(&tag), QStringList{"WM/SharedUserRating 3 " + QString::fromLatin1(u32(stored).toHex())});
        }
    }

    // A group whose encoding fails leaves what it made so far, is logged, and the next groups
    // are written.
    void failingGroupIsLoggedAndTheOthersWritten()
    {
        AudioTag tag;
        tag.appendTagItem(new UnknownAsfStringTagItem(QStringLiteral("Good"), QStringLiteral("1")));
        // Names longer than the 16-bit length field allows are refused.
        tag.appendTagItem(new UnknownAsfStringTagItem(QString(40000, QLatin1Char('n')), QStringLiteral("2")));
        // Late belongs to the same group as the refused name and comes after it, so it is lost,
        // while Good was already encoded and stays. The title is in another group and is
        // unaffected.
        tag.appendTagItem(new UnknownAsfStringTagItem(QStringLiteral("Late"), QStringLiteral("3")));
        tag.appendTagItem(new TitleTagItem(QStringLiteral("Night Tram")));
        BufferedLogger logger;
        QCOMPARE(encode(&tag), (QStringList{"Title 0 " + hexText("Night Tram"), "Good 0 " + hexText("1")}));
        QVERIFY(logger.containsId(AsfStreamIo::fieldNotWrittenId));
    }

    // Time stamps count from 1601 in UTC, whatever the local time zone.
    void encodingTimeIsUtc()
    {
        // The zone is a process-wide setting, so the old value is kept to put back afterwards.
        QByteArray const savedTz = qgetenv("TZ");
        qputenv("TZ", "Pacific/Auckland");
        // The C library rereads TZ here; changing the variable alone may leave the old zone in
        // use.
        tzset();
        MemoryStream file;
        AsfStreamIo::Record record;
        record.name = QStringLiteral("WM/EncodingTime");
        record.dataType = 4;
        // Divided by 10000000 this is 13258051200 seconds after 1601, which is 2021-02-17 16:00
        // UTC. Auckland is 13 hours ahead in February, so a mix-up with local time would show as
        // another hour and possibly another day.
        record.data = u64(132580512000000000ull);
        AudioTag tag;
        io->decodeRecord_E(&file, record, &tag);
        QStringList const read = AsfTestSupport::describe(&tag);
        QStringList const written = encode(&tag);
        // The zone is restored before the comparisons, because a failing QCOMPARE returns from the
        // function at once and would leave later tests running in Auckland time. A null saved
        // value is taken as a variable that was not set, so it is removed instead of being set to
        // empty.
        if (savedTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", savedTz);
        tzset();
        QCOMPARE(read, QStringList{"37 2021-02-17T16:00:00:000"});
        QCOMPARE(written, QStringList{"WM/EncodingTime 4 " + QString::fromLatin1(u64(132580512000000000ull).toHex())});
    }
};

BRINDLE_TEST(TestAsfAttributeEncoding)
#include "TestAsfAttributeEncoding.moc"
