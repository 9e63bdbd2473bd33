/*
 * Builds FLAC files in memory and checks how their metadata blocks are decoded, encoded and
 * rewritten, and how tags and audio attributes come out of them. The helpers at the top make the
 * bodies of single blocks, flacFile joins them into a file, and decode and layout turn a result
 * back into short texts to compare. Some tests hand a list of blocks to the writer, which changes
 * that list in place; others send a whole stream through reading, writing or deleting. Many
 * expected sizes depend on two facts: a block header takes 4 bytes, and padding absorbs changes in
 * size.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/flac/FlacStreamIo.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <memory>

namespace {

using Block = FlacStreamIo::FlacBlock;

// FLAC's own fields, such as those of a picture block, are big-endian; the lengths inside a
// comment block are little-endian and need le32.
QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * (3 - i))) & 0xff);
    return bytes;
}

// The least significant byte comes first: 5 becomes 05 00 00 00, as the vendor check in readTags
// expects it.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

// The 34 bytes of STREAMINFO: block sizes, frame sizes, then rate, channels, bits and samples.
QByteArray streamInfo(quint32 sampleRate = 44100, int channels = 2, int bitsPerSample = 16,
                      quint64 totalSamples = 441000)
{
    // Bytes 10 to 17 are one big-endian 64-bit number: 20 bits of rate, 3 of channels minus one, 5
    // of bits per sample minus one, 36 of sample count. The block and frame sizes before it and
    // the checksum behind it stay 0. The sample count is masked to its 36 bits so that it cannot
    // spill into the other fields.
    QByteArray data(34, '\0');
    quint64 const bits = quint64(sampleRate) << 44 | quint64(channels - 1) << 41 | quint64(bitsPerSample - 1) << 36
                         | (totalSamples & 0xfffffffffULL);
    for (int i = 0; i < 8; ++i)
        data[10 + i] = char((bits >> (56 - 8 * i)) & 0xff);
    return data;
}

// A comment block's data: vendor and fields.
QByteArray comment(QByteArray const& vendor, QList<QByteArray> const& fields)
{
    // The size is 8 bytes plus the vendor, plus 4 and the text for each field. The vendor "v" with
    // TITLE=A gives 4 + 1 + 4 + 4 + 7 = 20, a number that the layouts below depend on.
    QByteArray data = le32(quint32(vendor.size())) + vendor + le32(quint32(fields.size()));
    for (QByteArray const& field : fields)
        data += le32(quint32(field.size())) + field;
    return data;
}

QByteArray gifBytes()
{
    return TestSupport::readFile(TestSupport::dataPath(QStringLiteral("network/tiny.gif")));
}

// Body of a front cover (type 3) with an empty description, height 1 and 24 bits per pixel. MIME
// type and width are free, so that a test can give values that do not fit the image.
QByteArray pictureBody(QByteArray const& mime, QByteArray const& data, quint32 width = 1)
{
    return be32(3) + be32(quint32(mime.size())) + mime + be32(0) + be32(width) + be32(1) + be32(24) + be32(0)
           + be32(quint32(data.size())) + data;
}

// "fLaC", the blocks (the last one flagged) and the audio bytes.
QByteArray flacFile(QList<Block> const& blocks, QByteArray const& audio = QByteArray("\xff\xf8 audio frames", 15))
{
    QByteArray file("fLaC");
    for (int i = 0; i < blocks.size(); ++i) {
        int const size = blocks[i].data.size();
        // The top bit of the type byte marks the last block. With an empty list no block carries
        // it, and the audio follows the marker directly.
        file += char(blocks[i].type | (i == blocks.size() - 1 ? 0x80 : 0));
        // The length is 24 bits, most significant byte first, and does not count the 4 header
        // bytes. Each byte after the first is wrapped in a QByteArray so that + joins bytes and
        // does not add numbers.
        file += char(size >> 16) + QByteArray(1, char(size >> 8)) + QByteArray(1, char(size));
        file += blocks[i].data;
    }
    return file + audio;
}

Block block(int type, QByteArray const& data)
{
    // The offset -1 stands for a block that was not read from a file; decoded blocks have their
    // real position.
    return Block{-1, type, data};
}

// Type and data size of each block, as "type:size".
QStringList layout(QList<Block> const& blocks)
{
    QStringList texts;
    for (Block const& b : blocks)
        texts << QStringLiteral("%1:%2").arg(b.type).arg(b.data.size());
    return texts;
}

// The marker is checked first, since the blocks are decoded from the position behind it. Errors of
// both steps leave as exceptions, which damagedBlocks counts on.
QList<Block> decode(QByteArray const& file)
{
    MemoryStream stream(file, QIODevice::ReadOnly);
    FlacStreamIo::instance()->verifyStream_E(&stream);
    return FlacStreamIo::instance()->decodeMetadataBlocks_E(&stream);
}

// No owner object is passed, so the tag belongs to the caller and goes into a unique_ptr. The
// result is null when the file has no tag that can be read.
std::unique_ptr<AudioTag> readTag(QByteArray const& file)
{
    MemoryStream stream(file, QIODevice::ReadOnly);
    QList<AudioTag*> tags = FlacStreamIo::instance()->readTags_E(&stream, {}, nullptr, nullptr);
    if (tags.isEmpty())
        return nullptr;
    return std::unique_ptr<AudioTag>(tags.first());
}

// Works on a copy of the bytes and returns the whole stream afterwards. A null tag means deleting
// the tags, not writing an empty one.
QByteArray writeFile(QByteArray const& file, AudioTag const* tag, AudioTaggingOptions const* options = nullptr)
{
    MemoryStream stream(file, QIODevice::ReadWrite);
    if (tag)
        FlacStreamIo::instance()->writeTags_E(&stream, tag, {}, options);
    else
        FlacStreamIo::instance()->deleteTags_E(&stream, {}, options);
    return stream.data_E();
}

// The caller takes over the tag; the tests put it into a unique_ptr at once.
AudioTag* titleTag(int length)
{
    auto* tag = new AudioTag();
    tag->appendTagItem(new TitleTagItem(QString(length, QLatin1Char('t'))));
    return tag;
}

// Returns 0 when the call throws nothing, so 0 cannot stand for an error. Exceptions of other
// types pass through and fail the test.
unsigned int errorOf(std::function<void()> const& call)
{
    try {
        call();
    } catch (Exception const& e) {
        return e.id();
    }
    return 0;
}

} // namespace

class TestFlacStreamIo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadTranslations(QStringLiteral("eng-US")); }

    // Decodes three blocks and encodes them again, which must give back the very same bytes,
    // headers and last-block flag included.
    void decodeAndEncode()
    {
        QList<Block> const blocks = {block(0, streamInfo()), block(2, "APPLxyz"), block(1, QByteArray(10, '\0'))};
        QByteArray const file = flacFile(blocks);
        MemoryStream stream(file, QIODevice::ReadOnly);
        FlacStreamIo const* io = FlacStreamIo::instance();
        io->verifyStream_E(&stream);
        QList<Block> const decoded = io->decodeMetadataBlocks_E(&stream);
        QCOMPARE(layout(decoded), (QStringList{"0:34", "2:7", "1:10"}));
        QCOMPARE(decoded[0].offset, qint64(4));
        // The first block takes 4 + 34 bytes from offset 4, so the second starts at 42. An offset
        // points at the block header, not at the data.
        QCOMPARE(decoded[1].offset, qint64(42));
        QCOMPARE(decoded[1].data, QByteArray("APPLxyz"));
        // After decoding, the stream stands on the first of the 15 audio bytes.
        QCOMPARE(stream.device()->pos(), qint64(file.size() - 15));

        // The encoder returns the blocks without the marker, so it is put in front here.
        QByteArray joined("fLaC");
        for (QByteArray const& bytes : io->encodeMetadataBlocks_E(&stream, decoded))
            joined += bytes;
        QCOMPARE(joined, file.left(file.size() - 15));
    }

    void damagedBlocks_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<uint>("error"); // 0: read, with the layout
        QTest::addColumn<QStringList>("layout");

        QByteArray const whole = flacFile({block(0, streamInfo()), block(1, QByteArray(100, '\0'))}, QByteArray());
        // Of the 100 padding bytes 40 are missing. For the last block this is tolerated, and the
        // data simply ends with the file.
        QTest::newRow("last length past the end is cut") << whole.left(whole.size() - 40) << 0u
                                                         << QStringList{"0:34", "1:60"};
        QTest::newRow("first block is not stream info") << flacFile({block(4, comment("", {}))}) << 0x868bdc6eu
                                                        << QStringList();
        // Without a last flag the walk runs into the audio and takes 0xff as the next header. The
        // row expects the same id as for a file whose first block is not stream info.
        QTest::newRow("no last flag before the audio")
            << QByteArray("fLaC") + char(0) + QByteArray("\0\0\x22", 3) + streamInfo() + QByteArray("\xff\xf8\x00\x00", 4)
            << 0x868bdc6eu << QStringList();
        // Here the data stops exactly after a whole block that promises another one, which is an
        // error of its own.
        QTest::newRow("ends before a last flag")
            << QByteArray("fLaC") + char(0) + QByteArray("\0\0\x22", 3) + streamInfo() << 0x5ca4915eu << QStringList();
        QTest::newRow("not fLaC") << QByteArray("fLaX") + whole.mid(4) << 0x6a6067bau << QStringList();
        QTest::newRow("shorter than the marker") << QByteArray("fL") << 0x6a6067bau << QStringList();
    }

    void damagedBlocks()
    {
        QFETCH(QByteArray, file);
        QFETCH(uint, error);
        QFETCH(QStringList, layout);
        if (error == 0) {
            // The fetched column hides the function of the same name, so the function is called
            // through the global scope.
            QCOMPARE(::layout(decode(file)), layout);
            return;
        }
        QCOMPARE(errorOf([&] { decode(file); }), error);
    }

    void blockTooLarge()
    {
        MemoryStream stream;
        // 0x1000000 bytes are one more than the largest length that 24 bits can hold, 0xffffff.
        QList<Block> const blocks = {block(0, streamInfo()), block(6, QByteArray(0x1000000, '\0'))};
        QCOMPARE(errorOf([&] { FlacStreamIo::instance()->encodeMetadataBlocks_E(&stream, blocks); }),
                 FlacStreamIo::invalidBlockSizeId);
    }

    // Old padding size, old comment size, new title length, preferred and maximum padding:
    // the padding block written (whole, header included; 0 none, -1 an error).
    void padding_data()
    {
        QTest::addColumn<int>("oldPadding");
        QTest::addColumn<int>("titleBefore");
        QTest::addColumn<int>("titleAfter"); // -1: the tag is deleted
        QTest::addColumn<int>("preferred");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("padding");

        // The 100 bytes saved join the 1000 of old padding: 1100 in all, within the maximum, so
        // the file keeps its size.
        QTest::newRow("100 bytes smaller with 1000 of padding") << 1000 << 200 << 100 << 2048 << 8192 << 1100;
        // A gap of 2 bytes cannot hold even the 4-byte header of a padding block. The metadata
        // gets a new size, with the preferred padding.
        QTest::newRow("2 bytes smaller, no padding before") << 0 << 200 << 198 << 2048 << 8192 << 2048;
        // The smallest gap that can be filled: a padding block that is only a header, with no
        // data.
        QTest::newRow("4 bytes smaller, no padding before") << 0 << 200 << 196 << 2048 << 8192 << 4;
        QTest::newRow("exactly the old size") << 0 << 200 << 200 << 2048 << 8192 << 0;
        // The title grows by 100 bytes, just what the old padding block took with its header, so
        // no padding block is left.
        QTest::newRow("fills the old padding exactly") << 100 << 100 << 200 << 2048 << 8192 << 0;
        // The title needs 200 more bytes and the padding has 100, so the metadata must grow and
        // gets the preferred 2048.
        QTest::newRow("grown") << 100 << 100 << 300 << 2048 << 8192 << 2048;
        QTest::newRow("grown without preferred padding") << 100 << 100 << 300 << 0 << 8192 << 0;
        // The gap of 10000 is over the maximum of 8192, so the file shrinks to the preferred
        // padding.
        QTest::newRow("gap above the maximum") << 10000 << 100 << 100 << 2048 << 8192 << 2048;
        // A preferred size of 1 to 3 bytes cannot be written as a block. It matters only when the
        // gap cannot be used, as in this row.
        QTest::newRow("preferred padding of 2") << 0 << 100 << 300 << 2 << 8192 << -1;
        // The whole comment block becomes padding: its header, the empty vendor's length, the
        // field count, the field's length, "TITLE=" and 200 letters, 222 bytes in all.
        QTest::newRow("deleted: the gap is padding") << 0 << 200 << -1 << 2048 << 8192 << 4 + 4 + 4 + 4 + 6 + 200;
        QTest::newRow("deleted: gap above the maximum") << 0 << 200 << -1 << 2048 << 100 << 2048;
    }

    // Works on the block list alone. The stream is empty, and writeTag_E turns the old list into
    // the new one, from which the sizes are then computed.
    void padding()
    {
        QFETCH(int, oldPadding);
        QFETCH(int, titleBefore);
        QFETCH(int, titleAfter);
        QFETCH(int, preferred);
        QFETCH(int, maximum);
        QFETCH(int, padding);

        QList<Block> blocks = {block(0, streamInfo()),
                               block(4, comment("", {"TITLE=" + QByteArray(titleBefore, 't')}))};
        // The column counts the padding with its header, so 4 bytes less go in as data.
        if (oldPadding > 0)
            blocks << block(1, QByteArray(oldPadding - 4, '\0'));
        // Marker 4, stream info 38, comment block with header, then the padding, which already
        // counts its own header.
        int const oldSize = 4 + 38 + 4 + blocks[1].data.size() + oldPadding;

        AudioTaggingOptions options;
        options.flac.preferredPaddingSize = preferred;
        options.flac.maximumPaddingSize = maximum;
        // A title length of -1 leaves the pointer null, which asks the writer to delete the tag.
        std::unique_ptr<AudioTag> tag(titleAfter >= 0 ? titleTag(titleAfter) : nullptr);
        MemoryStream stream;
        unsigned int const error =
            errorOf([&] { FlacStreamIo::instance()->writeTag_E(&stream, blocks, tag.get(), &options); });
        if (padding < 0) {
            QCOMPARE(error, FlacStreamIo::invalidPaddingId);
            return;
        }
        QCOMPARE(error, 0u);
        QCOMPARE(blocks.first().type, 0);
        int const last = blocks.size() - 1;
        // Padding can only be the last block. If another type stands there, none was written,
        // which the rows give as 0.
        QCOMPARE(blocks[last].type == 1 ? blocks[last].data.size() + 4 : 0, padding);
        int newSize = 4;
        for (Block const& b : blocks)
            newSize += 4 + b.data.size();
        // Any padding other than the preferred one came from filling the gap, and then the total
        // size must not change. With the preferred padding the size may differ, so it is not
        // checked.
        if (padding != preferred)
            QCOMPARE(newSize, oldSize);
    }

    // The writer puts stream info first, then the comment, the pictures of the tag, the remaining
    // blocks in their old order, and padding last.
    void blockOrder()
    {
        QByteArray const gif = gifBytes();
        QList<Block> blocks = {block(0, streamInfo()), block(3, QByteArray(18, 's')),
                               block(4, comment("old vendor", {"TITLE=old"})), block(6, pictureBody("image/gif", gif)),
                               block(2, "APPLdata"), block(1, QByteArray(10, '\0'))};
        AudioTag tag;
        tag.appendTagItem(new TitleTagItem(QStringLiteral("new")));
        tag.appendTagItem(new ArtworkTagItem(CodedImage(gif), ArtworkTagType::BackCover, QStringLiteral("b")));
        tag.appendTagItem(new ArtworkTagItem(CodedImage(gif), ArtworkTagType::Media, QStringLiteral("m")));
        MemoryStream stream;
        FlacStreamIo::instance()->writeTag_E(&stream, blocks, &tag, nullptr);
        QStringList types;
        for (Block const& b : blocks)
            types << QString::number(b.type);
        // The one old picture is gone and two new ones stand in its place. Types 3 and 2 move
        // behind them but keep their order.
        QCOMPARE(types, (QStringList{"0", "4", "6", "6", "3", "2", "1"}));
        // The tag brings no vendor, so the one of the old comment block is kept.
        QCOMPARE(blocks[1].data, comment("old vendor", {"TITLE=new"}));
        QCOMPARE(blocks[4].data, QByteArray(18, 's'));
        QCOMPARE(blocks[5].data, QByteArray("APPLdata"));
    }

    void noStreamInfoToWrite()
    {
        AudioTag tag;
        MemoryStream stream;
        // Stream info in second place, none at all, and an empty list must give the same error.
        // The loop copies each list because the writer takes one it can change.
        for (QList<Block> blocks : {QList<Block>{block(2, "APPL"), block(0, streamInfo())},
                                    QList<Block>{block(4, comment("", {})), block(1, "")}, QList<Block>{}}) {
            QCOMPARE(errorOf([&] { FlacStreamIo::instance()->writeTag_E(&stream, blocks, &tag, nullptr); }),
                     FlacStreamIo::writeNoStreamInfoId);
        }
    }

    // Reads a file with two comment blocks and two pictures into one tag, then checks both the
    // items and the place recorded for the tag.
    void readTags()
    {
        QByteArray const gif = gifBytes();
        QList<Block> const blocks = {block(0, streamInfo()), block(4, comment("first", {"TITLE=A"})),
                                     block(6, pictureBody("image/gif", "")), block(6, pictureBody("image/gif", gif)),
                                     block(4, comment("second", {"TITLE=B", "ENCODER=e"})), block(1, QByteArray(4, '\0'))};
        QByteArray const file = flacFile(blocks);
        std::unique_ptr<AudioTag> tag = readTag(file);
        QVERIFY(tag);
        QStringList items;
        for (TagItem const* item : tag->tagItems())
            items << QStringLiteral("%1:%2").arg(int(item->type())).arg(item->toString(TagItem::dataFormat));
        // The empty picture is skipped; the other blocks' items follow in block order.
        QCOMPARE(items.size(), 5);
        QCOMPARE(items[0], QStringLiteral("104:A"));
        // The vendor of the first comment becomes an item of the same type as an ENCODER field,
        // placed behind the fields of its block.
        QCOMPARE(items[1], QStringLiteral("35:first"));
        QCOMPARE(int(tag->tagItems()[2]->type()), int(TagItemType::Artwork));
        // The second comment has an ENCODER field, and its vendor "second" gives no item.
        QCOMPARE(items.mid(3), (QStringList{"104:B", "35:e"}));

        TagInfo const* info = tag->info();
        QCOMPARE(info->tagType(), AudioTagType::VorbisComment);
        // The offset is the header of the first comment block: 4 for the marker plus 38 for the
        // stream info.
        QCOMPARE(info->offset(), qint64(42));
        // Three headers and the data of the two comments and the readable picture. The empty
        // picture does not count, and the binary data checked next leaves the headers out.
        QCOMPARE(info->size(), 3 * 4 + blocks[1].data.size() + blocks[3].data.size() + blocks[4].data.size());
        QCOMPARE(info->binaryData(), blocks[1].data + blocks[3].data + blocks[4].data);
        QVERIFY(info->isPrepended());

        // The next write takes the vendor of the first comment.
        QList<Block> rewritten = blocks;
        MemoryStream stream;
        FlacStreamIo::instance()->writeTag_E(&stream, rewritten, tag.get(), nullptr);
        QVERIFY(rewritten[1].data.startsWith(le32(5) + "first"));
    }

    void noTag_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("stream info and padding") << flacFile({block(0, streamInfo()), block(1, QByteArray(8, '\0'))});
        // The comment claims a vendor of 99 bytes but ends after the length. Such a block is
        // passed over without an exception, so no tag remains.
        QTest::newRow("only a damaged comment") << flacFile({block(0, streamInfo()), block(4, le32(99))});
    }

    void noTag()
    {
        QFETCH(QByteArray, file);
        QVERIFY(!readTag(file));
    }

    void otherTypesOnly()
    {
        // Not even the marker is read.
        MemoryStream stream(QByteArray("not flac"), QIODevice::ReadWrite);
        FlacStreamIo const* io = FlacStreamIo::instance();
        // The list does not name the Vorbis comment type, so all three calls must return before
        // they touch the stream.
        QList<AudioTagType> const types = {AudioTagType::Id3v2};
        AudioTag tag;
        QVERIFY(io->readTags_E(&stream, types, nullptr, nullptr).isEmpty());
        io->writeTags_E(&stream, &tag, types, nullptr);
        io->deleteTags_E(&stream, types, nullptr);
        QCOMPARE(stream.data_E(), QByteArray("not flac"));
        QCOMPARE(stream.device()->pos(), qint64(0));

        // An empty list does not exclude the type, so now the marker is read and refused.
        QCOMPARE(errorOf([&] { io->readTags_E(&stream, {}, nullptr, nullptr); }), FlacStreamIo::notFlacId);
        // The refused call may have moved the position; each following call must start at the
        // marker again.
        stream.seek_E(0);
        QCOMPARE(errorOf([&] { io->writeTags_E(&stream, &tag, {AudioTagType::VorbisComment}, nullptr); }),
                 FlacStreamIo::notFlacId);
        stream.seek_E(0);
        QCOMPARE(errorOf([&] { io->readAudioAttributes_E(&stream, nullptr); }), FlacStreamIo::notFlacId);
        // The refused write must not have changed a byte either.
        QCOMPARE(stream.data_E(), QByteArray("not flac"));
    }

    // A change that fits the padding overwrites the metadata; the audio does not move. The stream
    // may start behind other bytes, which stay as they are.
    void writeInPlace()
    {
        QByteArray const prefix("prefix");
        QByteArray const audio("\xff\xf8 the audio frames", 20);
        QByteArray const file =
            prefix + flacFile({block(0, streamInfo()), block(4, comment("v", {"TITLE=" + QByteArray(300, 'o')})),
                               block(1, QByteArray(500, '\0'))},
                              audio);
        MemoryStream stream(file, QIODevice::ReadWrite);
        // The writer takes the current position as the start of the FLAC data, so the stream is
        // moved behind the prefix first.
        stream.seek_E(prefix.size());
        std::unique_ptr<AudioTag> tag(titleTag(10));
        FlacStreamIo::instance()->writeTags_E(&stream, tag.get(), {AudioTagType::VorbisComment}, nullptr);
        QByteArray const written = stream.data_E();
        QCOMPARE(written.size(), file.size());
        QVERIFY(written.startsWith(prefix + "fLaC"));
        QVERIFY(written.endsWith(audio));
        // The comment shrinks from 319 to 29 bytes. The 290 bytes saved go to the padding, which
        // grows from 500 to 790 bytes of data.
        QCOMPARE(layout(decode(written.mid(prefix.size()))), (QStringList{"0:34", "4:29", "1:790"}));

        // Growing past the padding moves the audio behind the new metadata.
        tag.reset(titleTag(2000));
        QByteArray const grown = writeFile(written.mid(prefix.size()), tag.get());
        // The comment grows by 1990 bytes, more than the 794 of the padding block. The new padding
        // is the preferred 2048 bytes with its header, so 2044 of data.
        QCOMPARE(layout(decode(grown)), (QStringList{"0:34", "4:2019", "1:2044"}));
        QVERIFY(grown.endsWith(audio));
    }

    // A picture the tag cannot stand for (a URL, a body that does not decode) stays through a
    // save of the tag; deleting the tag removes it.
    void unreadablePicturesKept()
    {
        // The MIME type "-->" says that the data is a link to a picture and not the picture
        // itself.
        QByteArray const url = pictureBody("-->", "http://example.invalid/cover.jpg");
        // Claims a MIME type of 100 bytes where only 5 follow, so the body cannot be decoded.
        QByteArray const broken = be32(3) + be32(100) + "image";
        QList<Block> const blocks = {block(0, streamInfo()), block(4, comment("v", {"TITLE=A"})), block(6, url),
                                     block(6, broken)};
        QByteArray const file = flacFile(blocks);
        std::unique_ptr<AudioTag> tag = readTag(file);
        QVERIFY(tag);
        // Even a tag whose artwork was emptied on purpose must not remove blocks that it never
        // showed as items.
        tag->setTagItems(TagItemType::Artwork, {});

        QList<Block> const saved = decode(writeFile(file, tag.get()));
        // Only the first four blocks are compared; padding may follow them.
        QCOMPARE(layout(saved).mid(0, 4), (QStringList{"0:34", "4:20", QStringLiteral("6:%1").arg(url.size()),
                                                      QStringLiteral("6:%1").arg(broken.size())}));
        QCOMPARE(saved[2].data, url);
        QCOMPARE(saved[3].data, broken);

        QCOMPARE(layout(decode(writeFile(file, nullptr))).mid(0, 1), QStringList{"0:34"});
        // Comment and both pictures are gone. Beside the stream info one block is left, the
        // padding.
        QCOMPARE(decode(writeFile(file, nullptr)).size(), 2);
    }

    // An unchanged picture keeps its block as it was, MIME type and dimensions included.
    void unchangedPictureKeepsItsBytes()
    {
        QByteArray const gif = gifBytes();
        // A MIME type and a width that do not fit the GIF: had the writer built the block anew
        // from the image, the bytes would differ.
        QByteArray const body = pictureBody("image/x-own-type", gif, 77);
        QByteArray const file = flacFile({block(0, streamInfo()), block(6, body)});
        std::unique_ptr<AudioTag> tag = readTag(file);
        QVERIFY(tag);
        tag->appendTagItem(new TitleTagItem(QStringLiteral("T")));
        QList<Block> const saved = decode(writeFile(file, tag.get()));
        // The title added a comment block at index 1, so the picture moves from index 1 to 2.
        QCOMPARE(saved[2].type, 6);
        QCOMPARE(saved[2].data, body);
    }

    void attributes()
    {
        QList<Block> const blocks = {block(0, streamInfo(44100, 2, 16, 441000))};
        // This overload takes the blocks, the file size and the audio size and needs no stream.
        // 441000 samples at 44100 Hz are 10000 ms, and 8000000 bits over 10 seconds are 800000 per
        // second.
        AudioAttributes const a = FlacStreamIo::instance()->readAudioAttributes_E(blocks, 1000100, 1000000);
        QVERIFY(a.valid);
        QCOMPARE(a.sampleRate, 44100);
        QCOMPARE(a.channels, 2);
        QCOMPARE(a.bitsPerSample, 16);
        QCOMPARE(a.duration, 10000);
        QCOMPARE(a.bitrate, 800000);
        QCOMPARE(a.fileSize, qint64(1000100));
        QCOMPARE(a.audioDataSize, qint64(1000000));
        QCOMPARE(a.containerType, AudioContainerType::None);
        QCOMPARE(a.codecType, 3);
        QCOMPARE(a.codecName, QStringLiteral("FLAC"));
        QCOMPARE(a.codecDescription, QStringLiteral("Free Lossless Audio Codec"));
        QCOMPARE(a.bitrateMode, BitrateType::Variable);
        QCOMPARE(a.compression, CompressionType::Lossless);

        // Extreme values: 8 channels of 32 bits at the highest rate, and a rate of 0.
        AudioAttributes const b =
            FlacStreamIo::instance()->readAudioAttributes_E({block(0, streamInfo(0xfffff, 8, 32, 0xfffffffffULL))}, 10, 5);
        // 0xfffff is the largest rate that 20 bits hold; 8 channels and 32 bits likewise fill
        // their fields.
        QCOMPARE(b.sampleRate, 0xfffff);
        QCOMPARE(b.channels, 8);
        QCOMPARE(b.bitsPerSample, 32);
        QVERIFY(b.duration > 0);
        AudioAttributes const c = FlacStreamIo::instance()->readAudioAttributes_E({block(0, streamInfo(0, 1, 8, 99))}, 10, 5);
        // A rate of 0 must not be divided by; duration and bit rate are then 0.
        QCOMPARE(c.duration, 0);
        QCOMPARE(c.bitrate, 0);
        AudioAttributes const d =
            FlacStreamIo::instance()->readAudioAttributes_E({block(0, streamInfo(1, 1, 8, 0xfffffffffULL))}, 10, 5);
        // At 1 Hz the largest sample count lasts far more milliseconds than an int can hold, so
        // the duration stops at the largest int.
        QCOMPARE(d.duration, std::numeric_limits<int>::max());
    }

    void attributesFromStream()
    {
        QByteArray const file = flacFile({block(0, streamInfo(48000, 1, 24, 48000)), block(1, QByteArray(6, '\0'))},
                                         QByteArray(12000, '\x55'));
        // An ID3v2 tag (with a footer) in front of the marker is skipped.
        QByteArray const id3 = QByteArray("ID3\x04\x00\x10\x00\x00\x00\x05", 10) + QByteArray(5, '\0') + "3DI"
                               + QByteArray(7, '\0');
        // The ID3v2 header gives a size of 5, which leaves out both the 10-byte header and the
        // 10-byte footer. The reader must skip 25 bytes to reach the marker.
        for (QByteArray const& bytes : {file, id3 + file}) {
            MemoryStream stream(bytes, QIODevice::ReadOnly);
            AudioAttributes const a = FlacStreamIo::instance()->readAudioAttributes_E(&stream, nullptr);
            QCOMPARE(a.duration, 1000);
            QCOMPARE(a.audioDataSize, qint64(12000));
            // The file size includes the ID3v2 tag, while the audio size and the bit rate (12000 *
            // 8 over one second) do not change with it.
            QCOMPARE(a.fileSize, qint64(bytes.size()));
            QCOMPARE(a.bitrate, 96000);
        }
    }

    void shortStreamInfo()
    {
        // 17 bytes end one byte before the packed number of rate, channels, bits and samples does.
        // The block header states the 17 correctly, so the error comes from reading the
        // attributes, not from decoding the blocks.
        QByteArray const file = flacFile({block(0, streamInfo().left(17))});
        MemoryStream stream(file, QIODevice::ReadOnly);
        QCOMPARE(errorOf([&] { FlacStreamIo::instance()->readAudioAttributes_E(&stream, nullptr); }),
                 FlacStreamIo::shortStreamInfoId);
    }
};

BRINDLE_TEST(TestFlacStreamIo)
#include "TestFlacStreamIo.moc"
