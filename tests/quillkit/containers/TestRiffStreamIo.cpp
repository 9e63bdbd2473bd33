/*
 * Checks reading, writing and deleting of tags in RIFF and RIFX WAVE files through RiffStreamIo,
 * along with the chunk tree below it. Files are put together in memory from chunk helpers, passed
 * through one call, and the result is read back as a tree text, as INFO fields or as tags. The
 * tests hold the writer to one layout: new tags go behind the audio, room freed in front of it
 * becomes one "JUNK" chunk, and the audio bytes never change. Many expected numbers are file
 * offsets, counted from a 12-byte root head and a 24-byte format chunk.
 */
#include "basalkit/io/FileStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/io/StreamMoveChunk.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/riff/RiffChunk.h"
#include "quillkit/containers/riff/RiffStreamIo.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/containers/ChunkBytes.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

using namespace ChunkBytes;

namespace {

RiffStreamIo const* io()
{
    return RiffStreamIo::instance();
}

// As ints these are 1 and 0, so the tables below can use -1 for "no byte order".
constexpr auto LE = QSysInfo::LittleEndian;
constexpr auto BE = QSysInfo::BigEndian;

// The chunk tree as text: id, whole size, "~" for a chunk left in the stream, sub-chunks in
// brackets, the type of a container in parentheses.
QString describe(QList<RiffChunk*> const& chunks)
{
    QStringList parts;
    for (RiffChunk const* chunk : chunks) {
        QString part = chunk->id + QLatin1Char(':') + QString::number(chunk->size);
        // The mark shows which chunks were not loaded: their bytes are still only in the stream,
        // as for audio and padding.
        if (!chunk->loaded)
            part += QLatin1Char('~');
        // For a container, data holds just the four-character type. A LIST too short to have one
        // has no children and is shown like a plain chunk.
        if (RiffChunk::isContainerId(chunk->id) && !chunk->children.isEmpty())
            part += QStringLiteral("(%1)[%2]").arg(QString::fromLatin1(chunk->data), describe(chunk->children));
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// The chunks belong to the local owner, so they are turned into text before it goes out of scope.
QString describeFile(QByteArray const& bytes, QSysInfo::Endian order = LE)
{
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    QObject owner;
    return describe(io()->readChunkTree_E(&stream, bytes.size(), order, &owner));
}

// The exception id a call throws; 0 when it throws none.
unsigned int thrownId(std::function<void()> const& call)
{
    try {
        call();
    } catch (Exception const& e) {
        // An exception whose id is 0 is reported as 0xffffffff, as 0 already means that nothing
        // was thrown. Exceptions of other classes are not caught.
        return e.id() == 0 ? 0xffffffff : e.id();
    }
    return 0;
}

// Writes the container's own tag unless other types are given.
QByteArray written(QByteArray const& file, AudioTag const* tag, QList<AudioTagType> const& types = {AudioTagType::Riff},
                   AudioTaggingOptions const* options = nullptr)
{
    // The stream works on a copy, so the caller can still compare with the original bytes. A null
    // tag removes the tags of the given types.
    MemoryStream stream(file, QIODevice::ReadWrite);
    io()->writeTags_E(&stream, tag, types, options);
    return stream.data_E();
}

// The tags read, owned by the list's parent.
struct ReadTags
{
    // The tags live as long as this owner. In readTags(x).tags[0]->tagString(...) the temporary
    // lasts to the end of the full expression, but a pointer kept beyond that would dangle.
    std::unique_ptr<QObject> owner{new QObject};
    QList<AudioTag*> tags;
};

// The stream is gone when this returns, so the tags must hold everything they need themselves. An
// empty type list reads both INFO and ID3v2 tags.
ReadTags readTags(QByteArray const& file, QList<AudioTagType> const& types = {})
{
    ReadTags result;
    MemoryStream stream(file, QIODevice::ReadOnly);
    result.tags = io()->readTags_E(&stream, types, nullptr, result.owner.get());
    return result;
}

// The INFO list of a file read back: its sub-chunks' ids and payloads.
QList<QPair<QString, QByteArray>> infoFields(QByteArray const& file)
{
    QList<QPair<QString, QByteArray>> fields;
    MemoryStream stream(file, QIODevice::ReadOnly);
    QObject owner;
    QList<RiffChunk*> const tree = io()->readChunkTree_E(&stream, file.size(), LE, &owner);
    // Expects a file with a root chunk: value(0) of an empty tree is a null pointer. Fields of
    // several INFO lists would be joined in file order.
    for (RiffChunk const* child : tree.value(0)->children) {
        if (child->id == QLatin1String("LIST") && child->data == "INFO") {
            for (RiffChunk const* field : child->children)
                fields.append({field->id, field->data});
        }
    }
    return fields;
}

// The offset of the first top-level child with the id in a little-endian file; -1 when none.
qint64 childOffset(QByteArray const& file, QString const& id)
{
    MemoryStream stream(file, QIODevice::ReadOnly);
    QObject owner;
    QList<RiffChunk*> const tree = io()->readChunkTree_E(&stream, file.size(), LE, &owner);
    for (RiffChunk const* child : tree.value(0)->children) {
        if (child->id == id)
            return child->offset;
    }
    return -1;
}

// The item has no parent; the caller has to hand it to a tag.
TagItem* item(TagItemType type, QVariant const& value)
{
    TagItem* item = TagItem::create(type, nullptr);
    item->setValue(value);
    return item;
}

// The title of the ID3v2 tag at the start of the bytes; "-" when there is none.
QString id3Title(QByteArray const& bytes)
{
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    QObject owner;
    TagInfo* info = Id3v2TagIo::instance()->locateTag_E(&stream, &owner);
    if (!info)
        return QStringLiteral("-");
    // The tag is read from behind its header, at the data offset that locateTag_E() found, and not
    // from the start of the bytes.
    stream.seek_E(info->dataOffset());
    return Id3v2TagIo::instance()->readTag_E(&stream, info, nullptr, &owner)->tagString(TagItemType::Title);
}

QByteArray info(QList<QByteArray> const& fields)
{
    return container("LIST", "INFO", fields, LE);
}

// INFO texts end with a zero byte, which counts in the chunk size: text("A") has 2 bytes and
// text("") still has 1. A payload with a zero byte inside cannot be made with this, as the value
// ends at the first one.
QByteArray text(char const* value)
{
    return QByteArray(value) + '\0';
}

AudioTaggingOptions withMaximumPadding(int size)
{
    AudioTaggingOptions options;
    options.riff.maximumPaddingSize = size;
    return options;
}

} // namespace

using ItemFactory = std::function<TagItem*()>;
// Table rows hold a function and not an item, so that an item is made only when its row runs and
// can then be given to that row's tag.
Q_DECLARE_METATYPE(ItemFactory)

class TestRiffStreamIo : public QObject
{
    Q_OBJECT

private slots:
    // The heads contain zero bytes, so each needs its length spelled out; without it QByteArray
    // would stop at the first one.
    void verifyStream_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("order"); // -1: refused
        QTest::addColumn<uint>("error");

        // The size of 4 covers only the form type. Checking the head does not ask for any chunks
        // behind it.
        QTest::newRow("RIFF WAVE") << QByteArray("RIFF\4\0\0\0WAVE", 12) << int(LE) << 0u;
        QTest::newRow("RIFX WAVE") << QByteArray("RIFX\0\0\0\4WAVE", 12) << int(BE) << 0u;
        QTest::newRow("RIFF RMID") << QByteArray("RIFF\4\0\0\0RMID", 12) << int(LE) << 0u;
        QTest::newRow("lower-case riff") << QByteArray("riff\4\0\0\0WAVE", 12) << -1 << 0xa1ff13fdu;
        QTest::newRow("FORM") << QByteArray("FORM\0\0\0\4AIFF", 12) << -1 << 0xa1ff13fdu;
        // The root id is right here and only the form type is not, hence an error other than that
        // of the two rows above.
        QTest::newRow("AVI form") << QByteArray("RIFF\4\0\0\0AVI ", 12) << -1 << 0x0d00d5bcu;
        QTest::newRow("cut head") << QByteArray("RIFF\4\0\0\0WA", 10) << -1 << 0xed254e67u;
    }

    // The byte order is compared only for heads that are accepted; for the others the call throws
    // before it returns one.
    void verifyStream()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, order);
        QFETCH(uint, error);

