/*
 * Checks how Id3v1TagIo finds, reads and writes the 128-byte block at the end of an audio file,
 * and how it maps genres and recognises shortened copies of a value. Expected blocks are built
 * from a map of offsets to bytes, so the field positions 3, 33, 63, 93, 97, 125 and 127 appear
 * directly in the rows. Reading takes two steps: locateTag_E describes the block, then readTag_E
 * starts behind "TAG" with that description. Writing goes to a memory stream whose bytes are
 * compared. The data-driven slots take their rows from the function of the same name ending in
 * _data.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringUtil.h"
#include "quillkit/formats/id3v1/Id3v1TagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QPointer>
#include <QtTest/QtTest>
#include <memory>

namespace {

using Fields = QMap<int, QByteArray>; // block offset -> bytes placed there

// A 128-byte block: "TAG", zero bytes, the given bytes at their offsets and the genre byte.
QByteArray block(Fields const& fields, unsigned char genre = 0xff)
{
    // Each value replaces as many bytes as it has, so the block stays at 128 bytes as long as no
    // value runs past the end. The genre goes in last and therefore wins at byte 127; its default
    // 0xff means no genre, since 0 is a real one.
    QByteArray b(128, '\0');
    b.replace(0, 3, "TAG");
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        b.replace(it.key(), it.value().size(), it.value());
    b[127] = char(genre);
    return b;
}

// Kind -> data text of every item read, in tag order.
using Items = QList<QPair<int, QString>>;

// The type is turned into an int so that a row can list its expected pairs in plain braces.
// Comparing lists also checks the order of the items, not just their presence.
Items itemsOf(AudioTag const* tag)
{
    Items items;
    for (TagItem const* item : tag->tagItems())
        items << qMakePair(int(item->type()), item->toString(TagItem::dataFormat));
    return items;
}

// Locates and reads the block at the end of the bytes.
std::unique_ptr<AudioTag> readBlock(QByteArray const& bytes)
{
    // The search looks back from the current position, hence the seek to the end. It leaves the
    // position where it was, so a second seek to the data offset, three bytes into the block, is
    // needed before reading. The result is null if no block is found.
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    stream.seek_E(bytes.size());
    TagInfo* info = Id3v1TagIo::instance()->locateTag_E(&stream, false, nullptr);
    if (!info)
        return nullptr;
    stream.seek_E(info->dataOffset());
    return std::unique_ptr<AudioTag>(Id3v1TagIo::instance()->readTag_E(&stream, info, nullptr, nullptr));
}

// Encoding 0 is ISO 8859-1, 1 is UTF-8, and the default 2 takes ISO 8859-1 where the text fits and
// UTF-8 otherwise. A null tag is allowed and gives an empty block.
QByteArray writeBlock(AudioTag const* tag, int textEncoding = 2)
{
    AudioTaggingOptions options;
    options.id3v1.textEncoding = textEncoding;
    MemoryStream stream;
    Id3v1TagIo::instance()->writeTag_E(&stream, tag, &options);
    return stream.data_E();
}

// A failing QVERIFY returns from this helper only: the test is marked as failed, but the calling
// slot goes on without the item. Until release() hands the item to the tag, the unique_ptr deletes
// it on such an early return.
void add(AudioTag& tag, TagItemType type, QVariant const& value)
{
    std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
    QVERIFY(item);
    QVERIFY(item->setValue(value));
    tag.appendTagItem(item.release());
}

constexpr int title = int(TagItemType::Title);
constexpr int artist = int(TagItemType::Artist);
constexpr int album = int(TagItemType::Album);
constexpr int date = int(TagItemType::ReleaseDate);
constexpr int comment = int(TagItemType::Comment);
constexpr int track = int(TagItemType::TrackNumber);
constexpr int genre = int(TagItemType::Genre);

} // namespace

// QTest needs the type registered to use it as a column and in QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Items)

class TestId3v1TagIo : public QObject
{
    Q_OBJECT

private slots:
    // Duplicate ids are the translation resources test's business; the texts are needed here.
    void initTestCase() { loadTranslations(QStringLiteral("eng-US")); }

    void format()
    {
        Id3v1TagIo const* io = Id3v1TagIo::instance();
        QCOMPARE(io, Id3v1TagIo::instance());
        QCOMPARE(io->audioTagType(), AudioTagType::Id3v1);
        QVERIFY(!io->isTagByDefaultPrepended());
        QCOMPARE(io->supportedTags(), QList<TagItemType>({TagItemType::Album, TagItemType::Artist,
                                                          TagItemType::Comment, TagItemType::Genre,
                                                          TagItemType::ReleaseDate, TagItemType::Title,
                                                          TagItemType::TrackNumber}));
        QCOMPARE(toUiString(Id3v1TextEncoding::Latin1).toString(false), QStringLiteral("ISO 8859-1"));
        QCOMPARE(toUiString(Id3v1TextEncoding::Utf8).toString(false), QStringLiteral("UTF-8"));
        QCOMPARE(toUiString(Id3v1TextEncoding::Latin1OrUtf8).toString(false),
                 QStringLiteral("ISO 8859-1 if possible, UTF-8 otherwise"));
        // A number outside the three known encodings gives an empty text.
        QVERIFY(toUiString(Id3v1TextEncoding(3)).isEmpty());
    }

    void locate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("prepended");
        QTest::addColumn<qint64>("offset"); // -1: no block
        QTest::addColumn<int>("version");

        // A zero at byte 125 followed by a non-zero byte marks version 1.1 with a track number,
        // here 5. The version column holds the minor number, 1 or 0.
        QByteArray const tag11 = block({{125, QByteArray("\0\5", 2)}});
        QTest::newRow("block at 0") << tag11 << qint64(128) << false << qint64(0) << 1;
        // With the position at 127 there is no room for 128 bytes before it, even though the
        // stream itself holds a whole block.
        QTest::newRow("one byte short") << tag11 << qint64(127) << false << qint64(-1) << 0;
        QTest::newRow("prepended never") << tag11 << qint64(128) << true << qint64(-1) << 0;
        QTest::newRow("after audio") << QByteArray(40, 'a') + tag11 << qint64(168) << false << qint64(40) << 1;
        // The position decides, not the end of the stream: 168 - 128 = 40 is the start of the
        // block, and "xyz" behind it plays no part.
        QTest::newRow("ends at the position") << QByteArray(40, 'a') + tag11 + "xyz" << qint64(168) << false
                                              << qint64(40) << 1;
        QTest::newRow("no TAG") << QByteArray(40, 'a') + QByteArray(128, 'b') << qint64(168) << false
                                << qint64(-1) << 0;
        QTest::newRow("lower-case tag") << QByteArray("tag") + tag11.mid(3) << qint64(128) << false << qint64(-1)
                                        << 0;
        // The 37 letters and "APE" put the block at offset 40, where its "TAG" and "EX" complete
        // the word "APETAGEX". Such a "TAG" belongs to an APE tag and must not be taken for ID3v1.
        QTest::newRow("inside an APE identifier")
            << QByteArray(37, 'a') + "APE" + block({{3, "EX"}}) << qint64(168) << false << qint64(-1) << 0;
        QTest::newRow("version 1.0, zero track")
            << block({{125, QByteArray("\0\0", 2)}}) << qint64(128) << false << qint64(0) << 0;
        // Byte 125 is a blank, not zero, so the 5 behind it is the end of a comment and the
        // version stays 1.0.
        QTest::newRow("version 1.0, comment bytes")
            << block({{125, QByteArray(" \5", 2)}}) << qint64(128) << false << qint64(0) << 0;
    }

    void locate()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, position);
        QFETCH(bool, prepended);
        QFETCH(qint64, offset);
        QFETCH(int, version);

        MemoryStream stream(bytes, QIODevice::ReadOnly);
        stream.seek_E(position);
        QObject parent;
        TagInfo* info = Id3v1TagIo::instance()->locateTag_E(&stream, prepended, &parent);
        // Rows without a block end here, as there is no description to look into.
        if (offset < 0) {
            QVERIFY(!info);
            return;
        }
        QVERIFY(info);
        QCOMPARE(info->parent(), &parent);
        QCOMPARE(info->tagType(), AudioTagType::Id3v1);
        QCOMPARE(info->offset(), offset);
        QCOMPARE(info->size(), 128);
        // The data leaves out the three letters "TAG", so 3 + 125 make up the full size of 128,
        // while binaryData() below covers the whole block.
        QCOMPARE(info->dataOffset(), offset + 3);
        QCOMPARE(info->dataSize(), 125);
        QCOMPARE(info->info(TagInfoType::IsPrepended), QVariant(false));
        QCOMPARE(info->version(), version);
        QCOMPARE(info->binaryData(), bytes.mid(int(offset), 128));
        // Locating must not move the stream; callers seek to the data themselves.
        QCOMPARE(stream.device()->pos(), position);
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Items>("expected");

        // Items come out in the order of their fields in the block, with the genre last, and not
        // in the order supportedTags() lists them. Genre byte 17 is "Rock".
        QTest::newRow("version 1.1, every field")
            << block({{3, "A Title"},
                      {33, "Some Artist"},
                      {63, "An Album"},
                      {93, "2001"},
                      {97, "a comment"},
                      {125, QByteArray("\0\7", 2)}},
                     17)
            << Items{{title, "A Title"},   {artist, "Some Artist"}, {album, "An Album"}, {date, "2001"},
                     {comment, "a comment"}, {track, "7"},          {genre, "Rock"}};
        // The comment fills bytes 97 to 126, so bytes 125 and 126 hold its "9" and "0" and no
        // track is read. Genre 0 is a value of its own, "Blues", and doesn't mean absent.
        QTest::newRow("version 1.0, 30-byte comment")
            << block({{3, "T"}, {97, "123456789012345678901234567890"}}, 0)
            << Items{{title, "T"}, {comment, "123456789012345678901234567890"}, {genre, "Blues"}};
        // A title of 30 bytes has no zero behind it and must stop at the field's end instead of
        // running into the artist. Trailing blanks are kept, but a field of nothing but blanks
        // gives no item.
        QTest::newRow("full-width title, padded artist, blank album")
            << block({{3, "abcdefghijklmnopqrstuvwxyz0123"}, {33, "Pad   "}, {63, "     "}})
            << Items{{title, "abcdefghijklmnopqrstuvwxyz0123"}, {artist, "Pad   "}};
        QTest::newRow("text after a zero byte ignored")
            << block({{3, QByteArray("ab\0cd", 5)}}) << Items{{title, "ab"}};
        // This row and the next give the same text from different bytes: a lone E9 is no valid
        // UTF-8 and is read as ISO 8859-1, while C3 A9 is read as UTF-8.
        QTest::newRow("ISO 8859-1 bytes") << block({{3, "Caf\xe9"}}) << Items{{title, QString::fromUtf8("Café")}};
        QTest::newRow("UTF-8 bytes") << block({{3, "Caf\xc3\xa9"}}) << Items{{title, QString::fromUtf8("Café")}};
        // Another program cut a UTF-8 title inside its last letter: the rest is still UTF-8.
        QTest::newRow("UTF-8 cut inside a letter")
            << block({{3, QString::fromUtf8("ab夜の歌と古い街の灯り").toUtf8().left(30)}})
            << Items{{title, QString::fromUtf8("ab夜の歌と古い街の灯")}};
        // A full ISO 8859-1 field whose last letter looks like the start of a UTF-8 character.
        QTest::newRow("ISO 8859-1 letter ending a full field")
            << block({{3, "??????  ?xNight Ferry  abcCaf\xe9"}})
            << Items{{title, QString::fromUtf8("??????  ?xNight Ferry  abcCafé")}};
        // Four digits are enough for a date, even all zeros. The next two rows fail that rule and
        // give no item at all.
        QTest::newRow("year 0000") << block({{93, "0000"}}) << Items{{date, "0000"}};
        QTest::newRow("year with a blank") << block({{93, "20 1"}}) << Items{};
        QTest::newRow("year of letters") << block({{93, "abcd"}}) << Items{};
        // 147 is the last index in the genre table. The next row shows that the byte after it
        // gives no item, just as 0xff does.
        QTest::newRow("genre 147") << block({}, 147) << Items{{genre, "Synthpop"}};
        QTest::newRow("genre 148") << block({}, 148) << Items{};
        QTest::newRow("empty block") << block({}) << Items{};
        // The track byte is unsigned: 0xff is 255, not -1.
        QTest::newRow("track 255") << block({{125, QByteArray("\0\xff", 2)}}) << Items{{track, "255"}};
        QTest::newRow("comment bytes are no track")
            << block({{97, "c"}, {125, QByteArray(" \5", 2)}})
            << Items{{comment, "c"}};
    }

    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Items, expected);
        std::unique_ptr<AudioTag> tag = readBlock(bytes);
        QVERIFY(tag);
        QCOMPARE(itemsOf(tag.get()), expected);
        QCOMPARE(tag->info()->tagType(), AudioTagType::Id3v1);
        // Only some rows have a comment, so the cast may give null and the checks are then
        // skipped. The block has no place for a description or a language, so both must stay
        // unset.
        auto const* c = dynamic_cast<CommentTagItem const*>(tag->tagItem(TagItemType::Comment));
        if (c) {
            QVERIFY(c->description.isEmpty());
            QCOMPARE(c->language, QLocale::AnyLanguage);
        }
    }

    void readFailures()
    {
        QObject parent;
        MemoryStream stream(block({}), QIODevice::ReadOnly);
        stream.seek_E(3);
        QVERIFY_EXCEPTION_THROWN(Id3v1TagIo::instance()->readTag_E(&stream, nullptr, nullptr, &parent), Exception);

        // The QPointer turns null when the object is deleted. That shows below that readTag_E
        // takes over the description and deletes it even when it throws, so a caller must not use
        // or delete it afterwards.
        QPointer<TagInfo> wrongType = new TagInfo;
        wrongType->setTagType(AudioTagType::Ape);
        try {
            Id3v1TagIo::instance()->readTag_E(&stream, wrongType, nullptr, &parent);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), Id3v1TagIo::invalidTagInfoId);
        }
        QVERIFY(wrongType.isNull());

        // A block cut short: the read stops with the stream's error and takes its description.
        QByteArray const cut = block({{3, "T"}}).left(60);
        // The 60 bytes end inside the artist field, which begins at 33 and has 30 bytes, so the
        // title can still be read before the stream runs out.
        MemoryStream shortStream(cut, QIODevice::ReadOnly);
        shortStream.seek_E(3);
        QPointer<TagInfo> info = new TagInfo;
        info->setTagType(AudioTagType::Id3v1);
        QVERIFY_EXCEPTION_THROWN(Id3v1TagIo::instance()->readTag_E(&shortStream, info, nullptr, &parent), Exception);
        QVERIFY(info.isNull());
        // No failed read may leave a half-built tag or a description behind on the parent.
        QVERIFY(parent.children().isEmpty());
    }

    void writeEmptyTag()
    {
        AudioTag tag;
        // 3 + 124 + 1 bytes make 128. The genre byte is 0xff, as a zero there would say "Blues".
        QByteArray const expected = QByteArray("TAG") + QByteArray(124, '\0') + QByteArray(1, '\xff');
        QCOMPARE(writeBlock(&tag), expected);
        QCOMPARE(writeBlock(nullptr), expected);
    }

    void writeEveryField()
    {
        AudioTag tag;
        add(tag, TagItemType::Title, QStringLiteral("A Title"));
        // The block has one place per type, and the first item of a type gets it.
        add(tag, TagItemType::Title, QStringLiteral("second title, not written"));
        add(tag, TagItemType::Artist, QStringLiteral("Some Artist"));
        add(tag, TagItemType::Album, QStringLiteral("An Album"));
        // Only the year fits into the four bytes. The month is dropped and the leading zero kept,
        // which gives "0987".
        add(tag, TagItemType::ReleaseDate, QVariant::fromValue(PartialDateTime(QStringLiteral("0987-05"),
                                                                               QStringLiteral("yyyy-MM"))));
        add(tag, TagItemType::Comment, QStringLiteral("line 1\nline 2"));
        add(tag, TagItemType::TrackNumber, 12);
        add(tag, TagItemType::Genre, QStringLiteral("hip hop"));

        MemoryStream stream;
        // The comment's line break is written as CR LF although the stream is set to LF, and the
        // stream must have its own setting back afterwards.
        stream.setWriteLineBreakType(LineBreakType::Lf);
        stream.write_E("audio");
        // Null options are accepted. The block is appended at the current position, behind the
        // five bytes of "audio".
        Id3v1TagIo::instance()->writeTag_E(&stream, &tag, nullptr);
        QCOMPARE(stream.writeLineBreakType(), LineBreakType::Lf);
        QByteArray const bytes = stream.data_E();
        QCOMPARE(bytes.size(), 5 + 128);
        QCOMPARE(stream.device()->pos(), qint64(bytes.size()));
        QCOMPARE(bytes.mid(5),
                 block({{3, "A Title"},
                        {33, "Some Artist"},
                        {63, "An Album"},
                        {93, "0987"},
                        {97, "line 1\r\nline 2"},
                        {125, QByteArray("\0\x0c", 2)}},
                       7));
    }

    void writeTrack_data()
    {
        QTest::addColumn<QVariant>("number"); // invalid: no track item
        QTest::addColumn<QByteArray>("bytes125");
        QTest::newRow("none") << QVariant() << QByteArray("90");
        // Neither 0 nor 256 fits the one byte of a track number, where 0 means none. They are
        // treated like no track at all, and the comment keeps its last two bytes, "90".
        QTest::newRow("0") << QVariant(0) << QByteArray("90");
        QTest::newRow("256") << QVariant(256) << QByteArray("90");
        QTest::newRow("1") << QVariant(1) << QByteArray("\0\1", 2);
        QTest::newRow("255") << QVariant(255) << QByteArray("\0\xff", 2);
    }

    void writeTrack()
    {
        QFETCH(QVariant, number);
        QFETCH(QByteArray, bytes125);
        AudioTag tag;
        add(tag, TagItemType::Comment, QStringLiteral("123456789012345678901234567890"));
        if (number.isValid())
            add(tag, TagItemType::TrackNumber, number);
        QByteArray const bytes = writeBlock(&tag);
        QCOMPARE(bytes.size(), 128);
        // The first 28 bytes of the comment are the same in every row; a track number costs it
        // just the last two.
        QCOMPARE(bytes.mid(97, 28), QByteArray("1234567890123456789012345678"));
        QCOMPARE(bytes.mid(125, 2), bytes125);
    }

    // A UTF-8 comment that fills the field loses whole characters to the track number, never
    // the last bytes of one: the comment still reads as UTF-8.
    void trackNumberKeepsUtf8CommentWhole()
    {
        AudioTag tag;
        add(tag, TagItemType::Comment, QString(10, QChar(0x20ac)));
        add(tag, TagItemType::TrackNumber, 5);
        QByteArray const bytes = writeBlock(&tag, 1);
        // Ten euro signs of three bytes each fill the 30 bytes. With a track 28 are left, which
        // hold nine signs or 27 bytes, so byte 124 becomes zero fill, 125 the zero marker and 126
        // the track 5.
        QCOMPARE(bytes.mid(97, 30), QString(9, QChar(0x20ac)).toUtf8() + QByteArray("\0\0\x05", 3));
        std::unique_ptr<AudioTag> const read = readBlock(bytes);
        QVERIFY(read);
        QCOMPARE(itemsOf(read.get()), (Items{{comment, QString(9, QChar(0x20ac))}, {track, "5"}}));
    }

    void writeText_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field"); // up to the zero fill

        QString const latin = QString::fromUtf8("Café");
        QString const mixed = QString::fromUtf8("Café \u20ac");
        QTest::newRow("either, ISO 8859-1 text") << 2 << latin << QByteArray("Caf\xe9");
        // One character outside ISO 8859-1 switches the whole field to UTF-8, so the é takes two
        // bytes here as well.
        QTest::newRow("either, wider text") << 2 << mixed << QByteArray("Caf\xc3\xa9 \xe2\x82\xac");
        QTest::newRow("ISO 8859-1 has ? for wider characters, as other writers")
            << 0 << QString::fromUtf8("a\u20acb\u4e2dc") << QByteArray("a?b?c");
        QTest::newRow("UTF-8 always") << 1 << latin << QByteArray("Caf\xc3\xa9");
        // With an encoding that isn't known the text fields are left as zeros, and the block is
        // still written at full length.
        QTest::newRow("unknown encoding") << 3 << latin << QByteArray();
        QTest::newRow("cut to 30 bytes") << 2 << QStringLiteral("abcdefghijklmnopqrstuvwxyz01234")
                                         << QByteArray("abcdefghijklmnopqrstuvwxyz0123");
        // The 29 letters leave one byte, but é needs two in UTF-8. It is dropped as a whole and
        // the last byte stays zero.
        QTest::newRow("UTF-8 character across the end")
            << 1 << QString(29, QLatin1Char('x')) + QString::fromUtf8("é") << QByteArray(29, 'x');
    }

    void writeText()
    {
        QFETCH(int, encoding);
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        AudioTag tag;
        add(tag, TagItemType::Artist, text);
        add(tag, TagItemType::Album, QStringLiteral("plain"));
        QByteArray const bytes = writeBlock(&tag, encoding);
        QCOMPARE(bytes.size(), 128);
        // The zero fill is compared too, so leftover bytes behind a short text would fail the
        // test.
        QCOMPARE(bytes.mid(33, 30), field + QByteArray(30 - field.size(), '\0'));
        // Every field chooses for itself.
        QCOMPARE(bytes.mid(63, 5), encoding == 3 ? QByteArray(5, '\0') : QByteArray("plain"));
    }

    void writeGenre_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("byte");
        QTest::newRow("Rock & Roll") << "Rock & Roll" << 78;
        // Names are compared without regard to case or to a hyphen in place of a blank, as the
        // "hip hop" rows show, but "and" doesn't match "&". Without a match the byte is 255.
        QTest::newRow("rock and roll") << "rock and roll" << 255;
        QTest::newRow("Psychedelic") << "Psychedelic" << 255;
        // The table spells this name with an "a", and only that spelling is found.
        QTest::newRow("Psychadelic") << "Psychadelic" << 67;
        QTest::newRow("hip hop") << "hip hop" << 7;
        QTest::newRow("HIP-HOP") << "HIP-HOP" << 7;
        QTest::newRow("Synthpop") << "Synthpop" << 147;
        // Digits are looked up as a name and not taken as an index, or this would give 17.
        QTest::newRow("a number") << "17" << 255;
    }

    void writeGenre()
    {
        QFETCH(QString, text);
        QFETCH(int, byte);
        AudioTag tag;
        add(tag, TagItemType::Genre, text);
        // Plain char may be signed; without the cast, 255 could compare as -1.
        QCOMPARE(int(static_cast<unsigned char>(writeBlock(&tag).at(127))), byte);
    }

    void roundTrip()
    {
        AudioTag tag;
        // The Chinese character forces this field into UTF-8, while the other texts are plain
        // ASCII, so reading has to work out the encoding for each field.
        add(tag, TagItemType::Title, QString::fromUtf8("Tïtle \u4e2d"));
        add(tag, TagItemType::Artist, QStringLiteral("Artist"));
        add(tag, TagItemType::Album, QStringLiteral("Album"));
        add(tag, TagItemType::ReleaseDate, 1999);
        add(tag, TagItemType::Comment, QStringLiteral("Comment"));
        add(tag, TagItemType::TrackNumber, 3);
        add(tag, TagItemType::Genre, QStringLiteral("Jazz+Funk"));
        QByteArray const written = writeBlock(&tag);
        // The ten bytes in front stand for audio data, so the block is not found at offset 0 only.
        std::unique_ptr<AudioTag> read = readBlock(QByteArray(10, 'x') + written);
        QVERIFY(read);
        QCOMPARE(read->info()->version(), 1);
        // This holds only because the items were added in the order of the block's fields. Writing
        // the tag that was read must then give the same bytes again.
        QCOMPARE(itemsOf(read.get()), itemsOf(&tag));
        QCOMPARE(writeBlock(read.get()), written);
    }

    // What other writers leave in ID3v1 of a value: Latin-1 with "?" for every character it
    // lacks, letter or not, cut to the field. Such a text is the value, not a second one; a
    // text that differs in anything else is another value.
    void copyOfAValue_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("copy");
        QTest::newRow("the same") << "Night Ferry" << "Night Ferry" << true;
        QTest::newRow("letters") << "???? ??" << QString::fromUtf8("東京の夜 空港") << true;
        // Writers differ over characters beyond 16 bits: some put one "?" for the character,
        // others one for each half of its surrogate pair. Both forms count as copies.
        QTest::newRow("emoji") << "Ende ?" << QString::fromUtf8("Ende 😀") << true;
        QTest::newRow("emoji per UTF-16 unit") << "Ende ??" << QString::fromUtf8("Ende 😀") << true;
        QTest::newRow("quotes and bullets") << "?n ?x? ? y" << QString::fromUtf8("’n “x” • y") << true;
        QTest::newRow("thin space inside") << "a?b" << QString::fromUtf8("a\u2009b") << true;
        QTest::newRow("zero-width space") << "a?" << QString::fromUtf8("a\u200b") << true;
        QTest::newRow("combining mark") << "Cafe?" << QString::fromUtf8("Cafe\u0301") << true;
        // The same word can reach the field in composed or decomposed form. A writer that composes
        // e and the accent gets é, which ISO 8859-1 has; one that splits them leaves "e?". Either
        // is a copy, whichever form the value has.
        QTest::newRow("combining mark composed by the writer") << QString::fromUtf8("Café")
                                                               << QString::fromUtf8("Cafe\u0301") << true;
        QTest::newRow("accent decomposed by the writer") << "Cafe?" << QString::fromUtf8("Café") << true;
        // The other tag's reader trimmed white space Latin-1 lacks, ID3v1 kept it as "?".
        QTest::newRow("thin space trimmed at the end") << "Thin?" << "Thin" << true;
        // Each ideographic space left one "?" in the field, though the value has nothing there any
        // more. Extra question marks are therefore accepted at the ends of a text.
        QTest::newRow("ideographic spaces trimmed at the start") << "??Lead" << "Lead" << true;
        // The 29 letters and one "?" fill the 30 bytes, so the rest of the value may be missing.
        QTest::newRow("cut to 30") << "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx?"
                                   << QString::fromUtf8("xxxxxxxxxxxxxxxxxxxxxxxxxxxxx😀 and more") << true;
        // The emoji's two question marks would need bytes 30 and 31; the cut leaves only the
        // first.
        QTest::newRow("cut to 30 inside an emoji per UTF-16 unit")
            << "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx?" << QString::fromUtf8("xxxxxxxxxxxxxxxxxxxxxxxxxxxxx😀") << true;
        // A comment next to a track number has 28 bytes, so a text of that length counts as cut
        // too.
        QTest::newRow("cut to 28, a comment") << "Sleeve ? note ? ????????????"
                                              << QString::fromUtf8("Sleeve ’ note • 東京の夜空東京の夜空東京の夜空東京") << true;
        // The "?" of the trimmed space uses up one of the 30 places, so one letter fewer of the
        // value fits than its own length suggests.
        QTest::newRow("cut to 30 after a trimmed space") << "?xxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                                                         << QString::fromUtf8("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxyz") << true;
        // The limit counts encoded bytes: 26 letters and one emoji of four bytes make 30, so the
        // second emoji is gone.
        QTest::newRow("UTF-8, cut") << QString::fromUtf8("xxxxxxxxxxxxxxxxxxxxxxxxxx😀")
                                    << QString::fromUtf8("xxxxxxxxxxxxxxxxxxxxxxxxxx😀😀") << true;
        QTest::newRow("another word") << "Night Train" << "Night Ferry" << false;
        QTest::newRow("a letter in place of the ?") << "Endex" << QString::fromUtf8("Ende😀") << false;
        // ISO 8859-1 has é, so no writer needs a "?" for it. "Cafe?" above is accepted because
        // there the "?" stands for the accent alone.
        QTest::newRow("a ? in place of a Latin-1 letter") << "Caf?" << QString::fromUtf8("Café") << false;
        // The thin space is a single UTF-16 unit and can leave one "?" at most. Extra ones are not
        // accepted in the middle of a text.
        QTest::newRow("one ? too many inside") << "a??b" << QString::fromUtf8("a\u2009b") << false;
        // Five characters are far from filling the field, so the missing word can't be explained
        // by a cut.
        QTest::newRow("a shorter text, not cut") << "Night" << "Night Ferry" << false;
        // Only question marks may be left over at the end; the "x" makes it another text.
        QTest::newRow("a ? among letters at the end") << "Thinx?" << "Thin" << false;
    }

    void copyOfAValue()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, copy);
        QCOMPARE(Id3v1TagIo::isFieldCopyOf(field, value), copy);
    }

    void genreTable()
    {
        QHash<int, QString> const& genres = Id3v1TagIo::_genreIndexHash;
        QCOMPARE(genres.size(), 148);
        QCOMPARE(genres.value(0), QStringLiteral("Blues"));
        QCOMPARE(genres.value(67), QStringLiteral("Psychadelic"));
        QCOMPARE(genres.value(123), QStringLiteral("A capella"));
        QCOMPARE(genres.value(147), QStringLiteral("Synthpop"));
        // An index outside 0 to 147 gives an empty name, so a lookup with any byte needs no range
        // check first.
        QVERIFY(genres.value(148).isEmpty());
        QVERIFY(genres.value(-1).isEmpty());

        QHash<QString, int> const& names = Id3v1TagIo::genreNameHash();
        QCOMPARE(names.size(), 148);
        // Finding every index again through its normalised name shows that no two genres share a
        // key. The fallback is -1 because 0 is a valid index.
        for (int i = 0; i < 148; ++i)
            QCOMPARE(names.value(StringUtil::indexString(genres.value(i)), -1), i);

        QStringList const& list = Id3v1TagIo::genreList();
        QCOMPARE(list.size(), 148);
        QCOMPARE(list.first(), QStringLiteral("A capella"));
        // The list is in plain QString order, by character code, and so differs from the order of
        // the indexes: "A capella" comes first here but has index 123.
        QVERIFY(std::is_sorted(list.begin(), list.end()));
        QCOMPARE(list.indexOf(QStringLiteral("Jpop")), list.indexOf(QStringLiteral("Jazz+Funk")) + 1);
        // A set drops duplicates, so 148 entries mean that every name occurs once.
        QCOMPARE(QSet<QString>(list.begin(), list.end()).size(), 148);
    }
};

// The class with Q_OBJECT is declared in a source file, so the generated moc code has to be
// included after it in the same file.
BRINDLE_TEST(TestId3v1TagIo)
#include "TestId3v1TagIo.moc"
