/*
 * Feeds hand-built tag blocks to the ID3v2 reader and compares what comes out with expected item
 * descriptions. The table-driven tests pair a `_data` slot, which fills rows of tag bytes,
 * options, items and a warning id, with a slot that hands over to the shared check. Expected
 * strings come from the same `line` helper for known and unknown items, so a row compares the
 * kind, content and order of the items. Separate tests cover the memory limit on inflating,
 * ownership of the bytes, exceptions with the id they carry, and pictures linked by file name.
 */
#include "basalkit/io/StreamBytes.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/formats/id3v2/Id3v2Messages.h"
#include "tests/quillkit/formats/Id3v2TestSupport.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtTest/QtTest>

using namespace Id3v2Test;
using T = TagItemType;

namespace {

// zlib data as a compressed frame holds it: qCompress without its 4-byte length prefix.
QByteArray zlib(QByteArray const& data)
{
    return qCompress(data, 9).mid(4);
}

// The fields are type, description, format and size, joined by bars. The size is filled in by a
// later `arg` call, so a description or format holding a place marker such as %1 would be filled
// in its stead.
QString picture(int type, QString const& description, QString const& format, int size)
{
    return line(T::Artwork, QStringLiteral("%1|%2|%3|%4").arg(type).arg(description, format).arg(size));
}

// The bytes are shown in hex: id XYZ1 with data "ab" and flag tagAlter gives "XYZ1|61
// 62|tagAlter".
QString unknown(QByteArray const& id, QByteArray const& data, QString const& flags = QString())
{
    return line(T::UnknownId3v2Data, QString::fromLatin1(id) + '|' + QString::fromLatin1(data.toHex(' ')) + '|' + flags);
}

// The warning comes before the write version, so a row that changes the version or the iTunes
// option has to pass 0 first when it expects no warning.
void addRow(char const* name, QByteArray const& tag, QStringList const& items, unsigned int warning = 0,
            int writeVersion = 3, bool itunes = false)
{
    QTest::newRow(name) << tag << writeVersion << itunes << items << warning;
}

} // namespace

// Reading blocks of every version: the frame walk and its recovery, unsynchronisation,
// compression and extended headers, and the frames of every kind.
class TestId3v2TagReader : public QObject
{
    Q_OBJECT

    void columns()
    {
        // The types and the order of the columns must match the values streamed in addRow, and the
        // names and types must match the QFETCH lines in check, or QtTest stops the run.
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<int>("writeVersion"); // the configured write version (value splitting)
        QTest::addColumn<bool>("itunes");       // the option useIncompatibleItunesTags
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<unsigned int>("warning"); // 0: none expected
    }

    // Runs one row. The logger is set up before the read so that messages logged by it can be
    // looked up afterwards. An expected warning merely has to be among the messages, while a row
    // with 0 fails on any warning, which is how the silent cases below are pinned down.
    void check()
    {
        QFETCH(QByteArray, tag);
        QFETCH(int, writeVersion);
        QFETCH(bool, itunes);
        QFETCH(QStringList, items);
        QFETCH(unsigned int, warning);

        // The version set here is the one configured for writing, not that of the tag, which
        // stands in the block itself. The TLAN rows show that it still changes how values are
        // read.
        AudioTaggingOptions options;
        options.id3v2.version = writeVersion;
        options.id3v2.useIncompatibleItunesTags = itunes;
        BufferedLogger logger;
        std::unique_ptr<AudioTag> read = read_E(tag, &options);
        QVERIFY(read);
        QCOMPARE(describe(read.get()), items);
        if (warning != 0)
            QVERIFY(logger.containsId(warning));
        else
            QCOMPARE(logger.lastOfType({MessageType::Warning}).id(), 0u);
    }

private slots:
    // QtTest calls this once before the first test, so the language is loaded for all rows.
    void initTestCase() { loadTranslations(QStringLiteral("eng-US")); }

