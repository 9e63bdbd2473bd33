/*
 * Checks that OggFlacStreamIo treats FLAC header packets from an Ogg stream as it would a native
 * FLAC file. The packets are turned into a native image in memory, and the results are compared
 * with those of FlacStreamIo on the same blocks. Writing and deleting tags change the packet list
 * passed in, which the tests then inspect byte by byte and read back. Malformed packets must raise
 * an exception and leave nothing behind.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/flac/FlacStreamIo.h"
#include "quillkit/containers/ogg/OggFlacStreamIo.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "tests/quillkit/containers/OggFixtures.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtTest/QtTest>

using namespace OggFixtures;

namespace {

// 441000 samples at 44100 Hz make exactly 10 s, which keeps the expected duration and bitrate
// round. The array includes the block header, as it is placed directly after "fLaC" in the native
// images below.
QByteArray const streamInfo = flacStreamInfo(44100, 2, 16, 441000, false);

// The header packets of a stream with STREAMINFO and a comment.
QList<QByteArray> headerPackets(QStringList const& fields = {"TITLE=In Ogg"})
{
    // The 1 is the number of header packets that follow the first one, here just the comment block
    // of type 4.
    return {flacFirstPacket(streamInfo, 1), flacBlock(4, comment("made up", fields, false), true)};
}

} // namespace

// FLAC in Ogg: the header packets as a native FLAC image and back.
class TestOggFlacStreamIo : public QObject
{
    Q_OBJECT

    OggFlacStreamIo const* io = OggFlacStreamIo::instance();

private slots:
    void decodesToTheNativeLayout()
    {
        QObject owner;
        QList<QByteArray> const packets = headerPackets();
        MemoryStream* image = io->decodeOggHeaderPackets_E(packets, &owner);
        QCOMPARE(image->parent(), &owner);
        QCOMPARE(image->device()->pos(), qint64(0));
        // The nine bytes before "fLaC" in the first packet exist only in Ogg and must be gone; the
        // second packet is taken over unchanged.
        QByteArray const native = QByteArray("fLaC") + streamInfo + packets.at(1);
        QCOMPARE(image->data_E(), native);

        MemoryStream nativeStream(native, QIODevice::ReadOnly);
        FlacStreamIo const* flac = FlacStreamIo::instance();
        // Both streams go through the same calls in the same order, so a difference in the blocks
        // can only come from the image.
        flac->verifyStream_E(image);
        flac->verifyStream_E(&nativeStream);
        QList<FlacStreamIo::FlacBlock> const fromOgg = flac->decodeMetadataBlocks_E(image);
        QList<FlacStreamIo::FlacBlock> const fromNative = flac->decodeMetadataBlocks_E(&nativeStream);
        // The fixed count keeps two equally empty lists from passing as a match.
        QCOMPARE(fromOgg.size(), 2);
        QCOMPARE(fromOgg.size(), fromNative.size());
        for (int i = 0; i < fromOgg.size(); ++i) {
            QCOMPARE(fromOgg.at(i).type, fromNative.at(i).type);
            QCOMPARE(fromOgg.at(i).data, fromNative.at(i).data);
        }
    }

    void refusesOtherPrefixes_data()
    {
        QTest::addColumn<QList<QByteArray>>("packets");
        QTest::addColumn<uint>("error");
        QTest::newRow("8 bytes") << QList<QByteArray>{QByteArray("\x7f" "FLAC\x01\x00\x00")} << 0x4c257c9du;
        // This row and the next replace only the start of a valid packet, one byte here and five
        // there. The different exception ids show which check refused it.
        QTest::newRow("no 0x7F") << QList<QByteArray>{QByteArray("\x7e") + flacFirstPacket(streamInfo, 0).mid(1)}
                                 << 0x105f9ca5u;
        // Lower-case letters are enough for a refusal: the comparison is case-sensitive.
        QTest::newRow("no FLAC") << QList<QByteArray>{QByteArray("\x7f" "flac") + flacFirstPacket(streamInfo, 0).mid(5)}
                                 << 0x7e3b3d45u;
        QTest::newRow("major version 2") << QList<QByteArray>{flacFirstPacket(streamInfo, 0, 2)} << 0x9b281530u;
    }

    void refusesOtherPrefixes()
    {
        QFETCH(QList<QByteArray>, packets);
        QFETCH(uint, error);
        QObject owner;
        try {
            io->decodeOggHeaderPackets_E(packets, &owner);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), error);
        }
        // The image is created with the owner as its parent, so a child left here would be a
        // stream that outlived the failed call.
        QVERIFY(owner.children().isEmpty());
    }

    void readsTagsWithoutOffsets()
    {
        QObject owner;
        MemoryStream file(&owner);
        // The file is empty, so the tags can only come from the packets.
        QList<AudioTag*> const tags = io->readOggTags_E(&file, headerPackets(), {}, nullptr, &owner);
        QCOMPARE(tags.size(), 1);
        QCOMPARE(tags.first()->tagString(TagItemType::Title), QStringLiteral("In Ogg"));
        // A position in the decoded image is not a position in the Ogg file, so both offsets must
        // stay unset.
        QVERIFY(!tags.first()->info()->info(TagInfoType::Offset).isValid());
        QVERIFY(!tags.first()->info()->info(TagInfoType::DataOffset).isValid());
        // The third argument limits the types to read. An empty list finds the comment, while a
        // list with only Ape finds nothing in the same packets.
        QVERIFY(io->readOggTags_E(&file, headerPackets(), {AudioTagType::Ape}, nullptr, &owner).isEmpty());
    }

    void writesOnePacketPerBlock()
    {
        QObject owner;
        MemoryStream file(&owner);
        auto* tag = new AudioTag(&owner);
        TagItem* title = TagItem::create(TagItemType::Title, nullptr);
        title->setValue(QStringLiteral("With Pictures"));
        tag->appendTagItem(title);
        tag->appendTagItem(new ArtworkTagItem(CodedImage(TestSupport::imageBytes(Qt::red, "PNG", 4, 4)), ArtworkTagType::FrontCover, "front"));
        tag->appendTagItem(new ArtworkTagItem(CodedImage(TestSupport::imageBytes(Qt::blue, "PNG", 4, 4)), ArtworkTagType::BackCover, "back"));

        QList<QByteArray> packets = headerPackets();
        // The list is both input and output: the two packets passed in are replaced by five.
        io->writeOggTags_E(&file, packets, tag, {}, nullptr);
        // STREAMINFO with the prefix, the comment, two pictures, the padding.
        QCOMPARE(packets.size(), 5);
        // The two bytes after the version are the big-endian number of packets after the first: 5
        // - 1 = 4. The explicit size of 13 is needed because the literal contains zero bytes, and
        // the literal is split because a hex escape would swallow a following F or f as a further
        // digit.
        QCOMPARE(packets.at(0).left(13), QByteArray("\x7f" "FLAC\x01\x00\x00\x04" "fLaC", 13));
        QCOMPARE(packets.at(0).mid(13), streamInfo);
        QList<int> types;
        // The low seven bits of a block's first byte are its type and the top bit marks the last
        // block. The first packet is skipped, as it starts with the Ogg prefix instead.
        for (int i = 1; i < packets.size(); ++i)
            types << (quint8(packets.at(i).at(0)) & 0x7f);
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into further macro arguments.
        QCOMPARE(types, (QList<int>{4, 6, 6, 1}));
        QVERIFY(quint8(packets.last().at(0)) & 0x80);

        QList<AudioTag*> const tags = io->readOggTags_E(&file, packets, {}, nullptr, &owner);
        QCOMPARE(tags.first()->tagString(TagItemType::Title), QStringLiteral("With Pictures"));
        QCOMPARE(tags.first()->tagItems(TagItemType::Artwork).size(), 2);

        // Deleting keeps STREAMINFO and a padding block.
        io->deleteOggTags_E(&file, packets, {}, nullptr);
        QCOMPARE(packets.size(), 2);
        // With only the padding packet left after the first, the count in the prefix has to drop
        // from 4 to 1.
        QCOMPARE(packets.at(0).mid(7, 2), QByteArray("\x00\x01", 2));
        // 0x81 is the last-block bit 0x80 plus type 1, padding.
        QCOMPARE(quint8(packets.at(1).at(0)), quint8(0x81));
    }

    void refusesAudioOnHeaderPages()
    {
        QObject owner;
        MemoryStream file(&owner);
        QList<QByteArray> packets = headerPackets();
        // The bytes 0xff 0xf8 are the sync code of a FLAC audio frame, not the header of a
        // metadata block.
        packets << QByteArray("\xff\xf8\x00\x00", 4);
        QList<QByteArray> const before = packets;
        QVERIFY_EXCEPTION_THROWN(io->writeOggTags_E(&file, packets, nullptr, {}, nullptr), Exception);
        // A refused write must leave the caller's packets as they were, with no partly rewritten
        // list.
        QCOMPARE(packets, before);
    }

    void attributesAreThoseOfNativeFlac()
    {
        // The last argument is the size of the audio data and the basis of the bitrate: 1000000 x
        // 8 / 10 s = 800000 bit/s. The 2000000 before it must not enter that result.
        AudioAttributes const attributes = io->readOggAudioAttributes_E(headerPackets(), 2000000, 1000000);
        MemoryStream native(QByteArray("fLaC") + streamInfo + headerPackets().at(1), QIODevice::ReadOnly);
        FlacStreamIo const* flac = FlacStreamIo::instance();
        flac->verifyStream_E(&native);
        AudioAttributes const expected = flac->readAudioAttributes_E(flac->decodeMetadataBlocks_E(&native), 2000000,
                                                                     1000000);
        // The container is checked against a fixed value, not against the native result, as it is
        // Ogg here even though the blocks are the same.
        QCOMPARE(attributes.containerType, AudioContainerType::Ogg);
        QCOMPARE(attributes.duration, 10000);
        QCOMPARE(attributes.duration, expected.duration);
        QCOMPARE(attributes.bitrate, 800000);
        QCOMPARE(attributes.sampleRate, expected.sampleRate);
        QCOMPARE(attributes.channels, expected.channels);
        QCOMPARE(attributes.bitsPerSample, expected.bitsPerSample);
        QCOMPARE(attributes.codecName, expected.codecName);
        QCOMPARE(attributes.compression, expected.compression);
    }
};

BRINDLE_TEST(TestOggFlacStreamIo)
#include "TestOggFlacStreamIo.moc"
