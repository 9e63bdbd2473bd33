/*
 * Tests locating, reading and writing APE tag blocks in memory streams, mostly as data-driven
 * tests with one row per case. Reading tests build a block from raw items, locate it, read it and
 * compare the described items; writing tests fill a tag through a Builder, write it and compare
 * the raw items of the result. Keeping the two directions apart means that an error made alike by
 * reader and writer is still noticed, while roundTrip joins them. Reading needs a fixed order of
 * calls: locate the block, seek to its data, then read with the description that was found.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringUtil.h"
#include "quillkit/formats/ape/ApeKeyTable.h"
#include "quillkit/formats/ape/ApeTagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/formats/TagTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

using namespace TagTestSupport;

namespace {

using Builder = std::function<void(AudioTag*)>;

// One shared instance serves all tests, so a result must not depend on which tests ran before.
ApeTagIo const* ape()
{
    return ApeTagIo::instance();
}

// Locates the block that ends at the end of the bytes (or starts at 0) and reads it.
std::unique_ptr<AudioTag> readBlock(QByteArray const& bytes, bool prepended = false,
                                    QString const& relatedPath = QString())
{
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    // Linked pictures are resolved against this path, so it has to be set before the tag is read.
    stream.setRelatedFilePath(relatedPath);
    stream.seek_E(prepended ? 0 : bytes.size());
    // No owner is given here, so the description has no parent until readTag_E takes it over along
    // with the tag.
    TagInfo* info = ape()->locateTag_E(&stream, prepended, nullptr);
    if (!info)
        return nullptr;
    // Locating leaves the stream just behind the block, so it must go back to the first item
    // before reading.
    stream.seek_E(info->dataOffset());
    return std::unique_ptr<AudioTag>(ape()->readTag_E(&stream, info, nullptr, nullptr));
}

// Writes to an empty stream, so the returned bytes are the block and nothing else. The related
// path matters for tags with linked pictures.
QByteArray writeBlock(AudioTag const* tag, AudioTaggingOptions const* options = nullptr,
                      QString const& relatedPath = QString())
{
    MemoryStream stream;
    stream.setRelatedFilePath(relatedPath);
    ape()->writeTag_E(&stream, tag, options);
    return stream.data_E();
}

// The item belongs to the tag on return; the pointer is handed back so that a test can set fields
// which the constructor does not take.
template <typename Item, typename... Args>
Item* add(AudioTag* tag, Args&&... args)
{
    auto* item = new Item(std::forward<Args>(args)...);
    tag->appendTagItem(item);
    return item;
}

void addValue(AudioTag* tag, TagItemType type, QVariant const& value)
{
    // The item stays with the smart pointer until its value has been accepted, so a refused value
    // does not leak it. A failing QVERIFY returns from this helper alone: the test counts as
    // failed, but its caller goes on.
    std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
    QVERIFY(item && item->setValue(value));
    tag->appendTagItem(item.release());
}

QByteArray discTocBytes()
{
    // Made without an owner, hence the smart pointer. The text is the one that the reading row for
    // the disc table expects back.
    std::unique_ptr<DiscTocTagItem> toc(DiscTocTagItem::fromTocString_E(QStringLiteral("2+96+1f4+384"), nullptr));
    return toc->toBytes();
}

// Printable ASCII as it is, every other byte as \xNN.
QString escaped(QByteArray const& bytes)
{
    QString text;
    for (char c : bytes) {
        // The backslash is escaped as well, so that a written \x00 in the result can only stand
        // for a zero byte. Bytes from 0x80 up fail the test whether char is signed or not.
        if (c >= 0x20 && c < 0x7f && c != '\\')
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(quint8(c), 2, 16, QLatin1Char('0'));
    }
    return text;
}

// "key|flags|value" of each item of a written block, in block order; binary values show their
// text up to the first zero byte and their size.
QStringList itemsOfBlock(QByteArray const& block)
{
    QStringList lines;
    for (ApeItem const& item : parseApeItems(block)) {
        QString value = escaped(item.value);
        // Bits 1 and 2 hold the type, and 1 means binary. For a picture the text before the zero
        // byte is the file name, so "image.png", a zero byte and 500 bytes of image show as
        // "image.png +510".
        if (((item.flags >> 1) & 3) == 1) {
            int const zero = item.value.indexOf('\0');
            // Without a zero byte the whole value is shown, as for the unknown item "\x01\x02 +2".
            value = QStringLiteral("%1 +%2").arg(escaped(zero < 0 ? item.value : item.value.left(zero))).arg(item.value.size());
        }
        lines << QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(item.key)).arg(item.flags, 8, 16, QLatin1Char('0')).arg(value);
    }
    return lines;
}

// A tag with one item or more of every kind the format holds.
void fillEveryKind(AudioTag* tag, QString const& audioPath)
{
    // Goes by the list of supported kinds, so a kind added there is filled by the default branch
    // even if no case is written for it. The values are chosen to survive a write and a read
    // unchanged.
    for (TagItemType type : ape()->supportedTags()) {
        switch (type) {
        case TagItemType::Artist:
            // The joined name comes first and the single artists after it. That is the order in
            // which the reader returns them, whether or not the single names were also written to
            // the main field.
            addValue(tag, type, QStringLiteral("Ann Example & Bo Sample"));
            addValue(tag, type, QStringLiteral("Ann Example"));
            addValue(tag, type, QStringLiteral("Bo Sample"));
            break;
        case TagItemType::Artwork: {
            // Each embedded picture has a type of its own, because the format holds one per type.
            // The descriptions are empty since they are not written.
            add<ArtworkTagItem>(tag, CodedImage(TestSupport::imageBytes(Qt::red)), ArtworkTagType::FrontCover, QString());
            add<ArtworkTagItem>(tag, CodedImage(TestSupport::imageBytes(Qt::blue)), ArtworkTagType::BackCover, QString());
            add<ArtworkTagItem>(tag, CodedImage(TestSupport::imageBytes(Qt::green)), ArtworkTagType::ArtistLogo, QString());
            // This picture is linked and goes under another key, so it can stand beside the
            // embedded front cover. It must be a front cover too, the type a link is given on
            // reading.
            add<ArtworkTagItem>(tag, audioPath, QStringLiteral("folder.png"), ArtworkTagType::FrontCover, QString());
            break;
        }
        case TagItemType::Comment:
            // The description stays empty because the format drops it. The line break is stored as
            // a carriage return and has to come back as a newline.
            add<CommentTagItem>(tag, QStringLiteral("First line\nsecond line"), QString(), QLocale::English);
            break;
        case TagItemType::Lyrics:
            add<LyricsTagItem>(tag, QStringLiteral("La la\nla"), QString(), QLocale::English);
            break;
        case TagItemType::DiscToc:
            tag->appendTagItem(DiscTocTagItem::fromTocString_E(QStringLiteral("2+96+1f4+384"), nullptr));
            break;
        case TagItemType::InvolvedPeopleList: {
            auto* people = add<InvolvedPeopleListTagItem>(tag);
            // Both are musicians, as other people are not written. The second one checks that an
            // empty role stays empty.
            people->people << InvolvedPeopleListTagItem::InvolvedPerson{true, QStringLiteral("Cy Placeholder"), QStringLiteral("cello")}
                           << InvolvedPeopleListTagItem::InvolvedPerson{true, QStringLiteral("Di Invented"), QString()};
            break;
        }
        case TagItemType::Language:
            add<LanguageTagItem>(tag, QLocale::German);
            break;
        case TagItemType::ReleaseCountry:
            // Both countries are stored under two keys, so the reader has to merge four values
            // back into two items.
            add<ReleaseCountryTagItem>(tag, QLocale::Germany);
            add<ReleaseCountryTagItem>(tag, QLocale::France);
            break;
        case TagItemType::Script:
            add<ScriptTagItem>(tag, QLocale::LatinScript);
            break;
        case TagItemType::UnknownApeData:
            // The length is given because the literal holds a zero byte, which would otherwise end
            // it after one byte.
            add<UnknownApeDataTagItem>(tag, QStringLiteral("Foreign Binary"), QByteArray("\x01\x00\x02", 3));
            break;
        case TagItemType::UserDefinedText:
            // Two texts of one name share a single field on disk and must come apart again on
            // reading.
            add<UserDefinedTextTagItem>(tag, QStringLiteral("one"), QStringLiteral("My Field"));
            add<UserDefinedTextTagItem>(tag, QStringLiteral("two"), QStringLiteral("My Field"));
            break;
        case TagItemType::UserDefinedLink:
            add<UserDefinedLinkTagItem>(tag, QStringLiteral("https://example.invalid/"), QStringLiteral("My Link"));
            break;
        case TagItemType::VolumeAdjustment: {
            auto* volume = add<VolumeAdjustmentTagItem>(tag);
            // Gains are written with two decimals and peaks with six, so these numbers lose
            // nothing to rounding. None of them is zero, since a zero counts as not set.
            volume->trackGain = -6.5;
            volume->trackPeak = 0.988831;
            volume->albumGain = -7.25;
            volume->albumPeak = 1.0;
            break;
        }
        case TagItemType::DiscNumber:
            // The number and the count of discs share one field, here "2/3". A count alone would
            // not be written, so both kinds need a value; the same goes for the tracks.
            addValue(tag, type, 2);
            break;
        case TagItemType::DiscCount:
            addValue(tag, type, 3);
            break;
        case TagItemType::TrackNumber:
            addValue(tag, type, 7);
            break;
        case TagItemType::TrackCount:
            addValue(tag, type, 12);
            break;
        case TagItemType::Bpm:
            addValue(tag, type, 128);
            break;
        case TagItemType::PartOfCompilation:
            addValue(tag, type, true);
            break;
        default:
            // Kinds without a special form are filled by their data type. Texts carry the number
            // of their kind, so two fields that were mixed up would not compare equal.
            switch (TagItem::dataType(type)) {
            case TagItemDataType::DateTime:
                addValue(tag, type, QVariant::fromValue(PartialDateTime(QStringLiteral("1999-12-31 23:58:59"),
                                                                         QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
                break;
            default:
                addValue(tag, type, QStringLiteral("Text of kind %1").arg(int(type)));
                break;
            }
            break;
        }
    }
}

} // namespace

// QtTest needs the metatype to pass a Builder through a data column, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Builder)

class TestApeTagIo : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the bytes, the stream position and the search direction: from that position
    // onward if prepended, otherwise for a block ending there. The remaining columns are what the
    // description must say.
    void locate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("prepended");
        // -1: no block.
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("dataSize");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<int>("version");

        // Filler that holds no preamble; its ten bytes make the expected offset 10 where it comes
        // first.
        QByteArray const audio(10, '\x55');
        QByteArray const empty = apeBlock({});
        // The item takes 18 bytes: 4 for the size, 4 for the flags, 5 for the key, 1 for the zero
        // byte and 4 for the value. With both records the block is 82 bytes long.
        QByteArray const title = apeItem("Title", "abcd");
        QTest::newRow("empty block at the start") << empty + audio << qint64(0) << true << qint64(0) << 64 << 0 << true << true << 2;
        QTest::newRow("empty block at the end") << audio + empty << qint64(74) << false << qint64(10) << 64 << 0 << true << true << 2;
        // The position is the end of the block and not of the stream: the 128 bytes after it play
        // no part in the search.
        QTest::newRow("before an ID3v1 block") << audio + apeBlock({title}) + QByteArray(128, 'T') << qint64(10 + 82)
                                               << false << qint64(10) << 82 << 18 << true << true << 2;
        // Without a header the block is 18 + 32 = 50 bytes, and its data starts at the offset of
        // the block itself. Version 1000 is reported as 1.
        QTest::newRow("version 1, footer only") << audio + apeBlock({title}, false, 1000) << qint64(60) << false
                                                << qint64(10) << 50 << 18 << false << true << 1;

        // A record saying there is no footer: found at the start as header of the items after it,
        // found at the end as a footer whose size may or may not count it.
        QTest::newRow("no footer, at the start") << apeRecord(2000, 18, 1, 0xC0000000u) + title + audio << qint64(0) << true
                                                 << qint64(0) << 50 << 18 << true << false << 2;
        // The record at the end is reported as a footer in spite of its flag. This row and the
        // next differ in the stored size, 50 or 18, and must describe the same 50 bytes.
        QTest::newRow("no footer flag at the end, size counting the record")
            << audio + title + apeRecord(2000, 50, 1, 0x40000000u) << qint64(60) << false << qint64(10) << 50 << 18
            << false << true << 2;
        QTest::newRow("no footer flag at the end, size without the record")
            << audio + title + apeRecord(2000, 18, 1, 0x40000000u) << qint64(60) << false << qint64(10) << 50 << 18
            << false << true << 2;

        QByteArray lowerCase = audio + empty;
        // Spoils the footer, which follows 10 bytes of filler and 32 of header. The header stays
        // intact, but a search from the end does not rest on it.
        lowerCase.replace(10 + 32, 8, "apetagex");
        QTest::newRow("lower-case preamble") << lowerCase << qint64(74) << false << qint64(-1) << 0 << 0 << false << false << 0;
        QByteArray version3 = empty;
        // The version of the footer lies 8 bytes into the second record, at offset 40.
        version3.replace(32 + 8, 4, u32(3000));
        QTest::newRow("version 3000") << version3 << qint64(64) << false << qint64(-1) << 0 << 0 << false << false << 0;
        // One byte less than a record needs, after the position here and before it in the next
        // row. Both mean that there is no block, and not an error.
        QTest::newRow("31 bytes left") << audio + empty.left(31) << qint64(10) << true << qint64(-1) << 0 << 0 << false << false << 0;
        QTest::newRow("31 bytes before") << empty.right(31) << qint64(31) << false << qint64(-1) << 0 << 0 << false << false << 0;
        // The last four bytes of the footer are missing, so the 32 bytes before the position do
        // not begin with the preamble.
        QTest::newRow("footer cut short") << audio + empty.left(60) << qint64(70) << false << qint64(-1) << 0 << 0 << false << false << 0;
        // The size includes the footer, so it cannot be below 32.
        QTest::newRow("tag size below the footer") << audio + apeRecord(2000, 31, 0, 0) << qint64(42) << false << qint64(-1)
                                                   << 0 << 0 << false << false << 0;
        // Such a size is taken as a sign that this is no tag, so no block is reported. The smaller
        // but still impossible size in locateFailsOutsideTheStream_data raises an exception
        // instead.
        QTest::newRow("larger than any tag") << audio + apeRecord(2000, 0xFFFFFFF0u, 0, 0) << qint64(42) << false
                                             << qint64(-1) << 0 << 0 << false << false << 0;
    }

    void locate()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, position);
        QFETCH(bool, prepended);
        // Fetched before the other expectations, because rows without a block end the test early
        // and have no use for the rest.
        QFETCH(qint64, offset);

        MemoryStream stream(bytes, QIODevice::ReadOnly);
        stream.seek_E(position);
        QObject owner;
        TagInfo* info = ape()->locateTag_E(&stream, prepended, &owner);
        if (offset < 0) {
            QVERIFY(!info);
            return;
        }
        QVERIFY(info);
        QFETCH(int, size);
        QFETCH(int, dataSize);
        QFETCH(bool, header);
        QFETCH(bool, footer);
        QFETCH(int, version);
        QCOMPARE(info->parent(), &owner);
        QCOMPARE(info->tagType(), AudioTagType::Ape);
        QCOMPARE(info->offset(), offset);
        QCOMPARE(info->size(), size);
        // The data starts behind the header if there is one, and at the start of the block
        // otherwise.
        QCOMPARE(info->dataOffset(), offset + (header ? 32 : 0));
        QCOMPARE(info->dataSize(), dataSize);
        QCOMPARE(info->isPrepended(), prepended);
        QCOMPARE(info->info(TagInfoType::HasHeader).toBool(), header);
        QCOMPARE(info->info(TagInfoType::HasFooter).toBool(), footer);
        QCOMPARE(info->version(), version);
        QCOMPARE(info->binaryData(), bytes.mid(int(offset), size));
        // The stream ends up behind the block in both directions, so a caller that wants to read
        // the items has to seek to dataOffset first.
        QCOMPARE(stream.device()->pos(), offset + size);
    }

    // A block whose size leads out of the stream is a stream error, never a read outside it.
    void locateFailsOutsideTheStream_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("prepended");
        QByteArray const audio(40, '\x55');
        // The header announces 1000 bytes after itself, but 40 follow. In the next row the footer
        // would need 1000 bytes up to the end of a stream of 72.
        QTest::newRow("header past the end") << apeRecord(2000, 1000, 0, 0xA0000000u) + audio << true;
        QTest::newRow("footer before the start") << audio + apeRecord(2000, 1000, 0, 0x80000000u) << false;
    }

    void locateFailsOutsideTheStream()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, prepended);
        // Writable streams are tried as well because a seek past the end makes a device such as
        // QBuffer grow instead of failing; the size check below would show that.
        for (QIODevice::OpenMode mode : {QIODevice::ReadOnly, QIODevice::ReadWrite}) {
            MemoryStream stream(bytes, mode);
            stream.seek_E(prepended ? 0 : bytes.size());
            QVERIFY_EXCEPTION_THROWN(ape()->locateTag_E(&stream, prepended, nullptr), Exception);
            QCOMPARE(stream.data_E().size(), bytes.size());
        }
    }

    void readItems_data()
    {
        QTest::addColumn<QList<QByteArray>>("items");
        QTest::addColumn<QStringList>("expected");

        // The named parameter types turn the brace lists of the rows into the column types, which
        // the streaming operator could not deduce by itself.
        auto const rows = [](char const* name, QList<QByteArray> const& items, QStringList const& expected) {
            QTest::newRow(name) << items << expected;
        };
        // The length is needed, since a zero byte alone would make an empty string.
        QByteArray const zero("\0", 1);
        QByteArray const png = TestSupport::imageBytes(Qt::red);

        // Empty parts are dropped: two zero bytes in a row split once, and one at the end adds no
        // value.
        rows("values split at zero bytes",
             {apeItem("Artist", "A" + zero + "B"), apeItem("Genre", "C" + zero + zero + "D"), apeItem("Mood", "E" + zero)},
             {"Artist: A", "Artist: B", "Genre: C", "Genre: D", "Mood: E"});
        // Neither the case of the letters nor the hyphen in the first key keeps it from being
        // recognised.
        rows("keys compared in index form",
             {apeItem("musicbrainz-TrackId", "x"), apeItem("YEAR", "2004"), apeItem("Beats per minute", "99")},
             {"RecordingMbid: x", "ReleaseDate: 2004", "Bpm: 99"});
        // A number above its count is accepted as it stands. Text that is no number is kept as a
        // user-defined field under the key as it was written, so nothing is lost.
        rows("numbers with counts", {apeItem("Track", "13/12"), apeItem("DISC", "2"), apeItem("tracknumber", "x/y")},
             {"TrackNumber: 13", "TrackCount: 12", "DiscNumber: 2", "UserDefinedText: tracknumber=x/y"});
        // Spaces around the value are ignored. A word that is not understood counts as false here
        // and does not become a user-defined field.
        rows("compilation flags",
             {apeItem("Compilation", "1"), apeItem("Compilation", "0"), apeItem("Compilation", " yes "),
              apeItem("Compilation", "maybe")},
             {"PartOfCompilation: 1", "PartOfCompilation: 0", "PartOfCompilation: 1", "PartOfCompilation: 0"});
        // A fraction is rounded, 120.5 to 121, while a tempo that is no number stays as text.
        rows("tempo", {apeItem("BPM", "120"), apeItem("BPM", "120.5"), apeItem("BPM", "fast")},
             {"Bpm: 120", "Bpm: 121", "UserDefinedText: BPM=fast"});
        // German has two three-letter codes: "ger" is understood on reading, and the item gives
        // "deu".
        rows("codes", {apeItem("Language", "ger"), apeItem("Script", "Latn"), apeItem("Language", "xx")},
             {"Language: deu", "Script: Latn", "UserDefinedText: Language=xx"});
        rows("dates",
             {apeItem("Year", "2004-05-06 07:08:09"), apeItem("ORIGINALYEAR", "1999"), apeItem("Record Date", "soon")},
             {"ReleaseDate: 2004-05-06T07:08:09", "OriginalReleaseDate: 1999", "UserDefinedText: Record Date=soon"});
        // Both a lone carriage return and one followed by a newline become a single newline.
        rows("line breaks", {apeItem("Comment", "a\rb\r\nc"), apeItem("Lyrics", "la\nla")},
             {"Comment: a\nb\nc", "Lyrics: la\nla"});
        // The gain fields are gathered into one item that follows the others, here behind the
        // title that came last. The value "loud" is dropped and leaves the album gain at 0.
        rows("replay gain", {apeItem("REPLAYGAIN_TRACK_GAIN", "-6.50 dB"), apeItem("REPLAYGAIN_TRACK_PEAK", "0.988831"),
                             apeItem("REPLAYGAIN_ALBUM_GAIN", "loud"), apeItem("Title", "T")},
             {"Title: T", "VolumeAdjustment: -6.5 0.988831 0 0"});
        // A gain of zero says the same as no gain, so no item is made.
        rows("replay gain of zero", {apeItem("REPLAYGAIN_TRACK_GAIN", "0.00 dB")}, {});
        // The text in brackets becomes the role, and a name without brackets gets an empty one.
        rows("performers after the other items", {apeItem("Performer", "Ann Example (violin)" + zero + "Bo Sample"), apeItem("Title", "T")},
             {"Title: T", "InvolvedPeopleList: *Ann Example [violin]; *Bo Sample []"});
        // The type of the item decides what becomes of an unknown key. Binary data under a known
        // text key, like the title here, is kept as unknown data too.
        rows("keys the table does not know",
             {apeItem("MY FIELD", "v"), apeItem("Homepage", "https://example.invalid/", 2), apeItem("Title", "\x01\x02", 1)},
             {"UserDefinedText: MY FIELD=v", "UserDefinedLink: Homepage=https://example.invalid/", "UnknownApeData: Title=0102"});
        rows("link and text items map alike", {apeItem("Title", "T", 2)}, {"Title: T"});
        // Type 3 and an empty value yield no item and do not stop the items after them from being
        // read.
        rows("reserved type and empty value skipped", {apeItem("Title", "x", 3), apeItem("Album", ""), apeItem("Genre", "g")},
             {"Genre: g"});
        // A word in the key that names no picture type counts as the front cover, type 3. The file
        // name may be empty, but its zero byte must be there: "nothing" has none and is kept as
        // raw data, shown in hex.
        rows("pictures by key",
             {apeItem("Cover Art (Back)", "b.png" + zero + png, 1), apeItem("Cover Art (Something)", zero + png, 1),
              apeItem("cover art (media)", "x" + zero + png, 1), apeItem("Cover Art (Front)", "nothing", 1)},
             {QStringLiteral("Artwork: type 4, %1 bytes").arg(png.size()), QStringLiteral("Artwork: type 3, %1 bytes").arg(png.size()),
              QStringLiteral("Artwork: type 6, %1 bytes").arg(png.size()), "UnknownApeData: Cover Art (Front)=6e6f7468696e67"});
        // A single byte is no table that can be decoded, so the item is kept as unknown data.
        rows("disc table of contents", {apeItem("_cdtoc", discTocBytes(), 1), apeItem("_cdtoc", "\x05", 1)},
             {"DiscToc: 2+96+1f4+384", "UnknownApeData: _cdtoc=05"});
        // The writer fills "Artists" with the single artists and "COUNTRY" with the countries again.
        rows("second artist field", {apeItem("Artists", "A" + zero + "B"), apeItem("Artist", "A & B" + zero + "A" + zero + "B")},
             {"Artist: A & B", "Artist: A", "Artist: B"});
        // The artists that the main field lacks are added behind it, although the second field
        // came first in the block.
        rows("artists only in the second field", {apeItem("Artists", "A" + zero + "B"), apeItem("Artist", "A & B")},
             {"Artist: A & B", "Artist: A", "Artist: B"});
        // DE is known from the main key, so the second key adds just FR, after the other items. XW
        // is not a country that can be read and stays as text under its own spelling of the key.
        rows("second country field",
             {apeItem("COUNTRY", "DE" + zero + "FR"), apeItem("RELEASECOUNTRY", "DE"), apeItem("Country", "XW")},
             {"ReleaseCountry: DE", "UserDefinedText: Country=XW", "ReleaseCountry: FR"});
    }

    void readItems()
    {
        QFETCH(QList<QByteArray>, items);
        QFETCH(QStringList, expected);
        std::unique_ptr<AudioTag> const tag = readBlock(apeBlock(items));
        QVERIFY(tag);
        QCOMPARE(describe(tag.get()), expected);
    }

    // The item count is not consulted: the items run to the footer.
    void itemCountIsIgnored()
    {
        // The count lies at offset 16 of a record, which for the footer is 16 bytes before the end
        // of the block. The header now claims far too many items and the footer none.
        QByteArray block = apeBlock({apeItem("Title", "T"), apeItem("Album", "A")});
        block.replace(16, 4, u32(0xFFFFFFFFu));
        block.replace(block.size() - 16, 4, u32(0));
        std::unique_ptr<AudioTag> const tag = readBlock(block);
        QVERIFY(tag);
        QCOMPARE(describe(tag.get()), QStringList({"Title: T", "Album: A"}));
    }

    void readWarnings_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<unsigned int>("warning");
        // The value is a name and its zero byte with nothing behind it. The length of 2 is given
        // so that the zero byte stays part of the value.
        QTest::newRow("picture without image bytes") << apeItem("Cover art (front)", QByteArray("d\0", 2), 1)
                                                     << ApeTagIo::coverDecodeWarningId;
        QTest::newRow("undecodable table of contents") << apeItem("_cdtoc", "\x05", 1) << ApeTagIo::discTocDecodeWarningId;
    }

    void readWarnings()
    {
        QFETCH(QByteArray, item);
        QFETCH(unsigned int, warning);
        // The logger is not handed to the reader, so it has to exist before the block is read to
        // collect what is logged.
        BufferedLogger logger;
        std::unique_ptr<AudioTag> const tag = readBlock(apeBlock({item}));
        QVERIFY(tag);
        // A warning does not cost the item: its bytes remain as unknown data.
        QCOMPARE(tag->tagItemCount(TagItemType::UnknownApeData), 1);
        QList<unsigned int> ids;
        for (LogEvent const& event : logger.events())
            ids << event.id();
        // Other warnings may be logged beside the expected one. A failure names the missing id in
        // hex.
        QVERIFY2(ids.contains(warning), qPrintable(QString::number(warning, 16)));
    }

    // Damaged items: the items before an oversized value or a short tail are kept; a key that
    // runs on to the end of the items fails the read, and the description goes with the tag.
    void damagedItems_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("fails");
        QByteArray const good = apeItem("Title", "T");
        // The second item announces 1000 bytes of value and has one.
        QTest::newRow("value past the items") << good + u32(1000) + u32(0) + "Album" + '\0' + "x" << QStringList{"Title: T"}
                                              << false;
        // Eight bytes are enough for a size and flags but leave no room for a key.
        QTest::newRow("tail too short for an item") << good + QByteArray(8, '\0') << QStringList{"Title: T"} << false;
        // The footer behind the items contains zero bytes, so the search for the end of the key
        // must stop where the items stop, or it would find one there.
        QTest::newRow("key without terminator") << good + u32(1) + u32(0) + "Albumx" << QStringList() << true;
    }

    void damagedItems()
    {
        QFETCH(QByteArray, items);
        QFETCH(QStringList, expected);
        QFETCH(bool, fails);
        // The records carry the right size for the damaged items, so the block is located as usual
        // and the damage comes to light in reading.
        QByteArray const block = apeRecord(2000, quint32(items.size() + 32), 2, 0xA0000000u) + items
                                 + apeRecord(2000, quint32(items.size() + 32), 2, 0x80000000u);
        MemoryStream stream(block, QIODevice::ReadOnly);
        QObject owner;
        // The guarded pointer becomes null once the description is deleted, which is how the
        // failing row can tell.
        QPointer<TagInfo> info = ape()->locateTag_E(&stream, true, &owner);
        QVERIFY(info);
        stream.seek_E(info->dataOffset());
        if (fails) {
            try {
                ape()->readTag_E(&stream, info, nullptr, &owner);
                QFAIL("no exception");
            } catch (Exception const& e) {
                QCOMPARE(e.id(), ApeTagIo::invalidItemKeyId);
            }
            QVERIFY(info.isNull());
            // No half-read tag may be left behind with the owner either.
            QVERIFY(owner.children().isEmpty());
            return;
        }
        AudioTag* tag = ape()->readTag_E(&stream, info, nullptr, &owner);
        QCOMPARE(tag->parent(), &owner);
        // The tag refers to the very description that was passed in, not to a copy.
        QCOMPARE(tag->info(), info.data());
        QCOMPARE(describe(tag), expected);
    }

    // A description of another kind is refused and stays with its owner.
    void readRefusesOtherDescriptions()
    {
        MemoryStream stream(apeBlock({}), QIODevice::ReadOnly);
        QObject owner;
        auto* info = new TagInfo(&owner);
        info->setTagType(AudioTagType::Id3v2);
        // The cast gives both entries of the list the same type, without which the loop would not
        // compile.
        for (TagInfo* given : {static_cast<TagInfo*>(nullptr), info}) {
            try {
                ape()->readTag_E(&stream, given, nullptr, &owner);
                QFAIL("no exception");
            } catch (Exception const& e) {
                QCOMPARE(e.id(), ApeTagIo::invalidTagInfoId);
            }
        }
        // A refusal leaves the description with the caller, unlike a read that fails halfway,
        // which deletes it.
        QCOMPARE(info->parent(), &owner);
    }

    // A linked picture names its file relative to the audio file, with either separator.
    void readLinkedPicture()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("art")));
        QByteArray const png = TestSupport::imageBytes(Qt::red);
        TestSupport::writeFile(dir.filePath(QStringLiteral("art/cover.png")), png);
        // The audio file is not created: its path is enough to find the picture.
        QString const audio = dir.filePath(QStringLiteral("song.mp3"));

        // The path holds a single backslash, written twice for the compiler. The item has type 2,
        // a link.
        std::unique_ptr<AudioTag> const tag = readBlock(apeBlock({apeItem("Picture", "art\\cover.png", 2)}), false, audio);
        QVERIFY(tag);
        auto const* picture = static_cast<ArtworkTagItem const*>(tag->tagItem(TagItemType::Artwork));
        QVERIFY(picture);
        // The name comes back with a forward slash, and the image data has been loaded from the
        // file it names.
        QCOMPARE(picture->fileName, QStringLiteral("art/cover.png"));
        QCOMPARE(picture->artworkType, ArtworkTagType::FrontCover);
        QCOMPARE(picture->image.data(), png);
    }

    void exactBytes_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QByteArray>("expected");
        // The size of 32 is the footer alone, as there are no items.
        QTest::newRow("empty tag") << Builder([](AudioTag*) {})
                                   << apeRecord(2000, 32, 0, 0xA0000000u) + apeRecord(2000, 32, 0, 0x80000000u);
        // The item takes 4 + 4 + 6 + 1 = 15 bytes, and 47 with the footer. The writer also sets
        // bit 31 in the flags of an item, which apeItem leaves clear.
        QTest::newRow("one-letter title")
            << Builder([](AudioTag* tag) { addValue(tag, TagItemType::Title, QStringLiteral("x")); })
            << apeRecord(2000, 47, 1, 0xA0000000u) + u32(1) + u32(0x80000000u) + QByteArray("Title\0x", 7)
                   + apeRecord(2000, 47, 1, 0x80000000u);
    }

    void exactBytes()
    {
        QFETCH(Builder, build);
        QFETCH(QByteArray, expected);
        AudioTag tag;
        build(&tag);
        // Compared in hex so that a failure shows readable bytes.
        QCOMPARE(writeBlock(&tag).toHex(), expected.toHex());
    }

    void writtenItems_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<bool>("artistsInExtraFieldOnly");
        QTest::addColumn<QStringList>("expected");

        // The option comes last and is off by default, because few rows depend on it.
        auto const row = [](char const* name, Builder const& build, QStringList const& expected, bool option = false) {
            QTest::newRow(name) << build << option << expected;
        };
        QByteArray const png = TestSupport::imageBytes(Qt::red);
        // The name "image.png" has nine characters and is followed by a zero byte, hence the 10.
        int const pictureSize = 10 + png.size();

        row("values joined by zero bytes", [](AudioTag* tag) {
            addValue(tag, TagItemType::Genre, QStringLiteral("A"));
            addValue(tag, TagItemType::Genre, QStringLiteral("B"));
        }, {"Genre|80000000|A\\x00B"});
        row("line break as carriage return", [](AudioTag* tag) { addValue(tag, TagItemType::Title, QStringLiteral("a\nb")); },
            {"Title|80000000|a\\x0db"});
        // The title item takes 15 bytes and the album item 33, so the title goes first although it
        // was added last.
        row("smallest item first", [](AudioTag* tag) {
            addValue(tag, TagItemType::Album, QStringLiteral("A longer album name"));
            addValue(tag, TagItemType::Title, QStringLiteral("T"));
        }, {"Title|80000000|T", "Album|80000000|A longer album name"});
        // The count of discs has no disc number to go with and is left out.
        row("numbers with counts", [](AudioTag* tag) {
            addValue(tag, TagItemType::TrackNumber, 3);
            addValue(tag, TagItemType::TrackCount, 12);
            addValue(tag, TagItemType::DiscCount, 2);
        }, {"Track|80000000|3/12"});
        // Comment takes 17 bytes, Script 19, Language and Year 20 each, and Compilation 21, which
        // explains the order. The description and the language of the comment have no place in the
        // format.
        row("values of their own form", [](AudioTag* tag) {
            addValue(tag, TagItemType::ReleaseDate, QVariant::fromValue(PartialDateTime(QStringLiteral("2004-05"), QStringLiteral("yyyy-MM"))));
            addValue(tag, TagItemType::PartOfCompilation, true);
            add<LanguageTagItem>(tag, QLocale::German);
            add<ScriptTagItem>(tag, QLocale::LatinScript);
            add<CommentTagItem>(tag, QStringLiteral("c"), QStringLiteral("not written"), QLocale::French);
        }, {"Comment|80000000|c", "Script|80000000|Latn", "Language|80000000|deu", "Year|80000000|2004-05",
            "Compilation|80000000|1"});
        // The image is captured by value because the Builder runs after this function has
        // returned. Two front covers give a single item.
        row("one picture per type", [png](AudioTag* tag) {
            add<ArtworkTagItem>(tag, CodedImage(png), ArtworkTagType::BackCover, QStringLiteral("not written"));
            add<ArtworkTagItem>(tag, CodedImage(png), ArtworkTagType::FrontCover, QString());
            add<ArtworkTagItem>(tag, CodedImage(TestSupport::imageBytes(Qt::blue)), ArtworkTagType::FrontCover, QString());
        }, {QStringLiteral("Cover Art (Back)|80000002|image.png +%1").arg(pictureSize),
            QStringLiteral("Cover Art (Front)|80000002|image.png +%1").arg(pictureSize)});
        row("linked picture", [](AudioTag* tag) {
            auto* picture = add<ArtworkTagItem>(tag);
            picture->fileName = QStringLiteral("cover.jpg");
        }, {"Picture|80000004|cover.jpg"});
        // The musicians of both items end up in one field, and the producer is left out. An empty
        // role still gets its brackets.
        row("performers in one field", [](AudioTag* tag) {
            auto* first = add<InvolvedPeopleListTagItem>(tag);
            first->people << InvolvedPeopleListTagItem::InvolvedPerson{true, QStringLiteral("Ann"), QString()}
                          << InvolvedPeopleListTagItem::InvolvedPerson{false, QStringLiteral("Not A Musician"), QStringLiteral("producer")};
            auto* second = add<InvolvedPeopleListTagItem>(tag);
            second->people << InvolvedPeopleListTagItem::InvolvedPerson{true, QStringLiteral("Bo"), QStringLiteral("drums")};
        }, {"Performer|80000000|Ann ()\\x00Bo (drums)"});
        // Values of zero are not written. The album gain belongs to a second item, and just the
        // first one counts.
        row("replay gain values that are set", [](AudioTag* tag) {
            add<VolumeAdjustmentTagItem>(tag)->trackGain = -6.5;
            add<VolumeAdjustmentTagItem>(tag)->albumGain = -1;
        }, {"REPLAYGAIN_TRACK_GAIN|80000000|-6.50 dB"});
        // The track gain takes 37 bytes and goes first; the other three take 38 each and follow in
        // the order of their keys.
        row("replay gain, all four", [](AudioTag* tag) {
            auto* volume = add<VolumeAdjustmentTagItem>(tag);
            volume->trackGain = 1.5;
            volume->trackPeak = 0.5;
            volume->albumGain = -2;
            volume->albumPeak = 1;
        }, {"REPLAYGAIN_TRACK_GAIN|80000000|1.50 dB", "REPLAYGAIN_ALBUM_GAIN|80000000|-2.00 dB",
            "REPLAYGAIN_ALBUM_PEAK|80000000|1.000000", "REPLAYGAIN_TRACK_PEAK|80000000|0.500000"});
        // A text without a name has no key and is dropped, while an empty text with a name is
        // written. The two values of TWICE are joined although a link was added between them.
        row("user-defined fields by name", [](AudioTag* tag) {
            add<UserDefinedTextTagItem>(tag, QStringLiteral("nameless"), QString());
            add<UserDefinedTextTagItem>(tag, QString(), QStringLiteral("EMPTY"));
            add<UserDefinedTextTagItem>(tag, QStringLiteral("a"), QStringLiteral("TWICE"));
            add<UserDefinedLinkTagItem>(tag, QStringLiteral("https://example.invalid/"), QStringLiteral("SITE"));
            add<UserDefinedTextTagItem>(tag, QStringLiteral("b"), QStringLiteral("TWICE"));
        }, {"EMPTY|80000000|", "TWICE|80000000|a\\x00b", "SITE|80000004|https://example.invalid/"});
        // Other readers refuse the whole tag, or the items after it, for such a key.
        row("names that are no keys", [](AudioTag* tag) {
            add<UserDefinedTextTagItem>(tag, QStringLiteral("v"), QStringLiteral("X"));
            add<UserDefinedTextTagItem>(tag, QStringLiteral("v"), QString::fromUtf8("Künstler"));
            add<UserDefinedTextTagItem>(tag, QStringLiteral("v"), QStringLiteral("tag"));
            add<UserDefinedLinkTagItem>(tag, QStringLiteral("http://x.invalid/"), QStringLiteral("Oggs"));
            add<UserDefinedTextTagItem>(tag, QStringLiteral("v"), QString(256, QLatin1Char('k')));
            add<UnknownApeDataTagItem>(tag, QStringLiteral("ID3"), QByteArray("\x01"));
            add<UserDefinedTextTagItem>(tag, QStringLiteral("kept"), QStringLiteral("OK ~ key"));
        }, {"OK ~ key|80000000|kept"});
        row("country under two names", [](AudioTag* tag) { add<ReleaseCountryTagItem>(tag, QLocale::Germany); },
            {"COUNTRY|80000000|DE", "RELEASECOUNTRY|80000000|DE"});
        // The joined name first, then the single artists, as fillEveryKind has them.
        auto const artists = [](AudioTag* tag) {
            addValue(tag, TagItemType::Artist, QStringLiteral("A & B"));
            addValue(tag, TagItemType::Artist, QStringLiteral("A"));
            addValue(tag, TagItemType::Artist, QStringLiteral("B"));
        };
        // The extra field leaves out the joined name. With the option, in the next row, the main
        // field keeps the joined name alone.
        row("artists", artists, {"Artists|80000000|A\\x00B", "Artist|80000000|A & B\\x00A\\x00B"});
        row("artists in the extra field only", artists, {"Artists|80000000|A\\x00B", "Artist|80000000|A & B"}, true);
        // A single artist goes into both fields even with the option set, so the main field is not
        // left empty. Its key is one letter shorter, which puts it first.
        row("one artist", [](AudioTag* tag) { addValue(tag, TagItemType::Artist, QStringLiteral("A")); },
            {"Artist|80000000|A", "Artists|80000000|A"}, true);
        row("unknown binary item", [](AudioTag* tag) { add<UnknownApeDataTagItem>(tag, QStringLiteral("Foreign"), QByteArray("\x01\x02")); },
            {"Foreign|80000002|\\x01\\x02 +2"});
        // Kinds that have no place in the format are passed over without an error, and the block
        // has no items.
        row("kinds the format does not hold", [](AudioTag* tag) {
            addValue(tag, TagItemType::Rating, 0.5);
            addValue(tag, TagItemType::TaggingDate, 2001);
            add<UnknownId3v2StringTagItem>(tag, QStringLiteral("TXXX"), QStringLiteral("x"));
        }, {});
    }

    void writtenItems()
    {
        QFETCH(Builder, build);
        QFETCH(bool, artistsInExtraFieldOnly);
        QFETCH(QStringList, expected);
        AudioTag tag;
        build(&tag);
        AudioTaggingOptions options;
        options.multipleArtistsInExtraFieldOnly = artistsInExtraFieldOnly;
        QByteArray const block = writeBlock(&tag, &options);
        QCOMPARE(itemsOfBlock(block), expected);
        // The count and the size are checked in the header; the last comparison then carries them
        // over to the footer, which may differ in its flags alone.
        QCOMPARE(u32At(block, 16), quint32(expected.size()));
        QCOMPARE(u32At(block, 12), quint32(block.size() - 32));
        QCOMPARE(block.right(32), block.left(32).replace(20, 4, u32(0x80000000u)));
    }

    // A linked picture whose image file cannot be saved fails the write before any byte is
    // written, rather than leaving the link out of a block that looks complete.
    void writeFailsOnUnsavedPicture()
    {
        QTemporaryDir dir;
        // A directory occupies the name under which the picture would have to be saved, so opening
        // a file there fails.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
        AudioTag tag;
        // The title could be written without trouble; it is here to show that no part of the tag
        // gets out when the picture fails.
        addValue(&tag, TagItemType::Title, QStringLiteral("T"));
        auto* picture = add<ArtworkTagItem>(&tag);
        picture->fileName = QStringLiteral("taken");
        picture->setValue(CodedImage(TestSupport::imageBytes(Qt::red)));
        MemoryStream stream;
        stream.setRelatedFilePath(dir.filePath(QStringLiteral("song.mp3")));
        QVERIFY_EXCEPTION_THROWN(ape()->writeTag_E(&stream, &tag, nullptr), Exception);
        QCOMPARE(stream.data_E().size(), 0);
    }

    // Every kind the format holds comes back as it was written; a second save of what was read
    // writes the same bytes, so no field written under two names grows.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("artistsInExtraFieldOnly");
        QTest::newRow("artists in both fields") << false;
        QTest::newRow("artists in the extra field only") << true;
    }

    void roundTrip()
    {
        QFETCH(bool, artistsInExtraFieldOnly);
        QTemporaryDir dir;
        QString const audio = dir.filePath(QStringLiteral("song.mp3"));
        // The linked picture has to exist before the tag is filled, since the tag refers to it by
        // name and the reader loads it again.
        TestSupport::writeFile(dir.filePath(QStringLiteral("folder.png")), TestSupport::imageBytes(Qt::yellow));
        AudioTaggingOptions options;
        options.multipleArtistsInExtraFieldOnly = artistsInExtraFieldOnly;

        AudioTag tag;
        fillEveryKind(&tag, audio);
        QByteArray const first = writeBlock(&tag, &options, audio);
        std::unique_ptr<AudioTag> const read = readBlock(first, false, audio);
        QVERIFY(read);

        // Sorted on both sides, because the writer orders items by size and the reader adds some
        // of them at the end.
        QStringList expected = describe(&tag);
        QStringList actual = describe(read.get());
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);

        // Comparing the texts would not notice a kind missing from both tags, so the kinds read
        // are counted against the supported ones.
        QSet<TagItemType> kinds;
        for (TagItem const* item : read->tagItems())
            kinds.insert(item->type());
        QCOMPARE(kinds.size(), ape()->supportedTags().size());

        QByteArray const second = writeBlock(read.get(), &options, audio);
        QCOMPARE(second.toHex(), first.toHex());
    }

    // The written keys are among the keys read, for the kind they are written from.
    void keyTableIsConsistent()
    {
        for (auto const& kind : ApeKeyTable::singleKeyKinds()) {
            // Looked up in index form, the form in which the reader compares keys.
            ApeKeyTable::ReadKey const* reading = ApeKeyTable::readKey(StringUtil::indexString(kind.second));
            QVERIFY2(reading && reading->type == kind.first, qPrintable(kind.second));
        }
        // This count and that of the supported kinds below are fixed on purpose: whoever adds a
        // kind has to change them here, and fillEveryKind may need a value for it.
        QCOMPARE(ApeKeyTable::singleKeyKinds().size(), 69);
        // Covers the picture types 0 to 20. Each one needs a key of its own, or it would come back
        // as another type.
        for (int type = 0; type <= 20; ++type) {
            QString const key = StringUtil::indexString(ApeKeyTable::coverArtKey(ArtworkTagType(type)));
            QCOMPARE(ApeKeyTable::coverArtType(key), ArtworkTagType(type));
        }
        QList<TagItemType> const supported = ape()->supportedTags();
        QCOMPARE(supported.size(), 82);
        QVERIFY(std::is_sorted(supported.begin(), supported.end()));
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
BRINDLE_TEST(TestApeTagIo)
#include "TestApeTagIo.moc"