    // QtTest runs this first and then calls frameWalk once for each row.
    void frameWalk_data()
    {
        columns();
        // The zero bytes after the last frame have to end the walk without an item or a warning.
        addRow("2.3 title and padding", block(3, textFrame(3, "TIT2", {"Song"}) + QByteArray(1000, '\0')),
               {line(T::Title, "Song")});
        // Version 2.2 has three-letter identifiers and no frame flags. Comments and lyrics are
        // described as text, description and language, so an empty description leaves two bars
        // together.
        addRow("2.2 identifiers", block(2, textFrame(2, "TT2", {"Song"}) + textFrame(2, "TP1", {"Band"})
                                               + frame22("COM", enc(0) + "eng" + z("d") + "note")
                                               + frame22("ULT", enc(0) + "eng" + z("") + "la la")),
               {line(T::Title, "Song"), line(T::Artist, "Band"), line(T::Comment, "note|d|eng"),
                line(T::Lyrics, "la la||eng")});
        addRow("2.4 values", block(4, textFrame(4, "TPE1", {"A", "B"})), {line(T::Artist, "A"), line(T::Artist, "B")});
        // A slash does not split an artist, even though the write version of this row is 3.
        addRow("artist not split", block(4, textFrame(4, "TPE1", {"AC/DC"})), {line(T::Artist, "AC/DC")});
        // The frame declares 100 bytes but 5 are left. The reader takes what is there instead of
        // dropping the frame.
        addRow("frame past the end", block(3, "TIT2" + be32(100) + bytes({0, 0}) + enc(0) + "Song"),
               {line(T::Title, "Song")});
        // Four bytes of 7F are the largest sync-safe number, 2^28 - 1 = 268435455, far beyond the
        // 5 bytes present. The size is cut to the payload as in the row above.
        addRow("2.4 largest sync-safe size", block(4, "TIT2" + bytes({0x7f, 0x7f, 0x7f, 0x7f, 0, 0}) + enc(0) + "Song"),
               {line(T::Title, "Song")});
        // 200 bytes: the size byte C8 has bit 7 set, so the sizes are plain.
        addRow("2.4 plain sizes", block(4, "TIT2" + be32(200) + bytes({0, 0}) + enc(0) + QByteArray(199, 'x')
                                               + "TALB" + be32(2) + bytes({0, 0}) + enc(0) + "A"),
               {line(T::Title, QString(199, 'x')), line(T::Album, "A")});
        // 256 bytes: plain 00 00 01 00 reads as sync-safe 128, which lands on the blanks of the
        // title, where a frame seems to start that runs past the end.
        addRow("2.4 plain sizes that read as sync-safe",
               block(4, "TIT2" + be32(256) + bytes({0, 0}) + enc(0) + "Title" + QByteArray(250, ' ') + "TALB"
                            + be32(2) + bytes({0, 0}) + enc(0) + "A"),
               {line(T::Title, "Title"), line(T::Album, "A")});
        // The empty frame and SEEK leave neither an item nor a warning, while an unknown id is
        // kept with its bytes and flags.
        addRow("empty frame, SEEK and unknown id",
               block(4, frame24("TIT1", "") + frame24("SEEK", be32(7)) + frame24("XYZ1", "ab", 0x40, 0)),
               {unknown("XYZ1", "ab", "tagAlter")});
        // Lower-case letters do not form a frame identifier. The walk stops there quietly and
        // keeps the title read before.
        addRow("garbage ends the walk", block(3, textFrame(3, "TIT2", {"Song"}) + "tit2" + be32(1) + "zzzz"),
               {line(T::Title, "Song")});
        // 0xE0 sets the three status flags, and 0x20 says that a group byte precedes the data.
        // That byte is the "a" of "ab", hence group 97 and "b" as the remaining data.
        addRow("2.3 frame flags kept", block(3, frame23("XYZ1", "ab", 0xe0, 0x20)),
               {unknown("XYZ1", "b", "tagAlter,fileAlter,readOnly,group=97")});
        // The method byte 3 moves into the flags. The rest cannot be decoded, so it is kept raw,
        // encoding byte included, although TIT2 is a known id.
        addRow("encrypted frame", block(3, frame23("TIT2", bytes({3}) + enc(0) + "Song", 0, 0x40)),
               {unknown("TIT2", enc(0) + "Song", "encrypted=3")});
        // 0x44 combines grouping (0x40) and encryption (0x04). Their extra bytes stand in that
        // order: group 7, then method 0x85 = 133.
        addRow("2.4 grouped and encrypted", block(4, frame24("TALB", bytes({7, 0x85}) + "x", 0, 0x44)),
               {unknown("TALB", "x", "group=7,encrypted=133")});
        // Four bytes are stored, 00 FF 00 E0, but the size 3 counts them after the zero behind FF
        // is removed. Unsynchronisation therefore has to be undone for the whole tag before frame
        // sizes are applied.
        addRow("2.3 unsynchronised tag", block(3, "TIT2" + be32(3) + bytes({0, 0, 0, 0xff, 0, 0xe0}), 0x80),
               {line(T::Title, QString::fromLatin1("\xff\xe0"))});
        // The indicator is taken off after the unsynchronisation is removed.
        addRow("2.4 unsynchronised frame with length",
               block(4, "TIT2" + syncSafe(8) + bytes({0, 0x03}) + syncSafe(3) + bytes({0, 0xff, 0, 0xe0})),
               {line(T::Title, QString::fromLatin1("\xff\xe0"))});
        // The size in header and footer covers the frames alone. The ten footer bytes after them
        // must not be read as another frame.
        QByteArray const footerPayload = textFrame(4, "TIT2", {"Song"});
        addRow("2.4 with footer", QByteArray("ID3") + bytes({4, 0, 0x10}) + syncSafe(unsigned(footerPayload.size()))
                                      + footerPayload + QByteArray("3DI") + bytes({4, 0, 0x10})
                                      + syncSafe(unsigned(footerPayload.size())),
               {line(T::Title, "Song")});
        // In 2.3 the extended header's size leaves out its own four bytes, so 4 + 6 = 10 bytes are
        // skipped before the title.
        addRow("2.3 extended header", block(3, be32(6) + QByteArray(6, '\1') + textFrame(3, "TIT2", {"Song"}), 0x40),
               {line(T::Title, "Song")});
        // In 2.4 the size is sync-safe and includes itself: 6 is the four size bytes plus two
        // more. Counting as in 2.3 would skip into the title frame.
        addRow("2.4 extended header", block(4, syncSafe(6) + bytes({1, 0}) + textFrame(4, "TIT2", {"Song"}), 0x40),
               {line(T::Title, "Song")});
        // Encoding byte and text make 5 bytes, the inflated length that the compressed frames
        // below declare.
        QByteArray const title = enc(0) + "Song";
        // In 2.3 flag 0x80 puts a plain four-byte length before the zlib data.
        addRow("2.3 compressed", block(3, frame23("TIT2", be32(5) + zlib(title), 0, 0x80)), {line(T::Title, "Song")});
        // In 2.4 compression (0x08) and the length field (0x01) are separate flags, hence 0x09,
        // and the length is sync-safe.
        addRow("2.4 compressed", block(4, frame24("TIT2", syncSafe(5) + zlib(title), 0, 0x09)),
               {line(T::Title, "Song")});
        // When inflating fails, the item holds the data without the length prefix; the length
        // survives in the flags.
        addRow("damaged zlib data", block(3, frame23("TIT2", be32(5) + "junk", 0, 0x80)),
               {unknown("TIT2", "junk", "compressed,length=5")}, Id3v2Messages::inflateFailedId);
        // With 0x08 but no 0x01 there is no inflated length to go by, so the data stays compressed
        // and a warning of its own is logged.
        addRow("compressed without length", block(4, frame24("TIT2", zlib(title), 0, 0x08)),
               {unknown("TIT2", zlib(title), "compressed")}, Id3v2Messages::compressedWithoutLengthId);
        // Declared sizes from the file are not allocated.
        addRow("compressed frame declaring 2 GiB", block(3, frame23("TIT2", be32(0x7fffffff) + zlib(title), 0, 0x80)),
               {unknown("TIT2", zlib(title), "compressed,length=2147483647")}, Id3v2Messages::inflateFailedId);
    }

