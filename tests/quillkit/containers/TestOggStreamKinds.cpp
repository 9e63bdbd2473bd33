/*
 * Checks how Opus, Vorbis, Speex and FLAC streams handle their tags and headers, at two levels.
 * The first tests hand a plain list of packets to an IOggAudioStreamIo, with the identification
 * header at index 0 and the comment at index 1, and compare the list that the call changes in
 * place with bytes built by hand. Later tests give SpeexStreamIo a whole stream without pages,
 * once through AudioStream and a real file. A slot ending in _data fills the table for the slot of
 * the same name, and an empty type list sets no restriction.
 */
#include "basalkit/io/FileStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/ogg/OggFlacStreamIo.h"
#include "quillkit/containers/ogg/OggPage.h"
#include "quillkit/containers/ogg/OggStreamIo.h"
#include "quillkit/containers/ogg/OpusStreamIo.h"
#include "quillkit/containers/ogg/SpeexStreamIo.h"
#include "quillkit/containers/ogg/VorbisStreamIo.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "tests/quillkit/containers/OggFixtures.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

using namespace OggFixtures;

namespace {

// Builds a whole Opus comment packet: the 8-byte signature, the comment block, then whatever
// follows the comment. Opus has no framing byte, so the bytes in after start right behind the last
// field.
QByteArray opusTags(QByteArray const& block, QByteArray const& after = QByteArray())
{
    return QByteArray("OpusTags") + block + after;
}

// The tag belongs to owner and goes away with it. An empty title gives a tag without items, not
// one with an empty title.
AudioTag* titled(QObject* owner, QString const& title)
{
    auto* tag = new AudioTag(owner);
    if (!title.isEmpty()) {
        TagItem* item = TagItem::create(TagItemType::Title, nullptr);
        item->setValue(title);
        tag->appendTagItem(item);
    }
    return tag;
}

// The comment block the writer makes for a title under the vendor, without framing byte.
QByteArray commentBlock(QString const& title, QString const& vendor = QStringLiteral("made up"))
{
    return comment(vendor, title.isEmpty() ? QStringList() : QStringList{"TITLE=" + title}, false);
}

// The packet-level calls take a stream as well, but these tests give them an empty one, so every
// byte they return has to come from the packet list.
MemoryStream* file(QObject* owner)
{
    auto* stream = new MemoryStream(owner);
    return stream;
}

// These are initialised before main() runs, so instance() has to work without a QCoreApplication
// or other test setup.
IOggAudioStreamIo const* opus = OpusStreamIo::instance();
IOggAudioStreamIo const* vorbis = VorbisStreamIo::instance();
IOggAudioStreamIo const* speex = SpeexStreamIo::instance();
IOggAudioStreamIo const* flac = OggFlacStreamIo::instance();

} // namespace

// Lets QTest::addColumn and QFETCH carry the pointer in a QVariant. It has to stand at global
// scope and before the first test that uses such a column.
Q_DECLARE_METATYPE(IOggAudioStreamIo const*)

