/*
 * Tests the reader and writer of Vorbis comment blocks, from the raw length-prefixed bytes up to
 * the tag items. Input is mostly put together by hand with le32 and block, read through
 * VorbisCommentTagIo, and flattened by describe into strings such as "104:Song", so that a whole
 * tag compares as one list. Output goes the other way: items are written by writeBlock and taken
 * apart by fieldsOf, which shares no code with the reader, so a mistake made alike in both
 * directions still shows. Slots whose names end in _data supply the rows for the slot of the same
 * name. The last tests join both directions and require the same items and the same bytes again.
 */
#include "basalkit/common/ByteArrayUtil.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/formats/vorbis/FlacPictureBlock.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

namespace {

// Lengths and counts in the block are 32 bit little-endian. Taking the value unsigned lets rows
// state lengths that are negative when read as signed: 0x80000000 becomes 00 00 00 80.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

// A whole block: vendor, count and the fields, each with its length.
QByteArray block(QByteArray const& vendor, QList<QByteArray> const& fields, bool framing = false)
{
    // The lengths count bytes, not characters, and the last length is followed directly by its
    // field. block("ab", {"A=1"}) is 4 + 2 + 4 + 4 + 3 = 17 bytes, a figure several rows below
    // rely on.
    QByteArray b = le32(quint32(vendor.size())) + vendor + le32(quint32(fields.size()));
    for (QByteArray const& field : fields)
        b += le32(quint32(field.size())) + field;
    // The framing byte belongs to no length or count, so it adds exactly one byte at the end.
    if (framing)
        b += '\x01';
    return b;
}

// The fields of a block written without framing byte, parsed independently of the reader.
QStringList fieldsOf(QByteArray const& bytes, QString* vendor = nullptr)
{
    // The cast to quint8 comes first because char may be signed: a byte of 0x80 or more would
    // otherwise be sign-extended and set all higher bits of the result.
    auto const u32 = [&bytes](int at) {
        return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16
               | quint32(quint8(bytes[at + 3])) << 24;
    };
    int at = 0;
    int const vendorLength = int(u32(at));
    if (vendor)
        *vendor = QString::fromUtf8(bytes.mid(4, vendorLength));
    // The count sits right behind the vendor string; from here on the position steps over a 4 byte
    // length and the field it announces. Nothing is checked against the end of the bytes, so the
    // block handed in must be complete.
    at = 4 + vendorLength;
    int const count = int(u32(at));
    at += 4;
    QStringList fields;
    for (int i = 0; i < count; ++i) {
        int const length = int(u32(at));
        fields << QString::fromUtf8(bytes.mid(at + 4, length));
        at += 4 + length;
    }
    return fields;
}

// One item as a comparable text: its kind and what a field of it holds.
QString describe(TagItem const* item)
{
    // The number of the kind leads the text, so two items with equal values but different kinds
    // differ. Expected lists in the rows therefore depend on the numeric values of TagItemType.
    QString const kind = QString::number(int(item->type())) + QLatin1Char(':');
    switch (item->type()) {
    case TagItemType::UserDefinedText: {
        auto const* text = static_cast<UserDefinedTextTagItem const*>(item);
        return kind + text->description + QLatin1Char('|') + text->value();
    }
    case TagItemType::Comment: {
        auto const* comment = static_cast<CommentTagItem const*>(item);
        // The brackets make blanks at the ends of the comment visible, as in "[ hi ]".
        return kind + QStringLiteral("[%1]|%2|%3").arg(comment->value(), comment->description).arg(int(comment->language));
    }
    case TagItemType::InvolvedPeopleList: {
        QStringList people;
        for (auto const& person : static_cast<InvolvedPeopleListTagItem const*>(item)->people)
            people << QStringLiteral("%1/%2/%3").arg(person.name, person.role).arg(int(person.musician));
        return kind + people.join(QLatin1Char(','));
    }
    case TagItemType::VolumeAdjustment: {
        auto const* v = static_cast<VolumeAdjustmentTagItem const*>(item);
        // Numbers are formatted with Qt's default of six significant digits, so -6.5 appears as
        // "-6.5" and a value that was not set as "0".
        return kind + QStringLiteral("%1 %2 %3 %4").arg(v->trackGain).arg(v->trackPeak).arg(v->albumGain).arg(v->albumPeak);
    }
    case TagItemType::Artwork: {
        auto const* a = static_cast<ArtworkTagItem const*>(item);
        // Of the picture data only the size goes into the text; a test that cares about the
        // content must compare the bytes itself, as readPictures does.
        return kind + QStringLiteral("type %1, %2, %3 bytes, file %4")
                          .arg(int(a->artworkType))
                          .arg(a->description)
                          .arg(a->image.data().size())
                          .arg(a->fileName);
    }
    // These three hold codes, and an empty format gives their readable names, such as "German" for
    // deu. The remaining kinds use the data format, which does not depend on how a value is
    // displayed.
    case TagItemType::Language:
    case TagItemType::ReleaseCountry:
    case TagItemType::Script:
        return kind + item->toString(QString());
    default:
        return kind + item->toString(TagItem::dataFormat);
    }
}

// Keeps the order of the items, so a comparison of two lists also checks the order in which the
// reader delivered them.
QStringList describe(QList<TagItem*> const& items)
{
    QStringList texts;
    for (TagItem const* item : items)
        texts << describe(item);
    return texts;
}

// With a null parent no QObject owns the tag, hence the unique_ptr. The stream is gone when the
// caller looks at the tag, so the tests also rely on the tag not needing it any more.
std::unique_ptr<AudioTag> readBlock(QByteArray const& bytes)
{
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    return std::unique_ptr<AudioTag>(VorbisCommentTagIo::instance()->readTag_E(&stream, nullptr, nullptr, nullptr));
}

// The items read from the fields under the vendor "vendor", without the vendor's encoder item.
QStringList readFields(QList<QByteArray> const& fields)
{
    std::unique_ptr<AudioTag> tag = readBlock(block("vendor", fields));
    QStringList items = describe(tag->tagItems());
    // Removes every item equal to "35:vendor", so a row here must not use ENCODER=vendor: its item
    // would disappear as well.
    items.removeAll(QStringLiteral("35:vendor"));
    return items;
}

// The item has no parent; the caller has to pass it to a tag or delete it. A refused value gives a
// warning and the item is still returned, so the cause of a later mismatch can be found in the
// test log.
TagItem* item(TagItemType type, QVariant const& value)
{
    TagItem* created = TagItem::create(type, nullptr);
    if (!created->setValue(value))
        qWarning("value refused");
    return created;
}

// Like item, returns an object without a parent for the caller to hand on.
ArtworkTagItem* picture(QByteArray const& bytes, ArtworkTagType type = ArtworkTagType::FrontCover,
                        QString const& description = QString())
{
    return new ArtworkTagItem(CodedImage(bytes), type, description);
}

// Leaves the framing byte out, so the result has the form that block builds by default and
// fieldsOf takes apart. Without a vendor argument the vendor string is empty and an empty tag
// gives eight zero bytes.
QByteArray writeBlock(AudioTag const* tag, AudioTaggingOptions const& options = AudioTaggingOptions(),
                      QString const& vendor = QString())
{
    TagWriteRequest request;
    request.vendor = vendor;
    request.framingBit = false;
    MemoryStream stream;
    VorbisCommentTagIo::instance()->writeTag_E(&stream, tag, &options, request);
    return stream.data_E();
}

using TagFactory = std::function<void(AudioTag&)>;

} // namespace