    void frameWalk() { check(); }

    void decompressionBomb()
    {
        // 80 MiB of zeros in about 80 KB, declared as 5 bytes: inflating stops at the limit.
        QByteArray const bomb = zlib(QByteArray(80 * 1024 * 1024, '\0'));
        // Makes sure that the data really is tiny next to the 80 MiB it stands for.
        QVERIFY(bomb.size() < 200 * 1024);
        BufferedLogger logger;
        std::unique_ptr<AudioTag> tag = read_E(block(3, frame23("TIT2", be32(5) + bomb, 0, 0x80)));
        QVERIFY(tag);
        QCOMPARE(tag->tagItems().size(), 1);
        auto const* item = dynamic_cast<UnknownId3v2DataTagItem const*>(tag->tagItems().first());
        QVERIFY(item);
        // The item keeps the compressed bytes as they were in the frame, not a part of the
        // inflated output, and the compression flag still says what they are.
        QCOMPARE(item->data, bomb);
        QVERIFY(item->flags.compression);
        QVERIFY(logger.containsId(Id3v2Messages::inflateFailedId));
    }

    // The frames are read from the block's bytes in place: what an item keeps of them is its own
    // copy, which outlives the stream and its buffer.
    void itemsOwnTheirBytes()
    {
        QByteArray const png = TestSupport::imageBytes(QColor(1, 2, 3));
        // Declared outside the inner scope, so the tag is still there when the stream and the byte
        // array have been destroyed.
        std::unique_ptr<AudioTag> tag;
        {
            QByteArray const tagBytes = block(3, frame23("XYZ1", "raw") + frame23("MCDI", "xyz")
                                                     + frame23("APIC", enc(0) + z("image/png") + bytes({3}) + z("") + png));
            MemoryStream stream(tagBytes, QIODevice::ReadOnly);
            // readTag_E expects the stream at the payload, behind the ten-byte header. The
            // description's data size leaves the header out for the same reason.
            stream.seek_E(10);
            auto* info = new TagInfo();
            info->setTagType(AudioTagType::Id3v2);
            info->setInfo(TagInfoType::Version, 3);
            info->setDataSize(tagBytes.size() - 10);
            tag.reset(Id3v2TagIo::instance()->readTag_E(&stream, info, nullptr, nullptr));
        }
        QList<TagItem*> const items = tag->tagItems();
        QCOMPARE(items.size(), 3);
        QList<QByteArray> kept;
        for (TagItem const* item : items) {
            // XYZ1 and the MCDI frame that cannot be decoded arrive as unknown data, APIC as
            // artwork. An item of another kind would add nothing here and make the comparison
            // below fail.
            if (auto const* unknown = dynamic_cast<UnknownId3v2DataTagItem const*>(item))
                kept << unknown->data;
            else if (auto const* artwork = dynamic_cast<ArtworkTagItem const*>(item))
                kept << artwork->image.data();
        }
        QCOMPARE(kept, (QList<QByteArray>{"raw", "xyz", png}));
        // Equal content does not prove ownership, since a view of freed memory may still compare
        // equal by chance. So the arrays are also asked whether they are views.
        for (QByteArray const& data : kept)
            QVERIFY(!StreamBytes::isView(data));
    }