// The Opus, Vorbis and Speex mappings: the comment packet, the identification headers, the
// header pages; and Speex without Ogg pages.
class TestOggStreamKinds : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover what may follow the comment in an Opus packet. Bit 0 of the first byte
    // decides: when set, the bytes are data to keep, otherwise they are padding that the writer
    // may resize.
    void opusKeepsItsPacketLength_data()
    {
        QTest::addColumn<QString>("oldTitle");
        QTest::addColumn<QByteArray>("after"); // the bytes after the old comment
        QTest::addColumn<QString>("newTitle");
        QTest::addColumn<int>("padding");      // -1: the bytes after are kept
        QString const title400(400, QLatin1Char('a'));
        // Old and new packet are both 733 bytes: 8 for the signature, 25 for vendor, counts and
        // "TITLE=", then 400 + 300 before and 300 + 400 after.
        QTest::newRow("100 bytes shorter: the padding grows by 100")
            << title400 << QByteArray(300, '\0') << QString(300, QLatin1Char('b')) << 400;
        // Keeping the length would need 300 + 9000 = 9300 bytes of padding. That is too much, so
        // the packet shrinks and gets 2048.
        QTest::newRow("9000 bytes shorter: the preferred padding")
            << QString(9300, QLatin1Char('a')) << QByteArray(300, '\0') << QString(300, QLatin1Char('b')) << 2048;
        // The old packet has 8 + 425 + 10 = 443 bytes and the new comment alone needs 933 with the
        // signature. The old length cannot be kept, so fresh padding is added.
        QTest::newRow("longer than the whole old packet: the preferred padding")
            << title400 << QByteArray(10, '\0') << QString(900, QLatin1Char('b')) << 2048;
        QTest::newRow("the same size keeps the old padding")
            << title400 << QByteArray(50, '\0') << QString(400, QLatin1Char('b')) << 50;
        // The length 13 counts the flag byte and the 12 characters after it. The title gets 390
        // bytes shorter, yet no padding is added, because the kept bytes must stay directly behind
        // the comment.
        QTest::newRow("data with bit 0 set is kept")
            << title400 << QByteArray("\x01private data", 13) << QString(10, QLatin1Char('b')) << -1;
        // The 13 old bytes count as room: the title is 10 bytes shorter, so 13 + 10 = 23 zero
        // bytes follow and the old content is gone.
        QTest::newRow("data without bit 0 becomes padding")
            << title400 << QByteArray("\x02private data", 13) << QString(390, QLatin1Char('b')) << 23;
    }

    // Writes the new title into a two-packet list and compares the complete comment packet. The
    // vendor of the old packet has to survive, since the expected block is built with the same
    // one.
    void opusKeepsItsPacketLength()
    {
        QFETCH(QString, oldTitle);
        QFETCH(QByteArray, after);
        QFETCH(QString, newTitle);
        QFETCH(int, padding);
        QObject owner;
        QByteArray const old = opusTags(commentBlock(oldTitle), after);
        QList<QByteArray> packets{opusHead(), old};
        opus->writeOggTags_E(file(&owner), packets, titled(&owner, newTitle), {}, nullptr);
        QByteArray const expected = opusTags(commentBlock(newTitle), padding < 0 ? after : QByteArray(padding, '\0'));
        QCOMPARE(packets.size(), 2);
        QCOMPARE(packets.at(0), opusHead());
        // The sizes are compared first because a wrong padding length then shows as two numbers,
        // not as two long byte strings.
        QCOMPARE(packets.at(1).size(), expected.size());
        QCOMPARE(packets.at(1), expected);
    }

    // A Vorbis comment packet ends with a framing byte of 1 and takes no padding, so a shorter
    // title makes the packet shorter. The setup packet behind it must come through untouched.
    void vorbisWritesTheFramingByte()
    {
        QObject owner;
        QByteArray const setup = QByteArray("\x05vorbis") + QByteArray(20, 's');
        QList<QByteArray> packets{vorbisIdentification(),
                                  QByteArray("\x03vorbis") + comment("made up", {"TITLE=a much longer title"}, true),
                                  setup};
        vorbis->writeOggTags_E(file(&owner), packets, titled(&owner, "x"), {}, nullptr);
        QCOMPARE(packets.at(1), QByteArray("\x03vorbis") + commentBlock("x") + char(1));
        QCOMPARE(packets.at(2), setup);
    }

    // Inside Ogg, a Speex comment is rebuilt from scratch: the 40 bytes behind the old comment are
    // dropped, and a framing byte is added although the old packet had none.
    void speexWritesANewPacket()
    {
        QObject owner;
        QList<QByteArray> packets{speexHeader(), comment("made up", {"TITLE=old"}, false) + QByteArray(40, 'j')};
        speex->writeOggTags_E(file(&owner), packets, titled(&owner, "new"), {}, nullptr);
        QCOMPARE(packets.at(1), commentBlock("new") + char(1));
    }

    // Deleting does not remove the comment packet, which the mappings require. It leaves a block
    // with the vendor and a field count of zero.
    void deleteLeavesVendorAndNoFields_data()
    {
        QTest::addColumn<IOggAudioStreamIo const*>("kind");
        QTest::addColumn<QList<QByteArray>>("packets");
        QTest::addColumn<QByteArray>("expected");
        // This block takes 38 bytes and the one without a title 15. Opus keeps the packet length,
        // so its row expects 38 - 15 = 23 zero bytes after the empty block.
        QByteArray const block = commentBlock("to be deleted");
        QTest::newRow("opus") << opus << QList<QByteArray>{opusHead(), opusTags(block)}
                              << opusTags(commentBlock(QString()), QByteArray(block.size() - commentBlock(QString()).size(), '\0'));
        QTest::newRow("vorbis") << vorbis
                                << QList<QByteArray>{vorbisIdentification(), QByteArray("\x03vorbis") + block + '\x01',
                                                     QByteArray("\x05vorbis")}
                                << QByteArray("\x03vorbis") + commentBlock(QString()) + '\x01';
        // The old packet has no framing byte, but the rewritten one does, just as when a tag is
        // written.
        QTest::newRow("speex") << speex << QList<QByteArray>{speexHeader(), block}
                               << commentBlock(QString()) + '\x01';
    }

    // Deletes the Vorbis comment, compares the packet, then reads the result back to show that the
    // emptied packet is still a valid one.
    void deleteLeavesVendorAndNoFields()
    {
        QFETCH(IOggAudioStreamIo const*, kind);
        QFETCH(QList<QByteArray>, packets);
        QFETCH(QByteArray, expected);
        QObject owner;
        kind->deleteOggTags_E(file(&owner), packets, {AudioTagType::VorbisComment}, nullptr);
        QCOMPARE(packets.at(1), expected);
        QList<AudioTag*> const tags = kind->readOggTags_E(file(&owner), packets, {}, nullptr, &owner);
        // A block without fields still gives a tag, only an empty one. Code that asks whether a
        // file has tags cannot go by the list size alone.
        QCOMPARE(tags.size(), 1);
        QVERIFY(!tags.first()->contains(TagItemType::Title));
    }

    // The Vorbis and Speex packets here end without a framing byte, so the rows also show that
    // reading does not insist on one.
    void otherTypesChangeNothing_data()
    {
        QTest::addColumn<IOggAudioStreamIo const*>("kind");
        QTest::addColumn<QList<QByteArray>>("packets");
        QByteArray const block = commentBlock("kept");
        QTest::newRow("opus") << opus << QList<QByteArray>{opusHead(), opusTags(block)};
        QTest::newRow("vorbis") << vorbis
                                << QList<QByteArray>{vorbisIdentification(), QByteArray("\x03vorbis") + block,
                                                     QByteArray("\x05vorbis")};
        QTest::newRow("speex") << speex << QList<QByteArray>{speexHeader(), block};
    }

    // With only APE in the type list, reading finds nothing and neither writing nor deleting
    // touches the packets. After that the same packets are read without a restriction, to prove
    // that there was a tag to find.
    void otherTypesChangeNothing()
    {
        QFETCH(IOggAudioStreamIo const*, kind);
        QFETCH(QList<QByteArray>, packets);
        QObject owner;
        QList<AudioTagType> const ape{AudioTagType::Ape};
        // Write and delete work on this copy, so that packets stays as the reference for the
        // comparison and for the read further down.
        QList<QByteArray> changed = packets;
        QVERIFY(kind->readOggTags_E(file(&owner), packets, ape, nullptr, &owner).isEmpty());
        kind->writeOggTags_E(file(&owner), changed, titled(&owner, "new"), ape, nullptr);
        kind->deleteOggTags_E(file(&owner), changed, ape, nullptr);
        QCOMPARE(changed, packets);

        QList<AudioTag*> const tags = kind->readOggTags_E(file(&owner), packets, {}, nullptr, &owner);
        QCOMPARE(tags.size(), 1);
        QCOMPARE(tags.first()->tagString(TagItemType::Title), QStringLiteral("kept"));
        // A packet may be spread over several pages, so a tag read from a packet list has no
        // single place in the file and carries no offset.
        QVERIFY(!tags.first()->info()->info(TagInfoType::Offset).isValid());

        // A list cut off before the comment packet is an error, not a read outside it.
        QList<QByteArray> cut{packets.first()};
        try {
            kind->readOggTags_E(file(&owner), cut, {}, nullptr, &owner);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), 0x144cc2d7u);
        }
        // Writing checks the list before changing it: it throws as well, even with no tag to
        // write, and the list keeps its one packet.
        QVERIFY_EXCEPTION_THROWN(kind->writeOggTags_E(file(&owner), cut, nullptr, {}, nullptr), Exception);
        QCOMPARE(cut.size(), 1);
    }

    // The mode column holds the BitrateType as an int: 0 for a constant rate, 1 for a variable
    // one, 2 when the header does not tell.
    void readsIdentificationHeaders_data()
    {
        QTest::addColumn<IOggAudioStreamIo const*>("kind");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("codec");

        // The sample rate reported is the input rate from the header, here 44100, and not the
        // 48000 at which Opus decodes.
        QTest::newRow("opus, input rate 44100") << opus << opusHead(2, 312, 44100, 1) << 2 << 44100 << 0 << 2
                                                << "Opus version 1" << 1;
        // In the Vorbis rows only the two bounds decide the mode: equal ones mean 0, different
        // ones or a single one mean 1, and none above zero means 2. The bitrate itself is 0 in
        // each of them.
        QTest::newRow("vorbis, no bounds") << vorbis << vorbisIdentification(1, 8000, 0, 0, 0) << 1 << 8000 << 0 << 2
                                           << "Vorbis version 0" << 2;
        QTest::newRow("vorbis, unset bounds") << vorbis << vorbisIdentification(2, 44100, -1, -1) << 2 << 44100 << 0
                                              << 2 << "Vorbis version 0" << 2;
        QTest::newRow("vorbis, equal bounds") << vorbis << vorbisIdentification(1, 8000, 64000, 64000) << 1 << 8000
                                              << 0 << 0 << "Vorbis version 0" << 2;
        QTest::newRow("vorbis, different bounds") << vorbis << vorbisIdentification(1, 8000, 96000, 32000) << 1
                                                  << 8000 << 0 << 1 << "Vorbis version 0" << 2;
        QTest::newRow("vorbis, upper bound only") << vorbis << vorbisIdentification(1, 8000, 96000, -1) << 1 << 8000
                                                  << 0 << 1 << "Vorbis version 0" << 2;
        QTest::newRow("speex, constant") << speex << speexHeader(16000, 1, 15000, 0) << 1 << 16000 << 15000 << 0
                                         << "Speex" << 4;
        // A Speex header states an unknown bitrate as -1, which must be reported as 0 and not as a
        // negative rate.
        QTest::newRow("speex, variable, no bitrate") << speex << speexHeader(8000, 2, -1, 1) << 2 << 8000 << 0 << 1
                                                     << "Speex" << 4;
    }

    // The second packet is empty, so the attributes must come from the identification header
    // alone. File size and audio size are passed in by the caller and come back unchanged, while
    // the duration stays 0 because no header holds it.
    void readsIdentificationHeaders()
    {
        QFETCH(IOggAudioStreamIo const*, kind);
        QFETCH(QByteArray, header);
        QFETCH(int, channels);
        QFETCH(int, sampleRate);
        QFETCH(int, bitrate);
        QFETCH(int, mode);
        QFETCH(QString, description);
        QFETCH(int, codec);
        AudioAttributes const attributes = kind->readOggAudioAttributes_E({header, QByteArray()}, 5000, 4000);
        QVERIFY(attributes.valid);
        QCOMPARE(attributes.channels, channels);
        QCOMPARE(attributes.sampleRate, sampleRate);
        QCOMPARE(attributes.bitrate, bitrate);
        QCOMPARE(int(attributes.bitrateMode), mode);
        QCOMPARE(attributes.codecDescription, description);
        QCOMPARE(attributes.codecType, codec);
        QCOMPARE(attributes.duration, 0);
        QCOMPARE(attributes.containerType, AudioContainerType::Ogg);
        QCOMPARE(attributes.compression, CompressionType::Lossy);
        QCOMPARE(attributes.fileSize, qint64(5000));
        QCOMPARE(attributes.audioDataSize, qint64(4000));

        // A header cut short fails in the read.
        QVERIFY_EXCEPTION_THROWN(kind->readOggAudioAttributes_E({header.left(12)}, 1, 1), Exception);
    }

    // The completed column is the number of packets finished before the page. Opus and Speex have
    // two header packets and Vorbis three, so their answer turns at 2 and 3; for FLAC the number
    // does not matter and the page's first bytes decide.
    void tellsHeaderPages_data()
    {
        QTest::addColumn<IOggAudioStreamIo const*>("kind");
        QTest::addColumn<int>("completed");
        QTest::addColumn<quint8>("flags");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("header");
        QTest::newRow("opus, 1 packet before") << opus << 1 << quint8(0) << QByteArray("x") << true;
        QTest::newRow("opus, 2 packets before") << opus << 2 << quint8(0) << QByteArray("x") << false;
        QTest::newRow("speex, 1 packet before") << speex << 1 << quint8(0) << QByteArray("x") << true;
        QTest::newRow("speex, 2 packets before") << speex << 2 << quint8(0) << QByteArray("x") << false;
        QTest::newRow("vorbis, 2 packets before") << vorbis << 2 << quint8(0) << QByteArray("x") << true;
        QTest::newRow("vorbis, 3 packets before") << vorbis << 3 << quint8(0) << QByteArray("x") << false;
        // Nine packets came before, yet this is a header page, as FLAC may have many metadata
        // blocks. An audio frame is known by its sync code, which starts with 0xff.
        QTest::newRow("flac, metadata block") << flac << 9 << quint8(0) << QByteArray("\x84") << true;
        QTest::newRow("flac, audio frame") << flac << 1 << quint8(0) << QByteArray("\xff\xf8") << false;
        // Flag bit 0 marks a page that starts inside a packet. Its first bytes are then no packet
        // start, so 0xff 0xf8 must not be taken for an audio frame.
        QTest::newRow("flac, continued packet") << flac << 1 << quint8(1) << QByteArray("\xff\xf8") << true;
        QTest::newRow("flac, page without data") << flac << 1 << quint8(0) << QByteArray() << true;
    }

    // Only the fields the decision needs are filled in; dataSize has to agree with data, as it is
    // a separate field.
    void tellsHeaderPages()
    {
        QFETCH(IOggAudioStreamIo const*, kind);
        QFETCH(int, completed);
        QFETCH(quint8, flags);
        QFETCH(QByteArray, data);
        QFETCH(bool, header);
        OggPage page;
        page.headerType = flags;
        page.data = data;
        page.dataSize = data.size();
        QCOMPARE(kind->isOggHeaderPage(completed, &page), header);
    }

    void everyKindSupportsTheCommentTypes()
    {
        QList<TagItemType> const types = VorbisCommentTagIo::instance()->supportedTags();
        // The fixed number makes a type added to or lost from the comment mapping show up here.
        // The lists are compared with their order, so all kinds have to return the types in the
        // same one.
        QCOMPARE(types.size(), 79);
        QCOMPARE(OggStreamIo::instance()->supportedTags(), types);
        QCOMPARE(SpeexStreamIo::instance()->supportedTags(), types);
        for (IOggAudioStreamIo const* kind : OggStreamIo::instance()->streamKinds())
            QCOMPARE(kind->supportedOggTags(), types);
    }

    // Speex without Ogg pages: the header, the comment right after it, then the audio.
    void rawSpeexStream_data()
    {
        QTest::addColumn<QByteArray>("ending"); // the comment's framing byte, if any
        QTest::addColumn<QByteArray>("audio");
        QTest::newRow("with framing byte") << QByteArray("\x01") << QByteArray(500, 'a');
        QTest::newRow("without framing byte") << QByteArray() << QByteArray(500, 'a');
        // The hard case: a first audio byte of 0x01 looks just like a framing byte, and nothing in
        // the stream tells the two apart.
        QTest::newRow("without framing byte, audio starting with 0x01")
            << QByteArray() << QByteArray("\x01").append(QByteArray(499, 'a'));
    }

    // Runs read, attributes, write and delete on one stream. Each call starts at the current
    // position, so the stream is set back to 0 before every further one.
    void rawSpeexStream()
    {
        QFETCH(QByteArray, ending);
        QFETCH(QByteArray, audio);
        QByteArray const header = speexHeader(8000, 1, 15000, 1);
        QByteArray const raw = header + commentBlock("raw") + ending + audio;
        SpeexStreamIo const* io = SpeexStreamIo::instance();
        QObject owner;
        MemoryStream stream(raw, QIODevice::ReadWrite);
        QList<AudioTag*> const tags = io->readTags_E(&stream, {}, nullptr, &owner);
        QCOMPARE(tags.size(), 1);
        QCOMPARE(tags.first()->tagString(TagItemType::Title), QStringLiteral("raw"));
        // The Speex header is 80 bytes long and the comment follows at once, so that is where the
        // tag starts.
        QCOMPARE(tags.first()->info()->offset(), qint64(80));

        stream.seek_E(0);
        AudioAttributes const attributes = io->readAudioAttributes_E(&stream, nullptr);
        QCOMPARE(attributes.containerType, AudioContainerType::None);
        QCOMPARE(attributes.bitrate, 15000);
        QCOMPARE(attributes.bitrateMode, BitrateType::Variable);
        QCOMPARE(attributes.fileSize, qint64(raw.size()));
        // One byte after the comment is taken off in every row. With a framing byte, 609 - 80 - 28
        // - 1 leaves 500; without it the file has 608 bytes and 499 are reported.
        QCOMPARE(attributes.audioDataSize, qint64(audio.size() - 1 + ending.size()));

        // The audio bytes stay as they were, with or without a framing byte before them.
        stream.seek_E(0);
        io->writeTags_E(&stream, titled(&owner, "a longer raw title"), {}, nullptr);
        // Unlike in Ogg, no framing byte is added where there was none, since it would go in front
        // of the audio. In the row whose audio starts with 0x01, that byte takes the place of the
        // framing byte, and framing and rest together are again the original audio.
        QByteArray const framing = ending.isEmpty() && !audio.startsWith('\x01') ? QByteArray() : QByteArray("\x01");
        QByteArray const rest = ending.isEmpty() && audio.startsWith('\x01') ? audio.mid(1) : audio;
        QCOMPARE(stream.data_E(), header + commentBlock("a longer raw title") + framing + rest);
        stream.seek_E(0);
        io->deleteTags_E(&stream, {}, nullptr);
        QCOMPARE(stream.data_E(), header + commentBlock(QString()) + framing + rest);
    }

    // A Speex file without Ogg pages is read and written through the audio stream by the Speex
    // container after the Ogg one turned it down.
    void rawSpeexThroughTheAudioStream()
    {
        QTemporaryDir dir;
        QString const path = dir.filePath(QStringLiteral("raw.spx"));
        QByteArray const audio(300, 'a');
        QByteArray const header = speexHeader(16000, 1, 15000, 0);
        TestSupport::writeFile(path, header + commentBlock("before") + '\x01' + audio);
        AudioTaggingOptions options;
        // With the date update on, saving could add a field of its own, and the file could not be
        // compared byte by byte.
        options.updateTaggingDate = false;
        {
            AudioStream stream(new FileStream(path));
            stream.setOptions(options);
            stream.readTag_E();
            QVERIFY(stream.tag(AudioTagType::All));
            QCOMPARE(stream.tag(AudioTagType::All)->tagString(TagItemType::Title), QStringLiteral("before"));
            QCOMPARE(stream.attributes_E().sampleRate, 16000);
            QCOMPARE(stream.attributes_E().containerType, AudioContainerType::None);
            auto* tag = new AudioTag();
            TagItem* title = TagItem::create(TagItemType::Title, nullptr);
            title->setValue(QStringLiteral("after"));
            tag->appendTagItem(title);
            stream.setTag(tag, AudioTagType::All);
            stream.saveTag_E();
        }
        QCOMPARE(TestSupport::readFile(path), header + commentBlock("after") + '\x01' + audio);
    }

    // An error of 0 means that the exception may have any id, and that only writing is expected to
    // fail.
    void rawSpeexRefusesOtherStreams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("error");
        // With 204 bytes this is longer than a Speex header, so it is refused for its content and
        // not for being short.
        QTest::newRow("an Ogg file") << QByteArray("OggS").append(QByteArray(200, '\0')) << 0x0a92342cu;
        // A comment that announces more bytes than the file holds is not replaced.
        QByteArray damaged = speexHeader() + le32(4) + "abcd" + le32(1) + le32(1000) + "short";
        // The one field claims 1000 bytes but only 5 follow. Where the audio starts is then
        // unknown, and replacing the comment could destroy it.
        QTest::newRow("a comment past the end") << damaged << 0u;
    }

    // Whatever the reason for the refusal, the stream must hold the same bytes after the failed
    // write as before.
    void rawSpeexRefusesOtherStreams()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, error);
        SpeexStreamIo const* io = SpeexStreamIo::instance();
        QObject owner;
        MemoryStream stream(bytes, QIODevice::ReadWrite);
        // Sets the stream back first, as a failed call may leave it anywhere, then demands an
        // exception from the call.
        auto expectError = [&](auto&& call) {
            stream.seek_E(0);
            try {
                call();
                QFAIL("no exception");
            } catch (Exception const& e) {
                if (error)
                    QCOMPARE(e.id(), error);
            }
        };
        if (error) {
            expectError([&] { io->readTags_E(&stream, {}, nullptr, &owner); });
            expectError([&] { io->readAudioAttributes_E(&stream, nullptr); });
        }
        expectError([&] { io->writeTags_E(&stream, titled(&owner, "x"), {}, nullptr); });
        QCOMPARE(stream.data_E(), bytes);
        // Without Vorbis comments in the types nothing is read.
        stream.seek_E(0);
        QVERIFY(io->readTags_E(&stream, {AudioTagType::Ape}, nullptr, &owner).isEmpty());
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the moc output has to be included here, after
// the class.
BRINDLE_TEST(TestOggStreamKinds)
#include "TestOggStreamKinds.moc"