// Lets Qt Test store a factory in a data column and fetch it again. The macro specializes a Qt
// template and so has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TagFactory)

class TestVorbisCommentTagIo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others. The expected texts contain English names such
    // as "Germany" and "Latin".
    void initTestCase() { loadTranslations(QStringLiteral("eng-US")); }

    void format()
    {
        VorbisCommentTagIo const* io = VorbisCommentTagIo::instance();
        QCOMPARE(io->audioTagType(), AudioTagType::VorbisComment);
        QVERIFY(!io->isTagByDefaultPrepended());
        QList<TagItemType> const types = io->supportedTags();
        QCOMPARE(types.size(), 79);
        QCOMPARE(types.first(), TagItemType::AcoustId);
        QCOMPARE(types.last(), TagItemType::Writer);
        // Together with the first and last kind this fixes the list as ascending by number, the
        // same order in which writeFields_data expects the fields.
        QVERIFY(std::is_sorted(types.begin(), types.end()));
        // Kinds the format must not claim to support. They are given as numbers and the failing
        // one is named in the message, since a plain QVERIFY in a loop would not tell which it
        // was.
        for (int absent : {17, 22, 27, 33, 37, 39, 45, 47, 52, 53, 63, 65, 73, 82, 84, 86, 88, 92, 100, 102, 103, 109,
                           119})
            QVERIFY2(!types.contains(TagItemType(absent)), qPrintable(QString::number(absent)));
        QCOMPARE(VorbisCommentTagIo::coverArtTypeSetting, QStringLiteral("coverArtType"));
    }

    // The expected data offset is absolute in the stream and points at the field count, just
    // behind the vendor string. An empty block starting at 3 has it at 3 + 4 + 0 = 7, and its size
    // of 8 does not include the three bytes before it.
    void locate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("prepended");
        QTest::addColumn<int>("size"); // -1: no block
        QTest::addColumn<int>("dataOffset");

        QByteArray const empty = block("", {});
        QTest::newRow("empty block") << empty << 0 << true << 8 << 4;
        QTest::newRow("behind other bytes, not prepended") << QByteArray("xyz") + empty << 3 << false << 8 << 7;
        // The size is 17, the length of the block without its framing byte, so neither that byte
        // nor "tail" belongs to the located tag. The data offset is 4 + 2 = 6, behind the vendor
        // "ab".
        QTest::newRow("framing byte and more not counted")
            << block("ab", {"A=1"}, true) + QByteArray("tail") << 0 << true << 17 << 6;
        // The first 12 bytes end right after the length of the field, which announces 10 bytes
        // that are not there.
        QByteArray const cut = block("", {"TITLE=Song"}).left(12);
        QTest::newRow("last comment past the end runs to the end") << cut << 0 << true << 12 << 4;
        QTest::newRow("ends inside the vendor string") << block("vendor", {}).left(7) << 0 << true << -1 << 0;
        QTest::newRow("ends inside the count") << block("", {}).left(6) << 0 << true << -1 << 0;
        QTest::newRow("ends inside a length") << block("", {"A=1"}).left(10) << 0 << true << -1 << 0;
        // The first comment claims 100 bytes where 3 are left and so uses up the stream; the
        // second has no length to read. Running out is accepted for the last comment alone.
        QTest::newRow("a second comment after one that ran out")
            << le32(0) + le32(2) + le32(100) + QByteArray("A=1") << 0 << true << -1 << 0;
        // The largest positive signed 32 bit value: adding a position to it in an int would
        // overflow, so a reader has to compare it with what is left.
        QTest::newRow("vendor length past the end") << le32(0x7fffffff) + le32(0) << 0 << true << -1 << 0;
    }

    void locate()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, start);
        QFETCH(bool, prepended);
        QFETCH(int, size);
        QFETCH(int, dataOffset);

        // Read-write, as the containers' scratch streams are: a walk must never grow it.
        MemoryStream stream(bytes, QIODevice::ReadWrite);
        // The tag is expected at the current position rather than at the start of the stream,
        // which the row with the three leading bytes depends on.
        stream.seek_E(start);
        QObject owner;
        TagInfo* info = VorbisCommentTagIo::instance()->locateTag_E(&stream, prepended, &owner);
        // Locating must leave the position where it was, whether or not a block was found; both
        // this and the unchanged size are checked before the two outcomes part.
        QCOMPARE(stream.device()->pos(), qint64(start));
        QCOMPARE(stream.device()->size(), qint64(bytes.size()));
        if (size < 0) {
            QVERIFY(!info);
            return;
        }
        QVERIFY(info);
        QCOMPARE(info->parent(), &owner);
        QCOMPARE(info->tagType(), AudioTagType::VorbisComment);
        QCOMPARE(info->offset(), qint64(start));
        QCOMPARE(info->size(), size);
        QCOMPARE(info->dataOffset(), qint64(dataOffset));
        // The data run from the count to the end of the block. For the empty block at 3 that is 3
        // + 8 - 7 = 4 bytes, the count alone.
        QCOMPARE(info->dataSize(), start + size - dataOffset);
        QCOMPARE(info->binaryData(), bytes.mid(start, size));
        QCOMPARE(info->isPrepended(), prepended);
    }

    // Expected sizes here include the framing byte when the caller asks for it, unlike those of
    // locate_data.
    void size_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("framing");
        QTest::addColumn<qint64>("size"); // -1: throws

        QTest::newRow("empty") << block("", {}) << false << qint64(8);
        QTest::newRow("empty with framing byte") << block("", {}, true) << true << qint64(9);
        // The block has 17 bytes and no framing byte, yet the answer is 18: the size follows from
        // the request, not from whether the byte is present.
        QTest::newRow("framing byte counted when missing") << block("ab", {"A=1"}) << true << qint64(18);
        QTest::newRow("vendor past the end") << le32(1000) + le32(0) << false << qint64(-1);
        // As a signed number this length is -16; taken as such it would move the position
        // backwards instead of past the end.
        QTest::newRow("comment past the end") << le32(0) + le32(1) + le32(0xfffffff0) << false << qint64(-1);
    }

    void size()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, framing);
        QFETCH(qint64, size);

        MemoryStream stream(bytes, QIODevice::ReadWrite);
        if (size < 0) {
            QVERIFY_EXCEPTION_THROWN(VorbisCommentTagIo::instance()->vorbisCommentSize_E(&stream, framing),
                                     Exception);
            QCOMPARE(stream.device()->size(), qint64(bytes.size()));
            return;
        }
        QCOMPARE(qint64(VorbisCommentTagIo::instance()->vorbisCommentSize_E(&stream, framing)), size);
        // Measuring moves the position to the end of the block, but not beyond the stream. Where
        // the framing byte is missing, the size is 18 and the position stops at 17.
        QCOMPARE(stream.device()->pos(), std::min(size, qint64(bytes.size())));
    }

    void readFields_data()
    {
        QTest::addColumn<QList<QByteArray>>("fields");
        QTest::addColumn<QStringList>("items");

        using L = QList<QByteArray>;
        using S = QStringList;
        QTest::newRow("text") << L{"TITLE=Song"} << S{"104:Song"};
        // Upper and lower case do not matter in field names, and two fields of one name give two
        // items, not one joined value.
        QTest::newRow("one item per field, in order") << L{"Title=A", "TITLE=B"} << S{"104:A", "104:B"};
        // Blanks in the name are ignored when it is matched, so the spelling with spaces still
        // reaches kind 5 instead of becoming a user-defined text.
        QTest::newRow("names by letters and digits") << L{"MusicBrainz Album Id=x"} << S{"5:x"};
        QTest::newRow("further names of a kind") << L{"GUESTARTIST=g", "LABELNO=7", "SOURCEMEDIUM=CD"}
                                                 << S{"11:g", "20:7", "59:CD"};
        QTest::newRow("no '='") << L{"TITLE"} << S{};
        QTest::newRow("blank value") << L{"TITLE=  "} << S{};
        // An empty name is not an error: the value is kept as a user-defined text with an empty
        // description. A field without '=' gives no item.
        QTest::newRow("empty name") << L{"=abc"} << S{"121:|abc"};
        // Only the first '=' separates name and value; further ones belong to the value. The name
        // keeps its case and its blank, since it has to be written back as it was.
        QTest::newRow("unknown name kept as written") << L{"My Field=a=b"} << S{"121:My Field|a=b"};
        QTest::newRow("comment untrimmed, in English")
            << L{"COMMENT= hi "} << S{QStringLiteral("21:[ hi ]||%1").arg(int(QLocale::English))};
        // The value is trimmed before it is compared, so " 1 " is true. "yes" is not recognized
        // and gives false, not a missing item.
        QTest::newRow("compilation") << L{"COMPILATION= 1 ", "COMPILATION=yes"} << S{"72:1", "72:0"};
        // Stars map to the range 0 to 1 as (stars - 1) / 4: 3 gives 0.5 and 4 gives 0.75. The
        // values 80 and 0 lie outside one to five and give no item, which is why six fields yield
        // four items.
        QTest::newRow("ratings one to five stars")
            << L{"RATING=1", "RATING=3", "RATING=5", "RATING_WMP=4", "RATING=80", "RATING=0"}
            << S{"87:0.000000", "87:0.500000", "87:1.000000", "87:0.750000"};
        // Text that is no number reads as 0 and still gives an item, in contrast to a rating
        // outside its range.
        QTest::newRow("integer") << L{"BPM=120", "BPM=fast"} << S{"19:120", "19:0"};
        QTest::newRow("dates") << L{"DATE=2004", "DATE=2004-05-06", "ORIGINALYEAR=1999"}
                               << S{"94:2004", "94:2004-05-06", "71:1999"};
        // One field becomes two items, the number first and the count after it.
        QTest::newRow("track number and count") << L{"TRACKNUMBER=3/12"} << S{"108:3", "106:12"};
        QTest::newRow("disc number") << L{"DISCNUMBER=2"} << S{"30:2"};
        QTest::newRow("codes") << L{"LANGUAGE=deu", "RELEASECOUNTRY=DE", "SCRIPT=Latn"}
                               << S{"55:German", "93:Germany", "99:Latin"};
        // A value that cannot be interpreted is kept as a user-defined text under its field name,
        // so that writing the tag again does not lose it. The cover art and picture rows below
        // follow the same rule.
        QTest::newRow("disc toc that does not parse") << L{"CDTOC=garbage"} << S{"121:CDTOC|garbage"};
        QTest::newRow("cover art without base64") << L{"COVERART=!!!"} << S{"121:COVERART|!!!"};
        QTest::newRow("cover art mime alone") << L{"COVERARTMIME=image/png"} << S{"121:COVERARTMIME|image/png"};
        QByteArray const png = TestSupport::imageBytes(Qt::darkCyan, "PNG", 2, 3);
        // The MIME field is absorbed by the picture and leaves no text item of its own. This older
        // style has no room for a picture type, so the result is type 3, the front cover.
        QTest::newRow("cover art with its mime type")
            << L{"COVERARTMIME=image/png", "COVERART=" + png.toBase64()}
            << S{QStringLiteral("16:type 3, , %1 bytes, file ").arg(png.size())};
        // "AAAA" is valid base64 for three zero bytes; what fails is the picture block inside,
        // which is too short even for its first 32 bit number.
        QTest::newRow("picture block that does not decode")
            << L{"METADATA_BLOCK_PICTURE=AAAA"} << S{"121:METADATA_BLOCK_PICTURE|AAAA"};
        // Long fields, whose pictures are decoded from the bytes of the field.
        QByteArray const bytes(3000, '\x7f');
        QTest::newRow("long cover art") << L{"COVERART=" + bytes.toBase64()} << S{"16:type 3, , 3000 bytes, file "};
        QByteArray wrapped = bytes.toBase64();
        // Breaks the base64 into lines of 76 characters. The step is 78 because each inserted line
        // break moves the rest on by two: 76, then 154, and so on.
        for (int at = 76; at < wrapped.size(); at += 78)
            wrapped.insert(at, "\r\n");
        QTest::newRow("long cover art in lines") << L{"COVERART=" + wrapped} << S{"16:type 3, , 3000 bytes, file "};
        // The two extra bytes are a UTF-8 letter outside the base64 alphabet. They must be
        // skipped, not make the picture fail or change its 3000 bytes.
        QTest::newRow("long cover art, not ASCII")
            << L{"COVERART=" + bytes.toBase64() + "\xc3\xa9"} << S{"16:type 3, , 3000 bytes, file "};
        QTest::newRow("long blank cover art") << L{"COVERART=" + QByteArray(2000, ' ')} << S{};
        QTest::newRow("long cover art without base64")
            << L{"COVERART=" + QByteArray(2000, '!')} << S{"121:COVERART|" + QString(2000, QLatin1Char('!'))};
        // 2000 letters A are base64 for 1500 zero bytes, so again the decoding succeeds and the
        // picture block is what gets refused.
        QTest::newRow("long picture block that does not decode")
            << L{"METADATA_BLOCK_PICTURE=" + QByteArray(2000, 'A')}
            << S{"121:METADATA_BLOCK_PICTURE|" + QString(2000, QLatin1Char('A'))};
        QTest::newRow("long text") << L{"TITLE=" + QByteArray(2000, 'x')} << S{"104:" + QString(2000, QLatin1Char('x'))};

        // The writer stores these kinds under two names; read back they are one value each.
        QTest::newRow("counts under both names") << L{"TRACKTOTAL=12", "TOTALTRACKS=12", "DISCTOTAL=2", "TOTALDISCS=2"}
                                                 << S{"106:12", "28:2"};
        // Merging depends on the value: 12 under one name and 13 under the other are both kept, as
        // neither can be told to be the right one.
        QTest::newRow("different counts stay") << L{"TRACKTOTAL=12", "TOTALTRACKS=13"} << S{"106:12", "106:13"};
        QTest::newRow("artists under both names") << L{"ARTIST=A", "ARTIST=B", "ARTISTS=A", "ARTISTS=B"}
                                                  << S{"11:A", "11:B"};
        QTest::newRow("joined artist and its parts") << L{"ARTIST=A & B", "ARTISTS=A", "ARTISTS=B"}
                                                     << S{"11:A & B", "11:A", "11:B"};
        // Only repetition across two names counts as the writer's doubling. The same name given
        // twice is taken as two values.
        QTest::newRow("one name twice stays twice") << L{"ARTIST=A", "ARTIST=A"} << S{"11:A", "11:A"};
        QTest::newRow("country under both names") << L{"COUNTRY=DE", "RELEASECOUNTRY=DE"} << S{"93:Germany"};
    }

    void readFields()
    {
        QFETCH(QList<QByteArray>, fields);
        QFETCH(QStringList, items);
        // The leading :: is needed because this slot hides the helper of the same name.
        QCOMPARE(::readFields(fields), items);
    }

    void vendorAndGatheredItems()
    {
        // Without an ENCODER field the vendor string itself becomes the encoder item, kind 35.
        std::unique_ptr<AudioTag> tag = readBlock(block("the vendor", {}));
        QCOMPARE(describe(tag->tagItems()), QStringList{"35:the vendor"});
        QVERIFY(!tag->info());

        // An ENCODER field takes precedence over the vendor, and the tag holds one encoder item,
        // not two. A blank one, as in the next case, does not count and the vendor is used.
        tag = readBlock(block("the vendor", {"ENCODER=mine"}));
        QCOMPARE(describe(tag->tagItems()), QStringList{"35:mine"});
        tag = readBlock(block("the vendor", {"ENCODER= "}));
        QCOMPARE(describe(tag->tagItems()), QStringList{"35:the vendor"});

        // Performers and ReplayGain values come after every field and after the vendor.
        tag = readBlock(block("v", {"PERFORMER=Ann Example (violin)", "REPLAYGAIN_TRACK_GAIN=-6.50 dB",
                                    "TITLE=T", "PERFORMER=Bo Example", "REPLAYGAIN_ALBUM_PEAK=0.5"}));
        // Both performers end up in one item and both gain fields in another, with the values not
        // given left at 0. The role comes from the parentheses; Bo Example has none and gets an
        // empty role. TITLE stands third among the fields and still comes first.
        QCOMPARE(describe(tag->tagItems()),
                 (QStringList{"104:T", "35:v", "51:Ann Example/violin/1,Bo Example//1", "122:-6.5 0 0 0.5"}));

        // A gain of 0 and a peak that is no number leave nothing worth keeping, so no volume item
        // appears at all.
        tag = readBlock(block("v", {"REPLAYGAIN_TRACK_GAIN=0.00 dB", "REPLAYGAIN_TRACK_PEAK=none"}));
        QCOMPARE(describe(tag->tagItems()), QStringList{"35:v"});
    }

    void readPictures()
    {
        QByteArray const png = TestSupport::imageBytes(Qt::darkCyan, "PNG", 2, 3);
        MemoryStream body;
        ArtworkTagItem source(CodedImage(png), ArtworkTagType::BackCover, QStringLiteral("the back"));
        FlacPictureBlock::write_E(&body, &source);

        // Must exist before the block is read, as the warning about the COVERART field is raised
        // during reading.
        BufferedLogger logger;
        std::unique_ptr<AudioTag> tag =
            readBlock(block("", {"METADATA_BLOCK_PICTURE=" + body.data_E().toBase64(), "COVERART=%%%"}));
        QStringList const items = describe(tag->tagItems());
        // Takes the first two items and so leaves out the encoder item made from the empty vendor.
        QCOMPARE(items.mid(0, 2), (QStringList{QStringLiteral("16:type 4, the back, %1 bytes, file ").arg(png.size()),
                                               "121:COVERART|%%%"}));
        QVERIFY(logger.containsId(VorbisCommentTagIo::coverArtDecodeWarningId));
        // The cast relies on the comparison above: QCOMPARE leaves the slot on a mismatch, so this
        // line is reached only when the first item is a picture.
        auto const* read = static_cast<ArtworkTagItem const*>(tag->tagItems().first());
        QCOMPARE(read->image.data(), png);

        // A long block, whose field is decoded from its bytes.
        MemoryStream longBody;
        // The PNG is tiny, so the description of 3000 letters is what makes the field long. It
        // also shows that the text inside the block survives this way of decoding.
        ArtworkTagItem described(CodedImage(png), ArtworkTagType::Media, QString(3000, QLatin1Char('d')));
        FlacPictureBlock::write_E(&longBody, &described);
        tag = readBlock(block("", {"METADATA_BLOCK_PICTURE=" + longBody.data_E().toBase64()}));
        QCOMPARE(describe(tag->tagItems()).mid(0, 1),
                 QStringList{QStringLiteral("16:type 6, %1, %2 bytes, file ").arg(QString(3000, QLatin1Char('d'))).arg(png.size())});
    }

    // Separates damage that makes reading throw from damage that is tolerated. The tolerated rows
    // have an empty vendor, which still yields the item "35:".
    void readDamaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("items"); // empty: throws

        QTest::newRow("count past the fields") << le32(0) + le32(3) + le32(3) + QByteArray("A=1") << QStringList();
        // The lowest signed 32 bit value. It is refused, while 0xffffffff further down, which is
        // -1 as a signed number, is accepted and means everything up to the end of the stream.
        QTest::newRow("negative field length") << le32(0) + le32(1) + le32(0x80000000) << QStringList();
        QTest::newRow("vendor longer than the stream") << le32(50) + QByteArray("abc") << QStringList();
        QTest::newRow("negative vendor length") << le32(0xfffffff0) + le32(0) << QStringList();
        // The field claims 1000 bytes and has 9. As it is the last one, the remaining bytes are
        // taken as its content and reading succeeds.
        QTest::newRow("last field past the end takes the rest")
            << le32(0) + le32(1) + le32(1000) + QByteArray("TITLE=Cut") << QStringList{"104:Cut", "35:"};
        QTest::newRow("unlimited field length takes the rest")
            << le32(0) + le32(1) + le32(0xffffffff) + QByteArray("TITLE=Rest") << QStringList{"104:Rest", "35:"};
        // The count is negative as a signed number, so no field is read. The vendor was complete
        // by then, and the tag is returned instead of an exception being thrown.
        QTest::newRow("count past 2^31 reads nothing") << le32(0) + le32(0x80000001) << QStringList{"35:"};
    }

    void readDamaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, items);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        auto* info = new TagInfo();
        // Becomes null when the object is deleted, which makes it possible to ask after a failed
        // read whether the info is gone.
        QPointer<TagInfo> watch(info);
        QObject parent;
        if (items.isEmpty()) {
            QVERIFY_EXCEPTION_THROWN(VorbisCommentTagIo::instance()->readTag_E(&stream, info, nullptr, &parent),
                                     Exception);
            // The reader takes over the info at the call. When it throws, it must have deleted the
            // info and left no half-read tag under the parent, because the caller gets nothing
            // back to clean up.
            QVERIFY(!watch);
            QVERIFY(parent.children().isEmpty());
            return;
        }
        AudioTag* tag = VorbisCommentTagIo::instance()->readTag_E(&stream, info, nullptr, &parent);
        // On success the parent owns the tag, so this path deletes nothing by hand.
        QCOMPARE(tag->parent(), &parent);
        QCOMPARE(tag->info(), info);
        QCOMPARE(describe(tag->tagItems()), items);
    }

    // Also settles the defaults of a write request: without one, the vendor is empty and the
    // framing byte is written, which makes 4 + 4 + 1 = 9 bytes.
    void emptyBlock()
    {
        AudioTag tag;
        AudioTaggingOptions options;
        MemoryStream stream;
        VorbisCommentTagIo::instance()->writeTag_E(&stream, &tag, &options);
        QCOMPARE(stream.data_E(), QByteArray(8, '\0') + '\x01');
        QCOMPARE(stream.device()->pos(), qint64(9));
        QCOMPARE(writeBlock(&tag), QByteArray(8, '\0'));

        TagWriteRequest request;
        // Line breaks in the vendor are reduced to a line feed before the length is taken: four
        // characters go in, and the length written is 3.
        request.vendor = QStringLiteral("v\r\nw");
        MemoryStream withVendor;
        // The stream is set to turn line ends into CR LF. If that applied to the block, "v\nw"
        // would take four bytes against a stated length of 3; the writer has to suspend the
        // setting and, as the last check shows, put it back.
        withVendor.setWriteLineBreakType(LineBreakType::CrLf);
        VorbisCommentTagIo::instance()->writeTag_E(&withVendor, &tag, &options, request);
        QCOMPARE(withVendor.data_E(), le32(3) + "v\nw" + le32(0) + '\x01');
        QCOMPARE(withVendor.writeLineBreakType(), LineBreakType::CrLf);
    }

    // The columns stand for the items, the option that keeps single artists out of ARTIST, the
    // picture style as a number, and the fields expected in order.
    void writeFields_data()
    {
        QTest::addColumn<TagFactory>("make");
        QTest::addColumn<bool>("multipleArtists");
        QTest::addColumn<int>("coverArtType");
        QTest::addColumn<QStringList>("fields");

        using S = QStringList;
        // The rows own their items; each run of a row adds copies of them.
        auto const items = [](QList<TagItem*> list) {
            // A QList of pointers does not delete what they point to, so the deleter does. The
            // factory is copied into the test table, and all copies share this list until the last
            // one goes.
            std::shared_ptr<QList<TagItem*>> owned(new QList<TagItem*>(list), [](QList<TagItem*>* l) {
                qDeleteAll(*l);
                delete l;
            });
            // Appends clones, so the tag never holds the originals and a row can be run more than
            // once.
            return TagFactory([owned](AudioTag& tag) {
                for (TagItem* i : *owned)
                    tag.appendTagItem(i->clone(nullptr));
            });
        };
        using T = TagItemType;

        QTest::newRow("trimmed text") << items({item(T::Title, " Song ")}) << false << 1 << S{"TITLE=Song"};
        QTest::newRow("blank text") << items({item(T::Title, "   ")}) << false << 1 << S{};
        // Fields follow the kind numbers, not the order of adding: 94, 104, 106 and 108 give date,
        // title, count and number. The count is stored under two names, which the reader merges
        // again.
        QTest::newRow("kinds ascending, counts under two names")
            << items({item(T::TrackNumber, 3), item(T::TrackCount, 12), item(T::Title, "T"), item(T::ReleaseDate, "2004-06")})
            << false << 1 << S{"DATE=2004-06", "TITLE=T", "TRACKTOTAL=12", "TOTALTRACKS=12", "TRACKNUMBER=3"};
        // The reverse of reading, rounded to a whole star: 0.3 gives 1 + 4 * 0.3 = 2.2 and so 2.
        // Items of one kind keep the order in which they were added.
        QTest::newRow("ratings as stars") << items({item(T::Rating, 0.5), item(T::Rating, 0.0), item(T::Rating, 1.0),
                                                    item(T::Rating, 0.3)})
                                          << false << 1 << S{"RATING=3", "RATING=1", "RATING=5", "RATING=2"};
        QTest::newRow("compilation") << items({item(T::PartOfCompilation, false), item(T::PartOfCompilation, true)})
                                     << false << 1 << S{"COMPILATION=0", "COMPILATION=1"};
        QTest::newRow("codes") << items({new ReleaseCountryTagItem(QLocale::Germany), new LanguageTagItem(QLocale::German)})
                               << false << 1 << S{"LANGUAGE=deu", "RELEASECOUNTRY=DE", "COUNTRY=DE"};
        // Line breaks at both ends are dropped, and CR LF as well as a single CR turn into a line
        // feed. The description "desc" does not appear in the output.
        QTest::newRow("lyrics with line feeds only")
            << items({new LyricsTagItem("\r\nline one\r\nline two\rthree\r\n\r\n", "desc", QLocale::English)}) << false
            << 1 << S{"LYRICS=line one\nline two\nthree"};
        // Makes new items at each call, because both rows using it delete their own.
        auto const artists = [] {
            return QList<TagItem*>{item(T::Artist, "Ann & Bo"), item(T::Artist, "Bo"), item(T::Artist, "Ann")};
        };
        // "Ann & Bo" is recognized as the joined form of the other two. It alone goes to ARTIST
        // when the option is set, while the parts go to ARTISTS, in the order Ann, Bo although Bo
        // was added first.
        QTest::newRow("artists, joined one only") << items(artists()) << true << 1
                                                  << S{"ARTIST=Ann & Bo", "ARTISTS=Ann", "ARTISTS=Bo"};
        QTest::newRow("artists, all") << items(artists()) << false << 1
                                      << S{"ARTIST=Ann & Bo", "ARTIST=Bo", "ARTIST=Ann", "ARTISTS=Ann", "ARTISTS=Bo"};
        // With a single artist there is nothing to split off, so the name goes under both fields
        // even with the option set.
        QTest::newRow("single artist") << items({item(T::Artist, "Ann")}) << true << 1 << S{"ARTIST=Ann", "ARTISTS=Ann"};
        auto* people = new InvolvedPeopleListTagItem();
        // The flag marks musicians, and only they become PERFORMER fields; the producer is left
        // out. An empty role still writes its parentheses.
        people->people = {{true, "Ann Example", "guitar"}, {true, "Bo Example", ""}, {false, "Cy Example", "producer"}};
        QTest::newRow("performers") << items({people}) << false << 1
                                    << S{"PERFORMER=Ann Example (guitar)", "PERFORMER=Bo Example ()"};
        // A text without a description has no field name and is skipped, whereas one with an empty
        // value is written as "MyField=". The link keeps the blanks around its address, in
        // contrast to the trimmed title above.
        QTest::newRow("user-defined") << items({new UserDefinedTextTagItem("", "MyField"),
                                                new UserDefinedTextTagItem("x", ""),
                                                new UserDefinedLinkTagItem(" http://example.invalid ", "Site")})
                                      << false << 1 << S{"Site= http://example.invalid ", "MyField="};
        // Values left at 0 are not written, so this item gives a single field. The second item has
        // all four, album before track, with gains to two decimals and peaks to six.
        auto* gain = new VolumeAdjustmentTagItem();
        gain->trackGain = -6.5;
        auto* gains = new VolumeAdjustmentTagItem();
        gains->trackGain = 1.0;
        gains->trackPeak = 0.25;
        gains->albumGain = -0.25;
        gains->albumPeak = 1.0;
        QTest::newRow("replay gain") << items({gain, gains}) << false << 1
                                     << S{"REPLAYGAIN_TRACK_GAIN=-6.50 dB", "REPLAYGAIN_ALBUM_GAIN=-0.25 dB",
                                          "REPLAYGAIN_ALBUM_PEAK=1.000000", "REPLAYGAIN_TRACK_GAIN=1.00 dB",
                                          "REPLAYGAIN_TRACK_PEAK=0.250000"};
        QByteArray const png = TestSupport::imageBytes(Qt::darkCyan, "PNG", 2, 3);
        QTest::newRow("older picture style") << items({picture(png)}) << false << 2
                                             << S{"COVERARTMIME=image/png", "COVERART=" + png.toBase64()};
        QTest::newRow("no pictures") << items({picture(png)}) << false << 0 << S{};
        // Neither kind has a field name in this format; they are passed over without an error.
        QTest::newRow("kinds without a field") << items({item(T::EncodingDate, "2020"), item(T::MovementNumber, 2)})
                                               << false << 1 << S{};
        // writeFields uses "the vendor" as vendor string. An encoder item of the same text is
        // already stored there, and a field for it would only repeat it.
        QTest::newRow("encoder equal to the vendor is the vendor")
            << items({item(T::Encoder, "the vendor"), item(T::Encoder, "another")}) << false << 1
            << S{"ENCODER=another"};
    }

    void writeFields()
    {
        QFETCH(TagFactory, make);
        QFETCH(bool, multipleArtists);
        QFETCH(int, coverArtType);
        QFETCH(QStringList, fields);

        AudioTag tag;
        make(tag);
        AudioTaggingOptions options;
        options.multipleArtistsInExtraFieldOnly = multipleArtists;
        options.vorbisComment.coverArtType = VorbisCommentCoverArtType(coverArtType);
        QString vendor;
        // The call to fieldsOf also fills in the vendor, so the check after it has to stay behind
        // this line.
        QCOMPARE(fieldsOf(writeBlock(&tag, options, QStringLiteral("the vendor")), &vendor), fields);
        QCOMPARE(vendor, QStringLiteral("the vendor"));
    }

    // A picture that cannot be encoded leaves out itself only; the error is logged.
    void writePicturesWithEmptyOne()
    {
        QByteArray const png = TestSupport::imageBytes(Qt::darkCyan, "PNG", 2, 3);
        AudioTag tag;
        // An artwork item without any image data, placed first to show that the items after it are
        // still written.
        tag.appendTagItem(new ArtworkTagItem());
        tag.appendTagItem(picture(png, ArtworkTagType::Media, QStringLiteral("disc")));
        tag.appendTagItem(item(TagItemType::Title, "T"));
        BufferedLogger logger;
        QStringList const fields = fieldsOf(writeBlock(&tag));
        QVERIFY(logger.containsId(FlacPictureBlock::writeFailedId));
        QCOMPARE(fields.size(), 2);
        // Looks at the name alone; that this is the "disc" picture is settled by reading the field
        // back below.
        QVERIFY(fields[0].startsWith(QLatin1String("METADATA_BLOCK_PICTURE=")));
        QCOMPARE(fields[1], QStringLiteral("TITLE=T"));

        std::unique_ptr<AudioTag> back = readBlock(block("", {fields[0].toUtf8()}));
        QCOMPARE(describe(back->tagItems().first()),
                 QStringLiteral("16:type 6, disc, %1 bytes, file ").arg(png.size()));
    }

    // What the writer stores reads back as the same items, and stores the same bytes again.
    void roundTrip_data()
    {
        QTest::addColumn<int>("coverArtType");
        QTest::addColumn<bool>("multipleArtists");
        QTest::newRow("block pictures") << 1 << false;
        QTest::newRow("older pictures, joined artist") << 2 << true;
    }

    // Every value is chosen so that the format can hold it exactly; one that is rounded or dropped
    // on writing would make the comparison of the items fail.
    void roundTrip()
    {
        QFETCH(int, coverArtType);
        QFETCH(bool, multipleArtists);
        using T = TagItemType;
        AudioTag tag;
        // The rating of 0.75 is four whole stars, and the title has letters outside ASCII, whose
        // length in bytes differs from that in characters.
        for (TagItem* i : {item(T::Album, "An Album"), item(T::Artist, "Ann & Bo"), item(T::Artist, "Ann"),
                           item(T::Artist, "Bo"), item(T::DiscCount, 2), item(T::DiscNumber, 1),
                           item(T::Genre, "Jazz"), item(T::Rating, 0.75), item(T::ReleaseDate, "2004-06-01"),
                           item(T::Title, "Caf\u00e9 \u00e0 minuit"), item(T::TrackCount, 12), item(T::TrackNumber, 3),
                           item(T::PartOfCompilation, true), item(T::Bpm, 96)})
            tag.appendTagItem(i);
        tag.appendTagItem(new ReleaseCountryTagItem(QLocale::France));
        tag.appendTagItem(new CommentTagItem("a comment", "", QLocale::English));
        tag.appendTagItem(new UserDefinedTextTagItem("value", "MY_FIELD"));
        // Front cover without a description, because the older style in the second row stores
        // neither and its pictures read back as exactly that.
        tag.appendTagItem(picture(TestSupport::imageBytes(Qt::darkCyan, "PNG", 2, 3), ArtworkTagType::FrontCover));
        auto* people = new InvolvedPeopleListTagItem();
        people->people = {{true, "Ann Example", "guitar"}, {true, "Bo Example", "voice"}};
        tag.appendTagItem(people);
        auto* gain = new VolumeAdjustmentTagItem();
        gain->trackGain = -6.5;
        // Peaks are written with six decimals, which this value fills without being rounded.
        gain->albumPeak = 0.987654;
        tag.appendTagItem(gain);
        // Equal to the vendor passed below, so it is stored as the vendor string and comes back
        // from there as the same encoder item.
        tag.appendTagItem(item(T::Encoder, "the vendor"));

        AudioTaggingOptions options;
        options.vorbisComment.coverArtType = VorbisCommentCoverArtType(coverArtType);
        options.multipleArtistsInExtraFieldOnly = multipleArtists;
        QByteArray const first = writeBlock(&tag, options, QStringLiteral("the vendor"));
        std::unique_ptr<AudioTag> read = readBlock(first);
        QByteArray const second = writeBlock(read.get(), options, QStringLiteral("the vendor"));
        // Comes before the comparison of the raw bytes because it names the differing field; the
        // second one then covers the vendor and the lengths too.
        QCOMPARE(fieldsOf(second), fieldsOf(first));
        QCOMPARE(second, first);

        QStringList expected = describe(tag.tagItems());
        QStringList actual = describe(read->tagItems());
        // Sorting is needed since the reader returns the fields in written order, with the
        // encoder, performers and gain values after them, not in the order of adding above.
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
    }

    // Each kind the format supports, alone in a tag, is written under a name that reads back as
    // the same item, and the block written from what was read is the same.
    void everySupportedKindReadsBack()
    {
        using T = TagItemType;
        AudioTaggingOptions options;
        QStringList failures;
        for (TagItemType kind : VorbisCommentTagIo::instance()->supportedTags()) {
            TagItem* made = nullptr;
            switch (kind) {
            case T::Artwork:
                made = picture(TestSupport::imageBytes(Qt::darkCyan, "PNG", 2, 3), ArtworkTagType::Band, QStringLiteral("band"));
                break;
            case T::Comment:
                made = new CommentTagItem(QStringLiteral("a comment"), QString(), QLocale::English);
                break;
            case T::Lyrics:
                made = new LyricsTagItem(QStringLiteral("la la"), QString(), QLocale::English);
                break;
            case T::Language:
                made = new LanguageTagItem(QLocale::German);
                break;
            case T::ReleaseCountry:
                made = new ReleaseCountryTagItem(QLocale::Germany);
                break;
            case T::Script:
                made = new ScriptTagItem(QLocale::LatinScript);
                break;
            case T::UserDefinedText:
                made = new UserDefinedTextTagItem(QStringLiteral("value"), QStringLiteral("MY_FIELD"));
                break;
            case T::UserDefinedLink:
                made = new UserDefinedLinkTagItem(QStringLiteral("http://example.invalid/"), QStringLiteral("MY_LINK"));
                break;
            case T::InvolvedPeopleList: {
                auto* people = new InvolvedPeopleListTagItem();
                people->people = {{true, QStringLiteral("Ann Example"), QStringLiteral("cello")}};
                made = people;
                break;
            }
            case T::VolumeAdjustment: {
                auto* gain = new VolumeAdjustmentTagItem();
                gain->trackGain = -6.5;
                gain->trackPeak = 0.5;
                gain->albumGain = 1.25;
                gain->albumPeak = 0.75;
                made = gain;
                break;
            }
            case T::DiscToc:
                made = DiscTocTagItem::fromTocString_E(QStringLiteral("1+3+150+20000+40000+60000"), nullptr);
                break;
            default:
                made = TagItem::create(kind, nullptr);
                // Kinds without a case of their own get a value by data type, so a newly supported
                // kind of a plain type is tested without a change here.
                switch (made->dataType()) {
                case TagItemDataType::Boolean:
                    made->setValue(true);
                    break;
                case TagItemDataType::Integer:
                    made->setValue(7);
                    break;
                case TagItemDataType::FloatingPoint:
                    // Exactly four stars, so a rating survives the rounding to whole stars.
                    made->setValue(0.75);
                    break;
                case TagItemDataType::DateTime:
                    made->setValue(QStringLiteral("2004-06-01"));
                    break;
                default:
                    // The number of the kind makes the text unique, so a value that comes back
                    // under another kind can be traced.
                    made->setValue(QStringLiteral("Text of kind %1").arg(int(kind)));
                    break;
                }
            }
            AudioTag tag;
            tag.appendTagItem(made);
            QString original = describe(made);
            // A link is stored as a field of its own name, which reads back as a text of that name.
            if (kind == T::UserDefinedLink)
                original = QStringLiteral("121:MY_LINK|http://example.invalid/");
            QByteArray const first = writeBlock(&tag, options, QStringLiteral("the vendor"));
            std::unique_ptr<AudioTag> read = readBlock(first);
            QStringList back = describe(read->tagItems());
            // Drops the encoder item that comes from the vendor. When the kind under test is the
            // encoder itself, its ENCODER field has replaced the vendor and nothing is removed.
            back.removeAll(QStringLiteral("35:the vendor"));
            QByteArray const second = writeBlock(read.get(), options, QStringLiteral("the vendor"));
            // Failures are collected instead of ending the test at the first, so one run lists all
            // kinds affected. The fields in the message are cut to 200 characters, as a picture in
            // base64 would flood it.
            if (back != QStringList{original} || second != first)
                failures << QStringLiteral("%1 -> %2 -> %3").arg(original, back.join(QLatin1Char('|')),
                                                                 fieldsOf(first).join(QLatin1Char('|')).left(200));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

// The moc file is included after this line because the class with Q_OBJECT is defined in a source
// file, and its generated code needs the full definition above it.
BRINDLE_TEST(TestVorbisCommentTagIo)
#include "TestVorbisCommentTagIo.moc"