    void structuredFrames_data()
    {
        columns();
        QByteArray const png = TestSupport::imageBytes(Qt::red);
        addRow("APIC", block(3, frame23("APIC", enc(0) + z("image/png") + bytes({3}) + z("front") + png)),
               {picture(3, "front", "PNG", png.size())});
        // The 2.2 picture frame has a three-letter format without a terminator in place of the
        // MIME type; both forms are reported as "PNG".
        addRow("PIC", block(2, frame22("PIC", enc(0) + "PNG" + bytes({4}) + z("back") + png)),
               {picture(4, "back", "PNG", png.size())});
        // Backslashes in a link become slashes. The stream has no related file to resolve the link
        // against, so the picture is empty and its size 0.
        addRow("APIC link without audio file", block(3, frame23("APIC", enc(0) + z("-->") + bytes({3}) + z("d") + "a\\b.jpg")),
               {picture(3, "d", "-->a/b.jpg", 0)});
        addRow("APIC without picture", block(3, frame23("APIC", enc(0) + z("image/png") + bytes({3}) + z("d"))),
               {unknown("APIC", enc(0) + z("image/png") + bytes({3}) + z("d"))}, Id3v2Messages::pictureWithoutDataId);
        // A comment with this description becomes a user-defined text, and its leading blank is
        // kept.
        addRow("COMM iTunes", block(3, frame23("COMM", enc(0) + "eng" + z("iTunNORM") + " 0A")),
               {line(T::UserDefinedText, "iTunNORM= 0A")});
        // A comment of blanks alone is dropped without a warning.
        addRow("COMM blank", block(3, frame23("COMM", enc(0) + "eng" + z("d") + "  ")), {});
        // The first byte is the time stamp format, then follow events of five bytes, a type and a
        // time. The three bytes left over are too few for an event and are ignored.
        addRow("ETCO", block(3, frame23("ETCO", bytes({2, 1}) + be32(16) + bytes({2}) + be32(32) + "abc")),
               {line(T::EventTiming, "2|1@16|2@32")});
        addRow("GEOB", block(3, frame23("GEOB", enc(0) + z("text/plain") + z("a.txt") + z("desc") + "DATA")),
               {line(T::EncapsulatedObject, "text/plain|a.txt|desc|DATA")});
        // The length 18 counts the bytes after itself: first and last track number, then two
        // descriptors of 8 bytes, for track 1 and the lead-out 0xAA.
        addRow("MCDI", block(3, frame23("MCDI", bytes({0, 18, 1, 1, 0, 0x14, 1, 0, 0, 0, 0, 0, 0, 0x14, 0xaa, 0, 0, 0, 0x10, 0}))),
               {line(T::DiscToc, "")});
        addRow("MCDI damaged", block(3, frame23("MCDI", "xyz")), {unknown("MCDI", "xyz")}, Id3v2Messages::discTocFailedId);
        addRow("PCNT", block(3, frame23("PCNT", be32(256))), {line(T::PlayCount, "256")});
        // Nine bytes do not fit a 64-bit counter, so the frame is kept raw with a warning.
        addRow("PCNT of 9 bytes", block(3, frame23("PCNT", QByteArray(9, '\1'))), {unknown("PCNT", QByteArray(9, '\1'))},
               Id3v2Messages::playCounterTooLongId);
        // Rating 0 means unrated and yields no rating item.
        addRow("POPM count only", block(3, frame23("POPM", z("a@b.c") + bytes({0}) + be32(5))),
               {line(T::PlayCount, "5")});
        // The rating is not simply divided by 255, which would give 0.502 for 128. Here 128 is
        // exactly 0.5, and 255 in the next row is 1.
        addRow("POPM rating", block(3, frame23("POPM", z("") + bytes({128}))), {line(T::Rating, "0.500000")});
        // Unlike PCNT, a counter that is too long costs just the count: the rating is still read,
        // without a warning.
        addRow("POPM long counter", block(3, frame23("POPM", z("") + bytes({255}) + QByteArray(9, '\1'))),
               {line(T::Rating, "1.000000")});
        addRow("PRIV", block(3, frame23("PRIV", z("owner") + bytes({1, 2}))), {line(T::Private, "owner|0102")});
        // The described fields are track gain, track peak, album gain and album peak. The gain is
        // signed in steps of 1/512 dB: FE00 is -512, so -1 dB. The peak is 16 bits wide, 7FFF over
        // 65535.
        addRow("RVA2", block(4, frame24("RVA2", z("track") + bytes({1, 0xfe, 0x00, 16, 0x7f, 0xff}))),
               {line(T::VolumeAdjustment, QStringLiteral("-1|%1|0|0").arg(32767.0 / 65535))});
        // The name selects the album fields despite its capital and blanks. 0400 is 1024 / 512 = 2
        // dB, and a peak width of 0 means that no peak follows.
        addRow("RVA2 album", block(4, frame24("RVA2", z(" Album ") + bytes({1, 0x04, 0x00, 0}))),
               {line(T::VolumeAdjustment, "0|0|2|0")});
        addRow("RVA2 without channel", block(4, frame24("RVA2", z("track"))), {unknown("RVA2", z("track"))},
               Id3v2Messages::volumeWithoutChannelId);
        // The first byte's clear bits make both changes decreases. Taking away the full 16-bit
        // range leaves a factor of 0, whose logarithm is infinite, so the gain is held at -60 dB.
        addRow("RVAD full cut", block(3, frame23("RVAD", bytes({0, 16, 0xff, 0xff, 0xff, 0xff}))),
               {line(T::VolumeAdjustment, "-60|0|0|0")});
        addRow("RVAD of width 0", block(3, frame23("RVAD", bytes({0, 0, 1}))), {unknown("RVAD", bytes({0, 0, 1}))},
               Id3v2Messages::volumeBitWidthId);
        // Sorted by time stamp; phrases of one stamp keep their order.
        addRow("SYLT", block(3, frame23("SYLT", enc(0) + "eng" + bytes({1, 2}) + z("desc") + z("b") + be32(20) + z("a")
                                                    + be32(10) + z("c") + be32(10) + z("tail"))),
               {line(T::SynchronizedLyrics, "eng|desc|2|1|a@10|c@10|b@20")});
        // Both spellings of this owner, http and the https of the next row, give a recording id;
        // other owners stay file identifiers with their data in hex.
        addRow("UFID MusicBrainz", block(3, frame23("UFID", z("http://musicbrainz.org") + "abc-1")),
               {line(T::RecordingMbid, "abc-1")});
        addRow("UFID MusicBrainz secure", block(3, frame23("UFID", z("https://musicbrainz.org") + "abc-1")),
               {line(T::RecordingMbid, "abc-1")});
        addRow("UFID other owner", block(3, frame23("UFID", z("urn:x") + bytes({1, 2}))),
               {line(T::FileIdentifier, "urn:x|0102")});
        addRow("USER", block(3, frame23("USER", enc(0) + "eng" + "terms")), {line(T::License, "terms")});
        // Description and text carry a byte order mark each. The description ends at a two-byte
        // zero, the text at the end of the frame.
        addRow("USLT UTF-16", block(3, frame23("USLT", enc(1) + "eng" + bytes({0xff, 0xfe, 'd', 0, 0, 0, 0xff, 0xfe, 't', 0}))),
               {line(T::Lyrics, "t|d|eng")});
        // PCST alone yields nothing; with a WFED feed address, as in the next row, it becomes the
        // podcast flag.
        addRow("PCST without feed", block(3, frame23("PCST", be32(0))), {});
        addRow("PCST with feed", block(3, frame23("PCST", be32(0)) + frame23("WFED", enc(0) + "http://f")),
               {line(T::IsPodcast, "1"), line(T::PodcastUrl, "http://f")});
        // The language needs three bytes and two are left. The frame is then kept whole as unknown
        // data, and no warning is logged.
        addRow("frame that fails half-way", block(3, frame23("COMM", enc(0) + "en")), {unknown("COMM", enc(0) + "en")});
    }

