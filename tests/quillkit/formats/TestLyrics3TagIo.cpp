/*
 * Tests reading and writing of Lyrics3 blocks, the text tags that sit behind the audio data and
 * before an ID3v1 tag. field(), version2Block() and version1Block() build the expected bytes by
 * hand, while readBlock() and writeBlock() run the code under test. Reading takes fixed steps:
 * place the stream at the end of the block, locate it, seek to the data offset it reports, then
 * read. The tests go from locating through reading, its failures and the parsing of time stamps to
 * writing, and end with a round trip that joins both directions.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/formats/lyrics3/Lyrics3TagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/formats/TagTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

using namespace TagTestSupport;

namespace {

using Builder = std::function<void(AudioTag*)>;

// Shortcut to the shared instance, through which the tests make their calls.
Lyrics3TagIo const* lyrics3()
{
    return Lyrics3TagIo::instance();
}

QByteArray field(QByteArray const& id, QByteArray const& content)
{
    // A field is a three-letter identifier, the content length in five digits and the content:
    // field("ETT", "t") gives ETT00001t. The count is in bytes, so a letter that UTF-8 stores in
    // two bytes counts twice.
    return id + QByteArray::number(content.size()).rightJustified(5, '0') + content;
}

QByteArray version2Block(QList<QByteArray> const& fields)
{
    // The six digits count the begin marker and the fields but neither themselves nor the end
    // marker. The block is therefore 15 bytes longer than its number says; without fields the
    // number is 000011 and the block has 26 bytes.
    QByteArray block("LYRICSBEGIN");
    for (QByteArray const& f : fields)
        block += f;
    return block + QByteArray::number(block.size()).rightJustified(6, '0') + "LYRICS200";
}

QByteArray version1Block(QByteArray const& lyrics)
{
    // Version 1 stores no length, so a reader has to search backwards for the begin marker. The
    // two markers add 20 bytes to the text.
    return "LYRICSBEGIN" + lyrics + "LYRICSEND";
}

// Locates the block that ends at the position (the end of the bytes by default) and reads it.
std::unique_ptr<AudioTag> readBlock(QByteArray const& bytes, qint64 position = -1)
{
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    stream.seek_E(position < 0 ? bytes.size() : position);
    // Looks for a block that ends at the current position, which is why the stream is moved first.
    TagInfo* info = lyrics3()->locateTag_E(&stream, false, nullptr);
    if (!info)
        return nullptr;
    // Locating may leave the stream anywhere, so it is put at the first byte after the begin
    // marker before reading.
    stream.seek_E(info->dataOffset());
    return std::unique_ptr<AudioTag>(lyrics3()->readTag_E(&stream, info, nullptr, nullptr));
}

QByteArray writeBlock(AudioTag const* tag)
{
    // Null options are enough here; the tests set nothing that would change the block.
    MemoryStream stream;
    lyrics3()->writeTag_E(&stream, tag, nullptr);
    return stream.data_E();
}

void addValue(AudioTag* tag, TagItemType type, QVariant const& value)
{
    // The pointer owns the item until its value has been accepted, and release() then hands it to
    // the tag. A failing QVERIFY leaves just this helper, and the item is deleted.
    std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
    QVERIFY(item && item->setValue(value));
    tag->appendTagItem(item.release());
}

SynchronizedLyricsTagItem* addPhrases(AudioTag* tag, QList<SynchronizedLyricsTextPhrase> const& phrases)
{
    auto* lyrics = new SynchronizedLyricsTagItem();
    lyrics->language = QLocale::English;
    lyrics->phrases = phrases;
    tag->appendTagItem(lyrics);
    // Returned so that a test can still change the item, such as the unit of its time stamps,
    // after it is in the tag.
    return lyrics;
}

void addLink(AudioTag* tag, QString const& fileName, QString const& description)
{
    // Has a file name and no image data, which makes it a link. A picture without a file name is
    // left out by the writer, see writtenBlock_data().
    auto* picture = new ArtworkTagItem();
    picture->fileName = fileName;
    picture->description = description;
    tag->appendTagItem(picture);
}

} // namespace

// Lets a std::function be stored in a test data column. It has to stand outside the unnamed
// namespace, because it specialises a template of Qt.
Q_DECLARE_METATYPE(Builder)

class TestLyrics3TagIo : public QObject
{
    Q_OBJECT

private slots:
    void locate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("offset"); // -1: no block
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("version");

        QByteArray const audio(20, '\x55');
        QByteArray const id3v1(128, 'T');
        QByteArray const v2 = version2Block({field("IND", "100"), field("LYR", "la la")});
        // One byte shorter than the end marker, so there is nothing to compare it with.
        QTest::newRow("8 bytes") << QByteArray("LYRICS20") << qint64(8) << qint64(-1) << 0 << 0;
        // 20 bytes of audio and a block of 11 + 2 + 9 = 22 bytes, which ends at 42.
        QTest::newRow("version 1") << audio + version1Block("la") << qint64(42) << qint64(20) << 22 << 1;
        QTest::newRow("version 1 before ID3v1") << audio + version1Block("la") + id3v1 << qint64(42) << qint64(20) << 22 << 1;
        // The text contains a begin marker itself. The block has to start at the first one, at 20,
        // and not at the nearer one inside the lyrics.
        QTest::newRow("version 1, first begin marker")
            << audio + version1Block("x LYRICSBEGIN y") << qint64(55) << qint64(20) << 35 << 1;
        QByteArray const longLyrics(5100, 'a');
        // 5100 letters and 20 bytes of markers are the longest version 1 block that is still
        // found. The next row is one byte longer and is not.
        QTest::newRow("version 1 of 5120 bytes") << audio + version1Block(longLyrics) << qint64(5140) << qint64(20) << 5120 << 1;
        QTest::newRow("version 1 beginning too far back")
            << audio + version1Block(longLyrics + 'a') << qint64(5141) << qint64(-1) << 0 << 0;
        QTest::newRow("version 2") << audio + v2 << qint64(20 + v2.size()) << qint64(20) << v2.size() << 2;
        QTest::newRow("version 2 before ID3v1") << audio + v2 + id3v1 << qint64(20 + v2.size()) << qint64(20) << v2.size() << 2;
        QByteArray padded = v2;
        // The size digits start 15 bytes before the end: six of them, then the nine bytes of the
        // marker. Leading spaces in place of zeros are accepted.
        padded.replace(padded.size() - 15, 6, QByteArray::number(v2.size() - 15).rightJustified(6, ' '));
        QTest::newRow("size padded with spaces") << padded << qint64(padded.size()) << qint64(0) << v2.size() << 2;
        QByteArray zeroSize = v2;
        // A size of 0 cannot even cover the begin marker, so it does not count as a block.
        zeroSize.replace(zeroSize.size() - 15, 6, "000000");
        QTest::newRow("size 000000") << zeroSize << qint64(zeroSize.size()) << qint64(-1) << 0 << 0;
        QByteArray letters = v2;
        letters.replace(letters.size() - 15, 6, "00x012");
        QTest::newRow("size with letters") << letters << qint64(letters.size()) << qint64(-1) << 0 << 0;
        // Five bytes are missing at the front, so the stored size points to a place before the
        // start of the stream.
        QTest::newRow("size before the start") << v2.mid(5) << qint64(v2.size() - 5) << qint64(-1) << 0 << 0;
        QByteArray wrongBegin = audio + v2;
        // The size is correct but leads to a text that is not the begin marker, and that alone
        // must rule the block out.
        wrongBegin.replace(20, 11, "LYRICSBEGUN");
        QTest::newRow("no begin marker at the size") << wrongBegin << qint64(wrongBegin.size()) << qint64(-1) << 0 << 0;
        QTest::newRow("other end marker") << audio + "LYRICS300" << qint64(29) << qint64(-1) << 0 << 0;
    }

    void locate()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, position);
        QFETCH(qint64, offset);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        stream.seek_E(position);
        QObject owner;
        TagInfo* info = lyrics3()->locateTag_E(&stream, false, &owner);
        // Rows without a block end here, before the size and version columns, which mean nothing
        // for them, are fetched.
        if (offset < 0) {
            QVERIFY(!info);
            return;
        }
        QFETCH(int, size);
        QFETCH(int, version);
        QVERIFY(info);
        QCOMPARE(info->parent(), &owner);
        QCOMPARE(info->tagType(), AudioTagType::Lyrics3);
        QCOMPARE(info->offset(), offset);
        QCOMPARE(info->size(), size);
        // The data starts after the eleven-byte begin marker. It ends before the end marker in
        // version 1, which takes 20 bytes off the size, and before the six size digits in version
        // 2, which takes off 26.
        QCOMPARE(info->dataOffset(), offset + 11);
        QCOMPARE(info->dataSize(), version == 1 ? size - 20 : size - 26);
        QCOMPARE(info->version(), version);
        QCOMPARE(info->isPrepended(), false);
        // The binary data is the whole block including its markers, not just the part between
        // them.
        QCOMPARE(info->binaryData(), bytes.mid(int(offset), size));

        stream.seek_E(bytes.size());
        // With true as its second argument the call finds nothing, as these blocks stand at the
        // end of a file.
        QVERIFY(!lyrics3()->locateTag_E(&stream, true, &owner));
    }

    void readFields_data()
    {
        QTest::addColumn<QList<QByteArray>>("fields");
        QTest::addColumn<QStringList>("expected");
        // The IND field yields no item. Its 110 announces time stamps, yet the lyrics have none
        // and are read as plain text, so the content decides. Line breaks become \n, and an
        // unknown field is kept together with its identifier.
        QTest::newRow("every field")
            << QList<QByteArray>{field("IND", "110"), field("EAL", "Album"), field("EAR", "Artist"),
                                 field("INF", "Info\r\nmore"), field("AUT", "Author"), field("ETT", "Title"),
                                 field("LYR", "Plain lyrics"), field("Xyz", "other")}
            << QStringList{"Album: Album", "Artist: Artist", "Comment: Info\nmore", "Lyricist: Author", "Title: Title",
                           "Lyrics: Plain lyrics", "UnknownLyrics3String: Xyz=other"};
        // A field that holds nothing but white space gives no item, although its identifier is
        // known.
        QTest::newRow("ids in any case, blank fields skipped")
            << QList<QByteArray>{field("eal", "a"), field("EaR", "  \r\n "), field("ett", "t")}
            << QStringList{"Album: a", "Title: t"};
        // The five count characters are "  3  ", which is read as 3.
        QTest::newRow("count padded with spaces") << QList<QByteArray>{"EAL  3  abc"} << QStringList{"Album: abc"};
        // The count says 99 but three bytes are left. The field gets those three instead of
        // failing.
        QTest::newRow("count past the fields") << QList<QByteArray>{field("ETT", "t"), "EAL00099abc"}
                                               << QStringList{"Title: t", "Album: abc"};
        // A field header needs eight bytes and here only four remain; they are ignored, and the
        // title before them is kept.
        QTest::newRow("tail too short for a field") << QList<QByteArray>{field("ETT", "t"), "EAL0"}
                                                    << QStringList{"Title: t"};
        // The encoding is settled field by field. A lone 0xe9 is not valid UTF-8 and is read as
        // Latin-1, while 0xce 0xa9 is valid and becomes one letter.
        QTest::newRow("codec of each field") << QList<QByteArray>{field("EAL", "Caf\xe9"), field("EAR", "\xce\xa9mega")}
                                             << QStringList{QString::fromUtf8("Album: Café"), QString::fromUtf8("Artist: Ωmega")};
        // Each line is one link with its parts separated by ||. Backslashes turn into slashes, an
        // empty line is skipped, and so is the last entry, which has a description but no file
        // name.
        QTest::newRow("image links")
            << QList<QByteArray>{field("IMG", "art\\cover.png||Front||00:00\r\n\r\nsecond.png||||\r\n||lost")}
            << QStringList{"Artwork: type 3, 0 bytes, file art/cover.png, Front", "Artwork: type 3, 0 bytes, file second.png"};
        // The phrases are sorted by time, so the second line comes out first.
        QTest::newRow("time-stamped lyrics") << QList<QByteArray>{field("LYR", "[00:02]one\r\n[00:01]two")}
                                             << QStringList{"SynchronizedLyrics: 1000 two; 2000 one"};
    }

    void readFields()
    {
        QFETCH(QList<QByteArray>, fields);
        QFETCH(QStringList, expected);
        // The 128 bytes behind the block take the place of an ID3v1 tag. The position passed on is
        // the end of the block, not the end of the stream.
        std::unique_ptr<AudioTag> const tag = readBlock(version2Block(fields) + QByteArray(128, 'T'),
                                                        version2Block(fields).size());
        QVERIFY(tag);
        QCOMPARE(describe(tag.get()), expected);
    }

    // Image paths from the tag stay inside the audio file's folder: one leading out of it is
    // neither read nor written, while its link is kept.
    void imageLinksStayInTheFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("album")));
        // The file the link leads to does exist, so the 0 bytes expected below show that it was
        // not opened, and not merely that it was missing.
        TestSupport::writeFile(dir.filePath(QStringLiteral("outside.png")), QByteArray("not to be read"));
        QString const audio = dir.filePath(QStringLiteral("album/song.mp3"));

        QByteArray const block = version2Block({field("IMG", "..\\outside.png||out||")});
        MemoryStream stream(block, QIODevice::ReadOnly);
        // The path of the audio file is what relative links are resolved against: from the folder
        // album, ..\outside.png leads to the folder above.
        stream.setRelatedFilePath(audio);
        stream.seek_E(block.size());
        TagInfo* info = lyrics3()->locateTag_E(&stream, false, nullptr);
        QVERIFY(info);
        stream.seek_E(info->dataOffset());
        std::unique_ptr<AudioTag> const tag(lyrics3()->readTag_E(&stream, info, nullptr, nullptr));
        QCOMPARE(describe(tag.get()), QStringList{"Artwork: type 3, 0 bytes, file ../outside.png, out"});

        auto* changed = new ArtworkTagItem();
        changed->fileName = QStringLiteral("../written.png");
        // This picture has image data and a file name, so the writer would have something to put
        // on disk. The check for written.png shows that it did not.
        changed->setValue(CodedImage(QByteArray("new bytes")));
        tag->appendTagItem(changed);
        MemoryStream output;
        output.setRelatedFilePath(audio);
        lyrics3()->writeTag_E(&output, tag.get(), nullptr);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("written.png"))));
        // Both links are written, one per line, with the path as the item has it and empty parts
        // for whatever is not set.
        QVERIFY(output.data_E().contains("../outside.png||out||\r\n../written.png||||"));
    }

    void readVersion1()
    {
        std::unique_ptr<AudioTag> const tag = readBlock(version1Block("[00:05]Line one\r\nLine two"));
        QVERIFY(tag);
        // A line without a stamp belongs to the phrase before it, so both lines share the time of
        // 5 seconds.
        QCOMPARE(describe(tag.get()), QStringList{"SynchronizedLyrics: 5000 Line one\nLine two"});
        // The text ends at the zero byte. The length 15 is given so that the bytes behind it reach
        // the block at all.
        std::unique_ptr<AudioTag> const plain = readBlock(version1Block(QByteArray("Only words\0junk", 15)));
        QVERIFY(plain);
        QCOMPARE(describe(plain.get()), QStringList{"Lyrics: Only words"});
    }

    void readFailures()
    {
        // The second field has a letter in its count. The first one is valid, so the reader has
        // already made an item when it fails.
        QByteArray const block = version2Block({field("ETT", "t"), "EAL00a03abc"});
        MemoryStream stream(block, QIODevice::ReadOnly);
        stream.seek_E(block.size());
        QObject owner;
        // A QPointer turns null when its object is deleted, which makes it possible to check that
        // the info is gone.
        QPointer<TagInfo> info = lyrics3()->locateTag_E(&stream, false, &owner);
        QVERIFY(info);
        stream.seek_E(info->dataOffset());
        try {
            lyrics3()->readTag_E(&stream, info, nullptr, &owner);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), Lyrics3TagIo::invalidFieldSizeId);
            // The reported position is the one after the header of the bad field: 11 bytes of
            // begin marker, 9 of the title field and the 8 just read make 28.
            QCOMPARE(e.arguments().value(1).toLongLong(), qint64(11 + 9 + 8));
        }
        QVERIFY(info.isNull());
        // Neither the info nor a half-filled tag may stay behind with the parent when reading
        // fails.
        QVERIFY(owner.children().isEmpty());

        auto* other = new TagInfo(&owner);
        other->setTagType(AudioTagType::Ape);
        // No info at all and one of another tag format must both be refused with the same
        // exception.
        for (TagInfo* given : {static_cast<TagInfo*>(nullptr), other}) {
            try {
                lyrics3()->readTag_E(&stream, given, nullptr, &owner);
                QFAIL("no exception");
            } catch (Exception const& e) {
                QCOMPARE(e.id(), Lyrics3TagIo::invalidTagInfoId);
            }
        }
    }

    void parseLyrics_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: no item
        // Text before the first stamp gets the time 0. Two stamps in a row share the text after
        // them, so "third" appears twice, at 20 and at 65 seconds.
        QTest::newRow("stamps before and between lines")
            << "first line\n[00:10]second\n[00:20] [01:05]third"
            << "SynchronizedLyrics: 0 first line; 10000 second; 20000 third; 65000 third";
        // A stamp may also stand in the middle of a line; it ends the phrase before it.
        QTest::newRow("sorted by time") << "[00:30]late[00:01]early" << "SynchronizedLyrics: 1000 early; 30000 late";
        // Seconds are not limited to 59: one minute and 99 seconds are 159000 milliseconds.
        QTest::newRow("seconds past 59") << "[01:99]x" << "SynchronizedLyrics: 159000 x";
        // If no stamp is recognised, the whole text is kept as plain lyrics, brackets included,
        // with the white space around it removed.
        QTest::newRow("one-digit minutes are no stamp") << " [0:10]x " << "Lyrics: [0:10]x";
        QTest::newRow("letters are no stamp") << "[ab:cd]x" << "Lyrics: [ab:cd]x";
        QTest::newRow("a sign is no stamp") << "[-1:05]x" << "Lyrics: [-1:05]x";
        // Stamps without words give no item at all, just like blank text.
        QTest::newRow("stamps only") << "[00:01] [00:02]" << "";
        QTest::newRow("blank") << " \n " << "";
    }

    void parseLyrics()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        std::unique_ptr<TagItem> const item(lyrics3()->parseTextIntoLyrics(text, nullptr));
        // The description starts with the kind of item, so this also checks whether plain or
        // synchronised lyrics were made.
        QCOMPARE(item ? describe(item.get()) : QString(), expected);
    }

    void writtenBlock_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QByteArray>("fields");

        // The blank title is dropped, but the IND field is still written. In these rows its first
        // digit is 1 when there are lyrics, and its second when they have time stamps.
        QTest::newRow("only a blank title") << Builder([](AudioTag* tag) { addValue(tag, TagItemType::Title, QStringLiteral("  ")); })
                                            << field("IND", "000");
        // The items are added out of order, while the fields follow a fixed sequence with unknown
        // ones last. Just the first artist is written, and the embedded picture is left out
        // because it has no file to link to. Links keep the order of their items.
        QTest::newRow("fields in their order") << Builder([](AudioTag* tag) {
            addValue(tag, TagItemType::Title, QStringLiteral("Title"));
            add(tag, new UnknownLyrics3StringTagItem(QStringLiteral("Xyz"), QStringLiteral("kept")));
            addLink(tag, QStringLiteral("b.png"), QString());
            addLink(tag, QStringLiteral("a.png"), QStringLiteral("desc"));
            tag->appendTagItem(new ArtworkTagItem(CodedImage(QByteArray("embedded")), ArtworkTagType::FrontCover, QString()));
            addValue(tag, TagItemType::Lyricist, QStringLiteral("Author"));
            tag->appendTagItem(new CommentTagItem(QStringLiteral("Info\nmore"), QString(), QLocale::English));
            addValue(tag, TagItemType::Artist, QStringLiteral("Artist"));
            addValue(tag, TagItemType::Artist, QStringLiteral("Second artist"));
            addValue(tag, TagItemType::Album, QStringLiteral("Album"));
            tag->appendTagItem(new LyricsTagItem(QStringLiteral("Plain\nlyrics"), QString(), QLocale::English));
        }) << field("IND", "100") + field("EAL", "Album") + field("EAR", "Artist") + field("INF", "Info\r\nmore")
                  + field("AUT", "Author") + field("LYR", "Plain\r\nlyrics") + field("ETT", "Title")
                  + field("IMG", "b.png||||\r\na.png||desc||") + field("Xyz", "kept");
        // Minutes have two digits, so 6000000 ms, which is 100:00, is capped at 99:59, and a
        // negative time becomes 00:00. Phrases are not sorted when written. The plain lyrics are
        // dropped because there is one LYR field and the phrases take it.
        QTest::newRow("time stamps capped") << Builder([](AudioTag* tag) {
            addPhrases(tag, {{QStringLiteral("x"), 65000}, {QStringLiteral("end"), 6000000}, {QStringLiteral("before"), -5}});
            tag->appendTagItem(new LyricsTagItem(QStringLiteral("not written"), QString(), QLocale::English));
        }) << field("IND", "110") + field("LYR", "[01:05]x\r\n[99:59]end\r\n[00:00]before\r\n");
        QTest::newRow("blank phrases give way to lyrics") << Builder([](AudioTag* tag) {
            addPhrases(tag, {{QStringLiteral(" "), 1000}});
            tag->appendTagItem(new LyricsTagItem(QStringLiteral("words"), QString(), QLocale::English));
        }) << field("IND", "100") + field("LYR", "words");
        // MPEG frames are not a time, so no stamp is written and the second digit of IND stays 0.
        // The words themselves are kept.
        QTest::newRow("phrases timed in frames keep their text") << Builder([](AudioTag* tag) {
            addPhrases(tag, {{QStringLiteral("one"), 10}})->timeStampFormat = TimeStampFormat::MpegFrames;
        }) << field("IND", "100") + field("LYR", "one\r\n");
        // The choice is made for each field, so one that needs UTF-8 does not change the others.
        QTest::newRow("Latin-1 when it can, else UTF-8") << Builder([](AudioTag* tag) {
            addValue(tag, TagItemType::Album, QString::fromUtf8("Café"));
            addValue(tag, TagItemType::Title, QString::fromUtf8("Ωmega"));
        }) << field("IND", "000") + field("EAL", "Caf\xe9") + field("ETT", "\xce\xa9mega");
        // One character more than five digits can count. The text is captured by value because the
        // builder runs later, after this function has returned.
        QString const longText(100000, QLatin1Char('e'));
        QTest::newRow("field cut at 99999 bytes")
            << Builder([longText](AudioTag* tag) { addValue(tag, TagItemType::Title, longText); })
            << field("IND", "000") + field("ETT", QByteArray(99999, 'e'));
    }

    void writtenBlock()
    {
        QFETCH(Builder, build);
        QFETCH(QByteArray, fields);
        AudioTag tag;
        build(&tag);
        // The number counts the eleven bytes of the begin marker and the fields, the same rule as
        // in version2Block(), here written out once more.
        QByteArray const expected = "LYRICSBEGIN" + fields + QByteArray::number(11 + fields.size()).rightJustified(6, '0')
                                    + "LYRICS200";
        QByteArray const written = writeBlock(&tag);
        // Short blocks are compared so that a failure prints both sides; for the one with 99999
        // letters a plain yes or no is enough.
        if (written.size() < 200)
            QCOMPARE(written, expected);
        else
            QVERIFY(written == expected);
    }

    void tooLargeWritesNothing()
    {
        AudioTag tag;
        // Eleven values of 99999 characters come to more than a million bytes, while the six size
        // digits end at 999999.
        for (int i = 0; i < 11; ++i)
            add(&tag, new UnknownLyrics3StringTagItem(QStringLiteral("X%1").arg(i), QString(99999, QLatin1Char('x'))));
        MemoryStream stream;
        try {
            lyrics3()->writeTag_E(&stream, &tag, nullptr);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), Lyrics3TagIo::tagTooLargeId);
        }
        // The size has to be known before the first byte goes out, otherwise the stream would be
        // left with a begin marker and no end.
        QCOMPARE(stream.data_E().size(), 0);
    }

    // What is read back is what was written, and it is written with the same bytes again.
    void roundTrip()
    {
        AudioTag tag;
        addValue(&tag, TagItemType::Album, QStringLiteral("An Invented Album"));
        addValue(&tag, TagItemType::Artist, QStringLiteral("Ann Example"));
        tag.appendTagItem(new CommentTagItem(QStringLiteral("two\nlines"), QString(), QLocale::English));
        addValue(&tag, TagItemType::Lyricist, QStringLiteral("Bo Sample"));
        addValue(&tag, TagItemType::Title, QString::fromUtf8("Ωmega"));
        // Whole seconds, since a stamp has no smaller unit; 61000 is written as 01:01 and read as
        // the same number.
        addPhrases(&tag, {{QStringLiteral("first"), 0}, {QStringLiteral("second"), 61000}});
        addLink(&tag, QStringLiteral("art/front.png"), QStringLiteral("front"));
        add(&tag, new UnknownLyrics3StringTagItem(QStringLiteral("Xyz"), QStringLiteral("kept")));

        QByteArray const first = writeBlock(&tag);
        std::unique_ptr<AudioTag> const read = readBlock(first);
        QVERIFY(read);
        QStringList expected = describe(&tag);
        QStringList actual = describe(read.get());
        // The fields are written in the order of the format and not in that of the items, so both
        // lists are sorted before they are compared.
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
        // Here the order counts again: the items as read must lead to exactly the same block.
        QCOMPARE(writeBlock(read.get()), first);
    }

    void supportedTags()
    {
        QList<int> kinds;
        for (TagItemType type : lyrics3()->supportedTags())
            kinds << int(type);
        // Compares the numeric values of the kinds and their order, so renumbering the enumeration
        // or rearranging the supported list makes this fail.
        QCOMPARE(kinds, QList<int>({1, 11, 16, 21, 57, 102, 104, 114, 58}));
    }

private:
    // Takes the item by its base type, so a new item of a derived class can be passed on directly,
    // also from the builder functions above.
    static void add(AudioTag* tag, TagItem* item) { tag->appendTagItem(item); }
};

BRINDLE_TEST(TestLyrics3TagIo)
#include "TestLyrics3TagIo.moc"
