/*
 * Checks the bytes an ID3v2 writer produces, both frame by frame and by reading whole blocks back.
 * A test fills an AudioTag through add(), addValue() or addSample() and turns it into a block with
 * write_E(). It then either takes the block apart with frames() and its two wrappers, or passes it
 * to read_E() and compares descriptions of the items. frames() is a small parser of its own, so an
 * error shared by the writer and the reader can still show up in the byte checks. Functions ending
 * in _data supply the rows for the test of the same name, and Qt Test runs them first.
 */
#include "basalkit/messages/Exception.h"
#include "quillkit/formats/id3v2/Id3v2Messages.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "tests/quillkit/formats/Id3v2TestSupport.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/PartialDates.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

using namespace Id3v2Test;
using T = TagItemType;

namespace {

// The frames of a written block: identifier and body, in order.
QList<QPair<QByteArray, QByteArray>> frames(QByteArray const& block)
{
    // Expects at least the ten-byte tag header. Bodies are returned exactly as stored: flags and
    // unsynchronisation are not interpreted, so zero bytes inserted by the writer stay visible to
    // the caller.
    QList<QPair<QByteArray, QByteArray>> result;
    int const version = block.at(3);
    int const idSize = version == 2 ? 3 : 4;
    // A 2.2 frame header is three letters and three size bytes. Later versions have four letters,
    // four size bytes and two flag bytes, which makes ten.
    int const headerSize = version == 2 ? 6 : 10;
    // Frames are taken to start straight after the tag header; an extended header would be misread
    // as a frame.
    int pos = 10;
    // A zero byte where an identifier should begin means the padding has started. Without that
    // check the padding would be listed as empty frames.
    while (pos + headerSize <= block.size() && block.at(pos) != '\0') {
        QByteArray const id = block.mid(pos, idSize);
        // The cast keeps bytes above 127 positive; as signed values they would fill the upper bits
        // of the size with ones.
        auto const b = [&](int i) { return static_cast<unsigned char>(block.at(pos + idSize + i)); };
        int size = 0;
        // From 2.4 on, a size byte carries seven bits, before that eight. The bytes 0 0 1 0
        // therefore mean 128 in a 2.4 frame but 256 in a 2.3 frame.
        if (version == 2)
            size = b(0) << 16 | b(1) << 8 | b(2);
        else if (version == 3)
            size = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
        else
            size = b(0) << 21 | b(1) << 14 | b(2) << 7 | b(3);
        result.append({id, block.mid(pos + headerSize, size)});
        // The stored size does not count the frame header, so both are added to reach the next
        // frame.
        pos += headerSize + size;
    }
    return result;
}

QByteArrayList frameIds(QByteArray const& block)
{
    // Repeated identifiers stay in the list, so two COMM frames give two entries and comparisons
    // also check the order.
    QByteArrayList ids;
    for (auto const& frame : frames(block))
        ids << frame.first;
    return ids;
}

QByteArray frameBody(QByteArray const& block, QByteArray const& id)
{
    // Returns the first match only. Tests that write several frames of one identifier index into
    // frames() instead.
    for (auto const& frame : frames(block)) {
        if (frame.first == id)
            return frame.second;
    }
    // A marker instead of an empty array, so that a frame with an empty body and an absent frame
    // give different results.
    return QByteArray("<none>");
}

template <typename Item>
Item* add(AudioTag& tag, Item* item)
{
    // The item is appended before its fields are set. The returned pointer has the concrete type,
    // which lets callers write add(...)->field = value on the item already in the tag.
    tag.appendTagItem(item);
    return item;
}

void addValue(AudioTag& tag, TagItemType type, QVariant const& value)
{
    TagItem* item = TagItem::create(type, nullptr);
    // A failing QVERIFY leaves just this helper, not the test that called it. The item is then not
    // appended, and the test goes on with a failure recorded.
    QVERIFY(item);
    QVERIFY2(item->setValue(value), qPrintable(QString::number(int(type))));
    tag.appendTagItem(item);
}

// Kinds a 2.2 tag has no frame for.
bool missingIn22(TagItemType type)
{
    // roundTrip() expects a 2.2 block with one of these kinds to read back as nothing, so a kind
    // that gains a 2.2 frame has to be taken out here.
    switch (type) {
    case T::DiscSubtitle:
    case T::FileOwner:
    case T::PhonographicCopyright:
    case T::RadioStationName:
    case T::RadioStationOwner:
    case T::PaymentWebsiteUrl:
    case T::RadioStationWebsiteUrl:
    case T::License:
    case T::Private:
    case T::EncodingDate:
    case T::TaggingDate:
    case T::UnknownId3v2Data:
    case T::UnknownId3v2String:
        return true;
    default:
        return false;
    }
}

// Sample items of the kind, as a user or a reader would make them; the items that belong with
// it (a podcast flag needs its feed, a count its number) come too.
void addSample(AudioTag& tag, TagItemType type)
{
    // Encoded once and shared by all later calls, since the tests that loop over the kinds come
    // here many times.
    static QByteArray const png = TestSupport::imageBytes(Qt::green, "PNG");
    switch (type) {
    case T::Artwork:
        add(tag, new ArtworkTagItem(CodedImage(png), ArtworkTagType::BackCover, QStringLiteral("back")));
        break;
    case T::Comment:
        add(tag, new CommentTagItem(QStringLiteral("a note"), QStringLiteral("desc"), QLocale::English));
        break;
    case T::Lyrics:
        add(tag, new LyricsTagItem(QStringLiteral("la\nla"), QString(), QLocale::German));
        break;
    case T::UserDefinedText:
        add(tag, new UserDefinedTextTagItem(QStringLiteral("value"), QStringLiteral("My Field")));
        break;
    case T::UserDefinedLink:
        add(tag, new UserDefinedLinkTagItem(QStringLiteral("http://shop.example"), QStringLiteral("Shop")));
        break;
    case T::Language:
        add(tag, new LanguageTagItem(QLocale::German));
        break;
    case T::Script:
        add(tag, new ScriptTagItem(QLocale::LatinScript));
        break;
    case T::ReleaseCountry:
        add(tag, new ReleaseCountryTagItem(QLocale::Germany));
        break;
    case T::InvolvedPeopleList:
        // Two people, so that a list which keeps just one pair, or swaps name and role, does not
        // pass.
        add(tag, new InvolvedPeopleListTagItem())->people = {{false, QStringLiteral("Dora Unreal"), QStringLiteral("guitar")},
                                                            {false, QStringLiteral("Ed Notreal"), QStringLiteral("drums")}};
        break;
    case T::EncapsulatedObject: {
        auto* o = add(tag, new EncapsulatedObjectTagItem());
        o->mimeType = QStringLiteral("text/plain");
        o->fileName = QStringLiteral("notes.txt");
        o->description = QStringLiteral("notes");
        o->data = "some data";
        break;
    }
    case T::FileIdentifier:
        add(tag, new FileIdentifierTagItem(QStringLiteral("urn:example"), QByteArray("\x01\x02id", 4)));
        break;
    case T::Private: {
        auto* p = add(tag, new PrivateTagItem());
        p->owner = QStringLiteral("owner.example");
        // The explicit length is needed because the first byte is zero and would otherwise end the
        // data at once.
        p->data = QByteArray("\x00\x01\xff", 3);
        break;
    }
    case T::VolumeAdjustment: {
        auto* v = add(tag, new VolumeAdjustmentTagItem());
        // All four values differ from 0, because a value of 0 counts as unset and is not written,
        // as bodies() checks. They also differ from each other, which reveals a mix-up of track
        // and album.
        v->trackGain = -6.5;
        v->trackPeak = 0.9;
        v->albumGain = -7.25;
        v->albumPeak = 0.95;
        break;
    }
    case T::SynchronizedLyrics: {
        auto* s = add(tag, new SynchronizedLyricsTagItem());
        s->language = QLocale::English;
        s->description = QStringLiteral("words");
        s->contentType = 1;
        // With this unit the phrase positions 10 and 20 are frame counts rather than milliseconds,
        // so the unit has to survive the round trip along with the numbers.
        s->timeStampFormat = TimeStampFormat::MpegFrames;
        s->phrases = {{QStringLiteral("one"), 10}, {QStringLiteral("two"), 20}};
        break;
    }
    case T::EventTiming: {
        auto* e = add(tag, new EventTimingTagItem());
        e->events = {{1, 100}, {3, 2000}};
        break;
    }
    case T::DiscToc:
        add(tag, DiscTocTagItem::fromBytes_E(bytes({0, 18, 1, 1, 0, 0x10, 1, 0, 0, 0, 0, 0, 0, 0x10, 0xaa, 0, 0, 0,
                                                    0x10, 0}),
                                             nullptr));
        break;
    case T::UnknownId3v2Data: {
        auto* u = add(tag, new UnknownId3v2DataTagItem(QStringLiteral("XYZ1"), "raw"));
        // Set so that the sample carries a frame flag besides its identifier and bytes.
        u->flags.readOnly = true;
        break;
    }
    case T::UnknownId3v2String:
        add(tag, new UnknownId3v2StringTagItem(QStringLiteral("TXYZ"), QStringLiteral("kept")));
        break;
    case T::IsPodcast:
        // A flag without a feed makes the writer add a WFED frame of its own, see bodies(). With a
        // feed in the tag, that frame has an item it can be compared with.
        addValue(tag, type, true);
        addValue(tag, T::PodcastUrl, QStringLiteral("http://feed.example"));
        break;
    case T::IsClassicalMusic:
    case T::PartOfCompilation:
        addValue(tag, type, true);
        break;
    case T::Rating:
        // Lies between the two ends of the scale, which bodies() checks separately.
        addValue(tag, type, 0.5);
        break;
    case T::DiscNumber:
    case T::DiscCount:
        // Number and count are added together for either kind. A caller that loops over the kinds
        // must skip one of the two, or the tag gets both items twice.
        addValue(tag, T::DiscNumber, 2);
        addValue(tag, T::DiscCount, 3);
        break;
    case T::TrackNumber:
    case T::TrackCount:
        addValue(tag, T::TrackNumber, 5);
        addValue(tag, T::TrackCount, 12);
        break;
    case T::MovementNumber:
    case T::MovementCount:
        addValue(tag, T::MovementNumber, 1);
        addValue(tag, T::MovementCount, 4);
        break;
    case T::ReleaseDate:
        // Goes down to the minute and no further, because the 2.3 TIME frame holds just four
        // digits, hours and minutes.
        addValue(tag, type, QVariant::fromValue(TestSupport::partialDate(2021, 3, 7, 14, 5)));
        break;
    case T::OriginalReleaseDate:
        // A bare year, so that a partial date must come back without an invented month or day.
        addValue(tag, type, QVariant::fromValue(TestSupport::partialDate(1999)));
        break;
    case T::EncodingDate:
    case T::TaggingDate:
        addValue(tag, type, QVariant::fromValue(TestSupport::partialDate(2020, 1, 2, 3, 4, 5)));
        break;
    default:
        switch (TagItem::dataType(type)) {
        case TagItemDataType::Integer:
            // The kind's number is part of the value, so two integer kinds whose frames were
            // swapped would not compare equal.
            addValue(tag, type, 120 + int(type));
            break;
        case TagItemDataType::String: {
            // As with the integers, the text differs from kind to kind: the one numbered 7 would
            // get "Sample 7".
            QString text = QStringLiteral("Sample %1").arg(int(type));
            if (type == T::Genre)
                text = QStringLiteral("Jazz");
            // Kinds that hold a link get an address instead of plain text, again with the number
            // of the kind in it.
            if (QList<T>{T::AlbumWebsiteUrl, T::AlbumWikipediaUrl, T::ArtistWebsiteUrl, T::ArtistWikipediaUrl,
                         T::AudioSourceWebsiteUrl, T::CommercialWebsiteUrl, T::PaymentWebsiteUrl, T::PodcastUrl,
                         T::RadioStationWebsiteUrl, T::RecordLabelWebsiteUrl, T::SongWebsiteUrl}
                    .contains(type))
                text = QStringLiteral("http://example.org/%1").arg(int(type));
            addValue(tag, type, text);
            break;
        }
        default:
            // A newly supported kind of another data type ends up here until it gets a case above.
            // QFAIL just leaves this helper, which is why roundTrip() checks for a failure after
            // the call.
            QFAIL(qPrintable(QStringLiteral("no sample for kind %1").arg(int(type))));
        }
    }
}

// Whether the two tags hold equal items, kind by kind in order.
bool sameItems(AudioTag const* a, AudioTag const* b)
{
    // Compares the items themselves, and so backs up the comparison of description texts in
    // roundTrip().
    return AudioTag::differentTagItemTypes(a, b).isEmpty();
}

QStringList sortedDescription(AudioTag const* tag)
{
    // The writer puts frames in an order of its own, so items may come back in another sequence
    // than they were added. Sorting both sides takes that difference out.
    QStringList lines = describe(tag);
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

// Writing whole blocks: header, padding, unsynchronisation, the frames of every kind of item and
// their order, and round trips through the reader.
class TestId3v2TagWriter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test.
    void initTestCase() { loadTranslations(QStringLiteral("eng-US")); }

    void emptyTag()
    {
        AudioTag tag;
        QByteArray const padded = write_E(&tag, AudioTaggingOptions::defaultOptions());
        // 2058 is the ten-byte header plus 2048 bytes of padding. The size field holds 0x10 in its
        // third byte, which at seven bits per byte is 16 * 128 = 2048.
        QCOMPARE(padded.size(), 2058);
        QCOMPARE(padded.left(10), QByteArray("ID3") + bytes({3, 0, 0, 0, 0, 0x10, 0}));
        QCOMPARE(padded.mid(10), QByteArray(2048, '\0'));
        // options() asks for no padding, so only the header is left, with a size of 0. Other tests
        // rely on this when they compare everything after the header.
        QCOMPARE(write_E(&tag, options(4)), QByteArray("ID3") + bytes({4, 0, 0, 0, 0, 0, 0}));
        // A null tag is written as an empty one.
        MemoryStream stream;
        // Null options have to act like the default ones, otherwise the version or the padding
        // would differ from the block above.
        Id3v2TagIo::instance()->writeTag_E(&stream, nullptr, nullptr);
        QCOMPARE(stream.data_E(), padded);
    }

    void padding_data()
    {
        QTest::addColumn<int>("frameBytes");
        QTest::addColumn<int>("oldTagSize");
        QTest::addColumn<bool>("chunk");
        QTest::addColumn<int>("blockSize");
        // Ten bytes of header, 1000 of frames and the preferred 2048 of padding make 3058.
        QTest::newRow("no old tag") << 1000 << 0 << false << 3058;
        // Header and frames need 1010 bytes, so the block keeps the old size and the remaining
        // 3086 become padding.
        QTest::newRow("fills the old tag") << 1000 << 4096 << false << 4096;
        QTest::newRow("exactly fits") << 4086 << 4096 << false << 4096;
        // 4087 + 10 is 4097, one more than the old tag has room for. The block is laid out afresh
        // with the preferred padding: 4097 + 2048 = 6145.
        QTest::newRow("one byte too many") << 4087 << 4096 << false << 6145;
        // Filling the old tag would take 18990 bytes of padding. That is too much, so the size is
        // the same as without an old tag.
        QTest::newRow("padding above the maximum") << 1000 << 20000 << false << 3058;
        // 9202 - 1010 leaves 8192 bytes of padding, which is still accepted.
        QTest::newRow("padding at the maximum") << 1000 << 9202 << false << 9202;
        QTest::newRow("in a chunk: none") << 1000 << 4096 << true << 1010;
    }

    void padding()
    {
        QFETCH(int, frameBytes);
        QFETCH(int, oldTagSize);
        QFETCH(bool, chunk);
        QFETCH(int, blockSize);
        AudioTag tag;
        // The 2.3 frame header takes ten bytes, so the data is that much shorter and the whole
        // frame comes to frameBytes.
        add(tag, new UnknownId3v2DataTagItem(QStringLiteral("XYZ1"), QByteArray(frameBytes - 10, 'x')));
        TagWriteRequest request;
        request.oldTagSize = oldTagSize;
        if (chunk)
            request.id3v2Chunk = TagWriteRequest::Id3v2Chunk{3, int(Id3v2TextEncoding::Latin1)};
        QByteArray const block = write_E(&tag, AudioTaggingOptions::defaultOptions(), request);
        QCOMPARE(block.size(), blockSize);
        // The size in the header covers frames and padding but not the header's own ten bytes.
        QCOMPARE(Id3v2TagIo::instance()->fromSyncSafeInt(be32ToInt(block.mid(6, 4))), unsigned(blockSize - 10));
    }

    void tagUnsynchronisation_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("frame");
        // 0xff followed by 0xe0 looks like the start of an MPEG frame, so a zero goes between
        // them. In 2.3 the whole tag is treated at once: the header flag 0x80 is set and the frame
        // size still says 2, the length before the insertion.
        QTest::newRow("2.3 false sync") << 3 << bytes({0xff, 0xe0}) << 0x80
                                        << "XYZ1" + be32(2) + bytes({0, 0, 0xff, 0, 0xe0});
        // Nothing here looks like a frame start, so the flag stays clear although the option is
        // on. The zero after 0xff is data and must not be removed by a reader.
        QTest::newRow("2.3 none") << 3 << bytes({0xff, 0x00, 0x41}) << 0 << "XYZ1" + be32(3) + bytes({0, 0, 0xff, 0, 0x41});
        // In 2.4 the frame carries the mark, 0x02 in its second flag byte, and its size of 3
        // includes the inserted zero. The header flag stays 0.
        QTest::newRow("2.4 by frame") << 4 << bytes({0xff, 0xe0}) << 0
                                      << "XYZ1" + syncSafe(3) + bytes({0, 0x02, 0xff, 0, 0xe0});
    }