    void structuredFrames() { check(); }

    void textFrames_data()
    {
        columns();
        // References and text become separate values, so Rock appears twice. The unknown number
        // 999 is dropped.
        addRow("TCON", block(3, textFrame(3, "TCON", {"(17)Rock(RX)(CR)(999)"})),
               {line(T::Genre, "Rock"), line(T::Genre, "Rock"), line(T::Genre, "Remix"), line(T::Genre, "Cover")});
        // Only references are split off; other parentheses belong to the text.
        addRow("TCON text with parentheses", block(3, textFrame(3, "TCON", {"Rock (live) mix"})),
               {line(T::Genre, "Rock (live) mix")});
        // A doubled opening parenthesis is an escape and comes out as a single one.
        addRow("TCON reference, then text with parentheses",
               block(3, textFrame(3, "TCON", {"(17)Rock (live) mix((escaped)"})),
               {line(T::Genre, "Rock"), line(T::Genre, "Rock (live) mix(escaped)")});
        addRow("TCON values of version 4", block(4, textFrame(4, "TCON", {"17", "RX", "(x)"})),
               {line(T::Genre, "Rock"), line(T::Genre, "Remix"), line(T::Genre, "(x)")});
        // MPG/3 maps to one name, for VID/PAL the refinement is lost, and the value in parentheses
        // stays as written.
        addRow("TMED and TFLT", block(3, textFrame(3, "TMED", {"VID/PAL"}) + textFrame(3, "TFLT", {"MPG/3"})
                                             + textFrame(4, "TMED", {"(CD)"})),
               {line(T::MediaType, "Video"), line(T::FileType, "MP3"), line(T::MediaType, "(CD)")});
        // The values are converted one by one: 120.5 is rounded to 121, and text that is no number
        // is kept as a string under its frame id.
        addRow("TBPM", block(4, textFrame(4, "TBPM", {"120", "120.5", "fast"})),
               {line(T::Bpm, "120"), line(T::Bpm, "121"), line(T::UnknownId3v2String, "TBPM=fast")});
        // A value other than a number, such as "yes", reads as 0.
        addRow("TCMP", block(4, textFrame(4, "TCMP", {"1", "yes"})),
               {line(T::PartOfCompilation, "1"), line(T::PartOfCompilation, "0")});
        // The three frames arrive in any order and are joined into one date once the walk has seen
        // them. TDAT is day then month, so 1703 is 17 March.
        addRow("TYER TDAT TIME", block(3, textFrame(3, "TIME", {"1020"}) + textFrame(3, "TYER", {"2005"})
                                              + textFrame(3, "TDAT", {"1703"})),
               {line(T::ReleaseDate, "2005-03-17T10:20")});
        // Day and month are useless without a year and are dropped quietly.
        addRow("TDAT without year", block(3, textFrame(3, "TDAT", {"1703"})), {});
        addRow("TDRC", block(4, textFrame(4, "TDRC", {"2005-03-17", "garbage"})),
               {line(T::ReleaseDate, "2005-03-17"), line(T::UnknownId3v2String, "TDRC=garbage")});
        addRow("TORY", block(3, textFrame(3, "TORY", {"1999"})), {line(T::OriginalReleaseDate, "1999")});
        // With write version 3 the slash separates values, and the code "ger" is normalised to
        // "deu".
        addRow("TLAN split in 2.3", block(3, textFrame(3, "TLAN", {"eng/ger"})),
               {line(T::Language, "eng"), line(T::Language, "deu")});
        // The same bytes with write version 4: the value is not split, and as a whole it is no
        // language code.
        addRow("TLAN whole in 2.4", block(3, textFrame(3, "TLAN", {"eng/ger"})),
               {line(T::UnknownId3v2String, "TLAN=eng/ger")}, 0, 4);
        addRow("TPOS TRCK", block(3, textFrame(3, "TPOS", {"1/2"}) + textFrame(3, "TRCK", {"7"})),
               {line(T::DiscNumber, "1"), line(T::DiscCount, "2"), line(T::TrackNumber, "7")});
        // Without the iTunes option TIT1 is the grouping; the next row turns the option on and the
        // same frame becomes the work.
        addRow("TIT1 grouping", block(3, textFrame(3, "TIT1", {"g"})), {line(T::Grouping, "g")});
        addRow("TIT1 work", block(3, textFrame(3, "TIT1", {"w"})), {line(T::Work, "w")}, 0, 3, true);
        addRow("GRP1 MVNM MVIN", block(4, textFrame(4, "GRP1", {"g"}) + textFrame(4, "MVNM", {"m"})
                                              + textFrame(4, "MVIN", {"2/5"})),
               {line(T::Grouping, "g"), line(T::Movement, "m"), line(T::MovementNumber, "2"),
                line(T::MovementCount, "5")});
        addRow("unknown text frame", block(3, textFrame(3, "TXYZ", {" x "})), {line(T::UnknownId3v2String, "TXYZ=x")});
        addRow("TXXX MusicBrainz", block(3, textFrame(3, "TXXX", {"MusicBrainz Album Id", "  abc  "})),
               {line(T::AlbumMbid, "abc")});
        addRow("TXXX other", block(3, textFrame(3, "TXXX", {"My Field", "v"})),
               {line(T::UserDefinedText, "My Field=v")});
        // Both frames feed a single volume item, whatever the case of their names: the gain goes
        // to the track, the peak to the album.
        addRow("TXXX ReplayGain", block(3, textFrame(3, "TXXX", {"REPLAYGAIN_TRACK_GAIN", "-6.50 dB"})
                                               + textFrame(3, "TXXX", {"replaygain_album_peak", "0.5"})),
               {line(T::VolumeAdjustment, "-6.5|0|0|0.5")});
        addRow("TXXX totals", block(3, textFrame(3, "TXXX", {"TOTALTRACKS", "12"})), {line(T::TrackCount, "12")});
        // A known name with a value that is no number brings back the whole frame as raw data, not
        // as a user-defined text.
        addRow("TXXX of a bad number", block(3, textFrame(3, "TXXX", {"TOTALTRACKS", "many"})),
               {unknown("TXXX", enc(0) + z("TOTALTRACKS") + "many")});
        addRow("TXXX originalyear", block(3, textFrame(3, "TXXX", {"originalyear", "1970"})),
               {line(T::OriginalReleaseDate, "1970")});
        // Written under two names, read once.
        addRow("release country twice", block(3, textFrame(3, "TXXX", {"MusicBrainz Album Release Country", "DE"})
                                                      + textFrame(3, "TXXX", {"Country", "DE"})),
               {line(T::ReleaseCountry, "DE")});
        // The artists field is split at the slash, unlike TPE1, and the repeated "A" is read once.
        addRow("artists twice", block(3, textFrame(3, "TPE1", {"A & B"}) + textFrame(3, "TXXX", {"Artists", "A/B"})
                                              + textFrame(3, "TXXX", {"ARTISTS", "A"})),
               {line(T::Artist, "A & B"), line(T::Artist, "A"), line(T::Artist, "B")});
        // The list holds pairs of role and name. Producer has an item type of its own, guitar does
        // not, and the pair with the blank name is dropped.
        addRow("IPLS", block(3, textFrame(3, "IPLS", {"producer", "X", "guitar", "Y", "drums", " "})),
               {line(T::Producer, "X"), line(T::InvolvedPeopleList, "-/guitar/Y")});
        // The "m" marks an entry from the musicians' list TMCL; entries from IPLS above show "-".
        addRow("TIPL and TMCL", block(4, textFrame(4, "TIPL", {"mix", "M"}) + textFrame(4, "TMCL", {"guitar", "Y"})),
               {line(T::Mixer, "M"), line(T::InvolvedPeopleList, "m/guitar/Y")});
        // One WOAR frame may hold several addresses separated by a zero byte.
        addRow("WCOP and WOAR", block(3, frame23("WCOP", "http://c") + frame23("WOAR", z("http://a") + "http://b")),
               {line(T::Copyright, "http://c"), line(T::ArtistWebsiteUrl, "http://a"),
                line(T::ArtistWebsiteUrl, "http://b")});
        addRow("unknown link frame", block(3, frame23("WXYZ", "http://x")), {line(T::UnknownId3v2String, "WXYZ=http://x")});
        addRow("WXXX", block(3, frame23("WXXX", enc(0) + z("OFFICIAL_RELEASE") + "http://r")
                                    + frame23("WXXX", enc(0) + z("shop") + "http://s")),
               {line(T::AlbumWebsiteUrl, "http://r"), line(T::UserDefinedLink, "shop=http://s")});
    }