        MemoryStream stream(head, QIODevice::ReadOnly);
        QSysInfo::Endian result = LE;
        QCOMPARE(thrownId([&] { result = io()->verifyStream_E(&stream); }), error);
        if (order >= 0)
            QCOMPARE(int(result), order);
    }

    // The expected sizes include the 8-byte chunk head but not a pad byte.
    void readChunkTree_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("tree");

        QByteArray const format = le("fmt ", waveFormat(1, 1, 8000, 8));
        // The root is 12 + 24 + 12 + 14 = 62 bytes.
        QTest::newRow("audio and padding stay in the stream")
            << container("RIFF", "WAVE", {format, le("JUNK", QByteArray(4, 0)), le("data", "abcdef")}, LE) << int(LE)
            << "RIFF:62(WAVE)[fmt :24 JUNK:12~ data:14~]";
        // Three bytes of payload make a chunk of 11, but the next one starts 12 bytes on. The root
        // therefore has 12 + 12 + 24 = 48 bytes, not 47.
        QTest::newRow("odd payload: the pad byte counts for the parent only")
            << container("RIFF", "WAVE", {le("abcd", "xyz"), format}, LE) << int(LE)
            << "RIFF:48(WAVE)[abcd:11 fmt :24]";
        // IART claims 100 bytes where its list has 2 left, so it gets 8 + 2 = 10. The format chunk
        // behind the list must still be found, which shows that the false size does not leak into
        // the parent.
        QTest::newRow("a size past the parent is cut at its end")
            << container("RIFF", "WAVE", {info({le("INAM", "ab"), le("IART", "cd", 100)}), format}, LE)
            << int(LE) << "RIFF:68(WAVE)[LIST:32(INFO)[INAM:10 IART:10] fmt :24]";
        QTest::newRow("a list too short for a type is a plain chunk")
            << container("RIFF", "WAVE", {le("LIST", "IN"), format}, LE) << int(LE)
            << "RIFF:46(WAVE)[LIST:10 fmt :24]";
        // Five bytes cannot hold a chunk head. They count for the root's 41 bytes but give no
        // chunk and no error.
        QTest::newRow("fewer than 8 bytes left end the walk")
            << container("RIFF", "WAVE", {format, "JUNK1"}, LE) << int(LE) << "RIFF:41(WAVE)[fmt :24]";
        QTest::newRow("big-endian sizes")
            << container("RIFX", "WAVE", {be("fmt ", waveFormat(1, 1, 8000, 8, BE))}, BE) << int(BE)
            << "RIFX:36(WAVE)[fmt :24]";
    }

    void readChunkTree()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, order);
        QFETCH(QString, tree);
        QCOMPARE(describeFile(bytes, QSysInfo::Endian(order)), tree);
    }

    // Damaged trees end the read with an exception; nothing is allocated beyond the stream.
    void damagedTrees_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("readError");
        QTest::addColumn<uint>("writeError");
        QTest::addColumn<uint>("attributesError");

        QByteArray nested = le("INAM", "x");
        // Forty lists inside each other go past the depth the reader accepts. Without a limit, a
        // small file could exhaust the stack, as each level is one more recursion.
        for (int i = 0; i < 40; ++i)
            nested = container("LIST", "INFO", {nested}, LE);
        QTest::newRow("nested too deeply") << container("RIFF", "WAVE", {nested}, LE) << 0x7f2f33b4u << 0x7f2f33b4u
                                           << 0x7f2f33b4u;
        // Each of the three operations reports a missing tree with an id of its own, so a log
        // shows which one failed.
        QTest::newRow("root without sub-chunks")
            << QByteArray("RIFF\4\0\0\0WAVE", 12) << 0x94645165u << 0xcf6650fbu << 0xcb3bee4fu;
        QTest::newRow("root payload under 4 bytes")
            << QByteArray("RIFF\2\0\0\0WAVE", 12) << 0x94645165u << 0xcf6650fbu << 0xcb3bee4fu;
        // Tags do not depend on the format chunk: reading and writing work without it and only the
        // audio attributes fail.
        QTest::newRow("no format chunk") << container("RIFF", "WAVE", {le("data", "ab")}, LE) << 0u << 0u
                                         << 0x0cf95901u;
        // The fixed part of a format chunk takes 16 bytes; with 14 the bits per sample are
        // missing.
        QTest::newRow("short format chunk")
            << container("RIFF", "WAVE", {le("fmt ", QByteArray(14, 1)), le("data", "ab")}, LE) << 0u << 0u
            << 0xace2a5e6u;
    }

    void damagedTrees()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, readError);
        QFETCH(uint, writeError);
        QFETCH(uint, attributesError);

        QCOMPARE(thrownId([&] { readTags(bytes); }), readError);
        AudioTag tag;
        tag.appendTagItem(item(TagItemType::Title, QStringLiteral("Any")));
        QByteArray result;
        QCOMPARE(thrownId([&] { result = written(bytes, &tag); }), writeError);
        // Deleting has to fail in the same way as writing, so the call is repeated with a null
        // tag.
        if (writeError != 0)
            QCOMPARE(thrownId([&] { result = written(bytes, nullptr); }), writeError);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        QCOMPARE(thrownId([&] { io()->readAudioAttributes_E(&stream, nullptr); }), attributesError);
    }

    // A chunk over 128 MiB that would be held in memory is refused before it is read (the file
    // is sparse).
    void hugeChunkIsRefused()
    {
        QTemporaryDir dir;
        QString const path = dir.filePath(QStringLiteral("huge.wav"));
        // The chunk states 0x8000001 bytes, one more than 128 MiB, and "abcd" is neither audio nor
        // padding, so it would have to be loaded.
        QByteArray const head = QByteArray("RIFF") + u32(0x8000020, LE) + "WAVE" + "abcd" + u32(0x8000001, LE);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(head);
        // The file really gets the stated payload plus a pad byte. If it were shorter, the size
        // would be cut at the end of the file and the limit would not be reached.
        QVERIFY(file.resize(head.size() + 0x8000002));
        file.close();

        FileStream stream(path);
        stream.open_E(QIODevice::ReadOnly);
        QCOMPARE(thrownId([&] { io()->readTags_E(&stream, {}, nullptr, nullptr); }), 0x4bf10391u);
    }

    // Every named field and the unknown kinds: the sub-chunk written and the item read back.
    void infoFieldRoundTrip_data()
    {
        QTest::addColumn<ItemFactory>("make");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("payload"); // empty: computed from the item's TOC text

        // Wraps type and value into a factory, so that each call makes a new item.
        auto const t = [](TagItemType type, QVariant const& value) {
            return ItemFactory([=] { return item(type, value); });
        };
        using T = TagItemType;
        QTest::newRow("album") << t(T::Album, "Paper Lanterns") << "IPRD" << text("Paper Lanterns");
        QTest::newRow("artist") << t(T::Artist, "The Made-Up Trio") << "IART" << text("The Made-Up Trio");
        QTest::newRow("artist website") << t(T::ArtistWebsiteUrl, "http://example.org/trio") << "IWEB"
                                        << text("http://example.org/trio");
        QTest::newRow("comment") << ItemFactory([] {
            return new CommentTagItem(QStringLiteral("first take"), QString(), QLocale::English);
        }) << "ICMT" << text("first take");
        QTest::newRow("composer") << t(T::Composer, "Ada Quill") << "IMUS" << text("Ada Quill");
        QTest::newRow("copyright") << t(T::Copyright, "2001 Nobody Records") << "ICOP" << text("2001 Nobody Records");
        // The payload stays empty here because the text depends on how the item writes its TOC;
        // the test computes it from the item.
        QTest::newRow("disc toc") << ItemFactory([] {
            return DiscTocTagItem::fromTocString_E(QStringLiteral("2+96+1f4+384"), nullptr);
        }) << "ITOC" << QByteArray();
        QTest::newRow("encoded by") << t(T::EncodedBy, "Ben Rip") << "ITCH" << text("Ben Rip");
        QTest::newRow("encoder") << t(T::Encoder, "Lavf59") << "ISFT" << text("Lavf59");
        QTest::newRow("engineer") << t(T::Engineer, "Cleo Fader") << "IENG" << text("Cleo Fader");
        QTest::newRow("genre") << t(T::Genre, "Polka") << "IGNR" << text("Polka");
        // The locale is stored as a three-letter language code.
        QTest::newRow("language") << ItemFactory([] { return new LanguageTagItem(QLocale::German); }) << "ILNG"
                                  << text("deu");
        QTest::newRow("lyricist") << t(T::Lyricist, "Dora Verse") << "IWRI" << text("Dora Verse");
        QTest::newRow("media type") << t(T::MediaType, "CD") << "ISRF" << text("CD");
        QTest::newRow("producer") << t(T::Producer, "Max Knob") << "IPRO" << text("Max Knob");
        QTest::newRow("record label") << t(T::RecordLabel, "Nobody Records") << "ISRC" << text("Nobody Records");
        QTest::newRow("release date") << t(T::ReleaseDate, QVariant::fromValue(PartialDateTime(
                                                               QStringLiteral("2019-05-12"), QStringLiteral("yyyy-MM-dd"))))
                                      << "ICRD" << text("2019-05-12");
        QTest::newRow("release year") << t(T::ReleaseDate, 1999) << "ICRD" << text("1999");
        QTest::newRow("title") << t(T::Title, "Moth Waltz") << "INAM" << text("Moth Waltz");
        // Characters that Windows-1252 has are written with one byte each, here 0xe9 and 0x80. The
        // next row has characters outside that set, so its whole text is written as UTF-8.
        QTest::newRow("title in Windows-1252") << t(T::Title, QString::fromUtf8("Caf\u00e9 \u20ac")) << "INAM"
                                               << text("Caf\xe9 \x80");
        QTest::newRow("title in UTF-8") << t(T::Title, QString::fromUtf8("\u6708\u5149")) << "INAM"
                                        << text("\xe6\x9c\x88\xe5\x85\x89");
        // A line feed is stored as CR LF, and reading has to turn it back, as the item read must
        // equal the original.
        QTest::newRow("line breaks as CR LF") << t(T::Title, "one\ntwo") << "INAM" << text("one\r\ntwo");
        QTest::newRow("track count") << t(T::TrackCount, 12) << "IFRM" << text("12");
        QTest::newRow("track number") << t(T::TrackNumber, 7) << "ITRK" << text("7");
        QTest::newRow("unknown text") << ItemFactory([] {
            return new UnknownRiffStringTagItem(QStringLiteral("IKEY"), QStringLiteral("moths; lamps"));
        }) << "IKEY" << text("moths; lamps");
        // A field of raw bytes is written as it is, without a zero byte at the end.
        QTest::newRow("unknown bytes") << ItemFactory([] {
            return new UnknownRiffDataTagItem(QStringLiteral("bext"), QByteArray("\1\0\3", 3));
        }) << "bext" << QByteArray("\1\0\3", 3);
    }

    // Writes a tag with one item, checks that the INFO list holds exactly that sub-chunk, then
    // reads the file and compares the item with the first one.
    void infoFieldRoundTrip()
    {
        QFETCH(ItemFactory, make);
        QFETCH(QString, id);
        QFETCH(QByteArray, payload);

        AudioTag tag;
        TagItem* original = make();
        tag.appendTagItem(original);
        // An empty payload is allowed only for the disc TOC row, since the cast is not checked.
        if (payload.isEmpty())
            payload = static_cast<DiscTocTagItem*>(original)->toTocString(DiscTocTagItem::StringFormat::Full).toLatin1()
                      + '\0';

        QByteArray const file = written(wave({}, audioBytes(40), {}), &tag);
        QCOMPARE(infoFields(file), (QList<QPair<QString, QByteArray>>{{id, payload}}));

        ReadTags const read = readTags(file);
        QCOMPARE(read.tags.size(), 1);
        QCOMPARE(read.tags[0]->tagItems().size(), 1);
        QVERIFY2(read.tags[0]->tagItems()[0]->isEqual(original),
                 qPrintable(read.tags[0]->tagItems()[0]->toString(TagItem::dataFormat)));
        // The sub-chunk has no place for a language, so the reader has to supply one. It is
        // checked on its own here and must be English.
        if (original->type() == TagItemType::Comment) {
            auto const* comment = static_cast<CommentTagItem const*>(read.tags[0]->tagItems()[0]);
            QCOMPARE(comment->language, QLocale::English);
        }
    }

    // Fields as other writers leave them: kind and data text of every item read, in order.
    void readInfoFields_data()
    {
        QTest::addColumn<QList<QByteArray>>("fields");
        QTest::addColumn<QStringList>("items");

        // Gives "number of the type=text", the same form in which the test lists the items it
        // finds.
        auto const s = [](TagItemType type, char const* value) {
            return QStringLiteral("%1=%2").arg(int(type)).arg(QString::fromUtf8(value));
        };
        using T = TagItemType;
        QTest::newRow("partial date") << QList<QByteArray>{le("ICRD", text("2019-05"))}
                                      << QStringList{s(T::ReleaseDate, "2019-05")};
        // A field that is empty after trimming gives no item at all, rather than an item with an
        // empty text.
        QTest::newRow("white space and zero bytes give nothing")
            << QList<QByteArray>{le("INAM", " \t\r\n"), le("IART", QByteArray(3, 0))} << QStringList();
        // "3/12" gives two items, a number and a count. Several fields for the same type are all
        // kept, in file order, and ids match whatever their case.
        QTest::newRow("track and count, other ids, any case")
            << QList<QByteArray>{le("itrk", text("3/12")), le("IPRT", text("4")), le("TRCK", text("5"))}
            << QStringList{s(T::TrackNumber, "3"), s(T::TrackCount, "12"), s(T::TrackNumber, "4"),
                           s(T::TrackNumber, "5")};
        // The 10 bytes are 5 of UTF-8 text, a zero byte and 4 that must be ignored. Nothing in the
        // field names the encoding; the reader has to recognise it from the bytes.
        QTest::newRow("text up to the first zero byte, UTF-8 guessed")
            << QList<QByteArray>{le("INAM", QByteArray("M\xc3\xb6we\0junk", 10))} << QStringList{s(T::Title, "Möwe")};
        // A text that is no date, number or language must not get lost, so it comes back as an
        // unknown field instead of being dropped.
        QTest::newRow("a value that does not convert is kept as text")
            << QList<QByteArray>{le("ICRD", text("last spring")), le("IFRM", text("many")),
                                 le("ILNG", text("Klingon")), le("ITRK", text("A-side"))}
            << QStringList{s(T::UnknownRiffString, "last spring"), s(T::UnknownRiffString, "many"),
                           s(T::UnknownRiffString, "Klingon"), s(T::UnknownRiffString, "A-side")};
        QTest::newRow("language codes") << QList<QByteArray>{le("ILNG", text("fr"))} << QStringList{s(T::Language, "fra")};
        // An id starting with "I" is taken as text and other ids as raw bytes. The bytes have no
        // text form, so this row proves the kind of the second item but not its content.
        QTest::newRow("unknown i-field, other field kept as bytes")
            << QList<QByteArray>{le("ISBJ", text("moths")), le("abcd", QByteArray("\0\1", 2))}
            << QStringList{s(T::UnknownRiffString, "moths"), s(T::UnknownRiffData, "")};
    }

    void readInfoFields()
    {
        QFETCH(QList<QByteArray>, fields);
        QFETCH(QStringList, items);

        // The list stands before the audio, where a file from another program may have it.
        ReadTags const read = readTags(wave({info(fields)}, audioBytes(10), {}));
        QStringList found;
        for (AudioTag const* tag : read.tags) {
            if (tag->info()->tagType() != AudioTagType::Riff)
                continue;
            for (TagItem const* i : tag->tagItems()) {
                // Text items are compared by their plain value; other kinds, such as dates and
                // numbers, by their data text.
                auto const* text = dynamic_cast<StringTagItem const*>(i);
                found << QStringLiteral("%1=%2").arg(int(i->type())).arg(text ? text->value()
                                                                              : i->toString(TagItem::dataFormat));
            }
        }
        QCOMPARE(found, items);
    }

    // A TOC that cannot be parsed must not stop the read: it leaves a warning, and the field is
    // kept with its id and all its bytes, including the final zero, so that nothing is lost.
    void discTocThatFailsIsKeptAsBytes()
    {
        // The logger has to exist before the read, or the warning would go past it.
        BufferedLogger logger;
        ReadTags const read = readTags(wave({info({le("ITOC", text("not a toc"))})}, audioBytes(10), {}));
        QList<LogEvent> const events = logger.events();
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.last().id(), 0x0372ba07u);
        QCOMPARE(events.last().type(), MessageType::Warning);
        QCOMPARE(read.tags.size(), 1);
        QCOMPARE(read.tags[0]->tagItems().size(), 1);
        auto const* unknown = dynamic_cast<UnknownRiffDataTagItem const*>(read.tags[0]->tagItems()[0]);
        QVERIFY(unknown);
        QCOMPARE(unknown->key, QStringLiteral("ITOC"));
        QCOMPARE(unknown->data, text("not a toc"));
    }

    // A RIFF tag may come from several INFO lists. Its offset is that of the first one, and its
    // size is the sum of them all.
    void tagInfo_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("size");
        QTest::addColumn<QVariant>("prepended");

        QByteArray const a = info({le("INAM", text("A"))});
        QByteArray const b = info({le("IART", text("B"))});
        // fmt takes bytes 12 to 36.
        QTest::newRow("before the audio") << wave({a}, audioBytes(4), {}) << qint64(36) << a.size() << QVariant(true);
        // The data chunk takes 36 to 48, so the list behind it starts at 48. It has 12 + 8 + 2 =
        // 22 bytes.
        QTest::newRow("after the audio") << wave({}, audioBytes(4), {a}) << qint64(48) << a.size() << QVariant(false);
        QTest::newRow("two lists") << wave({a}, audioBytes(4), {b}) << qint64(36) << a.size() + b.size()
                                   << QVariant(true);
        // Without a data chunk there is no before or after: the value must be invalid, which is
        // not the same as false.
        QTest::newRow("no audio") << container("RIFF", "WAVE", {a}, LE) << qint64(12) << a.size() << QVariant();
    }

    void tagInfo()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, offset);
        QFETCH(int, size);
        QFETCH(QVariant, prepended);

        ReadTags const read = readTags(file);
        QCOMPARE(read.tags.size(), 1);
        TagInfo const* info = read.tags[0]->info();
        QCOMPARE(info->tagType(), AudioTagType::Riff);
        QCOMPARE(info->offset(), offset);
        QCOMPARE(info->size(), size);
        QCOMPARE(info->info(TagInfoType::IsPrepended), prepended);
    }

    // An INFO list before the audio and ID3v2 chunks on either side: the INFO tag first, then
    // the ID3v2 tags in chunk order, each placed in the file.
    void id3Chunks_data()
    {
        // Types are given as plain numbers: 3 for ID3v2 and 9 for RIFF, as the expected strings
        // show them.
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QStringList>("tags"); // type:offset:prepended:title

        QTest::newRow("all") << QList<int>() << QStringList{"9:36:1:Info", "3:70:1:Before", "3:116:0:After"};
        QTest::newRow("ID3v2 only") << QList<int>{3} << QStringList{"3:70:1:Before", "3:116:0:After"};
        QTest::newRow("RIFF only") << QList<int>{9} << QStringList{"9:36:1:Info"};
    }

    // The offset of an ID3v2 tag is where the tag itself starts, 8 bytes after its chunk. The last
    // chunk has the right id but no tag in it, and must be skipped without an error.
    void id3Chunks()
    {
        QFETCH(QList<int>, types);
        QFETCH(QStringList, tags);

        // fmt 12-36, LIST 36-62, "ID3 " 62-98 (payload from 70), data 98-108, "id3 " 108-142
        // (payload from 116), "id3 " without a tag.
        QByteArray const file = wave({info({le("INAM", text("Info"))}), le("ID3 ", id3v2Tag("Before"))},
                                     audioBytes(2),
                                     {le("id3 ", id3v2Tag("After")), le("id3 ", "no tag in here")});
        QList<AudioTagType> wanted;
        for (int type : types)
            wanted.append(AudioTagType(type));
        ReadTags const read = readTags(file, wanted);
        QStringList found;
        for (AudioTag const* tag : read.tags)
            found << QStringLiteral("%1:%2:%3:%4")
                         .arg(int(tag->info()->tagType()))
                         .arg(tag->info()->offset())
                         .arg(int(tag->info()->isPrepended()))
                         .arg(tag->tagString(TagItemType::Title));
        QCOMPARE(found, tags);
    }

    // Writing replaces the ID3v2 chunks that hold a tag by one new "id3 " chunk at the end, with
    // no padding and the container's ID3v2 version; a chunk without a tag stays.
    void id3ChunksWritten_data()
    {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<bool>("withTag");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("chunks");

        // Ids are four characters long, so "fmt " and the separating blank show as two blanks.
        // ":-" marks a chunk without a tag.
        QTest::newRow("both") << QList<int>() << true << 3 << "fmt  JUNK data id3 :- LIST:New id3 :New";
        QTest::newRow("version 2.4") << QList<int>() << true << 4 << "fmt  JUNK data id3 :- LIST:New id3 :New";
        QTest::newRow("ID3v2 only") << QList<int>{3} << true << 3 << "fmt  LIST:Old JUNK data id3 :- id3 :New";
        // With RIFF only, the old ID3v2 chunk moves up and the 24 bytes of the old list become the
        // "JUNK" chunk behind it.
        QTest::newRow("RIFF only") << QList<int>{9} << true << 3
                                   << "fmt  ID3 :Old JUNK data id3 :- LIST:New";
        QTest::newRow("delete ID3v2") << QList<int>{3} << false << 3 << "fmt  LIST:Old JUNK data id3 :-";
    }

    void id3ChunksWritten()
    {
        QFETCH(QList<int>, types);
        QFETCH(bool, withTag);
        QFETCH(int, version);
        QFETCH(QString, chunks);

        QByteArray const file = wave({info({le("INAM", text("Old"))}), le("ID3 ", id3v2Tag("Old"))}, audioBytes(6),
                                     {le("id3 ", "no tag")});
        AudioTag tag;
        tag.appendTagItem(item(TagItemType::Title, QStringLiteral("New")));
        QList<AudioTagType> wanted;
        for (int type : types)
            wanted.append(AudioTagType(type));
        AudioTaggingOptions options;
        options.riff.id3Version = version;
        // Asks for padding on purpose: the option is meant for other containers and must have no
        // effect on an ID3v2 tag in a chunk.
        options.id3v2.preferredPaddingSize = 500;
        QByteArray const result = written(file, withTag ? &tag : nullptr, wanted, &options);

        // Builds one text per top-level chunk: the id, and for lists and ID3v2 chunks also the
        // title they hold.
        QStringList found;
        MemoryStream stream(result, QIODevice::ReadOnly);
        QObject owner;
        for (RiffChunk const* child : io()->readChunkTree_E(&stream, result.size(), LE, &owner)[0]->children) {
            QString entry = child->id;
            if (child->id == QLatin1String("LIST"))
                entry += QLatin1Char(':') + QString::fromLatin1(child->children.value(0)->data).remove(QChar(0));
            if (child->id.toLower() == QLatin1String("id3 ")) {
                entry += QLatin1Char(':') + id3Title(child->data);
                // Only a lower-case "id3 " chunk with a tag can be a newly written one; an old
                // "ID3 " keeps the version it had.
                if (child->data.startsWith("ID3") && child->id == QLatin1String("id3 ")) {
                    QCOMPARE(int(child->data.at(3)), version);
                    // The size has 7 bits in each byte, so the bytes 0, 0, 1, 2 mean 130. It
                    // leaves out the 10-byte tag header, and with that added the tag must fill the
                    // chunk exactly.
                    int const size = (child->data.at(6) << 21) | (child->data.at(7) << 14) | (child->data.at(8) << 7)
                                     | child->data.at(9);
                    QCOMPARE(size + 10, child->data.size());
                }
            }
            found << entry;
        }
        QCOMPARE(found.join(QLatin1Char(' ')), chunks);
        // Whatever was removed before the audio, the data chunk must not have moved.
        QCOMPARE(childOffset(result, QStringLiteral("data")), childOffset(file, QStringLiteral("data")));
    }

    // When no wanted type can be in a RIFF file, the calls return before they look at the stream.
    // A caller can therefore pass other types without knowing the container.
    void typesThatAreNotRiffReadAndWriteNothing()
    {
        QByteArray const file = wave({info({le("INAM", text("Kept"))})}, audioBytes(10), {});
        QVERIFY(readTags(file, {AudioTagType::Id3v1}).tags.isEmpty());
        AudioTag tag;
        QCOMPARE(written(file, &tag, {AudioTagType::Id3v1, AudioTagType::Ape}), file);

        // Not even the head is checked.
        QByteArray const garbage("not a wave file at all");
        QVERIFY(readTags(garbage, {AudioTagType::Id3v1}).tags.isEmpty());
        QCOMPARE(written(garbage, &tag, {AudioTagType::Id3v1}), garbage);
    }

    // Only the first item of a named field is written, every unknown item; groups in type order.
    void writesFirstItemOfEachField()
    {
        AudioTag tag;
        tag.appendTagItem(item(TagItemType::Title, QStringLiteral("Second Field")));
        tag.appendTagItem(new CommentTagItem(QStringLiteral("one"), QString(), QLocale::English));
        tag.appendTagItem(new CommentTagItem(QStringLiteral("two"), QString(), QLocale::English));
        // Added after the title but expected before it, because the fields follow the order of the
        // types and not that of the items.
        tag.appendTagItem(item(TagItemType::Album, QStringLiteral("First Field")));
        // A text of blanks counts as empty and is not written for a named field.
        tag.appendTagItem(item(TagItemType::Artist, QStringLiteral("   ")));
        // For an unknown field an empty text is written, as the zero byte alone. The key "TOOLONG"
        // further down is no four-character id, so its item is left out.
        tag.appendTagItem(new UnknownRiffStringTagItem(QStringLiteral("IKEY"), QString()));
        tag.appendTagItem(new UnknownRiffStringTagItem(QStringLiteral("ISBJ"), QStringLiteral("s")));
        tag.appendTagItem(new UnknownRiffStringTagItem(QStringLiteral("TOOLONG"), QStringLiteral("s")));
        // There is no INFO field for this type, so it leaves no trace in the file.
        tag.appendTagItem(item(TagItemType::Bpm, 120));

        QCOMPARE(infoFields(written(wave({}, audioBytes(8), {}), &tag)),
                 (QList<QPair<QString, QByteArray>>{{"IPRD", text("First Field")},
                                                    {"ICMT", text("one")},
                                                    {"INAM", text("Second Field")},
                                                    {"IKEY", text("")},
                                                    {"ISBJ", text("s")}}));
    }

    // The list is written even if no item fits: 8 bytes of head and the 4 of its type. Reading
    // such a list gives no tag.
    void tagWithoutRiffFieldsWritesEmptyList()
    {
        AudioTag tag;
        tag.appendTagItem(item(TagItemType::Bpm, 120));
        QByteArray const file = written(wave({}, audioBytes(8), {}), &tag);
        QCOMPARE(file.right(12), QByteArray("LIST\4\0\0\0INFO", 12));
        QVERIFY(readTags(file).tags.isEmpty());
    }

    // Space freed before the audio becomes one "JUNK" chunk, and the audio keeps its place.
    void freedSpaceBecomesPadding_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("maximumPadding");
        QTest::addColumn<bool>("audioStays");

        // The INAM chunk takes 38 bytes with its pad byte and IART 16, so the list has 12 + 38 +
        // 16 = 66.
        QByteArray const list = info({le("INAM", text("A title that takes some room")), le("IART", text("Artist"))});
        // The 66 freed bytes become one "JUNK" chunk of the same size, so no audio has to be
        // moved.
        QTest::newRow("old list before the audio") << wave({list}, audioBytes(100), {}) << 8192 << true;
        QTest::newRow("old list, padding and pad chunk")
            << wave({le("JUNK", QByteArray(10, 0)), list, le("PAD ", QByteArray(3, 0))}, audioBytes(100), {}) << 8192
            << true;
        // The maximum applies to the whole chunk with its head: 66 is above 60, although the
        // payload would be only 58. No smaller padding is made instead; the audio moves up to the
        // format chunk.
        QTest::newRow("freed space above the maximum") << wave({list}, audioBytes(100), {}) << 60 << false;
        QTest::newRow("no padding allowed") << wave({le("JUNK", QByteArray(10, 0))}, audioBytes(100), {}) << 0
                                            << false;
        // The old padding takes 8 + 2 = 10 bytes, exactly the limit, and is still allowed.
        QTest::newRow("exactly the maximum") << wave({le("JUNK", QByteArray(2, 0))}, audioBytes(101), {}) << 10
                                             << true;
    }

    // Writes a short title and checks where the data chunk ends up. It either keeps its offset
    // with one padding chunk at 36, or starts at 36 itself.
    void freedSpaceBecomesPadding()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, maximumPadding);
        QFETCH(bool, audioStays);

        AudioTag tag;
        tag.appendTagItem(item(TagItemType::Title, QStringLiteral("New")));
        AudioTaggingOptions const options = withMaximumPadding(maximumPadding);
        qint64 const dataBefore = childOffset(file, QStringLiteral("data"));
        QByteArray const result = written(file, &tag, {AudioTagType::Riff}, &options);
        qint64 const dataAfter = childOffset(result, QStringLiteral("data"));

        QString const tree = describeFile(result);
        if (audioStays) {
            QCOMPARE(dataAfter, dataBefore);
            qint64 const junk = childOffset(result, QStringLiteral("JUNK"));
            QCOMPARE(junk, qint64(36));
        } else {
            QVERIFY2(!tree.contains(QLatin1String("JUNK")), qPrintable(tree));
            QCOMPARE(dataAfter, qint64(36));
        }
        // The audio bytes are those of the original, the root's size is right, the new list
        // follows the audio.
        QCOMPARE(result.mid(int(dataAfter)).left(108), file.mid(int(dataBefore)).left(108));
        QCOMPARE(result.mid(4, 4), u32(quint32(result.size() - 8), LE));
        // "New" with its zero byte makes an INAM of 12 and a list of 24 bytes. The closing bracket
        // of the root right after it proves that the list is the last chunk.
        QVERIFY2(tree.endsWith(QLatin1String("LIST:24(INFO)[INAM:12]]")), qPrintable(tree));
    }

    // Writing ID3v2 only still clears the padding and leaves the INFO list.
    void id3OnlyKeepsInfoAndDropsPadding()
    {
        // This list has 26 bytes and the padding in front of it 14. The list moves up and the
        // padding goes behind it, so the data chunk still starts at 76.
        QByteArray const list = info({le("INAM", text("Stays"))});
        QByteArray const file = wave({le("JUNK", QByteArray(6, 0)), list}, audioBytes(20), {le("PAD ", "xy")});
        QByteArray const result = written(file, nullptr, {AudioTagType::Id3v2});
        // The "PAD " chunk behind the audio is gone without a replacement, as padding is of use
        // only in front of the audio: 12 + 24 + 26 + 14 + 28 = 104.
        QCOMPARE(describeFile(result), QStringLiteral("RIFF:104(WAVE)[fmt :24 LIST:26(INFO)[INAM:14] JUNK:14~ data:28~]"));
        QCOMPARE(readTags(result).tags[0]->tagString(TagItemType::Title), QStringLiteral("Stays"));
    }

    // The list before the audio turns into padding of its own size, 26 bytes. The one behind it is
    // cut off, so the file ends with the data chunk at byte 90.
    void deleteRemovesInfoLists()
    {
        QByteArray const file =
            wave({info({le("INAM", text("Gone"))})}, audioBytes(20), {info({le("IART", text("Gone too"))})});
        MemoryStream stream(file, QIODevice::ReadWrite);
        io()->deleteTags_E(&stream, {AudioTagType::Riff}, nullptr);
        QByteArray const result = stream.data_E();
        QVERIFY(readTags(result).tags.isEmpty());
        QCOMPARE(describeFile(result), QStringLiteral("RIFF:90(WAVE)[fmt :24 JUNK:26~ data:28~]"));
        QCOMPARE(result.size(), 90);
    }

    // Saving what was read writes the same bytes again.
    void unchangedTagWritesSameBytes()
    {
        // The first save may change the file: the list moves behind the audio and "3/12" is split
        // into ITRK and IFRM, which makes five fields out of four. Only the second save must give
        // identical bytes.
        QByteArray const file = wave({info({le("INAM", text("Moth Waltz")), le("ICRD", text("2019-05-12")),
                                           le("ITRK", text("3/12")), le("ISBJ", text("moths"))})},
                                     audioBytes(33), {le("bext", "xyz")});
        ReadTags first = readTags(file);
        QByteArray const once = written(file, first.tags[0]);
        ReadTags second = readTags(once);
        QByteArray const twice = written(once, second.tags[0]);
        QCOMPARE(twice, once);
        QCOMPARE(infoFields(once).size(), 5);
    }

    // The sizes are written in the byte order of the root, also in the new list. The data chunk
    // shows 17 bytes but takes 18, which gives 12 + 24 + 18 + 24 = 78.
    void bigEndianFileIsRewrittenBigEndian()
    {
        QByteArray const file = wave({}, audioBytes(9), {}, BE);
        AudioTag tag;
        tag.appendTagItem(item(TagItemType::Title, QStringLiteral("Rx")));
        QByteArray const result = written(file, &tag);
        QCOMPARE(describeFile(result, BE), QStringLiteral("RIFX:78(WAVE)[fmt :24 data:17~ LIST:24(INFO)[INAM:11]]"));
        QCOMPARE(result.mid(4, 4), u32(quint32(result.size() - 8), BE));
        QCOMPARE(readTags(result).tags[0]->tagString(TagItemType::Title), QStringLiteral("Rx"));
    }

    // A stream written without knowing its length states the largest sizes: the audio data runs
    // to the end of the file. Once tags follow it, its header must say where it ends.
    void dataOfUnknownLengthGetsItsSize()
    {
        QByteArray const audio = audioBytes(55);
        QByteArray const file = QByteArray("RIFF") + u32(0xFFFFFFFF, LE) + "WAVE" + le("fmt ", waveFormat(1, 1, 8000, 8))
                                + "data" + u32(0xFFFFFFFF, LE) + audio;
        AudioTag tag;
        tag.appendTagItem(item(TagItemType::Title, QStringLiteral("Piped")));
        QByteArray const once = written(file, &tag);
        // The data chunk gets its real size of 8 + 55 = 63 and needs a pad byte now that a list
        // follows: 12 + 24 + 64 + 26 = 126. Left at the old size, it would swallow the list on the
        // next read.
        QCOMPARE(describeFile(once), QStringLiteral("RIFF:126(WAVE)[fmt :24 data:63~ LIST:26(INFO)[INAM:14]]"));
        QCOMPARE(once.mid(44, 55), audio);
        ReadTags read = readTags(once);
        QCOMPARE(read.tags[0]->tagString(TagItemType::Title), QStringLiteral("Piped"));
        // The sizes are right after the first save, so another one must not change anything.
        QCOMPARE(written(once, read.tags[0]), once);
    }

    // Bytes after the root chunk are no chunks of the file: they are kept as they are, wherever
    // the root ends now.
    void bytesAfterRootAreKept_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("audioSize");
        QTest::addColumn<QByteArray>("trailing");

        // Shaped like an ID3v1 tag: 128 bytes that start with "TAG". To the RIFF code these are
        // just bytes behind the root.
        QByteArray id3v1(128, 'x');
        id3v1.replace(0, 3, "TAG");
        // This list has 12 + 8 + 9000 = 9020 bytes, so that more room is freed than padding may
        // fill and the audio has to move.
        QByteArray const bigList = info({le("INAM", QByteArray(9000, 'n'))});
        QTest::newRow("root grows") << wave({}, audioBytes(30), {}) << 30 << id3v1;
        QTest::newRow("root shrinks, audio moves") << wave({bigList}, audioBytes(30), {}) << 30 << id3v1;
        QTest::newRow("odd audio moves") << wave({bigList}, audioBytes(31), {}) << 31 << id3v1;
        // Three trailing bytes are too few for a chunk head and leave the file with an odd length,
        // which must not be evened out.
        QTest::newRow("odd byte count") << wave({}, audioBytes(31), {}) << 31 << QByteArray("abc");
    }

    void bytesAfterRootAreKept()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, audioSize);
        QFETCH(QByteArray, trailing);

        // Moves data in steps of 7 bytes, so that even 30 bytes of audio take several steps.
        // Moving overlapping ranges in the wrong order would then destroy bytes and show in the
        // comparison.
        StreamMoveChunk::setMoveChunkSizeForTests(7);
        AudioTag tag;
        tag.appendTagItem(item(TagItemType::Title, QStringLiteral("T")));
        QByteArray const result = written(file + trailing, &tag);
        // The setting is global. It is reset before the first comparison, because a failed one
        // leaves the test early and later tests would keep the small step.
        StreamMoveChunk::setMoveChunkSizeForTests(0);

        QCOMPARE(result.right(trailing.size()), trailing);
        quint32 const rootSize = qFromLittleEndian<quint32>(result.constData() + 4);
        // The root size leaves out its own 8-byte head and must not include the trailing bytes.
        QCOMPARE(qint64(rootSize) + 8 + trailing.size(), qint64(result.size()));
        int const audio = int(childOffset(result, QStringLiteral("data"))) + 8;
        QCOMPARE(result.mid(audio, audioSize), audioBytes(audioSize));
        // Audio of odd length needs a zero byte behind it, which is not part of the data chunk's
        // size.
        if (audioSize & 1)
            QCOMPARE(result.at(audio + audioSize), '\0');
        QCOMPARE(readTags(result).tags[0]->tagString(TagItemType::Title), QStringLiteral("T"));
    }

    // A root that states less than its sub-chunks hold: the last one keeps its size.
    void rootSizeTooSmall()
    {
        QByteArray file = wave({}, audioBytes(40), {});
        // The file has 84 bytes and the root now claims 46, so it ends at 54, in the middle of the
        // audio. Cutting the data chunk there would lose 30 bytes of sound.
        file.replace(4, 4, u32(quint32(file.size() - 8 - 30), LE));
        AudioTag tag;
        tag.appendTagItem(item(TagItemType::Title, QStringLiteral("T")));
        QByteArray const result = written(file, &tag);
        QCOMPARE(describeFile(result), QStringLiteral("RIFF:106(WAVE)[fmt :24 data:48~ LIST:22(INFO)[INAM:10]]"));
        // Apart from the root's head, the old bytes are the same and the list is simply added: 84
        // + 22 = 106.
        QCOMPARE(result.left(file.size()).mid(8), file.mid(8));
    }

    // A chunk left in the stream that has to move towards the end is read during the layout,
    // before anything is written; one written elsewhere than laid out is refused unwritten.
    void chunkLayout()
    {
        QByteArray const audio = audioBytes(21);
        QByteArray const file = wave({}, audio, {});
        MemoryStream stream(file, QIODevice::ReadWrite);
        QObject owner;
        QList<RiffChunk*> const tree = io()->readChunkTree_E(&stream, file.size(), LE, &owner);
        RiffChunk* root = tree.value(0);
        // The new chunk goes between format and data and takes 8 + 3 + 1 = 12 bytes, which pushes
        // the audio that far towards the end.
        root->insertChild(new RiffChunk(QStringLiteral("abcd"), "odd", nullptr), 1);

        qint64 offset = 0;
        // Laying out returns the size of the whole tree and moves offset past it: 66 + 12 = 78. It
        // has to run before the write, since it loads the audio that the new chunk would
        // overwrite.
        QCOMPARE(root->prepareToWrite_E(&stream, offset), qint64(file.size() + 12));
        QCOMPARE(offset, qint64(file.size() + 12));
        // The layout was made for a root at 0. Starting at 1 has to fail before a byte is written,
        // as the comparison below shows.
        stream.seek_E(1);
        QCOMPARE(thrownId([&] { root->writeToStream_E(&stream, LE); }), 0x39020fb9u);
        QCOMPARE(stream.data_E(), file);

        stream.seek_E(0);
        root->writeToStream_E(&stream, LE);
        QCOMPARE(describeFile(stream.data_E()), QStringLiteral("RIFF:78(WAVE)[fmt :24 abcd:11 data:29~]"));
        // The data chunk now starts at 36 + 12 = 48 and its payload at 56. Byte 47 is the pad byte
        // behind the three bytes of "abcd".
        QCOMPARE(stream.data_E().mid(56, 21), audio);
        QCOMPARE(stream.data_E().at(47), '\0');
        QCOMPARE(stream.data_E().size(), 78);
    }

    void audioAttributes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");

        // channels, sampleRate, bitsPerSample, duration, bitrate, audioDataSize, codecName,
        // codecType, bitrateMode, compression
        QTest::newRow("PCM 16-bit stereo, 1 s")
            << wave({}, QByteArray(176400, 0), {}) << "2 44100 16 1000 1411200 176400 PCM 14 0 1";
        // 8000 bytes per second make 2000 bytes last 250 ms and give a bitrate of 64000.
        QTest::newRow("PCM 8-bit mono, 0.25 s")
            << container("RIFF", "WAVE", {le("fmt ", waveFormat(1, 1, 8000, 8)), le("data", QByteArray(2000, 0))},
                         LE)
            << "1 8000 8 250 64000 2000 PCM 14 0 1";
        QTest::newRow("big-endian PCM") << wave({}, QByteArray(17640, 0), {}, BE) << "2 44100 16 100 1411200 17640 PCM 14 0 1";
        // Format 0xFFFE says that the real format is in an extension. Its length field is followed
        // by 22 bytes: 2 for the valid bits, 4 for the channel mask and 16 for the sub-format. The
        // file must be reported like plain PCM.
        QByteArray extensible = waveFormat(0xFFFE, 2, 48000, 24) + u16(22, LE) + u16(24, LE) + u32(3, LE)
                                + QByteArray("\1\0\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71", 16);
        QTest::newRow("extensible PCM 24-bit")
            << container("RIFF", "WAVE", {le("fmt ", extensible), le("data", QByteArray(28800, 0))}, LE)
            << "2 48000 24 100 2304000 28800 PCM 14 0 1";
        // The codec has no name here, hence the two blanks in a row. It also reports 0 bits per
        // sample, and the duration comes from the byte rate: 4000 / 8000 is 500 ms.
        QTest::newRow("A-law by byte rate")
            << container("RIFF", "WAVE", {le("fmt ", waveFormat(6, 1, 8000, 8)), le("data", QByteArray(4000, 0))},
                         LE)
            << "1 8000 0 500 64000 4000  15 2 2";
        // Without a data chunk the format is still reported, with duration, bitrate and audio size
        // at 0.
        QTest::newRow("no audio data")
            << container("RIFF", "WAVE", {le("fmt ", waveFormat(1, 2, 44100, 16))}, LE) << "2 44100 16 0 0 0 PCM 14 0 1";
        // No channels would mean no bytes per second, so duration and bitrate have to be 0 instead
        // of the result of a division by zero.
        QTest::newRow("no channels") << container("RIFF", "WAVE", {le("fmt ", waveFormat(1, 0, 44100, 16)), le("data", "ab")}, LE)
                                     << "0 44100 16 0 0 2 PCM 14 0 1";
    }

    void audioAttributes()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);

        MemoryStream stream(file, QIODevice::ReadOnly);
        AudioAttributes const a = io()->readAudioAttributes_E(&stream, nullptr);
        QVERIFY(a.valid);
        QCOMPARE(a.containerType, AudioContainerType::Riff);
        QCOMPARE(a.fileSize, qint64(file.size()));
        // All values go into one string, so a failure shows the complete set at once. The order of
        // the arg() calls must match that of the list above the table.
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                     .arg(a.channels)
                     .arg(a.sampleRate)
                     .arg(a.bitsPerSample)
                     .arg(a.duration)
                     .arg(a.bitrate)
                     .arg(a.audioDataSize)
                     .arg(a.codecName)
                     .arg(a.codecType)
                     .arg(int(a.bitrateMode))
                     .arg(int(a.compression)),
                 expected);
    }
};

// The moc output is included after the class because a class with Q_OBJECT in a .cpp file has no
// header for moc to use.
BRINDLE_TEST(TestRiffStreamIo)
#include "TestRiffStreamIo.moc"