    void tagUnsynchronisation()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, data);
        QFETCH(int, flags);
        QFETCH(QByteArray, frame);
        AudioTag tag;
        add(tag, new UnknownId3v2DataTagItem(QStringLiteral("XYZ1"), data));
        AudioTaggingOptions o = options(version);
        o.id3v2.useUnsync = true;
        QByteArray const block = write_E(&tag, o);
        QCOMPARE(int(static_cast<unsigned char>(block.at(5))), flags);
        QCOMPARE(block.mid(10), frame);
        // Read back, the data is as it was.
        std::unique_ptr<AudioTag> read = read_E(block);
        QCOMPARE(describe(read.get()), QStringList{describe(tag.tagItems().first())});
    }

    // Three kinds of bad options, each with the other settings valid so that the intended check is
    // the one that answers. All attempts share one stream, which lets the last line check them
    // together.
    void failures()
    {
        AudioTag tag;
        addValue(tag, T::Title, QStringLiteral("x"));
        MemoryStream stream;
        // The versions just outside the range 2 to 4 that can be written.
        for (int version : {1, 5}) {
            AudioTaggingOptions o = options(version);
            try {
                Id3v2TagIo::instance()->writeTag_E(&stream, &tag, &o);
                QFAIL("no exception");
            } catch (Exception const& e) {
                QCOMPARE(e.id(), Id3v2Messages::unknownWriteVersionId);
            }
        }
        AudioTaggingOptions o = options(3, 9);
        try {
            Id3v2TagIo::instance()->writeTag_E(&stream, &tag, &o);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), Id3v2Messages::unknownTextEncodingId);
        }
        o = options(3);
        o.id3v2.preferredPaddingSize = -1;
        try {
            Id3v2TagIo::instance()->writeTag_E(&stream, &tag, &o);
            QFAIL("no exception");
        } catch (Exception const& e) {
            // This exception is compared by number, where the two before have a named constant.
            QCOMPARE(e.id(), 0x60e3e649u);
        }
        // Nothing reached the stream.
        QVERIFY(stream.data_E().isEmpty());
    }

    void frameOrder()
    {
        // The items go in deliberately out of order. The expected lists follow neither that order
        // nor the alphabet: the people frames come after TRCK, and the user-defined frames come
        // last.
        AudioTag tag;
        addValue(tag, T::TrackNumber, 3);
        addValue(tag, T::AlbumMbid, QStringLiteral("mbid"));
        add(tag, new UserDefinedLinkTagItem(QStringLiteral("http://x"), QStringLiteral("x")));
        addValue(tag, T::Title, QStringLiteral("t"));
        add(tag, new CommentTagItem(QStringLiteral("c"), QString(), QLocale::English));
        addValue(tag, T::Arranger, QStringLiteral("Arr Anger"));
        add(tag, new InvolvedPeopleListTagItem())->people = {{true, QStringLiteral("Per Former"), QStringLiteral("guitar")}};
        // The arranger goes to TIPL and the guitarist to TMCL, two lists that 2.4 keeps apart. The
        // album identifier has no frame of its own and becomes a TXXX.
        QCOMPARE(frameIds(write_E(&tag, options(4))),
                 QByteArrayList({"COMM", "TIT2", "TRCK", "TIPL", "TMCL", "TXXX", "WXXX"}));
        QByteArray const v23 = write_E(&tag, options(3));
        QCOMPARE(frameIds(v23), QByteArrayList({"COMM", "TIT2", "TRCK", "IPLS", "TXXX", "WXXX"}));
        // 2.3 has a single people list, so both end up in IPLS as pairs of role and name, with the
        // arranger first.
        QCOMPARE(frameBody(v23, "IPLS"), enc(0) + z("arranger") + z("Arr Anger") + z("guitar") + z("Per Former"));
        QCOMPARE(frameIds(write_E(&tag, options(2))), QByteArrayList({"COM", "TT2", "TRK", "IPL", "TXX", "WXX"}));
    }

    // Bodies of single kinds, as the reader and other programs expect them.
    void bodies()
    {
        AudioTag titles;
        addValue(titles, T::Title, QStringLiteral("A"));
        addValue(titles, T::Title, QStringLiteral("B"));
        // Several titles share one frame: an encoding byte of 0 for Latin-1, then each value with
        // its own terminator.
        QCOMPARE(frameBody(write_E(&titles, options(3)), "TIT2"), bytes({0, 'A', 0, 'B', 0}));

        AudioTag unicode;
        addValue(unicode, T::Title, QString(QChar(0xc4)));
        addValue(unicode, T::Title, QString(QChar(0x3a9)));
        // The first character would fit Latin-1 but the second does not, and a frame has one
        // encoding. Both are therefore written as UTF-16, each with a byte-order mark and a
        // terminator of two zeros.
        QCOMPARE(frameBody(write_E(&unicode, options(3)), "TIT2"),
                 bytes({1, 0xfe, 0xff, 0, 0xc4, 0, 0, 0xfe, 0xff, 0x03, 0xa9, 0, 0}));

        AudioTag dates;
        addValue(dates, T::ReleaseDate, QVariant::fromValue(TestSupport::partialDate(2021, 3, 7, 14, 5)));
        QByteArray const v23 = write_E(&dates, options(3));
        QCOMPARE(frameIds(v23), QByteArrayList({"TYER", "TDAT", "TIME"}));
        // Day before month: 7 March becomes 0703.
        QCOMPARE(frameBody(v23, "TDAT"), enc(0) + z("0703"));
        QCOMPARE(frameBody(v23, "TIME"), enc(0) + z("1405"));
        // 2.4 puts date and time into one TDRC frame, cut off at the minute because the item has
        // no seconds.
        QCOMPARE(frameBody(write_E(&dates, options(4)), "TDRC"), enc(0) + z("2021-03-07T14:05"));
        AudioTag year;
        addValue(year, T::ReleaseDate, 2021);
        // A year alone must not bring TDAT or TIME with it, since they would claim a day and an
        // hour nobody entered.
        QCOMPARE(frameIds(write_E(&year, options(3))), QByteArrayList({"TYER"}));

        AudioTag ratings;
        addValue(ratings, T::Rating, 0.0);
        addValue(ratings, T::Rating, 1.0);
        QByteArray const popm = write_E(&ratings, options(3));
        // The body is an empty, terminated address, the rating byte and a four-byte counter. The
        // lowest rating is written as 1, because 0 stands for "unknown" in this frame and the
        // rating would be lost.
        QCOMPARE(frames(popm).at(0).second, bytes({0, 1, 0, 0, 0, 0}));
        QCOMPARE(frames(popm).at(1).second, bytes({0, 255, 0, 0, 0, 0}));

        AudioTag cover;
        QByteArray const jpeg = TestSupport::imageBytes(Qt::green, "JPEG");
        add(cover, new ArtworkTagItem(CodedImage(jpeg), ArtworkTagType::FrontCover, QString()));
        // 2.2 names the image format with three letters, 2.3 with a MIME type. The 3 after it is
        // the front cover, and the 0 ends the empty description.
        QCOMPARE(frameBody(write_E(&cover, options(2)), "PIC"), enc(0) + "JPG" + bytes({3, 0}) + jpeg);
        QCOMPARE(frameBody(write_E(&cover, options(3)), "APIC"), enc(0) + z("image/jpeg") + bytes({3, 0}) + jpeg);

        AudioTag comment;
        add(comment, new CommentTagItem(QStringLiteral("c"), QStringLiteral("d"), QLocale::AnyLanguage));
        // A user-defined text with this description goes out as a COMM frame in English rather
        // than as TXXX, so two COMM frames are expected below.
        add(comment, new UserDefinedTextTagItem(QStringLiteral(" 0000"), QStringLiteral("iTunNORM")));
        QByteArray const comm = write_E(&comment, options(3));
        QCOMPARE(frameIds(comm), QByteArrayList({"COMM", "COMM"}));
        // A comment in no particular language gets three zero bytes where the language code would
        // be.
        QCOMPARE(frames(comm).at(0).second, enc(0) + bytes({0, 0, 0}) + z("d") + z("c"));
        QCOMPARE(frames(comm).at(1).second, enc(0) + "eng" + z("iTunNORM") + z(" 0000"));

        AudioTag podcast;
        addValue(podcast, T::IsPodcast, true);
        QByteArray const pcst = write_E(&podcast, options(3));
        QCOMPARE(frameIds(pcst), QByteArrayList({"PCST", "WFED"}));
        QCOMPARE(frameBody(pcst, "PCST"), be32(0));
        QCOMPARE(frameBody(pcst, "WFED"), enc(0) + z("podcast"));

        // Unset ReplayGain values (0) are not written, so that no player applies them.
        AudioTag gain;
        add(gain, new VolumeAdjustmentTagItem())->trackGain = -6.5;
        QByteArray const txxx = write_E(&gain, options(3));
        QCOMPARE(frameIds(txxx), QByteArrayList({"TXXX"}));
        QCOMPARE(frameBody(txxx, "TXXX"), enc(0) + z("REPLAYGAIN_TRACK_GAIN") + z("-6.50 dB"));

        // The time stamp unit of synchronised frames goes back as read.
        AudioTag timed;
        // With no events in the item, the body consists of the unit byte alone.
        add(timed, new EventTimingTagItem())->timeStampFormat = TimeStampFormat::MpegFrames;
        QCOMPARE(frameBody(write_E(&timed, options(3)), "ETCO"), bytes({1}));

        AudioTag missing;
        // A few of the kinds from missingIn22(); they are dropped without an exception and without
        // an empty frame.
        for (T type : {T::DiscSubtitle, T::FileOwner, T::PaymentWebsiteUrl, T::License})
            addSample(missing, type);
        QCOMPARE(frameIds(write_E(&missing, options(2))), QByteArrayList());
    }

    void artists_data()
    {
        QTest::addColumn<bool>("extraFieldOnly");
        QTest::addColumn<QByteArray>("tpe1");
        // The first artist joins the other two. Whether TPE1 lists all three or just that one
        // depends on the option, while the extra field is the same in both rows.
        QTest::newRow("all artists in TPE1") << false << enc(0) + z("A & B") + z("A") + z("B");
        QTest::newRow("only the combined one") << true << enc(0) + z("A & B");
    }

    void artists()
    {
        QFETCH(bool, extraFieldOnly);
        QFETCH(QByteArray, tpe1);
        AudioTag tag;
        for (char const* name : {"A & B", "A", "B"})
            addValue(tag, T::Artist, QString::fromLatin1(name));
        AudioTaggingOptions o = options(3);
        o.multipleArtistsInExtraFieldOnly = extraFieldOnly;
        QByteArray const block = write_E(&tag, o);
        QCOMPARE(frameBody(block, "TPE1"), tpe1);
        // The extra field lists the single artists and leaves out the combined "A & B". The length
        // 3 is given because the text has a zero byte in the middle.
        QCOMPARE(frameBody(block, "TXXX"), enc(0) + z("Artists") + z(QByteArray("A\0B", 3)));
        // Read back: every artist once, and saved again the same.
        std::unique_ptr<AudioTag> read = read_E(block);
        // A and B can be present both in TPE1 and in the extra field, so the reader has to merge
        // the two without repeating a name.
        QCOMPARE(read->tagStrings(T::Artist), QStringList({"A & B", "A", "B"}));
        QCOMPARE(write_E(read.get(), o), block);
    }

    void joinedValuesInUtf16()
    {
        // Every value of the joined artists gets its own byte-order mark.
        AudioTag tag;
        addValue(tag, T::Artist, QStringLiteral("A"));
        addValue(tag, T::Artist, QString(QChar(0x3a9)));
        QByteArray const block = write_E(&tag, options(3));
        QCOMPARE(frameBody(block, "TXXX"), enc(1) + bytes({0xfe, 0xff, 0, 'A', 0, 'r', 0, 't', 0, 'i', 0, 's', 0, 't', 0,
                                                           's', 0, 0, 0xfe, 0xff, 0, 'A', 0, 0, 0xfe, 0xff, 0x03, 0xa9,
                                                           0, 0}));
        // The names stand in TPE1 and in TXXX; each comes back once and without its byte-order
        // mark.
        QCOMPARE(read_E(block)->tagStrings(T::Artist), QStringList({"A", QString(QChar(0x3a9))}));
    }

    void keptFrames()
    {
        // An encrypted frame goes back unchanged.
        QByteArray const encrypted = block(3, frame23("TIT2", bytes({9}) + "secret", 0x20, 0x40));
        std::unique_ptr<AudioTag> read = read_E(encrypted);
        QCOMPARE(write_E(read.get(), options(3)), encrypted);
        // Into 2.4 with its flags in the 2.4 places.
        QCOMPARE(frames(write_E(read.get(), options(4))),
                 (QList<QPair<QByteArray, QByteArray>>{{"TIT2", bytes({9}) + "secret"}}));
        // The same two flags are 0x10 and 0x04 in 2.4. The size is 7, one leading byte plus the
        // six of "secret".
        QCOMPARE(write_E(read.get(), options(4)).mid(10, 10), "TIT2" + syncSafe(7) + bytes({0x10, 0x04}));

        // A 2.2 body does not fit a 2.3 frame, nor the other way round.
        QByteArray const link22 = block(2, frame22("LNK", "TT2http://x"));
        read = read_E(link22);
        QCOMPARE(describe(read.get()), QStringList{line(T::UnknownId3v2Data, "LINK|54 54 32 68 74 74 70 3a 2f 2f 78|")});
        QCOMPARE(write_E(read.get(), options(2)), link22);
        QCOMPARE(frameIds(write_E(read.get(), options(3))), QByteArrayList());
        read = read_E(block(3, frame23("LINK", "TIT2http://x")));
        // 2.3 and 2.4 both use four-letter identifiers, so this body can move between them.
        QCOMPARE(frameIds(write_E(read.get(), options(4))), QByteArrayList({"LINK"}));
        QCOMPARE(frameIds(write_E(read.get(), options(2))), QByteArrayList());

        // Kept links stay links.
        read = read_E(block(3, frame23("WXYZ", "http://x")));
        // The body has no encoding byte, unlike that of a text frame; one in front would become
        // part of the address.
        QCOMPARE(frameBody(write_E(read.get(), options(3)), "WXYZ"), z("http://x"));
    }

    void linkedPicture()
    {
        QTemporaryDir dir;
        QByteArray const png = TestSupport::imageBytes(Qt::green, "PNG");
        AudioTag tag;
        auto* picture = add(tag, new ArtworkTagItem(CodedImage(png), ArtworkTagType::FrontCover, QString()));
        // A picture with a file name is written as a link. Its path is relative to basePath, and
        // modified is set so that the image goes to disk as well.
        picture->fileName = QStringLiteral("covers/front.png");
        picture->basePath = dir.path();
        picture->modified = true;
        QDir(dir.path()).mkdir(QStringLiteral("covers"));
        MemoryStream stream;
        // Gives the stream the location of the audio file, in the same folder as basePath.
        stream.setRelatedFilePath(dir.filePath(QStringLiteral("song.mp3")));
        AudioTaggingOptions const o = options(3);
        Id3v2TagIo::instance()->writeTag_E(&stream, &tag, &o);
        QCOMPARE(TestSupport::readFile(dir.filePath(QStringLiteral("covers/front.png"))), png);
        // The type "-->" says that the data is a path instead of an image. The path is written
        // with the separators of the platform.
        QCOMPARE(frameBody(stream.data_E(), "APIC"),
                 enc(0) + z("-->") + bytes({3, 0}) + z(QDir::toNativeSeparators(QStringLiteral("covers/front.png")).toLatin1()));
    }

    // Every kind the format holds, written in each version and read back, gives the same items;
    // kinds without a frame in 2.2 are left out there.
    void roundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("version");
        // The rows come from the writer's own list of kinds, so a newly supported one is tested
        // without a change here, provided addSample() can make it.
        for (T type : Id3v2TagIo::instance()->supportedTags()) {
            for (int version : {2, 3, 4})
                QTest::addRow("%d v2.%d", int(type), version) << int(type) << version;
        }
    }

    void roundTrip()
    {
        QFETCH(int, kind);
        QFETCH(int, version);
        AudioTag tag;
        addSample(tag, T(kind));
        // A failure inside addSample() does not end this function. Without the check, an
        // incomplete tag would be written and cause misleading follow-up failures.
        if (QTest::currentTestFailed())
            return;
        AudioTaggingOptions const o = options(version);
        QByteArray const block = write_E(&tag, o);
        std::unique_ptr<AudioTag> read = read_E(block, &o);
        QVERIFY(read);
        if (version == 2 && missingIn22(T(kind))) {
            QCOMPARE(describe(read.get()), QStringList());
            return;
        }
        QCOMPARE(sortedDescription(read.get()), sortedDescription(&tag));
        // The texts above are sorted and give readable output on failure; this compares the items
        // as such.
        QVERIFY(sameItems(read.get(), &tag));
    }

    // A tag of every kind, read back and saved again, writes the same bytes; nothing written
    // under two names comes back twice.
    void savedAgainUnchanged_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("unsync");
        for (int version : {2, 3, 4}) {
            QTest::addRow("v2.%d", version) << version << false;
            QTest::addRow("v2.%d unsynchronised", version) << version << true;
        }
    }

    void savedAgainUnchanged()
    {
        QFETCH(int, version);
        QFETCH(bool, unsync);
        AudioTag tag;
        for (T type : Id3v2TagIo::instance()->supportedTags()) {
            // addSample() adds these four along with the number or flag they belong to. Calling it
            // for them too would put duplicates into the tag.
            if (type != T::DiscCount && type != T::TrackCount && type != T::MovementCount && type != T::PodcastUrl)
                addSample(tag, type);
        }
        // A second artist brings the extra artists field into play, one of the cases where a value
        // is written under two names.
        addValue(tag, T::Artist, QStringLiteral("Second Artist"));
        AudioTaggingOptions o = AudioTaggingOptions::defaultOptions();
        o.id3v2.version = version;
        o.id3v2.useUnsync = unsync;
        QByteArray const first = write_E(&tag, o);
        std::unique_ptr<AudioTag> read = read_E(first, &o);
        QVERIFY(read);
        TagWriteRequest request;
        // Says that the first block is being replaced, so the second has to fill exactly the same
        // room.
        request.oldTagSize = first.size();
        QByteArray const second = write_E(read.get(), o, request);
        // Compared before the content because a difference in length is the easier message to
        // read.
        QCOMPARE(second.size(), first.size());
        QCOMPARE(second, first);
        std::unique_ptr<AudioTag> again = read_E(second, &o);
        // Both sides have been read from a block, so they must agree even in the order of the
        // items.
        QCOMPARE(describe(again.get()), describe(read.get()));
    }

private:
    static unsigned int be32ToInt(QByteArray const& b)
    {
        // Each byte is made unsigned before it is shifted; a byte of 0x80 or more shifted by 24
        // would not fit a signed int.
        return unsigned(static_cast<unsigned char>(b[0])) << 24 | unsigned(static_cast<unsigned char>(b[1])) << 16
               | unsigned(static_cast<unsigned char>(b[2])) << 8 | unsigned(static_cast<unsigned char>(b[3]));
    }
};

BRINDLE_TEST(TestId3v2TagWriter)

#include "TestId3v2TagWriter.moc"
