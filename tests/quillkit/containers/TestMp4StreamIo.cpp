/*
 * Exercises reading, writing and audio attributes of MP4 tags against files built in memory from
 * box fixtures, so that every size and offset in an expectation can be worked out by hand. The
 * helpers wrap a byte array in a stream, make one call on the shared reader and writer, and hand
 * back plain bytes or tags; the test slots then compare those with the fixture. Writes are judged
 * mainly by three things: the media data sits where expected, the chunk offsets still reach their
 * chunks, and the tag reads back. Several tests also save the tag read back and require identical
 * bytes. Calls that must fail have to leave the stream's bytes as they were.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/mp4/Mp4BoxReader.h"
#include "quillkit/containers/mp4/Mp4ChunkOffsets.h"
#include "quillkit/containers/mp4/Mp4StreamIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "tests/quillkit/containers/Mp4Fixtures.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDirIterator>
#include <QtTest/QtTest>
#include <memory>

using namespace Mp4Fixtures;

namespace {

// Every test goes through this one shared instance, so a result must not depend on which file an
// earlier test handled.
Mp4StreamIo const* io()
{
    return Mp4StreamIo::instance();
}

// A negative length gives no item at all, which the padding rows use for a file without an item
// list. The hex escape in the name ends at the "n" because that is no hex digit; a name going on
// with a letter from a to f would be swallowed into the escape.
QByteArray titleItems(int length)
{
    return length < 0 ? QByteArray() : textItem("\xa9nam", QByteArray(length, 'o'));
}

// A tag of lyrics of the length, which are written whole: its item list takes 32 + length bytes.
std::unique_ptr<AudioTag> lyricsTag(int length)
{
    // The null pointer is what the tests pass to the writer to delete a tag, so -1 in a data row
    // means "delete", while 0 would still build a tag.
    if (length < 0)
        return nullptr;
    auto tag = std::make_unique<AudioTag>();
    tag->appendTagItem(new LyricsTagItem(QString(length, QLatin1Char('n')), QString(), QLocale::English));
    return tag;
}

// Where the value boxes differ from the boxes of the tree: another name, place or flag, or bytes
// that the tree's box lacks (a value box holds its box's bytes or none); empty when they agree.
QString difference(QList<Mp4Box*> const& boxes, std::vector<Mp4StreamIo::Box> const& values)
{
    // The counts must agree before the loop, since it uses one index for both lists.
    if (int(values.size()) != boxes.size())
        return QStringLiteral("%1 boxes against %2").arg(values.size()).arg(boxes.size());
    // Goes depth first and stops at the first disagreement, so the text names the outermost box
    // that differs, or the first one inside a box that itself agrees.
    for (int i = 0; i < boxes.size(); ++i) {
        Mp4Box const* box = boxes.at(i);
        Mp4StreamIo::Box const& value = values[std::size_t(i)];
        if (value.name != box->name || value.offset != box->offset || value.size != box->size
            || value.headerSize != box->headerSize || value.truncated != box->truncated || value.raw != box->raw
            || (!value.data.isEmpty() && value.data != box->data))
            return QStringLiteral("%1 at %2").arg(box->name).arg(box->offset);
        // The children are compared only after their parent agreed. A deeper difference is passed
        // up unchanged, with the name and file offset of the inner box.
        QString const inner = difference(box->children, value.children);
        if (!inner.isEmpty())
            return inner;
    }
    return QString();
}

// Looks for a top-level box only and gives the offset of its header, not of its payload. The
// result is -1 when there is none.
qint64 mediaDataOffset(QByteArray const& bytes)
{
    QList<Found> const found = find(bytes, "mdat");
    return found.isEmpty() ? -1 : found.first().offset;
}

// Every chunk offset points at the bytes of its chunk, wherever the media data went.
bool chunksIntact(QByteArray const& bytes)
{
    QList<qint64> const offsets = chunkOffsets(bytes);
    QByteArray const media = mediaPayload();
    // A missing or additional chunk table entry fails here, before the loop indexes the list by
    // chunk number.
    if (offsets.size() != chunkCount)
        return false;
    for (int chunk = 0; chunk < chunkCount; ++chunk) {
        // Chunk n has to hold the bytes from n * chunkSize of the payload. An offset that points
        // past the end of the file yields a shorter or empty slice and so counts as a mismatch
        // too.
        if (bytes.mid(int(offsets.at(chunk)), chunkSize) != media.mid(chunk * chunkSize, chunkSize))
            return false;
    }
    return true;
}

// Runs one write on a stream of its own and returns the whole resulting file, leaving the argument
// as the "before" state to compare with. The type list is empty, which the callers rely on to
// write the MP4 tag; an exception passes through to the test.
QByteArray writeTag(QByteArray const& bytes, AudioTag const* tag, AudioTaggingOptions const& options = {})
{
    MemoryStream stream(bytes, QIODevice::ReadWrite);
    io()->writeTags_E(&stream, tag, {}, &options);
    return stream.data_E();
}

// The tags outlive the stream, which ends with this call. They become children of the owner, so a
// caller must keep the owner alive for as long as it uses them.
QList<AudioTag*> readTags(QByteArray const& bytes, QObject* owner, QList<AudioTagType> const& types = {})
{
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    return io()->readTags_E(&stream, types, nullptr, owner);
}

// Bytes from a text of '0' and '1', most significant bit first, zero-filled to whole bytes.
QByteArray bits(QString const& text)
{
    // Rounds up to whole bytes: the 13 bits 00010 0011 0111 take (13 + 7) / 8 = 2 bytes and become
    // 0x11 0xb8, the last three bits being zero fill.
    QByteArray bytes((text.size() + 7) / 8, '\0');
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('1'))
            bytes[i / 8] = char(bytes.at(i / 8) | (0x80 >> (i % 8)));
    return bytes;
}

// A file with one track per sample description and a media data box of 1000 bytes.
// The movie's time scale is 1000; edits, when given, form the tracks' edit list.
QByteArray attributeFile(QList<QByteArray> const& descriptions, QByteArray const& mdhd, QByteArray const& stts,
                         QByteArray const& edits = {})
{
    QByteArray tracks;
    for (QByteArray const& description : descriptions) {
        QByteArray const stbl = box("stbl", box("stsd", u32(0) + u32(1) + description) + stts);
        // Without edits the track has no "edts" box at all, rather than one with an empty list, so
        // the duration has to come from the media header or the sample table.
        QByteArray const edts = edits.isEmpty() ? QByteArray() : box("edts", box("elst", edits));
        tracks += box("trak", edts + box("mdia", mdhd + box("minf", stbl)));
    }
    QByteArray const mvhd = box("mvhd", u32(0) + u32(0) + u32(0) + u32(1000) + u32(0) + QByteArray(80, '\0'));
    // 992 bytes of payload and the 8-byte header make the 1000 bytes that the expected bitrates
    // are worked out from.
    return fileType() + box("moov", mvhd + tracks) + box("mdat", QByteArray(992, 'a'));
}

// Spreads 28 bits over four bytes of seven bits each, with the top bit of each byte clear, as
// ID3v2.4 stores its sizes. 200 becomes 0, 0, 1, 72, since 200 = 1 * 128 + 72.
QByteArray syncSafe(quint32 value)
{
    return u8(int(value >> 21) & 0x7f) + u8(int(value >> 14) & 0x7f) + u8(int(value >> 7) & 0x7f) + u8(int(value) & 0x7f);
}

// An ID3v2.4 tag with one title frame.
QByteArray id3v2Tag(QByteArray const& title)
{
    // The frame size counts the encoding byte and the text but not the 10-byte frame header. For
    // "first" it is 6, and the whole frame takes 16 bytes, which is the size the tag header then
    // states.
    QByteArray const frame = "TIT2" + syncSafe(quint32(1 + title.size())) + u16(0) + u8(3) + title;
    return "ID3" + u8(4) + u8(0) + u8(0) + syncSafe(quint32(frame.size())) + frame;
}

// An "ID32" box: version and flags, the packed language code, then the tag.
QByteArray id32(QByteArray const& type, QByteArray const& tag)
{
    return box(type, u32(0) + u16(0x15c7) + tag);
}

// Version 1 of the media header has 64-bit times and a 64-bit duration, while the time scale stays
// at 32 bits. The time scale therefore lies at another offset than in version 0, and a reader that
// ignored the version would pick up the wrong bytes.
QByteArray mediaHeader1(quint32 timeScale, quint64 duration)
{
    return box("mdhd", u32(0x01000000) + u64(0) + u64(0) + u32(timeScale) + u64(duration) + u32(0));
}

} // namespace

// Each slot ending in "_data" supplies the rows for the slot of the same name, which QtTest then
// runs once per row. Slots without such a partner run once.
class TestMp4StreamIo : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this slot once ahead of the tests, so the translations are loaded before any of
    // them runs.
    void initTestCase() { loadTranslations(QStringLiteral("eng-US")); }

    void verify_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("id");
        // A null string means that the row does not check the exception's argument; otherwise it
        // is the brand the message has to name.
        QTest::addColumn<QString>("brand");

        QTest::newRow("no ftyp, though a moov") << box("moov", box("mvhd", "x")) << uint(Mp4StreamIo::ftypMissingId)
                                                << QString();
        QTest::newRow("a movie") << box("ftyp", "qt  " + u32(0) + "isom") << uint(Mp4StreamIo::unsupportedTypeId)
                                 << "qt  ";
        // A brand cut to two bytes is reported as it stands instead of being read past the end of
        // its box.
        QTest::newRow("short brand") << box("ftyp", "M4") << uint(Mp4StreamIo::unsupportedTypeId) << "M4";
        // The file type counts only at the top level: the accepted brand inside the movie does not
        // help.
        QTest::newRow("ftyp inside moov only") << box("moov", box("ftyp", "M4A ")) << uint(Mp4StreamIo::ftypMissingId)
                                               << QString();
        QTest::newRow("a brand that is no ASCII") << box("ftyp", "M4\xc4 ") << 0x8b11183fu << QString();
    }

    void verify()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, id);
        QFETCH(QString, brand);
        // Reading tags, reading attributes and writing must all refuse the file with the same id,
        // so each row runs through the three calls, each with a fresh stream.
        for (int call = 0; call < 3; ++call) {
            MemoryStream stream(bytes, QIODevice::ReadWrite);
            try {
                QObject owner;
                if (call == 0)
                    io()->readTags_E(&stream, {}, nullptr, &owner);
                else if (call == 1)
                    io()->readAudioAttributes_E(&stream, nullptr);
                else
                    io()->writeTags_E(&stream, lyricsTag(1).get(), {}, nullptr);
                // Reached only when the call above returned normally, which is a failure for each
                // row.
                QFAIL("no exception");
            } catch (Exception const& e) {
                QCOMPARE(e.id(), id);
                if (!brand.isNull())
                    QCOMPARE(e.arguments().value(1).toString(), brand);
            }
            // Also compared after the write, which shows that the check comes before the first
            // byte is changed.
            QCOMPARE(stream.data_E(), bytes);
        }
    }

    void verifyAcceptsBrands()
    {
        for (QString const& brand : Mp4StreamIo::supportedBrands()) {
            Mp4Box root(QString(), QByteArray(), nullptr);
            // The payload is the brand followed by a zero minor version, the start of a real
            // "ftyp" box.
            root.appendChild(new Mp4Box(QStringLiteral("ftyp"), brand.toLatin1() + u32(0), nullptr));
            MemoryStream stream;
            // The stream is empty, so the brand can come only from the box tree. A refused brand
            // throws, and the escaping exception fails the test.
            io()->verifyStream_E(&stream, &root);
        }
        // Pins the number of brands, because the loop above would also pass with a shortened or
        // empty list.
        QCOMPARE(Mp4StreamIo::supportedBrands().size(), 14);
    }

    // The readers of tags and attributes walk the same boxes as the writer, holding the bytes of
    // the leaves they look at: over the fixtures and the fuzz corpus, damaged files included.
    void valueBoxesMatchTheBoxTree()
    {
        QDirIterator it(TestSupport::dataPath(QStringLiteral("fuzz/mp4")), QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QByteArray const bytes = TestSupport::readFile(it.next());
            ++files;
            MemoryStream stream(bytes, QIODevice::ReadOnly);
            // Holds the exception's id as text. Empty stands for "no exception", so one comparison
            // covers both whether a reader failed and how.
            QString thrown;
            Mp4Box root(QString(), QByteArray(), nullptr);
            try {
                root.appendChilds(io()->readBoxes_E(&stream, bytes.size(), QString(), nullptr));
            } catch (Exception const& e) {
                thrown = QString::number(e.id());
            }
            QString valuesThrown;
            std::vector<Mp4StreamIo::Box> values;
            try {
                // The first reader has moved the stream, perhaps stopping midway with an
                // exception, so the second one needs the position set back to the start.
                stream.seek_E(0);
                values = Mp4BoxReader::readValueBoxes_E(&stream, bytes.size());
            } catch (Exception const& e) {
                valuesThrown = QString::number(e.id());
            }
            // Both readers must fail alike or succeed alike. Once this holds, an empty text means
            // that both trees are complete and can be compared; after a failure there is nothing
            // more to check.
            QCOMPARE(valuesThrown, thrown);
            if (thrown.isEmpty())
                QVERIFY2(difference(root.children, values).isEmpty(),
                         qPrintable(it.filePath() + QLatin1String(": ") + difference(root.children, values)));
        }
        // Guards against a missing or nearly empty corpus directory, with which the loop would
        // pass without having tested anything.
        QVERIFY(files > 5);
    }

    void findBoxes()
    {
        Layout layout;
        layout.items = titleItems(3);
        QByteArray bytes = file(layout);
        // A second "udta" in the movie, with its own item list.
        QByteArray const second = box("udta", box("meta", u32(0) + box("ilst", textItem("\xa9nam", "2"))));
        QList<Found> const moov = find(bytes, "moov");
        // The box goes in at the end of the movie, which makes it the movie's last child once the
        // size is corrected. The movie starts before that point, so its offset found earlier is
        // still right for the next line.
        bytes.insert(int(moov.first().offset + moov.first().size), second);
        // The first four bytes of a box are its size. Without this patch the added box would count
        // as a top-level one and the path would find a single list. The chunk offsets are not
        // corrected, which does not matter as the test only reads.
        bytes.replace(int(moov.first().offset), 4, u32(quint32(moov.first().size + second.size())));

        MemoryStream stream(bytes, QIODevice::ReadOnly);
        QObject owner;
        Mp4Box root(QString(), QByteArray(), nullptr);
        root.appendChilds(io()->readBoxes_E(&stream, bytes.size(), QString(), nullptr));
        QList<Mp4Box*> const lists = io()->findBoxes(&root, QStringLiteral("moov.udta.meta.ilst"));
        QCOMPARE(lists.size(), 2);
        QVERIFY(lists.at(0)->offset < lists.at(1)->offset);
        // A slash separates names just as a dot does, and both paths return the very same box
        // pointers in file order.
        QCOMPARE(io()->findBoxes(&root, QStringLiteral("moov/udta/meta/ilst")), lists);
        // A path step has to be the whole box name; the beginning of one finds nothing.
        QVERIFY(io()->findBoxes(&root, QStringLiteral("moo")).isEmpty());
        QVERIFY(io()->findBoxes(&root, QStringLiteral("moov.none")).isEmpty());

        QList<AudioTag*> const tags = readTags(bytes, &owner);
        // The items of both lists end up in one tag, in file order.
        QCOMPARE(describe(tags.value(0)), QStringList({"104=ooo", "104=2"}));
        QCOMPARE(tags.first()->info()->offset(), lists.at(0)->offset);
        // The size is the sum of the two lists and not the span between them: 32 + 3 and 32 + 1
        // bytes give 68, although other boxes lie in between.
        QCOMPARE(tags.first()->info()->size(), int(lists.at(0)->size + lists.at(1)->size));
    }

    void tagInfo_data()
    {
        QTest::addColumn<int>("shape"); // 0 moov first, 1 moov last, 2 no mdat
        QTest::addColumn<QVariant>("prepended");

        QTest::newRow("movie before the media data") << 0 << QVariant(true);
        QTest::newRow("movie after the media data") << 1 << QVariant(false);
        // Without media data there is nothing to be before or after, so the expected value is an
        // invalid QVariant rather than false.
        QTest::newRow("no media data") << 2 << QVariant();
    }

    void tagInfo()
    {
        QFETCH(int, shape);
        QFETCH(QVariant, prepended);
        Layout layout;
        layout.items = titleItems(3);
        layout.moovFirst = shape != 1;
        QByteArray bytes = file(layout);
        // Builds the file from its parts, because the complete fixture would bring its media data
        // along.
        if (shape == 2)
            bytes = fileType() + movie(layout, 0);
        QObject owner;
        QList<AudioTag*> const tags = readTags(bytes, &owner);
        QCOMPARE(tags.size(), 1);
        QCOMPARE(tags.first()->parent(), &owner);
        TagInfo const* info = tags.first()->info();
        QCOMPARE(info->tagType(), AudioTagType::Mp4);
        Found const ilst = find(bytes, "moov.udta.meta.ilst").first();
        QCOMPARE(info->offset(), ilst.offset);
        QCOMPARE(info->size(), int(ilst.size));
        QCOMPARE(info->info(TagInfoType::IsPrepended), prepended);
        QVERIFY(info->binaryData().isEmpty());
    }

    void readTagTypes()
    {
        Layout layout;
        layout.items = titleItems(3);
        QByteArray const bytes = file(layout);
        QObject owner;
        // Asking for another tag type only must yield nothing, even though the file does hold an
        // MP4 tag.
        QCOMPARE(readTags(bytes, &owner, {AudioTagType::Id3v2}).size(), 0);
        QCOMPARE(readTags(bytes, &owner, {AudioTagType::Mp4}).size(), 1);
        // An item list of empty values gives no tag.
        layout.items = box("\xa9nam", box("data", u32(1) + u32(0)));
        QCOMPARE(readTags(file(layout), &owner).size(), 0);
        // Other tag types leave the file alone.
        MemoryStream stream(bytes, QIODevice::ReadWrite);
        // A null tag would normally delete the MP4 tag. Here the type list names a different type,
        // so the call must not touch the file.
        io()->writeTags_E(&stream, nullptr, {AudioTagType::Id3v2}, nullptr);
        QCOMPARE(stream.data_E(), bytes);
    }

    void padding_data()
    {
        QTest::addColumn<bool>("moovFirst");
        QTest::addColumn<bool>("withUdta");
        QTest::addColumn<int>("oldTitle"); // -1: no item list
        QTest::addColumn<int>("metaFree");
        QTest::addColumn<int>("topFree");
        QTest::addColumn<int>("newTitle"); // -1: delete the tag
        QTest::addColumn<int>("preferred");
        QTest::addColumn<QString>("freeIn"); // "meta", "top" or empty for none
        QTest::addColumn<int>("freeSize");
        // How far the media data moves, negative towards the start: the new item list and padding
        // less the old ones, as long as the movie comes first.
        QTest::addColumn<int>("shift");

        // The old item list of a title of 10 characters takes 42 bytes, a new one of n takes 32 + n.
        QTest::newRow("fits, the rest is padding") << true << true << 10 << 2000 << 0 << 10 << 2048 << "meta" << 2000 << 0;
        // The old list and padding give 42 + 2000 = 2042 bytes of room. The new list takes 32 +
        // 1000 = 1032, which leaves 1010 for the padding box.
        QTest::newRow("grows into the padding") << true << true << 10 << 2000 << 0 << 1000 << 2048 << "meta" << 1010 << 0;
        // 32 + 2010 = 2042 uses up the room exactly, so no padding box is left and nothing moves.
        QTest::newRow("exact fit") << true << true << 10 << 2000 << 0 << 2010 << 2048 << "" << 0 << 0;
        // The new list of 2038 bytes leaves 4, too few for the 8-byte header of a box. Fresh
        // padding is written instead, and the media data moves by 2038 + 2048 - 2042 = 2044.
        QTest::newRow("4 bytes left take the preferred padding")
            << true << true << 10 << 2000 << 0 << 2006 << 2048 << "meta" << 2048 << 2044;
        QTest::newRow("grows past the padding") << true << true << 10 << 2000 << 0 << 3000 << 2048 << "meta" << 2048
                                                << 3038;
        // With a preferred size of 0 no padding box is written, and the media data moves by just
        // the missing 3032 - 2042 = 990 bytes.
        QTest::newRow("preferred padding 0") << true << true << 10 << 2000 << 0 << 3000 << 0 << "" << 0 << 990;
        // The unused room would be 10000 bytes, but the padding is cut back to the preferred size,
        // so the file shrinks: 42 + 2048 - 10042 = -7952.
        QTest::newRow("shrinks by more than the maximum")
            << true << true << 10 << 10000 << 0 << 10 << 2048 << "meta" << 2048 << -7952;
        // The 500 bytes of top-level padding turn into padding inside "meta", which keeps the
        // media data in place and leaves one padding box instead of two.
        QTest::newRow("top-level padding before the media data counts")
            << true << true << 10 << 0 << 500 << 10 << 2048 << "meta" << 500 << 0;
        // The new boxes are paid for out of the top-level padding: 2000 - 1904 = 96 bytes, of
        // which 8 are the "udta" header, 12 the "meta" header with its version field, 42 the item
        // list and 34 the handler box.
        QTest::newRow("no user data yet") << true << false << -1 << 0 << 2000 << 10 << 2048 << "meta" << 1904 << 0;
        // There is no padding to use, so the media data moves by the whole list and the new
        // padding, 42 + 2048 = 2090.
        QTest::newRow("no item list yet") << true << true << -1 << 0 << 0 << 10 << 2048 << "meta" << 2048 << 2090;
        // The list of 42 bytes and its padding of 2000 become a single top-level box of 2042
        // bytes, and the media data does not move.
        QTest::newRow("delete") << true << true << 10 << 2000 << 0 << -1 << 2048 << "top" << 2042 << 0;
        // A movie behind the media data can grow freely, so the padding inside "meta" is dropped,
        // while the 100 bytes ahead of the media data stay as they are.
        QTest::newRow("movie last") << false << true << 10 << 2000 << 100 << 3000 << 2048 << "top" << 100 << 0;
        QTest::newRow("movie last, nothing before the media data")
            << false << true << 10 << 2000 << 0 << 3000 << 2048 << "" << 0 << 0;
    }

    void padding()
    {
        QFETCH(bool, moovFirst);
        QFETCH(bool, withUdta);
        QFETCH(int, oldTitle);
        QFETCH(int, metaFree);
        QFETCH(int, topFree);
        QFETCH(int, newTitle);
        QFETCH(int, preferred);
        QFETCH(QString, freeIn);
        QFETCH(int, freeSize);
        QFETCH(int, shift);

        // The chunk offsets are stored in 4 or in 8 bytes each. Both tables lead to the same
        // expected sizes, since the writer updates the entries without changing the table's own
        // size.
        for (bool co64 : {false, true}) {
            Layout layout;
            layout.moovFirst = moovFirst;
            layout.withUdta = withUdta;
            layout.items = titleItems(oldTitle);
            layout.metaFree = metaFree;
            layout.topFree = topFree;
            layout.co64 = co64;
            QByteArray const before = file(layout);
            std::unique_ptr<AudioTag> const tag = lyricsTag(newTitle);
            AudioTaggingOptions options;
            options.mp4.preferredPaddingSize = preferred;
            QByteArray const after = writeTag(before, tag.get(), options);

            QList<Found> const metaFrees = find(after, "moov.udta.meta.free");
            QList<Found> const topFrees = find(after, "free");
            // At most one padding box may remain in either of the two places, so a leftover old
            // one is caught as well.
            QCOMPARE(metaFrees.size() + topFrees.size(), freeIn.isEmpty() ? 0 : 1);
            if (freeIn == QLatin1String("meta")) {
                QCOMPARE(metaFrees.first().size, qint64(freeSize));
                Found const meta = find(after, "moov.udta.meta").first();
                // Padding inside "meta" has to be its last child, ending exactly where "meta"
                // ends.
                QCOMPARE(metaFrees.first().offset + metaFrees.first().size, meta.offset + meta.size);
            } else if (freeIn == QLatin1String("top")) {
                QCOMPARE(topFrees.first().size, qint64(freeSize));
                // Top-level padding has to reach right up to the media data, where a later write
                // can use it.
                QCOMPARE(topFrees.first().offset + topFrees.first().size, mediaDataOffset(after));
            }
            QCOMPARE(mediaDataOffset(after) - mediaDataOffset(before), qint64(shift));
            QCOMPARE(payloadOf(after, find(after, "mdat").first()), mediaPayload());
            QVERIFY(chunksIntact(after));
            // With the movie last, everything ahead of the media data, padding included, must stay
            // the same byte for byte.
            if (shift == 0 && !moovFirst)
                QCOMPARE(after.left(int(mediaDataOffset(after))), before.left(int(mediaDataOffset(before))));

            QObject owner;
            QList<AudioTag*> const read = readTags(after, &owner);
            // After a deletion both sides describe a null tag, so this also shows that no tag is
            // read any more.
            QCOMPARE(describe(read.value(0)), describe(tag.get()));
            if (tag) {
                // A second save of the tag read back changes nothing.
                QCOMPARE(writeTag(after, read.first(), options), after);
                QVERIFY(!find(after, "moov.udta.meta.hdlr").isEmpty());
            } else {
                QVERIFY(find(after, "moov.udta.meta.ilst").isEmpty());
                // A deletion takes away the item list but keeps the handler box, so "meta" stays
                // in the file.
                QCOMPARE(find(after, "moov.udta.meta.hdlr").size(), 1);
            }
        }
    }

    void newMetaBoxes()
    {
        Layout layout;
        layout.withUdta = false;
        std::unique_ptr<AudioTag> const tag = lyricsTag(4);
        QByteArray const after = writeTag(file(layout), tag.get());
        QList<Found> const meta = find(after, "moov.udta.meta");
        QCOMPARE(meta.size(), 1);
        // The children of "meta" begin 12 bytes in: 8 bytes of box header and 4 of version and
        // flags, which the next line checks to be zero.
        QList<Found> const children = walk(after, meta.first().offset + 12, meta.first().offset + meta.first().size);
        QCOMPARE(payloadOf(after, meta.first()).left(4), u32(0));
        QCOMPARE(children.size(), 3);
        // The handler box has to come first, then the item list, then the padding.
        QCOMPARE(after.mid(int(children.at(0).offset), int(children.at(0).size)), metadataHandler());
        QCOMPARE(typeAt(after, children.at(1)), QByteArray("ilst"));
        QCOMPARE(typeAt(after, children.at(2)), QByteArray("free"));
        // The new user data box is the movie's last child.
        Found const moov = find(after, "moov").first();
        Found const udta = find(after, "moov.udta").first();
        QCOMPARE(udta.offset + udta.size, moov.offset + moov.size);
    }

    void id3v2Boxes()
    {
        Layout layout;
        layout.items = titleItems(3);
        // Five boxes with three usable tags. "no tag" does not start with an ID3 header, and the
        // last box is shorter than the six bytes that precede a tag; both are passed over without
        // an exception.
        layout.metaExtra = id32("ID32", id3v2Tag("first")) + id32("id32", id3v2Tag("lower")) + id32("ID32", "no tag")
                           + id32("ID32", id3v2Tag("second")) + box("ID32", "x");
        for (bool withMediaData : {true, false}) {
            QByteArray const bytes = withMediaData ? file(layout) : fileType() + movie(layout, 0);
            QObject owner;
            QList<AudioTag*> const tags = readTags(bytes, &owner);
            // One MP4 tag and three ID3v2 tags, the MP4 tag always first.
            QCOMPARE(tags.size(), 4);
            QCOMPARE(tags.at(0)->info()->tagType(), AudioTagType::Mp4);
            QStringList titles;
            for (AudioTag const* tag : tags.mid(1)) {
                QCOMPARE(tag->info()->tagType(), AudioTagType::Id3v2);
                QCOMPARE(tag->parent(), &owner);
                titles << tag->tagString(TagItemType::Title);
            }
            // Grouped by box name, not in file order: the lower-case box lies between the two
            // upper-case ones, yet its tag comes last.
            QCOMPARE(titles, QStringList({"first", "second", "lower"}));
            // Positions are those of the file.
            Found const first = find(bytes, "moov.udta.meta.ID32").first();
            TagInfo const* info = tags.at(1)->info();
            // The tag starts after 8 bytes of box header and 6 of version, flags and language. Its
            // data follows 10 bytes later, behind the ID3v2 header.
            QCOMPARE(info->offset(), first.offset + 8 + 6);
            QCOMPARE(info->dataOffset(), first.offset + 8 + 6 + 10);
            QCOMPARE(info->info(TagInfoType::IsPrepended), withMediaData ? QVariant(true) : QVariant());
            // The embedded tags come only along with the MP4 type; asking for ID3v2 alone gives
            // none.
            QCOMPARE(readTags(bytes, &owner, {AudioTagType::Id3v2}).size(), 0);
        }
        // Without an item list the ID3v2 tags come alone.
        layout.items = QByteArray();
        QObject owner;
        QList<AudioTag*> const tags = readTags(file(layout), &owner);
        QCOMPARE(tags.size(), 3);
        QCOMPARE(tags.first()->info()->tagType(), AudioTagType::Id3v2);
    }

    void embeddedId3v2BoxesAreDropped()
    {
        Layout layout;
        layout.items = titleItems(3);
        // Neither box holds a tag that could be read, one being cut off after the start of its
        // header. They must be dropped all the same.
        layout.metaExtra = box("ID32", u32(0) + u16(0x15c7) + "ID3\x04") + box("id32", u32(0) + u16(0) + "x");
        AudioTag empty;
        std::unique_ptr<AudioTag> const title = lyricsTag(3);
        // Covers a tag with items, one without items, and a deletion. The cast gives the null
        // pointer the type of the other two elements, without which the type of the list could not
        // be deduced.
        for (AudioTag const* tag : {title.get(), &empty, static_cast<AudioTag*>(nullptr)}) {
            QByteArray const after = writeTag(file(layout), tag);
            QVERIFY(find(after, "moov.udta.meta.ID32").isEmpty());
            QVERIFY(find(after, "moov.udta.meta.id32").isEmpty());
            QVERIFY(chunksIntact(after));
        }
    }

    void fileWithoutMediaData()
    {
        Layout layout;
        layout.items = titleItems(10);
        layout.metaFree = 500;
        // Chunk offsets into no box of the file are left alone.
        QByteArray const before = fileType() + movie(layout, 100000);
        QByteArray const after = writeTag(before, lyricsTag(3).get());
        QVERIFY(find(after, "free").isEmpty());
        QVERIFY(find(after, "moov.udta.meta.free").isEmpty());
        // No media data has to stay in place, so the 500 bytes of padding go without replacement.
        // The other 7 bytes are the shorter list, 42 - 35.
        QCOMPARE(after.size(), before.size() - 500 - 7);
    }

    void keptBoxesMoveWhole()
    {
        // A "skip" box and a tag block after the last box move with the rest, whole.
        QByteArray const skip = box("skip", QByteArray(20, 's'));
        // Read as a box header, "TAG" and the next letter would give a size far beyond the end of
        // the file, so the writer has to carry these 128 bytes along as they are.
        QByteArray const tail = "TAG" + QByteArray(125, 't');
        for (bool moovFirst : {true, false}) {
            Layout layout;
            layout.moovFirst = moovFirst;
            layout.items = titleItems(10);
            layout.topExtra = skip + tail;
            QByteArray const before = file(layout);
            // The fixture has no padding, so the 3000 characters force the file to grow, whether
            // the movie comes first or last.
            QByteArray const after = writeTag(before, lyricsTag(3000).get());
            QVERIFY(after.size() > before.size());
            QVERIFY(after.endsWith(skip + tail));
            QVERIFY(chunksIntact(after));
        }
    }

    void newMovieBeforeTrailingBytes_data()
    {
        QTest::addColumn<QByteArray>("boxes");
        QTest::addColumn<QByteArray>("tail");
        // Fewer than 8 bytes cannot hold a box header, so they are no box after which the movie
        // could go.
        QTest::newRow("stray byte") << fileType() << QByteArray(1, '\0');
        // One byte short of a header, and its size field reads 0. The length is passed because the
        // text starts with zero bytes, at which a plain C string would end.
        QTest::newRow("seven bytes") << fileType() << QByteArray("\0\0\0\0moo", 7);
        QTest::newRow("tag block after media data")
            << fileType() + box("mdat", mediaPayload()) << "TAG" + QByteArray(125, 't');
    }

    void newMovieBeforeTrailingBytes()
    {
        // A file without a movie gets a new one after its last box, before the bytes that follow:
        // the tag written can be read again, and a second save of it changes nothing.
        QFETCH(QByteArray, boxes);
        QFETCH(QByteArray, tail);
        std::unique_ptr<AudioTag> const tag = lyricsTag(3);
        // Put after the trailing bytes instead, the movie could not be found by walking the boxes
        // from the start.
        QByteArray const after = writeTag(boxes + tail, tag.get());
        QVERIFY(after.endsWith(tail));
        QCOMPARE(find(after, "moov").size(), 1);
        QObject owner;
        QList<AudioTag*> const read = readTags(after, &owner);
        QCOMPARE(describe(read.value(0)), QStringList{"58=nnn"});
        QCOMPARE(writeTag(after, read.first()), after);
    }

    void mediaDataToTheEndIsClosed()
    {
        // Media data whose size field says "to the end" gets its size once the new movie follows it.
        QByteArray const before = fileType() + u32(0) + "mdat" + mediaPayload();
        QByteArray const after = writeTag(before, lyricsTag(3).get());
        QList<Found> const top = walk(after, 0, after.size());
        QCOMPARE(top.size(), 3);
        QCOMPARE(typeAt(after, top.at(1)), QByteArray("mdat"));
        // The closed box covers its header and payload only, with no byte of the movie that
        // follows.
        QCOMPARE(top.at(1).size, qint64(8 + mediaPayload().size()));
        QCOMPARE(typeAt(after, top.at(2)), QByteArray("moov"));
        QObject owner;
        QCOMPARE(describe(readTags(after, &owner).value(0)), QStringList{"58=nnn"});
    }

    void nestedBoxToTheEndGetsItsSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray const mvhd = box("mvhd", u32(0) + u32(0) + u32(0) + u32(1000) + u32(0) + QByteArray(80, '\0'));
        // A box inside the movie whose size field says "to the end": it ends with the movie, and
        // the boxes written after it in the movie must not become part of it.
        QTest::newRow("media data inside the movie")
            << fileType() + box("moov", mvhd + u32(0) + "mdat" + QByteArray(40, 'm')) + box("mdat", mediaPayload());
        // A size field of 1 says that a 64-bit size follows the type. That one is 0 here, so "to
        // the end" also has to be recognised in the long form.
        QTest::newRow("64-bit size inside the movie")
            << fileType() + box("moov", mvhd + u32(1) + "skip" + u64(0) + QByteArray(40, 's')) + box("free", QByteArray(8, '\0'));
        // Found by fuzzing: the movie holds a second file type and movie header inside its movie
        // header, then a media data box to the end, then the bytes of a real movie.
        QTest::newRow("fuzzed file")
            << TestSupport::readFile(TestSupport::dataPath(QStringLiteral("mp4/movie-holding-box-to-the-end.m4a")));
    }

    void nestedBoxToTheEndGetsItsSize()
    {
        // Saving the tag read back from the first save writes the same bytes, and the tag reads back.
        QFETCH(QByteArray, bytes);
        std::unique_ptr<AudioTag> const tag = lyricsTag(3);
        QByteArray const once = writeTag(bytes, tag.get());
        QObject owner;
        QList<AudioTag*> const read = readTags(once, &owner);
        QCOMPARE(describe(read.value(0)), QStringList{"58=nnn"});
        // If the inner box still ran to the end, the second save would see other boxes in the
        // movie than the first one wrote, and the bytes would differ.
        QCOMPARE(writeTag(once, read.first()), once);
    }

    void mediaDataWith64BitHeader()
    {
        // A 16-byte header on a small media data box stays as it is until the box moves; then it
        // is written with 8 bytes and the chunk offsets follow.
        Layout layout;
        layout.items = titleItems(10);
        layout.metaFree = 100;
        QByteArray bytes = file(layout);
        qint64 const mdat = mediaDataOffset(bytes);
        // The header grows from 8 to 16 bytes while the payload stays the same. The 64-bit size
        // counts all 16 header bytes.
        bytes.replace(int(mdat), 8, u32(1) + "mdat" + u64(16 + mediaPayload().size()));
        // The chunk offsets of the fixture assume 8 header bytes: move them on by 8.
        Found const stco = find(bytes, "moov.trak.mdia.minf.stbl.stco").first();
        // The entries start 16 bytes into the table box, after 8 bytes of header, 4 of version and
        // flags and 4 of entry count.
        for (int chunk = 0; chunk < chunkCount; ++chunk)
            bytes.replace(int(stco.offset + 16 + 4 * chunk), 4, u32(quint32(mdat + 16 + chunk * chunkSize)));
        QVERIFY(chunksIntact(bytes));

        // The list of 52 bytes fits into the 42 + 100 = 142 available, so the media data and its
        // long header are left alone.
        QByteArray const small = writeTag(bytes, lyricsTag(20).get());
        QCOMPARE(mediaDataOffset(small), mdat);
        QCOMPARE(find(small, "mdat").first().headerSize, 16);
        QVERIFY(chunksIntact(small));

        // The list of 532 bytes does not fit, so the media data moves and gets the short header.
        // The chunk offsets must then allow for both the move and the 8 bytes saved.
        QByteArray const grown = writeTag(bytes, lyricsTag(500).get());
        QCOMPARE(find(grown, "mdat").first().headerSize, 8);
        QVERIFY(chunksIntact(grown));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("preferred");
        QTest::addColumn<uint>("id");

        Layout layout;
        layout.items = titleItems(10);
        QTest::newRow("fragments") << file(layout) + box("moof", box("mfhd", u32(0) + u32(1))) + box("mdat", "x")
                                   << 2048 << uint(Mp4StreamIo::fragmentedId);
        Layout damaged = layout;
        // Claims 4000 bytes but has only one of payload, so it reaches past the end of "meta".
        damaged.metaExtra = u32(4000) + "uuid" + "x";
        QTest::newRow("a box past its parent") << file(damaged) << 2048 << uint(Mp4StreamIo::damagedBoxId);
        // A chunk in a padding box, which the write drops.
        Layout outside = layout;
        outside.topFree = 200;
        // A second chunk table whose single offset is 0 for now: where the padding lies is known
        // only once the file has been built.
        outside.stblExtra = box("stco", u32(0) + u32(1) + u32(0));
        QByteArray inPadding = file(outside);
        Found const extra = find(inPadding, "moov.trak.mdia.minf.stbl.stco").last();
        // The entry keeps its 4 bytes, so the patch moves nothing. It points at the first payload
        // byte of the padding box.
        inPadding.replace(int(extra.offset + 16), 4, u32(quint32(find(inPadding, "free").first().offset + 8)));
        QTest::newRow("chunk inside padding") << inPadding << 2048 << uint(Mp4ChunkOffsets::chunkOutsideMediaId);
        Layout shortTable = layout;
        // States two entries but carries one, so the second would have to be read beyond the box.
        shortTable.stblExtra = box("co64", u32(0) + u32(2) + u64(4));
        QTest::newRow("chunk table shorter than its count") << file(shortTable) << 2048
                                                            << uint(Mp4ChunkOffsets::chunkOffsetsId);
        // 5 is not zero and yet smaller than a box header of 8 bytes, so no padding box can have
        // that size. 0 is accepted, as the padding rows show.
        QTest::newRow("preferred padding of 5") << file(layout) << 5 << uint(Mp4StreamIo::invalidPaddingId);
        QTest::newRow("negative preferred padding") << file(layout) << -1 << uint(Mp4StreamIo::invalidPaddingId);
        QByteArray withMvex = file(layout);
        Found const moov = find(withMvex, "moov").first();
        QByteArray const mvex = box("mvex", box("trex", QByteArray(24, '\0')));
        // The same two steps as for any box added to the finished movie: insert it at the movie's
        // end, then raise the movie's size field by its length.
        withMvex.insert(int(moov.offset + moov.size), mvex);
        withMvex.replace(int(moov.offset), 4, u32(quint32(moov.size + mvex.size())));
        QTest::newRow("movie extends into fragments") << withMvex << 2048 << uint(Mp4StreamIo::fragmentedId);
    }

    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, preferred);
        QFETCH(uint, id);
        AudioTaggingOptions options;
        options.mp4.preferredPaddingSize = preferred;
        MemoryStream stream(bytes, QIODevice::ReadWrite);
        try {
            // 3000 characters need more room than any of these files offers, so the write cannot
            // get by without moving boxes and correcting chunk offsets.
            io()->writeTags_E(&stream, lyricsTag(3000).get(), {}, &options);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), id);
        }
        // A refused write must leave the file untouched, so the checks have to be complete before
        // the first change.
        QCOMPARE(stream.data_E(), bytes);
        // Reading is not refused.
        QObject owner;
        QCOMPARE(readTags(bytes, &owner).size(), 1);
    }

    void attributes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        auto const mp4a = [](QByteArray const& esdsBox, int channels = 2, int rate = 44100) {
            return audioSampleEntry("mp4a", channels, rate, esdsBox);
        };
        QByteArray const mdhd = mediaHeader(44100, 441000);
        // 430 * 1024 = 440320 samples, slightly less than the 441000 of the media header. The
        // differing sums tell which of the two a duration was taken from.
        QByteArray const stts = box("stts", u32(0) + u32(1) + u32(430) + u32(1024));
        // The same fields that the bit texts below spell out: object type 00010, frequency index
        // 0100, channel configuration 0010, then zero fill.
        QByteArray const lc = QByteArray::fromHex("1210");

        // channels rate duration bitrate mode codecType compression | name | description
        QTest::newRow("AAC-LC, constant bitrate") << attributeFile({mp4a(esds(128000, 128000, lc))}, mdhd, stts)
                                                  << "2 44100 10000 128000 0 5 0|AAC|Advanced Audio Coding Low Complexity";
        QTest::newRow("maximum above the average") << attributeFile({mp4a(esds(320000, 256000, lc))}, mdhd, stts)
                                                   << "2 44100 10000 256000 2 5 0|AAC|Advanced Audio Coding Low Complexity";
        // With an average of 0 the bitrate comes from the media data box: 1000 bytes are 8000
        // bits, over 10 seconds 800 bits per second.
        QTest::newRow("no average: variable, from the media size")
            << attributeFile({mp4a(esds(320000, 0, lc))}, mdhd, stts)
            << "2 44100 10000 800 1 5 0|AAC|Advanced Audio Coding Low Complexity";
        QTest::newRow("channel configuration 7 is 8 channels")
            << attributeFile({mp4a(esds(0, 0, bits("00010" "0011" "0111")))}, mdhd, stts)
            << "8 48000 10000 800 1 5 0|AAC|Advanced Audio Coding Low Complexity";
        QTest::newRow("channel configuration 0 is 0 channels")
            << attributeFile({mp4a(esds(0, 0, bits("00010" "0100" "0000")))}, mdhd, stts)
            << "0 44100 10000 800 1 5 0|AAC|Advanced Audio Coding Low Complexity";
        // The object type 11111 is an escape: 32 plus the next six bits, here 4, makes 36.
        QTest::newRow("escaped object type 36")
            << attributeFile({mp4a(esds(0, 0, bits("11111" "000100" "0100" "0010")))}, mdhd, stts)
            << "2 44100 10000 800 1 15 2|ALS|Audio Lossless Coding";
        // The frequency index 1111 is followed by the rate itself in 24 bits, here 22050, which
        // replaces the 44100 of the sample entry.
        QTest::newRow("explicit sampling frequency")
            << attributeFile({mp4a(esds(0, 0, bits("00101" "1111" "000000000101011000100010" "0001")))}, mdhd, stts)
            << "1 22050 10000 800 1 5 0|AAC|Advanced Audio Coding High Efficiency";
        QTest::newRow("frequency index 13 keeps the entry's rate")
            << attributeFile({mp4a(esds(0, 0, bits("00010" "1101" "0010")), 2, 32000)}, mdhd, stts)
            << "2 32000 10000 800 1 5 0|AAC|Advanced Audio Coding Low Complexity";
        // Channels and rate fall back to the sample entry and the bitrates are still used, but the
        // codec stays unnamed.
        QTest::newRow("no decoder specific info") << attributeFile({mp4a(esds(96000, 96000, {}))}, mdhd, stts)
                                                  << "2 44100 10000 96000 0 15 2||";
        QTest::newRow("ALAC") << attributeFile({audioSampleEntry("alac", 2, 44100, box("alac", QByteArray(28, '\0')))},
                                               mdhd, stts)
                              << "2 44100 10000 800 2 6 1|ALAC|Apple Lossless Audio Codec";
        // The time scale of 1000 makes the duration 2500 ms, and 8000 bits over 2.5 seconds are
        // 3200.
        QTest::newRow("media header version 1") << attributeFile({mp4a(esds(0, 0, lc))}, mediaHeader1(1000, 2500), stts)
                                                << "2 44100 2500 3200 1 5 0|AAC|Advanced Audio Coding Low Complexity";
        // A time scale of 0 cannot be divided by, so the sample table steps in: 440320 / 44100
        // gives 9984 ms, rounded down, and a bitrate of 801.
        QTest::newRow("time scale 0: the sample table") << attributeFile({mp4a(esds(0, 0, lc))}, mediaHeader(0, 5), stts)
                                                        << "2 44100 9984 801 1 5 0|AAC|Advanced Audio Coding Low Complexity";
        // The table promises nine entries and holds less than one. The result is a duration of 0,
        // and the bitrate is then 0 as well instead of a division by zero.
        QTest::newRow("a sample table longer than its data")
            << attributeFile({mp4a(esds(0, 0, lc))}, mediaHeader(0, 5), box("stts", u32(0) + u32(9) + u32(1)))
            << "2 44100 0 0 1 5 0|AAC|Advanced Audio Coding Low Complexity";
        // The first edit has the media time -1, an empty edit, and its 500 units are not counted.
        // The second lasts 9500 units of the movie's time scale of 1000, so 9500 ms, and 8000 bits
        // over that give 842.
        QTest::newRow("edit list: the priming samples are not played")
            << attributeFile({mp4a(esds(0, 0, lc))}, mdhd, stts,
                             u32(0) + u32(2) + u32(500) + u32(0xffffffff) + u32(0x10000) + u32(9500) + u32(1024)
                                 + u32(0x10000))
            << "2 44100 9500 842 1 5 0|AAC|Advanced Audio Coding Low Complexity";
        // A file without an audio track is still valid; it reports zeros and no codec instead of
        // throwing.
        QTest::newRow("video only") << attributeFile({box("avc1", QByteArray(78, '\0'))}, mdhd, stts)
                                    << "0 0 0 0 2 15 2||";
        // The video track is skipped and the third track ignored, although its rate and channels
        // differ.
        QTest::newRow("the first audio track counts")
            << attributeFile({box("avc1", QByteArray(78, '\0')), mp4a(esds(0, 0, bits("00010" "0011" "0001")), 1, 48000),
                              mp4a(esds(0, 0, lc))},
                             mdhd, stts)
            << "1 48000 10000 800 1 5 0|AAC|Advanced Audio Coding Low Complexity";
    }

    void attributes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        AudioAttributes const a = io()->readAudioAttributes_E(&stream, nullptr);
        QVERIFY(a.valid);
        QCOMPARE(a.containerType, AudioContainerType::Mp4);
        QCOMPARE(a.bitsPerSample, 0);
        QCOMPARE(a.fileSize, qint64(bytes.size()));
        // The size of the media data box with its header, 992 + 8, whatever the tracks say.
        QCOMPARE(a.audioDataSize, qint64(1000));
        // One text for all the fields makes a failing row show every value at once. Both codec
        // texts go into one call, so that the name filled in is not itself searched for a place
        // marker.
        QString const actual = QStringLiteral("%1 %2 %3 %4 %5 %6 %7|%8|%9")
                                   .arg(a.channels)
                                   .arg(a.sampleRate)
                                   .arg(a.duration)
                                   .arg(a.bitrate)
                                   .arg(int(a.bitrateMode))
                                   .arg(a.codecType)
                                   .arg(int(a.compression))
                                   .arg(a.codecName, a.codecDescription);
        QCOMPARE(actual, expected);
    }

    void attributesOfShortBoxes()
    {
        // An "esds" cut short fails with a read error rather than reading past its bytes.
        QByteArray const bytes = attributeFile({audioSampleEntry("mp4a", 2, 44100, box("esds", u32(0) + u8(3) + u8(20)))},
                                               mediaHeader(44100, 441000), {});
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        QVERIFY_EXCEPTION_THROWN(io()->readAudioAttributes_E(&stream, nullptr), Exception);
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included here, after the class, for its slots to be found.
BRINDLE_TEST(TestMp4StreamIo)
#include "TestMp4StreamIo.moc"
