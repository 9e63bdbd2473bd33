/*
 * Checks how the item boxes of an MP4 "ilst" turn into tag items and how tag items turn back into
 * boxes. The decoding rows wrap item bytes in a fixture file, read it with readTags_E and compare
 * one text line per item. The encoding rows write a tag into a fixture file and walk the resulting
 * bytes with the fixture helpers, not with the reader under test, so that an error shared by
 * reader and writer still shows. A round trip over the supported kinds then joins both directions
 * and saves twice, which must give the same bytes.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/mp4/Mp4Box.h"
#include "quillkit/containers/mp4/Mp4StreamIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "tests/quillkit/containers/Mp4Fixtures.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

using namespace Mp4Fixtures;

namespace {

// The items of the MP4 tag of a file whose "ilst" holds the item boxes.
QStringList readItems(QByteArray const& items)
{
    // No tag at all also gives an empty list, so an expected empty list means that no item came
    // out, whether or not a tag did. In the lines from describe the number before "=" stands for
    // the kind of item.
    Layout layout;
    layout.items = items;
    MemoryStream stream(file(layout), QIODevice::ReadOnly);
    QObject owner;
    QList<AudioTag*> const tags = Mp4StreamIo::instance()->readTags_E(&stream, {}, nullptr, &owner);
    return tags.isEmpty() ? QStringList() : describe(tags.first());
}

// Each item box of the "ilst" written for the tag: "name=type:value" per "data" box, free-form
// fields as "----[mean|name]=type:value", values in hex unless they are text.
QStringList writtenItems(AudioTag const* tag, AudioTaggingOptions const& options = AudioTaggingOptions())
{
    MemoryStream stream(file(Layout()), QIODevice::ReadWrite);
    Mp4StreamIo::instance()->writeTags_E(&stream, tag, {}, &options);
    QByteArray const bytes = stream.data_E();
    QStringList result;
    // The path must lead to exactly one list. A second or a missing one gets a result of its own,
    // so that it can't pass for an empty set of items.
    QList<Found> const lists = find(bytes, "moov.udta.meta.ilst");
    if (lists.size() != 1)
        return {QStringLiteral("no single ilst")};
    // The + 8 skips the 32-bit size and the type of the "ilst"; the items run from there to its
    // end.
    for (Found const& item : walk(bytes, lists.first().offset + 8, lists.first().offset + lists.first().size)) {
        QString name = QString::fromLatin1(typeAt(bytes, item));
        QStringList values;
        for (Found const& child : walk(bytes, item.offset + 8, item.offset + item.size)) {
            QByteArray const type = typeAt(bytes, child);
            QByteArray const payload = payloadOf(bytes, child);
            // Both boxes have 4 bytes ahead of their text. The brackets come out right only when
            // "mean" precedes "name", so the expected strings also pin that order.
            if (type == "mean" || type == "name") {
                name += (type == "mean" ? QStringLiteral("[") : QStringLiteral("|"))
                        + QString::fromUtf8(payload.mid(4)) + (type == "name" ? QStringLiteral("]") : QString());
                continue;
            }
            // A "data" payload has a 4-byte type code, 4 more bytes and then the value. Just the
            // lowest byte of the code is shown: 00 00 00 15 gives 21. Code 1 is UTF-8 text; other
            // values are printed as hex.
            int const code = quint8(payload.at(3));
            QByteArray const value = payload.mid(8);
            values << QString::number(code) + QLatin1Char(':')
                          + (code == 1 ? QString::fromUtf8(value) : QString::fromLatin1(value.toHex()));
        }
        result << name + QLatin1Char('=') + values.join(QLatin1Char(','));
    }
    return result;
}

// Builds the item from the constructor arguments and hands it to the tag, which owns it from then
// on.
template <typename Item, typename... Args>
void add(AudioTag& tag, Args&&... args)
{
    tag.appendTagItem(new Item(std::forward<Args>(args)...));
}

} // namespace

class TestMp4Items : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this slot once ahead of the test slots, so the translations are in place before
    // the first row runs.
    void initTestCase() { loadTranslations(QStringLiteral("eng-US")); }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QStringList>("expected");

        // The images are generated at run time, so their sizes are put into the expected strings
        // rather than fixed there.
        QByteArray const jpeg = TestSupport::imageBytes(Qt::darkCyan, "JPG", 4, 3);
        QByteArray const png = TestSupport::imageBytes(Qt::darkCyan, "PNG", 4, 3);

        QTest::newRow("title") << textItem("\xa9nam", "A Title") << QStringList{"104=A Title"};
        // A text of spaces alone makes no item, while spaces around other text are kept as they
        // are.
        QTest::newRow("only spaces") << textItem("\xa9nam", "   ") << QStringList{};
        QTest::newRow("surrounding spaces kept") << textItem("\xa9nam", " T ") << QStringList{"104= T "};
        // The explicit length 5 carries the zero byte into the array; without it the array would
        // end at "ab" and the row would test nothing.
        QTest::newRow("a zero byte ends the text") << textItem("\xa9nam", QByteArray("ab\0cd", 5))
                                                   << QStringList{"104=ab"};
        // The literal is split because "\xbf" directly followed by "a" would be read as one longer
        // hex escape. The same holds for "\xff" "b" and for names such as "\xa9" "cmt" below.
        QTest::newRow("byte-order mark and CR LF") << textItem("\xa9nam", "\xef\xbb\xbf" "a\r\nb")
                                                   << QStringList{"104=a\nb"};
        QTest::newRow("invalid UTF-8 dropped") << textItem("\xa9nam", "a\xff" "b") << QStringList{"104=ab"};
        QTest::newRow("several data boxes") << box("\xa9gen", dataBox(1, "Rock") + dataBox(1, "Jazz"))
                                            << QStringList{"48=Rock", "48=Jazz"};
        // The first "data" box ends after the 8 bytes that precede a value. It is passed over, and
        // the one behind it still counts.
        QTest::newRow("empty data box skipped") << box("\xa9nam", box("data", u32(1) + u32(0)) + dataBox(1, "T"))
                                                << QStringList{"104=T"};
        QTest::newRow("comment, lyrics, long description, grouping")
            << textItem("\xa9" "cmt", "c") + textItem("\xa9lyr", "l") + textItem("ldes", "d") + textItem("grup", "g")
            << QStringList{"21=c", "58=l", "27=d", "49=g"};
        QTest::newRow("release dates") << textItem("\xa9" "day", "2001") + textItem("\xa9" "day", "2002-05-17T10:30:00Z")
                                       << QStringList{"94=2001", "94=2002-05-17T10:30:00"};
        // The text isn't lost: kind 117 keeps box name, mean, name and value joined by ":", with
        // mean and name empty here. A month and day without a year don't make a release date
        // either.
        QTest::newRow("a date that is no date is kept")
            << textItem("\xa9" "day", "May 2001") + textItem("\xa9" "day", "    -05-17")
            << QStringList{"117=\u00a9day:::May 2001", "117=\u00a9day:::    -05-17"};
        QTest::newRow("unknown text item") << textItem("xid ", "v") << QStringList{"117=xid :::v"};
        QTest::newRow("text where a flag belongs") << textItem("cpil", "1") << QStringList{"117=cpil:::1"};

        // Two bytes, then the 16-bit number 5 and the 16-bit count 0x0c = 12, which become two
        // separate items.
        QTest::newRow("track 5 of 12") << box("trkn", dataBox(0, QByteArray::fromHex("00000005000c0000")))
                                       << QStringList{"108=5", "106=12"};
        // Number 0 means none, so just the count comes out. The 6 bytes up to the end of the count
        // are enough.
        QTest::newRow("count only") << box("trkn", dataBox(0, QByteArray::fromHex("00000000000c")))
                                    << QStringList{"106=12"};
        // The value ends inside the count, so even the complete number 5 is not taken.
        QTest::newRow("five bytes give nothing") << box("trkn", dataBox(0, QByteArray::fromHex("0000000500")))
                                                 << QStringList{};
        QTest::newRow("disc 1 of 2") << box("disk", dataBox(0, QByteArray::fromHex("000000010002")))
                                     << QStringList{"30=1", "28=2"};
        // Stored numbers start at 1, so 1 is "Blues", entry 0 of the ID3v1 list. 0 and 300 give no
        // item.
        QTest::newRow("genres by number")
            << box("gnre", dataBox(0, u16(1))) + box("gnre", dataBox(0, u16(0))) + box("gnre", dataBox(0, u16(300)))
            << QStringList{"48=Blues"};
        // 200 = 0xc8 has no name to turn into, so the whole payload is kept: 4 bytes of type code,
        // 4 more bytes and the value.
        QTest::newRow("a genre number the table lacks is kept")
            << box("gnre", dataBox(0, u16(200))) << QStringList{"116=gnre:00000000" "00000000" "00c8"};
        // 1 to 100 map to (v - 1) / 99: 1 gives 0, 100 gives 1 and 50 gives 49 / 99 = 0.494949. 0
        // and 101 lie outside and give nothing.
        QTest::newRow("ratings")
            << box("rate", dataBox(21, u16(1))) + box("rate", dataBox(21, u16(100))) + box("rate", dataBox(21, u16(50)))
                   + box("rate", dataBox(21, u16(0))) + box("rate", dataBox(21, u16(101)))
            << QStringList{"87=0.000000", "87=1.000000", "87=0.494949"};
        // 1 stands for explicit and 2 for not explicit; 0 says neither and gives no item.
        QTest::newRow("explicit content")
            << box("rtng", dataBox(21, u8(1))) + box("rtng", dataBox(21, u8(2))) + box("rtng", dataBox(21, u8(0)))
            << QStringList{"40=1", "40=0"};
        // Tempo 0 gives no item, but movement number 0 is a value and stays.
        QTest::newRow("tempo and movements")
            << box("tmpo", dataBox(21, u16(0))) + box("tmpo", dataBox(21, u16(120)))
                   + box("\xa9mvi", dataBox(21, u16(0))) + box("\xa9mvc", dataBox(21, u16(3)))
            << QStringList{"19=120", "65=0", "64=3"};
        // The 7 shows that a byte other than 1 also counts as set.
        QTest::newRow("flags") << box("cpil", dataBox(21, u8(1))) + box("pgap", dataBox(21, u8(0)))
                                      + box("pcst", dataBox(21, u8(7))) + box("shwm", dataBox(21, u8(1)))
                               << QStringList{"72=1", "47=0", "53=1", "52=1"};
        QTest::newRow("unknown number") << box("xyz1", dataBox(21, u16(7)))
                                        << QStringList{"116=xyz1:00000015000000000007"};
        // The first byte is the version and the other three are the type code. With version 1 the
        // value isn't read as text although the code is 1; the 54 at the end is the "T".
        QTest::newRow("data version 1") << box("\xa9nam", box("data", u8(1) + u24(1) + u32(0) + "T"))
                                        << QStringList{"116=\u00a9nam:0100000100000000" "54"};
        QTest::newRow("unknown type code") << box("\xa9nam", dataBox(99, "T"))
                                           << QStringList{"116=\u00a9nam:0000006300000000" "54"};

        QTest::newRow("covers") << box("covr", dataBox(13, jpeg) + dataBox(14, png))
                                << QStringList{QStringLiteral("16=JPEG:%1:3").arg(jpeg.size()),
                                               QStringLiteral("16=PNG:%1:3").arg(png.size())};
        // Code 14 goes with the PNG in the row above, yet the format reported follows the image
        // bytes.
        QTest::newRow("cover format from the bytes") << box("covr", dataBox(14, jpeg))
                                                     << QStringList{QStringLiteral("16=JPEG:%1:3").arg(jpeg.size())};
        QTest::newRow("cover of another type code")
            << box("covr", dataBox(27, "xy")) << QStringList{"116=covr:0000001b00000000" "7879"};

        QTest::newRow("free-form by name") << freeFormText("MusicBrainz Album Id", "0f3b")
                                           << QStringList{"5=0f3b"};
        // Case, spaces and underscores make no difference when a name is looked up.
        QTest::newRow("free-form name in another spelling") << freeFormText("musicbrainz_albumid", "0f3b")
                                                            << QStringList{"5=0f3b"};
        // A missing "mean" is taken as the usual namespace, so MOOD is still recognised.
        QTest::newRow("free-form without mean")
            << box("----", box("name", u32(0) + "MOOD") + dataBox(1, "calm")) << QStringList{"62=calm"};
        // The name that gives kind 5 above isn't looked up in a foreign namespace. The item keeps
        // mean and name beside the value, so that the same box can be written again.
        QTest::newRow("free-form in another namespace")
            << freeForm("org.example", "MusicBrainz Album Id", dataBox(1, "v"))
            << QStringList{"117=----:org.example:MusicBrainz Album Id:v"};
        // The single value is delivered once for each name, as kind 62 and as kind 91.
        QTest::newRow("free-form with two names")
            << box("----", box("mean", u32(0) + "com.apple.iTunes") + box("name", u32(0) + "MOOD")
                               + box("name", u32(0) + "LABEL") + dataBox(1, "x"))
            << QStringList{"62=x", "91=x"};
        QTest::newRow("free-form without name") << box("----", box("mean", u32(0) + "com.apple.iTunes") + dataBox(1, "x"))
                                                << QStringList{};
        // In the usual namespace an unknown name makes a user-defined text, kind 121, where a
        // foreign namespace makes an unknown string, kind 117.
        QTest::newRow("free-form of an unknown name") << freeFormText("My Field", "v")
                                                      << QStringList{"121=My Field:v"};
        QTest::newRow("locale codes") << freeFormText("LANGUAGE", "deu") + freeFormText("Country", "DE")
                                             + freeFormText("SCRIPT", "Latn")
                                      << QStringList{"55=deu", "93=DE", "99=Latn"};
        QTest::newRow("original year") << freeFormText("ORIGINAL YEAR", "1999") + freeFormText("originaldate", "1998-02")
                                       << QStringList{"71=1999", "71=1998-02"};
        QTest::newRow("disc TOC that does not parse keeps its name")
            << freeFormText("iTunes_CDDB_1", "garbage")
            << QStringList{"117=----:com.apple.iTunes:iTunes_CDDB_1:garbage"};
        // What is kept is the full run of child boxes, not the value alone, as mean and name would
        // be lost otherwise. The encoding row for unknown items starts from the same bytes.
        QTest::newRow("binary free-form keeps mean and name")
            << freeForm("com.apple.iTunes", "iTunNORM", dataBox(0, "\x01\x02"))
            << QStringList{"116=----:" + (box("mean", u32(0) + "com.apple.iTunes") + box("name", u32(0) + "iTunNORM")
                                          + dataBox(0, "\x01\x02"))
                                             .toHex()};

        // Counterpart of writing some fields under two names: equal values of one kind are merged,
        // so that reading a saved file doesn't double its artist, country or track number.
        QTest::newRow("fields under two names come back once")
            << textItem("\xa9" "ART", "Ann Example") + freeFormText("ARTISTS", "Ann Example")
                   + freeFormText("MusicBrainz Album Release Country", "DE") + freeFormText("Country", "DE")
                   + freeFormText("iTunes_CDDB_TrackNumber", "3") + box("trkn", dataBox(0, QByteArray::fromHex("00000003000c0000")))
            << QStringList{"11=Ann Example", "93=DE", "108=3", "106=12"};
    }

    void decode()
    {
        QFETCH(QByteArray, items);
        QFETCH(QStringList, expected);
        QCOMPARE(readItems(items), expected);
    }

    void encode_data()
    {
        // Selects the case of the switch in encode(). Expected boxes are listed by the ascending
        // number of their kind, not in the order of adding: the disc number (30) comes ahead of
        // the track number (108). Items of the same kind keep their order.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("multipleArtistsFlag");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("track 3 of 12, disc 1 of 2") << 0 << false
                                                    << QStringList{"disk=0:000000010002", "trkn=0:00000003000c0000"};
        // The count goes into the box of the first number; the second has 0 there, so the count is
        // read back once.
        QTest::newRow("two track numbers, one count")
            << 1 << false << QStringList{"trkn=0:00000003000c0000", "trkn=0:0000000400000000"};
        // Explicit content writes false as 2, the other flags write it as 0.
        QTest::newRow("flags") << 2 << false
                               << QStringList{"rtng=21:01", "rtng=21:02", "pgap=21:00", "shwm=21:01", "pcst=21:00",
                                              "cpil=21:01"};
        // The values are in hex: 0.5 gives 50.5, stored as 50 = 0x32; 0.0 gives 1, 1.0 gives 100 =
        // 0x64 and 27 / 99 gives 28 = 0x1c.
        QTest::newRow("ratings") << 3 << false
                                 << QStringList{"rate=21:0032", "rate=21:0001", "rate=21:0064", "rate=21:001c",
                                                "rate=21:0037", "rate=21:003c"};
        // One "covr" holds the pictures, each in a "data" box of its own. The third source is
        // neither JPEG nor PNG and goes out under 14 like the PNG; the fourth item has no image
        // and adds no box.
        QTest::newRow("covers") << 4 << false << QStringList{"covr=13:,14:,14:"};
        // The time of day is left out: 2001-05-17 10:30 is written as the day alone. A partial
        // date is written as far as it goes.
        QTest::newRow("dates") << 5 << false
                               << QStringList{"----[com.apple.iTunes|ORIGINAL YEAR]=1:1999-02",
                                              "\u00a9day=1:2001", "\u00a9day=1:2001-05-17"};
        QTest::newRow("release country under two names")
            << 6 << false
            << QStringList{"----[com.apple.iTunes|MusicBrainz Album Release Country]=1:DE",
                           "----[com.apple.iTunes|Country]=1:DE"};
        // With the flag set the artist box holds the first item alone, and the single artists
        // after it go to ARTISTS.
        QTest::newRow("artists, flag set")
            << 7 << true
            << QStringList{"\u00a9ART=1:A feat. B", "----[com.apple.iTunes|ARTISTS]=1:A",
                           "----[com.apple.iTunes|ARTISTS]=1:B"};
        // Without the flag all three stand in artist boxes as well; ARTISTS still leaves out the
        // first one.
        QTest::newRow("artists, flag off")
            << 7 << false
            << QStringList{"\u00a9ART=1:A feat. B", "\u00a9ART=1:A", "\u00a9ART=1:B",
                           "----[com.apple.iTunes|ARTISTS]=1:A", "----[com.apple.iTunes|ARTISTS]=1:B"};
        // The name is written as text, although the numeric "gnre" form is understood on reading.
        QTest::newRow("genre as text") << 8 << false << QStringList{"\u00a9gen=1:Rock"};
        QTest::newRow("texts are never cut")
            << 9 << false
            << QStringList{"\u00a9lyr=1:" + QString(1000, QLatin1Char('l')),
                           "----[com.apple.iTunes|MOOD]=1:" + QString(400, QLatin1Char('m')),
                           "\u00a9nam=1:" + QString(300, QLatin1Char('t'))};
        // The track count is among the supported kinds, but it shares a box with the track number
        // and without one it is not written.
        QTest::newRow("kinds written nowhere") << 10 << false << QStringList{};
        // A link has no box type of its own either: it becomes free-form text under its
        // description, "Link", and nothing in the box tells it from a user-defined text.
        QTest::newRow("unknown items go back as they came")
            << 11 << false
            << QStringList{"----[com.apple.iTunes|iTunNORM]=0:0102", "xyz1=21:0007", "----[org.example|key]=1:v",
                           "xid =1:x", "----[com.apple.iTunes|Link]=1:https://example.org",
                           "----[com.apple.iTunes|My Field]=1:v"};
        // The track number goes out twice here, as free-form text beside the TOC and in "trkn".
        // The first row shows that without a TOC "trkn" alone is written.
        QTest::newRow("disc TOC with the track number")
            << 12 << false
            << QStringList{"----[com.apple.iTunes|iTunes_CDDB_1]=1:a1b+900+2+150+500",
                           "----[com.apple.iTunes|iTunes_CDDB_TrackNumber]=1:2", "trkn=0:0000000200000000"};
    }

    void encode()
    {
        QFETCH(int, row);
        QFETCH(bool, multipleArtistsFlag);
        QFETCH(QStringList, expected);

        AudioTag tag;
        switch (row) {
        case 0:
            add<TrackNumberTagItem>(tag, 3);
            add<TrackCountTagItem>(tag, 12);
            add<DiscNumberTagItem>(tag, 1);
            add<DiscCountTagItem>(tag, 2);
            break;
        case 1:
            add<TrackNumberTagItem>(tag, 3);
            add<TrackNumberTagItem>(tag, 4);
            add<TrackCountTagItem>(tag, 12);
            break;
        case 2:
            add<ExplicitContentTagItem>(tag, true);
            add<ExplicitContentTagItem>(tag, false);
            add<GaplessPlaybackTagItem>(tag, false);
            add<IsClassicalMusicTagItem>(tag, true);
            add<IsPodcastTagItem>(tag, false);
            add<PartOfCompilationTagItem>(tag, true);
            break;
        case 3:
            // 0.5 is 49.5 + 1; the stored values 28, 55 and 60 survive being read as (v - 1) / 99.
            for (double rating : {0.5, 0.0, 1.0, 27 / 99.0, 54 / 99.0, 59 / 99.0})
                add<RatingTagItem>(tag, rating);
            break;
        case 4:
            add<ArtworkTagItem>(tag, CodedImage(TestSupport::imageBytes(Qt::darkCyan, "JPG", 4, 3)), ArtworkTagType::FrontCover, QString());
            add<ArtworkTagItem>(tag, CodedImage(TestSupport::imageBytes(Qt::darkCyan, "PNG", 4, 3)), ArtworkTagType::BackCover, QString());
            // Where no GIF can be produced, the BMP bytes take its place; either one serves as a
            // picture that is neither JPEG nor PNG.
            add<ArtworkTagItem>(tag, CodedImage(TestSupport::imageBytes(Qt::darkCyan, "GIF", 4, 3).isEmpty() ? TestSupport::imageBytes(Qt::darkCyan, "BMP", 4, 3) : TestSupport::imageBytes(Qt::darkCyan, "GIF", 4, 3)),
                                ArtworkTagType::Media, QString());
            add<ArtworkTagItem>(tag, CodedImage(), ArtworkTagType::Other, QString());
            break;
        case 5: {
            PartialDateTime year;
            year.year = 2001;
            PartialDateTime full(QDateTime(QDate(2001, 5, 17), QTime(10, 30)));
            PartialDateTime original;
            original.year = 1999;
            original.month = 2;
            add<ReleaseDateTagItem>(tag, year);
            add<ReleaseDateTagItem>(tag, full);
            add<OriginalReleaseDateTagItem>(tag, original);
            break;
        }
        case 6:
            add<ReleaseCountryTagItem>(tag, QLocale::Germany);
            break;
        case 7:
            add<ArtistTagItem>(tag, QStringLiteral("A feat. B"));
            add<ArtistTagItem>(tag, QStringLiteral("A"));
            add<ArtistTagItem>(tag, QStringLiteral("B"));
            break;
        case 8:
            add<GenreTagItem>(tag, QStringLiteral("Rock"));
            break;
        case 9:
            add<TitleTagItem>(tag, QString(300, QLatin1Char('t')));
            add<LyricsTagItem>(tag, QString(1000, QLatin1Char('l')), QString(), QLocale::English);
            add<MoodTagItem>(tag, QString(400, QLatin1Char('m')));
            break;
        case 10:
            add<EncodingDateTagItem>(tag, PartialDateTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0))));
            add<PlayCountTagItem>(tag, 3);
            add<TrackCountTagItem>(tag, 12);
            add<RadioStationNameTagItem>(tag, QStringLiteral("r"));
            add<UnknownId3v2StringTagItem>(tag, QStringLiteral("TXYZ"), QStringLiteral("x"));
            break;
        case 11: {
            // For "----" the raw bytes are complete child boxes. For "xyz1" below they are the
            // payload of a single "data" box: version 0, type code 21, 4 zero bytes and the value
            // 7.
            QByteArray const raw = box("mean", u32(0) + "com.apple.iTunes") + box("name", u32(0) + "iTunNORM")
                                   + dataBox(0, "\x01\x02");
            add<UnknownMp4DataTagItem>(tag, QStringLiteral("----"), raw);
            add<UnknownMp4DataTagItem>(tag, QStringLiteral("xyz1"), u8(0) + u24(21) + u32(0) + u16(7));
            // Created by hand because mean and name are set after construction, which add() has no
            // way to do.
            auto* spaced = new UnknownMp4StringTagItem(QStringLiteral("----"), QStringLiteral("v"));
            spaced->mean = QStringLiteral("org.example");
            spaced->name = QStringLiteral("key");
            tag.appendTagItem(spaced);
            add<UnknownMp4StringTagItem>(tag, QStringLiteral("xid "), QStringLiteral("x"));
            add<UserDefinedLinkTagItem>(tag, QStringLiteral("https://example.org"), QStringLiteral("Link"));
            add<UserDefinedTextTagItem>(tag, QStringLiteral("v"), QStringLiteral("My Field"));
            break;
        }
        case 12:
            tag.appendTagItem(DiscTocTagItem::fromTocString_E(QStringLiteral("a1b+900+2+150+500"), nullptr));
            add<TrackNumberTagItem>(tag, 2);
            break;
        }
        AudioTaggingOptions options;
        options.multipleArtistsInExtraFieldOnly = multipleArtistsFlag;
        QStringList actual = writtenItems(&tag, options);
        if (row == 4) {
            // Only the type codes count here; the images are checked on reading.
            for (QString& item : actual)
                item.replace(QRegularExpression(QStringLiteral(":[0-9a-f]+")), QStringLiteral(":"));
        }
        QCOMPARE(actual, expected);
    }

    // Every kind an MP4 tag holds comes back as written, and a second save writes the same bytes.
    void roundTripOfEveryKind()
    {
        AudioTag tag;
        QList<TagItemType> const kinds = Mp4StreamIo::instance()->supportedTags();
        // Pins the number of kinds, so a new one makes this fail until someone has looked at how
        // the switch below fills it.
        QCOMPARE(kinds.size(), 90);
        for (TagItemType kind : kinds) {
            int const n = int(kind);
            switch (kind) {
            case TagItemType::Artwork:
                add<ArtworkTagItem>(tag, CodedImage(TestSupport::imageBytes(Qt::darkCyan, "PNG", 4, 3)), ArtworkTagType::FrontCover, QString());
                break;
            case TagItemType::Comment:
                add<CommentTagItem>(tag, QStringLiteral("comment"), QString(), QLocale::English);
                break;
            case TagItemType::Lyrics:
                // The line break is a plain LF, since CR LF would be changed on the way and the
                // texts would differ.
                add<LyricsTagItem>(tag, QStringLiteral("la la\nla"), QString(), QLocale::English);
                break;
            case TagItemType::DiscToc:
                tag.appendTagItem(DiscTocTagItem::fromTocString_E(QStringLiteral("a1b+900+2+150+500"), nullptr));
                break;
            case TagItemType::Language:
                add<LanguageTagItem>(tag, QLocale::German);
                break;
            case TagItemType::ReleaseCountry:
                add<ReleaseCountryTagItem>(tag, QLocale::Austria);
                break;
            case TagItemType::Script:
                add<ScriptTagItem>(tag, QLocale::CyrillicScript);
                break;
            case TagItemType::Rating:
                // 27 / 99 is stored as 28 and read as (28 - 1) / 99, the same value. A rating of
                // 0.5 would come back as 49 / 99 and fail the comparison.
                add<RatingTagItem>(tag, 27 / 99.0);
                break;
            case TagItemType::UnknownMp4Data:
                add<UnknownMp4DataTagItem>(tag, QStringLiteral("xyz1"), u8(0) + u24(21) + u32(0) + u16(7));
                break;
            case TagItemType::UnknownMp4String:
                add<UnknownMp4StringTagItem>(tag, QStringLiteral("xyz2"), QStringLiteral("unknown"));
                break;
            case TagItemType::UserDefinedLink:
                break; // read back as user-defined text, see below
            case TagItemType::UserDefinedText:
                add<UserDefinedTextTagItem>(tag, QStringLiteral("text"), QStringLiteral("Own Field"));
                break;
            default: {
                // Held here until release() below, because a failed QVERIFY2 leaves the slot early
                // and the item would leak.
                std::unique_ptr<TagItem> item(TagItem::create(kind, nullptr));
                QVERIFY2(item, qPrintable(QString::number(n)));
                QVariant value;
                switch (item->dataType()) {
                case TagItemDataType::Boolean:
                    value = true;
                    break;
                case TagItemDataType::Integer:
                    // The number of the kind serves as its value, here and in the texts below. It
                    // differs from kind to kind, so a value that comes back under the wrong kind
                    // shows.
                    value = n;
                    break;
                case TagItemDataType::DateTime:
                    // A day without a time, as the time of day would be lost on writing.
                    value = QVariant::fromValue(PartialDateTime(QStringLiteral("2001-05-17"), QStringLiteral("yyyy-MM-dd")));
                    break;
                default:
                    value = QStringLiteral("value %1").arg(n);
                    break;
                }
                QVERIFY2(item->setValue(value), qPrintable(QString::number(n)));
                tag.appendTagItem(item.release());
            }
            }
        }

        MemoryStream stream(file(Layout()), QIODevice::ReadWrite);
        Mp4StreamIo::instance()->writeTags_E(&stream, &tag, {}, nullptr);
        QByteArray const once = stream.data_E();
        // Back to the start, so that reading doesn't depend on where writing left the stream.
        stream.seek_E(0);
        QObject owner;
        QList<AudioTag*> const read = Mp4StreamIo::instance()->readTags_E(&stream, {}, nullptr, &owner);
        QCOMPARE(read.size(), 1);
        QStringList expected = describe(&tag);
        QStringList actual = describe(read.first());
        // Both lists are sorted because the tag has its items in the order of adding and the
        // reader in the order of the file; just the content has to agree.
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);

        stream.seek_E(0);
        // Saves the items just read over the file they came from. Equal bytes mean that repeated
        // saving neither grows the file nor moves or doubles an item.
        Mp4StreamIo::instance()->writeTags_E(&stream, read.first(), {}, nullptr);
        QCOMPARE(stream.data_E(), once);
    }

    void supportedTags()
    {
        QList<TagItemType> const kinds = Mp4StreamIo::instance()->supportedTags();
        QVERIFY(std::is_sorted(kinds.begin(), kinds.end()));
        // The counts are listed although they share a box with their number, and links although
        // they come back as user-defined text.
        for (TagItemType kind : {TagItemType::TrackCount, TagItemType::DiscCount, TagItemType::UnknownMp4Data,
                                 TagItemType::UserDefinedLink, TagItemType::Work})
            QVERIFY(kinds.contains(kind));
        // EncodingDate, PlayCount and UnknownId3v2String are also among the items that the
        // encoding row "kinds written nowhere" adds without getting a box.
        for (TagItemType kind : {TagItemType::EncodingDate, TagItemType::PlayCount, TagItemType::TaggingDate,
                                 TagItemType::UnknownId3v2String, TagItemType::VolumeAdjustment})
            QVERIFY(!kinds.contains(kind));
    }
};

BRINDLE_TEST(TestMp4Items)
#include "TestMp4Items.moc"
