/*
 * Runs the Ogg container code on whole files built in memory, for Opus, Vorbis, FLAC and Speex
 * streams. The helpers at the top assemble files page by page, write or read tags through a
 * MemoryStream, and pagesOf takes a result apart again so that pages before and after a write can
 * be compared byte by byte. A running sequence number is passed by reference through the builders,
 * so pages must be appended in file order. Calls on a stream that has already been used are
 * preceded by a seek to 0.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/ogg/OggPage.h"
#include "quillkit/containers/ogg/OggStreamIo.h"
#include "quillkit/containers/ogg/OpusStreamIo.h"
#include "quillkit/containers/ogg/SpeexStreamIo.h"
#include "quillkit/containers/ogg/VorbisStreamIo.h"
#include "quillkit/containers/ogg/OggFlacStreamIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "tests/quillkit/containers/OggFixtures.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <memory>

using namespace OggFixtures;

namespace {

// Files under test use this serial number for the stream to be chosen, and the next one for a
// foreign stream interleaved with it; tests tell their pages apart by it.
constexpr quint32 serial = 0x0badcafe;
constexpr quint32 otherSerial = 0x00000777;

struct PageInfo
{
    qint64 offset;
    quint32 serial;
    quint32 sequence;
    quint8 flags;
    qint64 granule;
    int segments;
    QByteArray bytes;
};

// Every page of the bytes, with its checksum verified; stops at the first byte that does not
// begin a page.
QList<PageInfo> pagesOf(QByteArray const& file, qint64* end = nullptr)
{
    QList<PageInfo> pages;
    MemoryStream stream(file, QIODevice::ReadOnly);
    qint64 position = 0;
    // At least 27 bytes, the fixed header, must be left before a decode is tried, so short or
    // foreign bytes at the end stop the walk instead of throwing.
    while (position + 27 <= file.size() && file.mid(int(position), 4) == "OggS") {
        stream.seek_E(position);
        std::unique_ptr<OggPage> page(OggPage::decodePageHeader_E(&stream, nullptr));
        QByteArray const bytes = file.mid(int(position), int(page->pageSize()));
        // A wrong checksum only prints a warning and the walk goes on; a test that must fail on it
        // compares the checksums itself, as growingHeaderRenumbersTheRest does.
        if (OggPage::pageChecksum(bytes) != page->checksum)
            qWarning("bad checksum at %lld", position);
        pages.append({position, page->serialNumber, page->sequenceNumber, page->headerType, page->granulePosition,
                      page->segmentTable.size(), bytes});
        position += page->pageSize();
    }
    // The end position lets a caller check what follows the last page, such as an appended tag
    // block.
    if (end)
        *end = position;
    return pages;
}

QByteArray opusTags(QStringList const& fields, int padding = 0, QString const& vendor = QStringLiteral("test encoder"))
{
    // The last argument of comment() leaves out the framing byte, which Vorbis comment packets
    // have and Opus ones do not. Padding is zero bytes after the fields.
    return QByteArray("OpusTags") + comment(vendor, fields, false) + QByteArray(padding, '\0');
}

QByteArray vorbisComment(QStringList const& fields)
{
    return QByteArray("\x03vorbis") + comment(QStringLiteral("test encoder"), fields, true);
}

QByteArray vorbisSetup()
{
    // The content is only filler; tests need the packet to come through a rewrite unchanged. With
    // 307 bytes it takes two lacing values, 255 and 52.
    return QByteArray("\x05vorbis") + QByteArray(300, '\x42');
}

// Audio pages of the stream from the sequence number, the last one flagged as last page.
QByteArray audioPages(quint32 stream, quint32& sequence, int count, qint64 samplesPerPage, bool last = true)
{
    // The granule position is the running sample total at the end of a page: with 1024 samples per
    // page the pages carry 1024, 2048, 3072 and so on. The sequence number is left at the next
    // free value for the caller.
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        quint8 const flags = last && i == count - 1 ? OggPage::lastPage : 0;
        bytes += page(stream, sequence++, flags, samplesPerPage * (i + 1), audioPackets(3, 40 + i));
    }
    return bytes;
}

// An Opus file: identification page, the comment packet over pages of segmentsPerPage lacing
// values, audio pages.
QByteArray opusFile(QByteArray const& commentPacket, int segmentsPerPage = 255, int audio = 3)
{
    // A small segmentsPerPage forces the comment over several pages: at 4 values a page holds at
    // most 4 * 255 = 1020 bytes of it.
    quint32 sequence = 0;
    QByteArray bytes = page(serial, sequence++, OggPage::firstPage, 0, {opusHead()});
    bytes += spreadPacket(serial, sequence, commentPacket, segmentsPerPage);
    bytes += audioPages(serial, sequence, audio, 960 * 3);
    return bytes;
}

// A Vorbis file whose comment and setup headers share the second page.
QByteArray vorbisFile(QStringList const& fields, int audio = 3)
{
    quint32 sequence = 0;
    QByteArray bytes = page(serial, sequence++, OggPage::firstPage, 0, {vorbisIdentification()});
    bytes += page(serial, sequence++, 0, 0, {vorbisComment(fields), vorbisSetup()});
    bytes += audioPages(serial, sequence, audio, 1024);
    return bytes;
}

AudioTag* tagWith(QObject* owner, QList<QPair<TagItemType, QString>> const& values)
{
    auto* tag = new AudioTag(owner);
    for (auto const& value : values) {
        TagItem* item = TagItem::create(value.first, nullptr);
        item->setValue(value.second);
        tag->appendTagItem(item);
    }
    return tag;
}

QString titleOf(QByteArray const& file)
{
    // The owner frees the tags on return; the title is handed back as a string of its own. A null
    // string stands for no tag as well as for no title.
    QObject owner;
    MemoryStream stream(file, QIODevice::ReadOnly);
    QList<AudioTag*> const tags = OggStreamIo::instance()->readTags_E(&stream, {}, nullptr, &owner);
    return tags.isEmpty() ? QString() : tags.first()->tagString(TagItemType::Title);
}

QByteArray written(QByteArray const& file, AudioTag const* tag, QList<AudioTagType> const& types = {})
{
    // The write goes to a stream over the bytes, and the result is taken from that stream, so
    // callers can still compare with the file they passed in. An empty type list sets no
    // restriction.
    MemoryStream stream(file, QIODevice::ReadWrite);
    OggStreamIo::instance()->writeTags_E(&stream, tag, types, nullptr);
    return stream.data_E();
}

// The packets of the chosen stream's header pages.
QList<QByteArray> headerPackets(QByteArray const& file)
{
    QObject owner;
    MemoryStream stream(file, QIODevice::ReadOnly);
    OggStreamIo const* ogg = OggStreamIo::instance();
    OggAudioStreamId const id = ogg->findAudioStream_E(&stream);
    // Finding the stream has moved the position, and collecting header pages has to start at the
    // first page again.
    stream.seek_E(0);
    QList<OggPage*> own;
    for (OggPage* page : ogg->decodeMuxedHeaderPages_E(&stream, id, &owner)) {
        // The collected pages include those of other streams lying between the header pages. They
        // must go before the packets are joined, or their segments would be mixed into this
        // stream's packets.
        if (page->serialNumber == id.serialNumber)
            own << page;
    }
    return ogg->decodePackets(own);
}

// A page of a stream none of the kinds knows.
QByteArray otherStreamPage(quint32 sequence, quint8 flags = 0)
{
    // The sequence number also serves as granule position and fill byte, so pages with different
    // numbers differ in content and a swapped or lost one is noticed.
    return page(otherSerial, sequence, flags, sequence, {QByteArray("\x80theora") + QByteArray(60, char(sequence))});
}

} // namespace

// The Ogg container: choosing the stream, collecting its header pages, rewriting them in place
// or with the rest of the file renumbered, and the duration from granule positions.
class TestOggStreamIo : public QObject
{
    Q_OBJECT

    OggStreamIo const* ogg = OggStreamIo::instance();

private slots:
    // Qt Test calls this after each test function and each data row. The block size is a static
    // setting and would otherwise carry over from the row with small blocks into later tests.
    void cleanup() { OggStreamIo::setFlushBlockSizeForTests(0); }

    void choosesTheStream_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("kind"); // index in streamKinds(), -1 for an error
        QTest::addColumn<uint>("error");

        QByteArray const opus = page(serial, 0, OggPage::firstPage, 0, {opusHead()});
        QByteArray const vorbis = page(serial, 0, OggPage::firstPage, 0, {vorbisIdentification()});
        QByteArray const flac =
            page(serial, 0, OggPage::firstPage, 0, {flacFirstPacket(flacStreamInfo(8000, 1, 16, 8000, true), 0)});
        QByteArray const flac2 =
            page(serial, 0, OggPage::firstPage, 0, {flacFirstPacket(flacStreamInfo(8000, 1, 16, 8000, true), 0, 2)});
        QByteArray const speex = page(serial, 0, OggPage::firstPage, 0, {speexHeader()});
        QTest::newRow("opus") << opus << 0 << 0u;
        QTest::newRow("vorbis") << vorbis << 1 << 0u;
        QTest::newRow("flac") << flac << 2 << 0u;
        QTest::newRow("speex") << speex << 3 << 0u;
        // An unknown first page is passed over, since in a multiplexed file the first pages of all
        // streams stand together at the start.
        QTest::newRow("after another stream's first page")
            << otherStreamPage(0, OggPage::firstPage) + vorbis << 1 << 0u;
        QTest::newRow("flac mapping version 2 is not known") << flac2 << -1 << 0x066b80beu;
        // The search covers only the first pages at the start of the file. A page without that
        // flag ends it, so the Opus page behind is not found.
        QTest::newRow("no first page") << otherStreamPage(0) + opus << -1 << 0x066b80beu;
        QTest::newRow("only unknown streams") << otherStreamPage(0, OggPage::firstPage) << -1 << 0x066b80beu;
        QTest::newRow("empty") << QByteArray() << -1 << 0x066b80beu;
        // Bytes that do not begin a page fail in the header decoding, with the same exception id
        // as the ID3v2 row in TestOggPage.
        QTest::newRow("a tag block in front") << QByteArray("ID3\x04").append(QByteArray(60, 0)) + opus << -1
                                              << 0xc8e916bdu;
    }

    void choosesTheStream()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, kind);
        QFETCH(uint, error);
        MemoryStream stream(file, QIODevice::ReadOnly);
        try {
            OggAudioStreamId const id = ogg->findAudioStream_E(&stream);
            // Rows that expect an error have kind -1 and fail here if a stream is found after all;
            // rows that expect a stream fail at the comparison in the handler if anything is
            // thrown.
            QCOMPARE(kind >= 0, true);
            QCOMPARE(id.oggStreamIo, ogg->streamKinds().at(kind));
            QCOMPARE(id.serialNumber, serial);
        } catch (Exception const& e) {
            QCOMPARE(kind, -1);
            QCOMPARE(e.id(), error);
        }
    }

    void readsTheComment()
    {
        QByteArray const file =
            opusFile(opusTags({"TITLE=Invented Song", "ARTIST=The Made-up Band"}, 20), 255, 2);
        QObject owner;
        MemoryStream stream(file, QIODevice::ReadOnly);
        QList<AudioTag*> const tags = ogg->readTags_E(&stream, {}, nullptr, &owner);
        QCOMPARE(tags.size(), 1);
        QCOMPARE(tags.first()->parent(), &owner);
        QCOMPARE(tags.first()->tagString(TagItemType::Title), QStringLiteral("Invented Song"));
        QCOMPARE(tags.first()->tagString(TagItemType::Artist), QStringLiteral("The Made-up Band"));
        TagInfo const* info = tags.first()->info();
        QCOMPARE(info->tagType(), AudioTagType::VorbisComment);
        // The tag information is expected to give a size but neither of the two offsets.
        QVERIFY(!info->info(TagInfoType::Offset).isValid());
        QVERIFY(!info->info(TagInfoType::DataOffset).isValid());
        QVERIFY(info->info(TagInfoType::Size).isValid());

        stream.seek_E(0);
        // Asking only for tag types that are not Vorbis comments must give an empty list, not an
        // error.
        QVERIFY(ogg->readTags_E(&stream, {AudioTagType::Id3v1, AudioTagType::Id3v2}, nullptr, &owner).isEmpty());
    }

    void rewritesInPlaceWhenThePagesSuffice()
    {
        // The old title and 100 bytes of padding leave ample room for the shorter title, so
        // nothing after the comment page has to move.
        QByteArray const file = opusFile(opusTags({"TITLE=A Title That Is Rather Long For This"}, 100));
        QList<PageInfo> const before = pagesOf(file);
        QObject owner;
        QByteArray const after = written(file, tagWith(&owner, {{TagItemType::Title, "Short"}}));
        QList<PageInfo> const pages = pagesOf(after);
        QCOMPARE(pages.size(), before.size());
        QCOMPARE(after.size(), file.size()); // the padding kept the packet's length
        // Page 0 is the identification and page 1 the comment; from page 2 on the audio must be
        // untouched, checksums included.
        for (int i = 2; i < pages.size(); ++i)
            QCOMPARE(pages.at(i).bytes, before.at(i).bytes);
        QCOMPARE(titleOf(after), QStringLiteral("Short"));

        // The same tag once more writes the same bytes.
        QCOMPARE(written(after, tagWith(&owner, {{TagItemType::Title, "Short"}})), after);
        // Types without Vorbis comments leave the file alone.
        QCOMPARE(written(file, tagWith(&owner, {{TagItemType::Title, "Short"}}), {AudioTagType::Ape}), file);
    }

    void growingHeaderRenumbersTheRest_data()
    {
        QTest::addColumn<qint64>("flushBlock");
        // Both rows expect the same result. 300 bytes make the rewriting go through many blocks,
        // so pages fall across block borders.
        QTest::newRow("in one block") << qint64(0);
        QTest::newRow("in small blocks") << qint64(300);
    }

    void growingHeaderRenumbersTheRest()
    {
        QFETCH(qint64, flushBlock);
        OggStreamIo::setFlushBlockSizeForTests(flushBlock);
        // Vorbis with another stream interleaved, and a block appended after the last page.
        quint32 sequence = 0;
        // The layout puts foreign pages before, between and after the header pages and at the very
        // end, so a rewrite that drops, moves or renumbers one of them is caught.
        QByteArray file = otherStreamPage(0, OggPage::firstPage);
        file += page(serial, sequence++, OggPage::firstPage, 0, {vorbisIdentification()});
        file += otherStreamPage(1);
        file += page(serial, sequence++, 0, 0, {vorbisComment({"TITLE=Old"}), vorbisSetup()});
        file += otherStreamPage(2);
        file += audioPages(serial, sequence, 6, 1024);
        file += otherStreamPage(3, OggPage::lastPage);
        QByteArray const appended = QByteArray("TAG") + QByteArray(125, 'z');
        file += appended;

        QObject owner;
        // 70000 characters need at least 275 lacing values and a page holds 255, so comment and
        // setup no longer fit on one page: the file grows by one page and the audio pages after it
        // must be renumbered.
        QString const longTitle(70000, QLatin1Char('t'));
        QByteArray const after = written(file, tagWith(&owner, {{TagItemType::Title, longTitle}}));
        qint64 oggEnd = 0;
        QList<PageInfo> const before = pagesOf(file);
        QList<PageInfo> const pages = pagesOf(after, &oggEnd);
        QCOMPARE(after.mid(int(oggEnd)), appended);
        QCOMPARE(pages.size(), before.size() + 1);

        // The stream's pages count on without a gap, each with a fresh checksum; the other
        // stream's pages are unchanged and in their places relative to the header.
        quint32 expected = 0;
        QList<QByteArray> otherBefore, otherAfter;
        for (PageInfo const& p : pages) {
            if (p.serial == serial)
                QCOMPARE(p.sequence, expected++);
            else
                otherAfter << p.bytes;
            QCOMPARE(OggPage::pageChecksum(p.bytes), quint32(quint8(p.bytes[22]) | quint8(p.bytes[23]) << 8
                                                              | quint8(p.bytes[24]) << 16
                                                              | quint32(quint8(p.bytes[25])) << 24));
        }
        for (PageInfo const& p : before) {
            if (p.serial != serial)
                otherBefore << p.bytes;
        }
        QCOMPARE(otherAfter, otherBefore);
        // Pages 0 and 2 belong to the other stream and come before the comment page, so they must
        // keep their index as well as their bytes.
        QCOMPARE(pages.first().bytes, before.first().bytes);
        QCOMPARE(pages.at(2).bytes, before.at(2).bytes);

        // Audio packets and granule positions are those of before.
        QList<PageInfo> audioBefore, audioAfter;
        // A granule position above 0 picks out the audio pages: header pages have 0, or -1 where
        // no packet ends.
        for (PageInfo const& p : before)
            if (p.serial == serial && p.granule > 0)
                audioBefore << p;
        for (PageInfo const& p : pages)
            if (p.serial == serial && p.granule > 0)
                audioAfter << p;
        QCOMPARE(audioAfter.size(), audioBefore.size());
        for (int i = 0; i < audioAfter.size(); ++i) {
            QCOMPARE(audioAfter.at(i).granule, audioBefore.at(i).granule);
            // The sequence number and checksum lie within the first 26 bytes and may change; from
            // the segment count at byte 26 on, lacing values and packet data must be the same.
            QCOMPARE(audioAfter.at(i).bytes.mid(26), audioBefore.at(i).bytes.mid(26));
        }
        QCOMPARE(titleOf(after), longTitle);
        QList<QByteArray> const packets = headerPackets(after);
        // Identification, comment and setup. The setup packet shared a page with the old comment
        // and has to be carried over whole behind the longer one.
        QCOMPARE(packets.size(), 3);
        QCOMPARE(packets.at(2), vorbisSetup());
    }

    void shrinkingHeaderLeavesEmptyPages()
    {
        // The comment over three pages of 4 lacing values, the new one on one page.
        QByteArray const file = opusFile(opusTags({"TITLE=" + QString(3000, QLatin1Char('x'))}), 4);
        QList<PageInfo> const before = pagesOf(file);
        QCOMPARE(before.at(1).granule, qint64(-1));
        QCOMPARE(before.at(2).granule, qint64(-1));
        QCOMPARE(before.at(3).granule, qint64(0));
        QObject owner;
        AudioTaggingOptions options;
        // With the default options padding could hold the packet at its old length, and no page
        // would become free.
        options.opus.maximumPaddingSize = 0; // no padding to keep the old length
        options.opus.preferredPaddingSize = 0;
        MemoryStream stream(file, QIODevice::ReadWrite);
        ogg->writeTags_E(&stream, tagWith(&owner, {{TagItemType::Title, "Short"}}), {}, &options);
        QByteArray const after = stream.data_E();
        QList<PageInfo> const pages = pagesOf(after);
        QCOMPARE(pages.size(), before.size());
        int empty = 0;
        for (int i = 0; i < pages.size(); ++i) {
            // Freed pages stay in the file without segments, so the numbering has no gap and the
            // audio pages need no rewriting.
            QCOMPARE(pages.at(i).sequence, before.at(i).sequence);
            if (pages.at(i).segments == 0) {
                ++empty;
                QCOMPARE(pages.at(i).granule, qint64(-1));
                QCOMPARE(int(pages.at(i).flags), 0);
            }
        }
        // Three comment pages shrink to one, which leaves at least two empty.
        QVERIFY(empty >= 2);
        QCOMPARE(after.right(pages.last().bytes.size()), before.last().bytes);
        QCOMPARE(titleOf(after), QStringLiteral("Short"));
        // The empty pages now lie after the header pages: the next write keeps them as they are.
        QCOMPARE(written(after, tagWith(&owner, {{TagItemType::Title, "Short"}})).size(), after.size());
    }

    void flacCountsEmptyPagesAsHeaderPages()
    {
        // Two padding blocks become one: the header shrinks by a page, which stays as an empty
        // page among the header pages, and the next write must take it as one of them.
        quint32 sequence = 0;
        // The first packet announces 3 further header packets: the comment and two padding blocks,
        // each on its own page.
        QByteArray file = page(serial, sequence++, OggPage::firstPage, 0,
                               {flacFirstPacket(flacStreamInfo(8000, 1, 16, 8000, false), 3)});
        file += page(serial, sequence++, 0, 0, {flacBlock(4, comment("v", {"TITLE=x"}, false), false)});
        file += page(serial, sequence++, 0, 0, {flacBlock(1, QByteArray(100, 0), false)});
        file += page(serial, sequence++, 0, 0, {flacBlock(1, QByteArray(100, 0), true)});
        // The lacing value 0x20 is 32: the two bytes ff f8 and 30 filler bytes.
        QByteArray const audio = rawPage(serial, sequence++, OggPage::lastPage, 8000, "\x20",
                                         QByteArray("\xff\xf8").append(30, 'a'));
        file += audio;
        QObject owner;
        QByteArray const once = written(file, tagWith(&owner, {{TagItemType::Title, "y"}}));
        QList<PageInfo> const pages = pagesOf(once);
        QCOMPARE(pages.size(), 5);
        QCOMPARE(pages.at(3).segments, 0);
        // Two padding blocks of 4 + 100 bytes take 208 bytes and two lacing values. A single block
        // of 4 + 204 bytes takes the same 208 bytes but only one lacing value.
        QCOMPARE(once.size(), file.size() - 1); // the empty page has no lacing value
        QByteArray const twice = written(once, tagWith(&owner, {{TagItemType::Title, "z"}}));
        QCOMPARE(titleOf(twice), QStringLiteral("z"));
        // If the empty page were not taken as a header page, the second write could misjudge where
        // the audio begins; the last page must therefore come out byte for byte the same.
        QCOMPARE(twice.right(audio.size()), audio);
        QCOMPARE(twice.size(), once.size());
    }

    void deleteKeepsAnEmptyComment_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("rest"); // after the vendor and the count 0
        // The removed field took a 4-byte length and the 10 characters of TITLE=Gone, so 14 zero
        // bytes replace it.
        QTest::newRow("opus keeps its length with padding")
            << opusFile(opusTags({"TITLE=Gone"})) << QByteArray("OpusTags") << QByteArray(14, '\0');
        // No padding is expected here: the packet gets shorter, and its last byte is the framing
        // byte 1.
        QTest::newRow("vorbis ends with the framing byte")
            << vorbisFile({"TITLE=Gone"}) << QByteArray("\x03vorbis") << QByteArray("\x01");
    }

    void deleteKeepsAnEmptyComment()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, rest);
        MemoryStream stream(file, QIODevice::ReadWrite);
        ogg->deleteTags_E(&stream, {AudioTagType::VorbisComment}, nullptr);
        QList<QByteArray> const packets = headerPackets(stream.data_E());
        // Deleting removes the fields but not the packet: the vendor string stays, followed by a
        // field count of 0.
        QCOMPARE(packets.at(1), prefix + comment(QStringLiteral("test encoder"), {}, false) + rest);
        QCOMPARE(titleOf(stream.data_E()), QString());
    }

    void refusesToWriteOddLayouts_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<uint>("error");
        QTest::addColumn<uint>("readError"); // 0: the tag reads
        quint32 sequence = 5;
        QByteArray renumbered = page(serial, sequence++, OggPage::firstPage, 0, {opusHead()});
        renumbered += page(serial, sequence++, 0, 0, {opusTags({"TITLE=x"})});
        renumbered += audioPages(serial, sequence, 2, 960);
        // The tag can still be read, as reading does not depend on the numbering; only writing is
        // refused.
        QTest::newRow("first page not numbered 0") << renumbered << 0xf0bca94bu << 0u;

        // The comment page also starts an audio packet that continues on the next page.
        QByteArray const tags = opusTags({"TITLE=x"});
        // The comment page closes its own packet and then adds the value 255, so an audio packet
        // of 255 + 16 = 271 bytes runs on into page 2. Rewriting the header pages alone would cut
        // it apart.
        QByteArray open = page(serial, 0, OggPage::firstPage, 0, {opusHead()});
        open += rawPage(serial, 1, 0, 0, lacing({tags}) + char(255), tags + QByteArray(255, 'a'));
        open += rawPage(serial, 2, OggPage::continuedPacket | OggPage::lastPage, 960, "\x10", QByteArray(16, 'a'));
        QTest::newRow("last header page ends inside a packet") << open << 0x766f1e7au << 0u;

        QByteArray audioOnHeader = page(serial, 0, OggPage::firstPage, 0, {opusHead()});
        audioOnHeader += page(serial, 1, 0, 0, {tags, QByteArray(30, 'a')});
        // The assignment inside the call sets the counter to 2, the number after the two pages
        // made by hand, and still passes it by reference.
        audioOnHeader += audioPages(serial, sequence = 2, 1, 960);
        QTest::newRow("an audio packet on the comment page") << audioOnHeader << 0x766f1e7au << 0u;

        QByteArray notTags = page(serial, 0, OggPage::firstPage, 0, {opusHead()});
        notTags += page(serial, 1, 0, 0, {QByteArray("OpusTagz") + comment("v", {}, false)});
        notTags += audioPages(serial, sequence = 2, 1, 960);
        // With the wrong signature reading ends without an exception, while writing is refused.
        QTest::newRow("no comment header") << notTags << 0x1423d138u << 0u;

        // The comment packet's lacing values never end: the header is incomplete.
        QByteArray endless = page(serial, 0, OggPage::firstPage, 0, {opusHead()});
        for (quint32 i = 1; i < 6; ++i)
            endless += rawPage(serial, i, i > 1 ? OggPage::continuedPacket : 0, -1, QByteArray(4, char(255)),
                               QByteArray(1020, 'q'));
        QTest::newRow("a packet that never ends") << endless << 0x766f1e7au << 0x144cc2d7u;
    }

    void refusesToWriteOddLayouts()
    {
        QFETCH(QByteArray, file);
        QFETCH(uint, error);
        QFETCH(uint, readError);
        QObject owner;
        MemoryStream stream(file, QIODevice::ReadWrite);
        try {
            QList<AudioTag*> const tags = ogg->readTags_E(&stream, {}, nullptr, &owner);
            // A row whose read should fail must not get this far; if reading throws, the handler
            // compares the id instead, and an unexpected exception fails against 0.
            QCOMPARE(readError, 0u);
        } catch (Exception const& e) {
            QCOMPARE(e.id(), readError);
        }
        // Both calls use the same stream, so it has to go back to the start before the write.
        stream.seek_E(0);
        try {
            // The title of 5000 characters is far longer than the one-letter titles in these
            // files, so the write cannot be met by reusing the old space.
            ogg->writeTags_E(&stream, tagWith(&owner, {{TagItemType::Title, QString(5000, QLatin1Char('y'))}}), {},
                             nullptr);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), error);
        }
        // A refusal has to come before the first byte is written: the file must be exactly as it
        // was.
        QCOMPARE(stream.data_E(), file);
    }

    void readsAttributes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("sampleRate");
        quint32 sequence = 0;

        // Opus counts 48 kHz samples and drops the pre-skip, whatever the input rate.
        QByteArray opus = page(serial, sequence++, OggPage::firstPage, 0, {opusHead(2, 312, 44100)});
        opus += page(serial, sequence++, 0, 0, {opusTags({})});
        opus += page(serial, sequence++, 0, 48000, audioPackets(2, 30));
        opus += page(serial, sequence++, OggPage::lastPage, 96312, audioPackets(2, 30));
        QTest::newRow("opus") << opus << 2000 << 44100;

        QByteArray const vorbis = vorbisFile({}, 4); // 4 pages of 1024 samples at 8 kHz
        // 4 * 1024 = 4096 samples at 8000 per second are 512 ms.
        QTest::newRow("vorbis") << vorbis << 512 << 8000;
        QTest::newRow("bytes after the last page") << vorbis + QByteArray("TAG") + QByteArray(125, 'x') << 512 << 8000;
        QTest::newRow("garbage that looks like a page")
            << vorbis + QByteArray("OggS\0\x04").append(QByteArray(30, '\x01')) << 512 << 8000;

        QByteArray cut = vorbisFile({}, 4);
        // The fourth page is incomplete, so the third one's granule position counts: 3072 / 8000
        // gives 384 ms.
        cut.chop(20);
        QTest::newRow("last page cut off: the one before counts") << cut << 384 << 8000;

        QByteArray badChecksum = vorbisFile({}, 4);
        // Flipping bits near the end of the last page leaves its header readable but breaks the
        // checksum, so the search has to go back to the page before: 384 ms again.
        badChecksum[badChecksum.size() - 10] = char(badChecksum[badChecksum.size() - 10] ^ 0x55);
        QTest::newRow("last page with a bad checksum") << badChecksum << 384 << 8000;

        sequence = 0;
        QByteArray noLastFlag = page(serial, sequence++, OggPage::firstPage, 0, {vorbisIdentification()});
        noLastFlag += page(serial, sequence++, 0, 0, {vorbisComment({}), vorbisSetup()});
        noLastFlag += audioPages(serial, sequence, 2, 4000, false);
        // The last page of the stream counts even without the flag: 2 * 4000 samples at 8000 per
        // second are 1000 ms.
        QTest::newRow("no last-page flag") << noLastFlag << 1000 << 8000;

        QByteArray otherAfter = vorbisFile({}, 2);
        // The foreign page has granule position 9, which must not be used; the stream's own last
        // page gives 2048 / 8000 = 256 ms.
        otherAfter += otherStreamPage(9, OggPage::lastPage);
        QTest::newRow("another stream's page last") << otherAfter << 256 << 8000;

        sequence = 0;
        QByteArray headerOnly = page(serial, sequence++, OggPage::firstPage, 0, {vorbisIdentification()});
        headerOnly += page(serial, sequence++, 0, 0, {vorbisComment({}), vorbisSetup()});
        // Without audio pages the duration is 0, but the attributes are still valid and the sample
        // rate comes from the identification header.
        QTest::newRow("no audio pages") << headerOnly << 0 << 8000;

        sequence = 0;
        QByteArray huge = page(serial, sequence++, OggPage::firstPage, 0, {vorbisIdentification()});
        huge += page(serial, sequence++, 0, 0, {vorbisComment({}), vorbisSetup()});
        // 2 to the power of 61 samples, multiplied by 1000 for milliseconds, would overflow 64
        // bits; the expected duration is 0 rather than a wrapped number.
        huge += audioPages(serial, sequence, 1, qint64(1) << 61);
        QTest::newRow("a granule position past any duration") << huge << 0 << 8000;

        sequence = 0;
        QByteArray speex = page(serial, sequence++, OggPage::firstPage, 0, {speexHeader(16000, 1, -1)});
        speex += page(serial, sequence++, 0, 0, {comment("v", {}, false)});
        speex += audioPages(serial, sequence, 2, 8000);
        // 16000 samples at 16000 per second are 1000 ms.
        QTest::newRow("speex") << speex << 1000 << 16000;
    }

    void readsAttributes()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, duration);
        QFETCH(int, sampleRate);
        MemoryStream stream(file, QIODevice::ReadOnly);
        AudioAttributes const attributes = ogg->readAudioAttributes_E(&stream, nullptr);
        QVERIFY(attributes.valid);
        QCOMPARE(attributes.duration, duration);
        QCOMPARE(attributes.sampleRate, sampleRate);
        QCOMPARE(attributes.containerType, AudioContainerType::Ogg);
        QCOMPARE(attributes.fileSize, qint64(file.size()));
        // An audio size of 0 is accepted only together with a duration of 0, as in a file that has
        // just its header pages.
        QVERIFY(attributes.audioDataSize > 0 || duration == 0);
        // The bit rate is in bits per second, from bytes * 8 over seconds and cut to an integer.
        // With duration 0 the expected value would divide by zero, so it is not compared.
        if (duration > 0)
            QCOMPARE(attributes.bitrate, int(attributes.audioDataSize * 8 / (duration / 1000.0)));
    }

    void flacDurationComesFromTheStreamInfo()
    {
        // 3 seconds by the stream information; the granule positions would say 1 second.
        quint32 sequence = 0;
        // 24000 samples at 8000 per second are the 3 seconds; the last page's granule position of
        // 8000 would give 1.
        QByteArray file = page(serial, sequence++, OggPage::firstPage, 0,
                               {flacFirstPacket(flacStreamInfo(8000, 1, 16, 24000, false), 1)});
        file += page(serial, sequence++, 0, 0, {flacBlock(4, comment("v", {"TITLE=x"}, false), true)});
        file += rawPage(serial, sequence++, OggPage::lastPage, 8000, "\x20", QByteArray("\xff\xf8").append(30, 'a'));
        MemoryStream stream(file, QIODevice::ReadOnly);
        AudioAttributes const attributes = ogg->readAudioAttributes_E(&stream, nullptr);
        QCOMPARE(attributes.duration, 3000);
        QCOMPARE(attributes.containerType, AudioContainerType::Ogg);
        // The audio size counts the whole page, not just its packets: 27 fixed header bytes, 1
        // lacing value and 32 data bytes make 60.
        QCOMPARE(attributes.audioDataSize, qint64(27 + 1 + 32));
    }
};

BRINDLE_TEST(TestOggStreamIo)
#include "TestOggStreamIo.moc"