    void textFrames() { check(); }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<int>("tagType"); // of the description handed to the reader
        QTest::addColumn<int>("dataSize"); // -1: as located
        QTest::addColumn<unsigned int>("error");

        QByteArray const tag = block(4, textFrame(4, "TIT2", {"x"}));
        QTest::newRow("not an ID3v2 description") << tag << int(AudioTagType::Ape) << -1 << Id3v2Messages::invalidTagInfoId;
        // Byte 3 of the header is the major version. A copy is changed because the other rows
        // still use the tag.
        QByteArray v5 = tag;
        v5[3] = 5;
        QTest::newRow("version 5") << v5 << int(AudioTagType::Id3v2) << -1 << Id3v2Messages::unknownReadVersionId;
        // The description claims 100 payload bytes, more than the stream holds.
        QTest::newRow("payload past the stream") << tag << int(AudioTagType::Id3v2) << 100 << 0xed254e67u;
        // The 2.4 size counts its own four bytes, so 3 is impossible.
        QTest::newRow("2.4 extended header below 4")
            << block(4, syncSafe(3) + textFrame(4, "TIT2", {"x"}), 0x40) << int(AudioTagType::Id3v2) << -1
            << Id3v2Messages::invalidExtendedHeaderId;
        QTest::newRow("2.3 extended header past the payload")
            << block(3, be32(100) + textFrame(3, "TIT2", {"x"}), 0x40) << int(AudioTagType::Id3v2) << -1 << 0x1bf792a2u;
        // Flag 0x80 calls for a four-byte length and one byte is there. This ends the read with an
        // exception, whereas the short COMM frame above is just kept as unknown.
        QTest::newRow("extra field cut off")
            << block(3, frame23("TIT2", bytes({1}), 0, 0x80)) << int(AudioTagType::Id3v2) << -1 << 0xcc0808e7u;
    }

    void failures()
    {
        QFETCH(QByteArray, tag);
        QFETCH(int, tagType);
        QFETCH(int, dataSize);
        QFETCH(unsigned int, error);

        MemoryStream stream(tag, QIODevice::ReadOnly);
        // Built by hand, as a locator would, so that damaged descriptions reach the reader too.
        QPointer<TagInfo> info = new TagInfo();
        info->setTagType(AudioTagType(tagType));
        // The cast keeps a version byte from 0x80 up from turning negative where char is signed.
        info->setInfo(TagInfoType::Version, int(static_cast<unsigned char>(tag.at(3))));
        info->setDataSize(dataSize >= 0 ? dataSize : tag.size() - 10);
        info->setInfo(TagInfoType::HasExtendedHeader, bool(tag.at(5) & 0x40));
        stream.seek_E(10);
        try {
            std::unique_ptr<AudioTag> read(Id3v2TagIo::instance()->readTag_E(&stream, info, nullptr, nullptr));
            QFAIL("no exception");
        } catch (Exception const& e) {
            // Compared as hex text so that a failure prints the ids in the form used in the table.
            QCOMPARE(QString::number(e.id(), 16), QString::number(error, 16));
        }
        // The reader owns the description from the call on, even when it throws. The QPointer
        // turns null when the object is deleted, which shows that nothing leaks.
        QVERIFY(info.isNull());
    }

    void relatedFileLinks()
    {
        // A linked picture resolves against the folder of the audio file the stream belongs to.
        QTemporaryDir dir;
        QByteArray const png = TestSupport::imageBytes(Qt::red);
        TestSupport::writeFile(dir.filePath(QStringLiteral("cover.png")), png);
        QByteArray const tag = block(3, frame23("APIC", enc(0) + z("-->") + bytes({3}) + z("") + "cover.png"));
        MemoryStream stream(tag, QIODevice::ReadOnly);
        // The audio file itself is not created here; its folder is enough to find the picture.
        stream.setRelatedFilePath(dir.filePath(QStringLiteral("song.mp3")));
        TagInfo* info = Id3v2TagIo::instance()->locateTag_E(&stream, true, nullptr);
        QVERIFY(info);
        // The read starts from the offset the locator found, not from wherever locating left the
        // stream.
        stream.seek_E(info->dataOffset());
        std::unique_ptr<AudioTag> read(Id3v2TagIo::instance()->readTag_E(&stream, info, nullptr, nullptr));
        // The size is that of the linked file, against 0 in the row without an audio file, while
        // the format still shows the link.
        QCOMPARE(describe(read.get()), QStringList{picture(3, "", "-->cover.png", png.size())});
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included after the class, or the test will not
// link.
BRINDLE_TEST(TestId3v2TagReader)

#include "TestId3v2TagReader.moc"
