/*
 * Checks how tags, sound attributes and the chunk tree of AIFF and AIFC files are read and
 * written, down to the 80-bit sample rate. Input files are assembled as bytes, wrapped in a stream
 * and passed to the shared AiffStreamIo. Results come back as short texts or byte ranges and are
 * compared with the expected ones, while failures are compared by exception id. The checks on
 * written files parse the result with readChunkTree_E again, so the chunk tree tests are the
 * ground the write tests stand on. The test class has no fields: streams, tags and owners are
 * built inside each test.
 */
#include "basalkit/io/FileStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/riff/AiffChunk.h"
#include "quillkit/containers/riff/AiffStreamIo.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/containers/ChunkBytes.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace ChunkBytes;

namespace {

AiffStreamIo const* io()
{
    return AiffStreamIo::instance();
}

// AIFF stores its numbers with the high byte first, so the size, count and marker fields built
// here must use this order.
constexpr auto BE = QSysInfo::BigEndian;

// A comments record: time stamp, marker id, counted text, pad byte.
QByteArray comment(quint16 marker, QByteArray const& text, quint32 timeStamp = 0x01020304)
{
    // The count holds the text length without the pad byte. "cue" gives 4 + 2 + 2 + 3 bytes plus
    // one pad byte, 12 in all, with a count of 3. The cast limits a text to 65535 bytes.
    QByteArray bytes = u32(timeStamp, BE) + u16(marker, BE) + u16(quint16(text.size()), BE) + text;
    // Records must begin at even positions within the chunk, so a text of odd length gets one zero
    // byte after it.
    if (text.size() & 1)
        bytes.append('\0');
    return bytes;
}

QByteArray comments(QList<QByteArray> const& records)
{
    // The record count is a 16-bit field in front of the records. 0xFFFF records is the largest
    // list it can state, which tooManyComments relies on.
    QByteArray payload = u16(quint16(records.size()), BE);
    for (QByteArray const& record : records)
        payload += record;
    return be("COMT", payload);
}

// Runs the call and turns its outcome into a number, so that success and failure fit into one
// table column. Anything thrown that is not an Exception passes through and fails the test.
unsigned int thrownId(std::function<void()> const& call)
{
    try {
        call();
    } catch (Exception const& e) {
        // Zero means that nothing was thrown, so an exception whose own id is 0 is reported as
        // 0xffffffff to keep the two apart.
        return e.id() == 0 ? 0xffffffff : e.id();
    }
    return 0;
}

// Writes chunks as "id:size", where the size counts the 8 header bytes but not the pad byte:
// "NAME" with "abc" becomes "NAME:11". A "~" marks a chunk whose payload was left in the stream. A
// FORM with sub-chunks adds its type and, by recursion, their description.
QString describe(QList<AiffChunk*> const& chunks)
{
    QStringList parts;
    for (AiffChunk const* chunk : chunks) {
        QString part = chunk->id + QLatin1Char(':') + QString::number(chunk->size);
        if (!chunk->loaded)
            part += QLatin1Char('~');
        if (chunk->id == QLatin1String("FORM") && !chunk->children.isEmpty())
            part += QStringLiteral("(%1)[%2]").arg(QString::fromLatin1(chunk->data), describe(chunk->children));
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// The text is finished before the local owner is destroyed, so no chunk pointer leaves the
// function.
QString describeFile(QByteArray const& bytes)
{
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    QObject owner;
    return describe(io()->readChunkTree_E(&stream, bytes.size(), &owner));
}

// The FORM's sub-chunks of a file: id -> payload, in order.
QList<QPair<QString, QByteArray>> formChildren(QByteArray const& file)
{
    QList<QPair<QString, QByteArray>> result;
    MemoryStream stream(file, QIODevice::ReadOnly);
    QObject owner;
    // The file must yield at least one top-level chunk, because the first one is dereferenced
    // below without a check.
    QList<AiffChunk*> const tree = io()->readChunkTree_E(&stream, file.size(), &owner);
    // Ids and payloads are copied into the result, so it stays valid after the owner and its tree
    // are gone. The sound data chunk is listed too, but its payload is not loaded by the read.
    for (AiffChunk const* child : tree.value(0)->children)
        result.append({child->id, child->data});
    return result;
}

// Gives the position of the chunk's header, not of its payload: callers add 8 to reach the
// payload, and 16 to reach the samples of "SSND". The first chunk with exactly this id counts,
// letter case included, and -1 means there is none.
qint64 childOffset(QByteArray const& file, QString const& id)
{
    MemoryStream stream(file, QIODevice::ReadOnly);
    QObject owner;
    QList<AiffChunk*> const tree = io()->readChunkTree_E(&stream, file.size(), &owner);
    for (AiffChunk const* child : tree.value(0)->children) {
        if (child->id == id)
            return child->offset;
    }
    return -1;
}

// Writes the container's own tag unless other types are given.
QByteArray written(QByteArray const& file, AudioTag const* tag, QList<AudioTagType> const& types = {AudioTagType::Aiff},
                   AudioTaggingOptions const* options = nullptr)
{
    MemoryStream stream(file, QIODevice::ReadWrite);
    // The tag may be null, which id3ChunksWritten uses to remove tags. The stream works on the
    // given bytes and its final content is the result, so the caller can still compare with the
    // input.
    io()->writeTags_E(&stream, tag, types, options);
    return stream.data_E();
}

struct ReadTags
{
    // Kept next to the tag pointers so that they can be used after readTags returns. Moving the
    // struct moves the pointer but not the QObject, whose address was handed to the reader. The
    // tags should not be used once this struct is gone.
    std::unique_ptr<QObject> owner{new QObject};
    QList<AudioTag*> tags;
};

ReadTags readTags(QByteArray const& file, QList<AudioTagType> const& types = {})
{
    ReadTags result;
    MemoryStream stream(file, QIODevice::ReadOnly);
    result.tags = io()->readTags_E(&stream, types, nullptr, result.owner.get());
    return result;
}

// "kind=text" of every item of every tag read.
QStringList itemsOf(QList<AudioTag*> const& tags)
{
    QStringList items;
    for (AudioTag const* tag : tags) {
        for (TagItem const* item : tag->tagItems())
            items << QStringLiteral("%1=%2").arg(int(item->type())).arg(item->toString(QString()));
    }
    return items;
}

// Must build exactly the format that itemsOf produces, since tests compare the two. writtenChunks
// also takes these texts apart again at the first "=".
QString s(TagItemType type, QString const& text)
{
    return QStringLiteral("%1=%2").arg(int(type)).arg(text);
}

void add(AudioTag& tag, TagItemType type, QString const& text)
{
    // Comments are constructed directly with an empty second text and English as their language.
    // The other kinds go through the factory and get their text by setValue.
    if (type == TagItemType::Comment) {
        tag.appendTagItem(new CommentTagItem(text, QString(), QLocale::English));
        return;
    }
    TagItem* item = TagItem::create(type, nullptr);
    item->setValue(text);
    tag.appendTagItem(item);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in "_data" fills the table for
// the slot of the same name without that ending, which then runs once per row.
class TestAiffStreamIo : public QObject
{
    Q_OBJECT

private slots:
    void verifyStream_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<uint>("error");

        // The length is passed explicitly because the size field contains zero bytes, at which a
        // plain C string would end. 4 id bytes, 4 size bytes and 4 type bytes make the 12 that the
        // check needs.
        QTest::newRow("AIFF") << QByteArray("FORM\0\0\0\4AIFF", 12) << 0u;
        QTest::newRow("AIFC") << QByteArray("FORM\0\0\0\4AIFC", 12) << 0u;
        // Three failures are told apart by id: fewer than 12 bytes, a wrong container id, and a
        // right container id with a wrong form type. The id and the type are matched with their
        // letter case, unlike the ids of text chunks in tagsRead.
        QTest::newRow("11 bytes") << QByteArray("FORM\0\0\0\4AIF", 11) << 0x6e5e6fbcu;
        QTest::newRow("RIFF") << QByteArray("RIFF\4\0\0\0WAVE", 12) << 0x5ea24ad5u;
        QTest::newRow("lower-case form") << QByteArray("form\0\0\0\4AIFF", 12) << 0x5ea24ad5u;
        QTest::newRow("WAVE form") << QByteArray("FORM\0\0\0\4WAVE", 12) << 0xf0ccd00cu;
        QTest::newRow("lower-case type") << QByteArray("FORM\0\0\0\4aiff", 12) << 0xf0ccd00cu;
    }

    void verifyStream()
    {
        QFETCH(QByteArray, head);
        QFETCH(uint, error);
        MemoryStream stream(head, QIODevice::ReadOnly);
        QCOMPARE(thrownId([&] { io()->verifyStream_E(&stream); }), error);
        // After a successful check the stream stands right behind the 12-byte header.
        if (error == 0)
            QCOMPARE(stream.device()->pos(), qint64(12));
    }

    void readChunkTree_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("tree");

        // The FORM's 68 bytes are 8 for its header, 4 for its type, 26 for COMM, 12 for NAME with
        // its pad byte, and 18 for SSND. The pad byte thus counts in the parent but not in
        // "NAME:11".
        QTest::newRow("sound data stays in the stream, odd text padded")
            << container("FORM", "AIFF", {be("COMM", common(1, 2, 8, 8000)), be("NAME", "abc"), be("SSND", "12345678ab")},
                         BE)
            << "FORM:68(AIFF)[COMM:26 NAME:11 SSND:18~]";
        // "ANNO" states 100 bytes but the FORM ends 2 bytes after its header, so its size becomes
        // 8 + 2 = 10.
        QTest::newRow("a size past the FORM is cut at its end")
            << container("FORM", "AIFF", {be("NAME", "ab"), be("ANNO", "cd", 100)}, BE) << "FORM:32(AIFF)[NAME:10 ANNO:10]";
        QTest::newRow("a FORM past the end of the file is cut there")
            << container("FORM", "AIFF", {be("NAME", "ab")}, BE, 1000) << "FORM:22(AIFF)[NAME:10]";
        // One byte is too short for another 8-byte chunk header, so it is passed over and not
        // reported as damage.
        QTest::newRow("a trailing pad byte ends the walk")
            << container("FORM", "AIFF", {be("NAME", "ab")}, BE) + QByteArray(1, '\0') << "FORM:22(AIFF)[NAME:10]";
    }

    void readChunkTree()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, tree);
        QCOMPARE(describeFile(bytes), tree);
    }

    void damagedTrees_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("readError");
        QTest::addColumn<uint>("writeError");
        // Three error columns, because the same damage can matter to one operation and not to
        // another.
        QTest::addColumn<uint>("attributesError");

        QByteArray nested = be("NAME", "x");
        // Wraps the NAME chunk in 40 FORMs, one inside the other. Reading, writing and the
        // attributes fail with the same id here, while an empty FORM gives a different one for
        // each.
        for (int i = 0; i < 40; ++i)
            nested = container("FORM", "AIFF", {nested}, BE);
        QTest::newRow("nested too deeply") << nested << 0x7f2f33b4u << 0x7f2f33b4u << 0x7f2f33b4u;
        QTest::newRow("FORM without sub-chunks")
            << QByteArray("FORM\0\0\0\4AIFF", 12) << 0xd09c0137u << 0x2d1ec459u << 0x10154ed4u;
        QTest::newRow("FORM payload under 4 bytes")
            << QByteArray("FORM\0\0\0\2AIFF", 12) << 0xd09c0137u << 0x2d1ec459u << 0x10154ed4u;
        // Tags can be read and written without a COMM chunk. The attributes cannot be read, as the
        // channels, frames and sample rate are stored there.
        QTest::newRow("no COMM") << container("FORM", "AIFF", {be("SSND", QByteArray(8, 0))}, BE) << 0u << 0u
                                 << 0x03f23c0eu;
        // One byte short of the 18 that the fixed fields take: 2 for the channels, 4 for the
        // frames, 2 for the bits and 10 for the sample rate.
        QTest::newRow("COMM of 17 bytes")
            << container("FORM", "AIFF", {be("COMM", QByteArray(17, 1))}, BE) << 0u << 0u << 0x11961b60u;
        // The name's length byte says 9 but 2 characters follow. It is a literal of its own
        // because a hexadecimal escape would otherwise take in the "a" and "b" as further digits.
        QTest::newRow("compression name past the payload")
            << container("FORM", "AIFC", {be("COMM", common(1, 1, 8, 8000) + "ima4" + "\x09" + "ab")}, BE) << 0u
            << 0u << 0xed254e67u;
    }

    void damagedTrees()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, readError);
        QFETCH(uint, writeError);
        QFETCH(uint, attributesError);

        // The three operations run on streams of their own over the same bytes, so the write
        // cannot change what the attributes are read from.
        QCOMPARE(thrownId([&] { readTags(bytes); }), readError);
        AudioTag tag;
        add(tag, TagItemType::Title, QStringLiteral("Any"));
        QCOMPARE(thrownId([&] { written(bytes, &tag); }), writeError);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        QCOMPARE(thrownId([&] { io()->readAudioAttributes_E(&stream, nullptr); }), attributesError);
    }

    void hugeChunkIsRefused()
    {
        // Declared before the stream, so that it is destroyed after it: the directory and its file
        // are removed once the stream is gone.
        QTemporaryDir dir;
        QString const path = dir.filePath(QStringLiteral("huge.aiff"));
        // The chunk states 0x8000001 bytes, one more than 128 MiB. The FORM's size reaches past
        // the end of the file, which is allowed and merely cut, as readChunkTree shows.
        QByteArray const head = QByteArray("FORM") + u32(0x8000020, BE) + "AIFF" + "APPL" + u32(0x8000001, BE);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(head);
        // Extends the file without building the payload in memory. The length covers the 20 header
        // bytes, the stated payload and its pad byte. The chunk therefore lies wholly in the file,
        // and its size is not cut to something smaller before it can be refused.
        QVERIFY(file.resize(head.size() + 0x8000002));
        file.close();

        FileStream stream(path);
        stream.open_E(QIODevice::ReadOnly);
        QCOMPARE(thrownId([&] { io()->readTags_E(&stream, {}, nullptr, nullptr); }), 0x6635bd69u);
    }

    void tagsRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("typeNumbers");
        QTest::addColumn<QStringList>("items");

        using T = TagItemType;
        // An empty list of types asks for every type the container can hold.
        QList<int> const all;
        QTest::newRow("text chunks in any letter case")
            << aiff({be("name", "Lamp"), be("Auth", "Moth Choir"), be("(C) ", "2003 Nobody"), be("anno", "dusty")}, "",
                    {})
            << all
            << QStringList{s(T::Title, "Lamp"), s(T::Artist, "Moth Choir"), s(T::Copyright, "2003 Nobody"),
                           s(T::Comment, "dusty")};
        QTest::newRow("text up to the first zero byte")
            << aiff({be("NAME", QByteArray("Lamp\0junk", 9))}, "", {}) << all << QStringList{s(T::Title, "Lamp")};
        // A record whose marker id is not 0 belongs to a marker in the sound and is left out. The
        // carriage return that separates lines in the file becomes a line feed in the item.
        QTest::newRow("comments linked to markers are no items")
            << aiff({comments({comment(3, "cue point"), comment(0, "plain\rline")})}, "", {}) << all
            << QStringList{s(T::Comment, "plain\nline")};
        // The count promises two records. The second states 50 bytes of text where 5 are left, so
        // it is dropped and the first is still returned.
        QTest::newRow("a comment cut short keeps those before")
            << aiff({be("COMT", u16(2, BE) + comment(0, "first") + u32(0, BE) + u16(0, BE) + u16(50, BE) + "short")},
                    "", {})
            << all << QStringList{s(T::Comment, "first")};
        // The writer puts the first comment into "COMT" and again into "ANNO", as the first row of
        // writtenChunks shows. The reader must therefore drop the repeated one, or a comment would
        // be added with each save.
        QTest::newRow("the first comment stored twice is one comment")
            << aiff({}, "", {comments({comment(0, "same"), comment(0, "other")}), be("ANNO", "same")}) << all
            << QStringList{s(T::Comment, "same"), s(T::Comment, "other")};
        QTest::newRow("only the FORM's sub-chunks count")
            << aiff({}, "", {}) + be("NAME", "outside") << all << QStringList();
        QTest::newRow("ID3v2 only") << aiff({be("NAME", "Lamp")}, "", {}) << QList<int>{int(AudioTagType::Id3v2)}
                                    << QStringList();
        // With neither AIFF nor ID3v2 among the types the result is empty and there is no error,
        // even for bytes that are no AIFF file.
        QTest::newRow("no AIFF types") << QByteArray("not even a file") << QList<int>{int(AudioTagType::Id3v1)}
                                       << QStringList();
        // The payload is 1 byte where the count takes 2. The chunk yields no comments and does not
        // stop the title from being read.
        QTest::newRow("a comments chunk too short for its count")
            << aiff({be("COMT", "\1"), be("NAME", "Lamp")}, "", {}) << all << QStringList{s(T::Title, "Lamp")};
    }

    void tagsRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, typeNumbers);
        QList<AudioTagType> types;
        for (int type : typeNumbers)
            types.append(AudioTagType(type));
        QFETCH(QStringList, items);
        ReadTags const read = ::readTags(file, types);
        QCOMPARE(itemsOf(read.tags), items);
        for (AudioTag const* tag : read.tags)
            QCOMPARE(tag->info()->tagType(), AudioTagType::Aiff);
    }

    // Text chunks before the sound data and ID3v2 chunks after it: the AIFF tag first, then one
    // ID3v2 tag per chunk holding one, each placed in the file.
    void id3Chunks()
    {
        // "NAME" and "ANNO" together make one tag. The "id3 " chunk has the right kind of id, but
        // "none" is no ID3v2 tag, so it yields nothing and 3 tags remain: one AIFF and two ID3v2.
        QByteArray const file = aiff({be("NAME", "Lamp"), be("ANNO", "note")}, audioBytes(4),
                                     {be("ID3 ", id3v2Tag("First")), be("id3 ", "none"), be("ID32", id3v2Tag("Second"))});
        ReadTags const read = readTags(file);
        QCOMPARE(read.tags.size(), 3);
        QCOMPARE(read.tags[0]->info()->tagType(), AudioTagType::Aiff);
        QVERIFY(read.tags[0]->info()->isPrepended());
        // The 8 added bytes skip the chunk header, so the tag's offset is where its own "ID3"
        // begins. Its data starts another 10 bytes later, after the ID3v2 header.
        QList<qint64> const offsets{childOffset(file, QStringLiteral("ID3 ")) + 8,
                                    childOffset(file, QStringLiteral("ID32")) + 8};
        for (int i : {1, 2}) {
            TagInfo const* info = read.tags[i]->info();
            QCOMPARE(info->tagType(), AudioTagType::Id3v2);
            QCOMPARE(info->offset(), offsets[i - 1]);
            QCOMPARE(info->dataOffset(), offsets[i - 1] + 10);
            // The side is judged against the sound data: these chunks come after it, the text
            // chunks of the first tag before it.
            QVERIFY(!info->isPrepended());
        }
        QCOMPARE(read.tags[1]->tagString(TagItemType::Title), QStringLiteral("First"));
        QCOMPARE(read.tags[2]->tagString(TagItemType::Title), QStringLiteral("Second"));

        ReadTags const id3Only = readTags(file, {AudioTagType::Id3v2});
        QCOMPARE(id3Only.tags.size(), 2);
        QCOMPARE(id3Only.tags[0]->info()->tagType(), AudioTagType::Id3v2);
    }

    // Writing replaces the ID3v2 chunks that hold a tag by one new "ID3 " chunk at the end, with
    // no padding and the container's ID3v2 version; a chunk without a tag stays.
    void id3ChunksWritten_data()
    {
        QTest::addColumn<QList<int>>("typeNumbers");
        QTest::addColumn<bool>("withTag");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("chunks");

        // The old "NAME" and "ID3 " chunks lie before the sound data, so their space turns into
        // "JUNK" and the new chunks go to the end. The "id3 " chunk holding no tag keeps its
        // place.
        QTest::newRow("both") << QList<int>() << true << 3 << "COMM JUNK SSND id3 :- NAME:New ID3 :New";
        QTest::newRow("version 2.4") << QList<int>() << true << 4 << "COMM JUNK SSND id3 :- NAME:New ID3 :New";
        // The type numbers are AudioTagType values: 3 replaces the ID3v2 chunk and leaves the
        // text, 10 does the opposite.
        QTest::newRow("ID3v2 only") << QList<int>{3} << true << 3 << "COMM NAME:Old JUNK SSND id3 :- ID3 :New";
        // The old NAME chunk takes 8 + 3 + 1 = 12 bytes. The "ID3 " chunk behind it moves up into
        // that space, and the padding comes after it, directly before the sound data.
        QTest::newRow("AIFF only") << QList<int>{10} << true << 3 << "COMM ID3 :Old JUNK SSND id3 :- NAME:New";
        QTest::newRow("delete ID3v2") << QList<int>{3} << false << 3 << "COMM NAME:Old JUNK SSND id3 :-";
    }

    void id3ChunksWritten()
    {
        QFETCH(QList<int>, typeNumbers);
        QFETCH(bool, withTag);
        QFETCH(int, version);
        QFETCH(QString, chunks);

        QByteArray const file = aiff({be("NAME", "Old"), be("ID3 ", id3v2Tag("Old"))}, audioBytes(6),
                                     {be("id3 ", "none")});
        AudioTag tag;
        add(tag, TagItemType::Title, QStringLiteral("New"));
        QList<AudioTagType> types;
        for (int type : typeNumbers)
            types.append(AudioTagType(type));
        AudioTaggingOptions options;
        options.aiff.id3Version = version;
        // A padding wish that must have no effect: the size check below fails if the new tag gets
        // these 500 bytes.
        options.id3v2.preferredPaddingSize = 500;
        QByteArray const result = written(file, withTag ? &tag : nullptr, types, &options);

        QStringList found;
        for (auto const& chunk : formChildren(result)) {
            QString entry = chunk.first;
            if (chunk.first == QLatin1String("NAME"))
                entry += QLatin1Char(':') + QString::fromLatin1(chunk.second);
            // Upper-casing lets "id3 " through too, so that a chunk without a tag is shown as ":-"
            // and not mistaken for one that was never looked at.
            if (chunk.first.toUpper() == QLatin1String("ID3 ")) {
                MemoryStream stream(chunk.second, QIODevice::ReadOnly);
                QObject owner;
                TagInfo* info = Id3v2TagIo::instance()->locateTag_E(&stream, &owner);
                if (info) {
                    stream.seek_E(info->dataOffset());
                    entry += QLatin1Char(':')
                             + Id3v2TagIo::instance()->readTag_E(&stream, info, nullptr, &owner)->tagString(TagItemType::Title);
                    if (chunk.first == QLatin1String("ID3 ") && withTag) {
                        // The fourth byte of an ID3v2 tag is its major version. In the "AIFF only"
                        // row this looks at the old tag, which passes because it is version 3
                        // without padding as well.
                        QCOMPARE(int(chunk.second.at(3)), version);
                        QCOMPARE(qint64(info->size()), qint64(chunk.second.size()));
                    }
                } else {
                    entry += QStringLiteral(":-");
                }
            }
            found << entry;
        }
        QCOMPARE(found.join(QLatin1Char(' ')), chunks);
        // The sound data must not move in any of the rows, as the freed space before it is filled
        // with padding.
        QCOMPARE(childOffset(result, QStringLiteral("SSND")), childOffset(file, QStringLiteral("SSND")));
    }

    void tagInfo()
    {
        QByteArray const name = be("NAME", "Lamp");
        QByteArray const anno = be("ANNO", "odd");
        QByteArray const file = aiff({name, anno}, audioBytes(8), {});
        ReadTags const read = readTags(file);
        QCOMPARE(read.tags.size(), 1);
        TagInfo const* info = read.tags[0]->info();
        // The first text chunk follows the 12 bytes of the FORM header and the 26 bytes of COMM.
        QCOMPARE(info->offset(), qint64(12 + 26));
        // The size adds up both chunks with their headers, 8 + 4 for "Lamp" and 8 + 3 for "odd",
        // without the pad byte. The binary data joins the payloads alone.
        QCOMPARE(info->size(), 12 + 11);
        QCOMPARE(info->binaryData(), QByteArray("Lampodd"));
        QCOMPARE(info->info(TagInfoType::IsPrepended), QVariant(true));

        // The same text chunk behind the sound data makes the tag an appended one.
        ReadTags const after = readTags(aiff({}, audioBytes(8), {name}));
        QCOMPARE(after.tags[0]->info()->info(TagInfoType::IsPrepended), QVariant(false));
    }

    // Old tag chunks and zero padding before the sound data become one "JUNK" chunk; the sound
    // data keeps its place and the new chunks follow it.
    void freedSpaceBecomesPadding_data()
    {
        QTest::addColumn<QList<QByteArray>>("before");
        QTest::addColumn<QList<QByteArray>>("after");
        QTest::addColumn<int>("maximumPadding");
        QTest::addColumn<int>("junk"); // payload of the new padding chunk; -1: none, the audio moves

        QByteArray const name = be("NAME", QByteArray(12, 'n'));
        QByteArray const anno = be("ANNO", QByteArray(31, 'a'));
        // The chunks take 8 + 12 = 20 and 8 + 31 + 1 = 40 bytes. Of the 60 freed bytes the new
        // chunk's header uses 8, which leaves a payload of 52.
        QTest::newRow("text chunks of 20 and 40 bytes") << QList<QByteArray>{name, anno} << QList<QByteArray>() << 8192
                                                       << 52;
        QTest::newRow("no padding allowed") << QList<QByteArray>{name, anno} << QList<QByteArray>() << 0 << -1;
        QTest::newRow("removed after the sound data: nothing to pad")
            << QList<QByteArray>() << QList<QByteArray>{name, anno} << 8192 << -1;
        // The zero-filled "PAD " frees 8 + 6 = 14 bytes and the name 20, so the payload is 34 - 8
        // = 26. The "JUNK" chunk holds a byte other than zero, so it is kept and not counted.
        QTest::newRow("zero padding is merged, other padding stays")
            << QList<QByteArray>{be("PAD ", QByteArray(6, 0)), be("JUNK", QByteArray("\0\1", 2)), name}
            << QList<QByteArray>() << 8192 << 26;
        // "name" with "old" takes 8 + 3 + 1 = 12 bytes, which leaves 4 after the header.
        QTest::newRow("lower-case text chunks go too")
            << QList<QByteArray>{be("name", "old")} << QList<QByteArray>() << 8192 << 4;
    }

    void freedSpaceBecomesPadding()
    {
        QFETCH(QList<QByteArray>, before);
        QFETCH(QList<QByteArray>, after);
        QFETCH(int, maximumPadding);
        QFETCH(int, junk);

        QByteArray const audio = audioBytes(40);
        QByteArray const file = aiff(before, audio, after);
        AudioTag tag;
        add(tag, TagItemType::Title, QStringLiteral("New"));
        AudioTaggingOptions options;
        options.aiff.maximumPaddingSize = maximumPadding;
        QByteArray const result = written(file, &tag, {AudioTagType::Aiff}, &options);

        qint64 const soundBefore = childOffset(file, QStringLiteral("SSND"));
        qint64 const soundAfter = childOffset(result, QStringLiteral("SSND"));
        QList<QPair<QString, QByteArray>> const chunks = formChildren(result);
        // COMM comes before the sound data, so the index is at least 1 and the chunk before it can
        // be looked at below.
        int const sound = int(std::find_if(chunks.begin(), chunks.end(),
                                           [](auto const& c) { return c.first == QLatin1String("SSND"); })
                              - chunks.begin());
        if (junk >= 0) {
            QCOMPARE(soundAfter, soundBefore);
            QCOMPARE(chunks.at(sound - 1), qMakePair(QStringLiteral("JUNK"), QByteArray(junk, '\0')));
        } else {
            // Without padding the sound data moves towards the start by the space freed. In the
            // row with chunks behind it nothing in front is removed, so the second condition
            // accepts a sound chunk that stays put.
            QVERIFY(soundAfter < soundBefore || after.size() > 0);
            QVERIFY(chunks.at(sound - 1).first != QLatin1String("JUNK") || chunks.at(sound - 1).second != QByteArray());
        }
        // 16 bytes lie between the start of the chunk and its samples: the 8-byte header, then the
        // 4-byte offset and the 4-byte block size of the sound data.
        QCOMPARE(result.mid(int(soundAfter) + 16, audio.size()), audio);
        QCOMPARE(chunks.last(), qMakePair(QStringLiteral("NAME"), QByteArray("New")));
        // The FORM's size field counts what follows its first 8 bytes, so it has to be written
        // anew whenever chunks come or go.
        QCOMPARE(result.mid(4, 4), u32(quint32(result.size() - 8), BE));
        for (auto const& chunk : chunks)
            QVERIFY2(chunk.first.toLower() != QLatin1String("name") || chunk.second == "New", qPrintable(chunk.first));
    }

    void writtenChunks_data()
    {
        QTest::addColumn<QList<QByteArray>>("old");
        QTest::addColumn<QStringList>("items"); // kind=text
        QTest::addColumn<QList<int>>("typeNumbers");
        QTest::addColumn<QStringList>("chunks"); // id=payload after the sound data

        using T = TagItemType;
        QList<int> const aiffOnly{int(AudioTagType::Aiff)};
        // The chunks come in a fixed order whatever the order of the items. The first comment is
        // stored a second time in "ANNO", for which a single text is written.
        QTest::newRow("all four texts and two comments")
            << QList<QByteArray>()
            << QStringList{s(T::Comment, "one"), s(T::Title, "Lamp"), s(T::Artist, "Moth Choir"),
                           s(T::Copyright, "2003"), s(T::Comment, "two")}
            << aiffOnly << QStringList{"COMT", "NAME=Lamp", "AUTH=Moth Choir", "(c) =2003", "ANNO=one"};
        // A title of blanks writes no chunk. "\r\n" and "\n" both become the single "\r" that
        // separates lines in the file.
        QTest::newRow("blank title and line breaks")
            << QList<QByteArray>() << QStringList{s(T::Title, "  "), s(T::Artist, "a\r\nb\nc")} << aiffOnly
            << QStringList{"AUTH=a\rb\rc"};
        QTest::newRow("ID3v2 only leaves text and comments")
            << QList<QByteArray>{be("NAME", "Old"), comments({comment(0, "old")})} << QStringList{s(T::Title, "New")}
            << QList<int>{int(AudioTagType::Id3v2)} << QStringList{"NAME=Old", "COMT", "ID3 "};
        // Deleting drops the plain comment, but the record linked to marker 7 is not part of the
        // tag and keeps the chunk alive. In the next row no such record is left, so the chunk goes
        // as well.
        QTest::newRow("no tag, marker comments stay")
            << QList<QByteArray>{be("NAME", "Old"), comments({comment(0, "old"), comment(7, "cue")})} << QStringList()
            << QList<int>{int(AudioTagType::Aiff)} << QStringList{"COMT"};
        QTest::newRow("no tag, plain comments go")
            << QList<QByteArray>{comments({comment(0, "old")})} << QStringList()
            << QList<int>{int(AudioTagType::Aiff)} << QStringList();
    }

    void writtenChunks()
    {
        QFETCH(QList<QByteArray>, old);
        QFETCH(QStringList, items);
        QFETCH(QList<int>, typeNumbers);
        QList<AudioTagType> types;
        for (int type : typeNumbers)
            types.append(AudioTagType(type));
        QFETCH(QStringList, chunks);

        AudioTag tag;
        for (QString const& item : items) {
            // Splits at the first "=", so the text itself may contain further ones.
            int const split = item.indexOf(QLatin1Char('='));
            add(tag, TagItemType(item.left(split).toInt()), item.mid(split + 1));
        }
        QByteArray const file = aiff({}, audioBytes(4), old);
        MemoryStream stream(file, QIODevice::ReadWrite);
        // An empty list of items goes through deleteTags_E, so these rows cover the second way to
        // remove tags, next to the null tag in id3ChunksWritten.
        if (items.isEmpty())
            io()->deleteTags_E(&stream, types, nullptr);
        else
            io()->writeTags_E(&stream, &tag, types, nullptr);

        QStringList found;
        bool afterSound = false;
        for (auto const& chunk : formChildren(stream.data_E())) {
            // The payloads of "COMT" and "ID3 " are left out of the comparison; new comment
            // records carry the time of writing, which no table can state.
            if (afterSound)
                found << (chunk.first == QLatin1String("COMT") || chunk.first == QLatin1String("ID3 ")
                              ? chunk.first
                              : chunk.first + QLatin1Char('=') + chunk.second);
            // The flag is set after the check above, so the sound data chunk itself is not listed.
            afterSound = afterSound || chunk.first == QLatin1String("SSND");
        }
        QCOMPARE(found, chunks);
    }

    // The comments chunk: marker-linked records kept first and unchanged, then one record per
    // comment of the tag; a comment written again keeps its old time stamp.
    void commentsChunk()
    {
        QByteArray const cue = comment(5, "cue", 0x11111111);
        // The marker record comes second here, so finding it first in the result shows that the
        // records were reordered.
        QByteArray const file = aiff({}, audioBytes(4), {comments({comment(0, "kept", 0x22222222), cue})});
        AudioTag tag;
        add(tag, TagItemType::Comment, QStringLiteral("kept"));
        add(tag, TagItemType::Comment, QStringLiteral("new"));
        QByteArray const result = written(file, &tag);

        QByteArray payload;
        for (auto const& chunk : formChildren(result)) {
            if (chunk.first == QLatin1String("COMT"))
                payload = chunk.second;
        }
        // The count is 3: the marker record and two comments. Both old records take 12 bytes, so
        // the compared range is 2 + 12 + 12 bytes and holds the two old time stamps.
        QCOMPARE(payload.left(2 + cue.size() + 12), u16(3, BE) + cue + comment(0, "kept", 0x22222222));
        QByteArray const fresh = payload.mid(2 + cue.size() + 12);
        QCOMPARE(fresh.size(), 12);
        // Behind the time stamp come marker id 0, a text length of 3 that leaves out the pad byte,
        // the text and the pad byte.
        QCOMPARE(fresh.mid(4), u16(0, BE) + u16(3, BE) + "new" + '\0');
        quint32 const stamp = qFromBigEndian<quint32>(fresh.constData());
        QDateTime const now = QDateTime::currentDateTime();
        // Time stamps count seconds from the start of 1904 in local time. Labelling the local date
        // and time as UTC keeps the zone's shift out of the difference.
        qint64 const expected = QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC)
                                    .secsTo(QDateTime(now.date(), now.time(), Qt::UTC));
        // Allows for the time between writing and this comparison.
        QVERIFY(qAbs(qint64(stamp) - expected) < 60);

        // The marker comment is not listed, and "kept" appears once although it is stored in both
        // "COMT" and "ANNO".
        QCOMPARE(itemsOf(readTags(result).tags), (QStringList{s(TagItemType::Comment, "kept"),
                                                              s(TagItemType::Comment, "new")}));
    }

    // Saving what was read writes the same bytes again, the comments' time stamps included.
    void unchangedTagWritesSameBytes()
    {
        QByteArray const file = aiff({be("NAME", "Lamp"), be("ANNO", "old")}, audioBytes(12),
                                     {comments({comment(0, "first"), comment(2, "cue"), comment(0, "second")})});
        ReadTags const first = readTags(file);
        // The first write may move chunks to their usual places, so the second result is compared
        // with this one and not with the input.
        QByteArray const once = written(file, first.tags[0]);
        // Time stamps have a resolution of one second. After a longer pause a stamp made anew
        // would differ, so equal bytes show that the old ones were kept.
        QTest::qSleep(1100);
        ReadTags const second = readTags(once);
        QCOMPARE(itemsOf(second.tags), itemsOf(first.tags));
        QCOMPARE(written(once, second.tags[0]), once);
    }

    // A file written without knowing its length states the largest sizes: the sound data runs to
    // the end of the file. Once chunks follow it, its header must say where it ends.
    void soundDataOfUnknownLengthGetsItsSize()
    {
        QByteArray const audio = audioBytes(37);
        QByteArray const file = QByteArray("FORM") + u32(0xFFFFFFFF, BE) + "AIFF"
                                + be("COMM", common(1, 37, 8, 8000)) + "SSND" + u32(0xFFFFFFFF, BE)
                                + QByteArray(8, '\0') + audio;
        AudioTag tag;
        add(tag, TagItemType::Title, QStringLiteral("Piped"));
        QByteArray const once = written(file, &tag);
        // SSND is 8 + 8 + 37 = 53 bytes plus a pad byte, NAME is 8 + 5 = 13 plus a pad byte. With
        // 12 for the FORM's header and 26 for COMM that makes 106.
        QCOMPARE(describeFile(once), QStringLiteral("FORM:106(AIFF)[COMM:26 SSND:53~ NAME:13]"));
        qint64 const sound = childOffset(once, QStringLiteral("SSND"));
        // The stated size becomes the 8 bytes of offset and block size plus the 37 samples. Left
        // at 0xFFFFFFFF, it would make the new NAME chunk part of the sound.
        QCOMPARE(once.mid(int(sound) + 4, 4), u32(8 + 37, BE));
        QCOMPARE(once.mid(int(sound) + 16, 37), audio);
        ReadTags const read = readTags(once);
        QCOMPARE(itemsOf(read.tags), QStringList{s(TagItemType::Title, "Piped")});
        QCOMPARE(written(once, read.tags[0]), once);
    }

    void bytesAfterFormAreKept()
    {
        // Looks like further chunks and the start of an ID3v1 tag, but lies outside the FORM, so
        // it must neither be read as a tag nor changed.
        QByteArray const trailing = be("ID3 ", "not a tag, after the FORM") + QByteArray("TAG", 3);
        QByteArray const file = aiff({be("NAME", QByteArray(9000, 'n'))}, audioBytes(30), {}) + trailing;
        AudioTag tag;
        add(tag, TagItemType::Title, QStringLiteral("Short"));
        QByteArray const result = written(file, &tag);
        QCOMPARE(result.right(trailing.size()), trailing);
        // The stated FORM size plus its 8-byte header ends exactly where the trailing bytes begin,
        // so they are not counted as part of the FORM.
        QCOMPARE(qint64(qFromBigEndian<quint32>(result.constData() + 4)) + 8 + trailing.size(), qint64(result.size()));
        QCOMPARE(result.mid(int(childOffset(result, QStringLiteral("SSND"))) + 16, 30), audioBytes(30));
    }

    // The comment count of the chunk is 16 bits wide.
    void tooManyComments()
    {
        QList<QByteArray> records;
        // The records are linked to a marker, so the writer has to keep them. 65535 are the most
        // the count can state, and one new comment makes 65536.
        for (int i = 0; i < 0xFFFF; ++i)
            records.append(comment(1, QByteArray()));
        QByteArray const file = aiff({}, audioBytes(4), {comments(records)});
        AudioTag tag;
        add(tag, TagItemType::Comment, QStringLiteral("one too many"));
        QCOMPARE(thrownId([&] { written(file, &tag); }), 0xc14579ffu);
    }

    // Writing a laid-out tree anywhere but at its first expected offset writes nothing.
    void chunkLayout()
    {
        QByteArray const audio = audioBytes(6);
        QByteArray const file = aiff({}, audio, {});
        MemoryStream stream(file, QIODevice::ReadWrite);
        QObject owner;
        AiffChunk* form = io()->readChunkTree_E(&stream, file.size(), &owner).value(0);
        // Index 1 puts the new chunk between COMM and the sound data. It takes 8 + 3 + 1 = 12
        // bytes, by which the sound data has to move.
        form->insertChild(new AiffChunk(QStringLiteral("NAME"), "abc", nullptr), 1);
        qint64 offset = 0;
        QCOMPARE(form->prepareToWrite_E(&stream, offset), qint64(file.size() + 12));
        // The sound data must be in memory before writing starts, because the new chunk overwrites
        // the place in the stream where it still lies.
        QVERIFY(form->children.at(2)->loaded);
        stream.seek_E(4);
        // The layout was computed for offset 0. The position is checked before the first byte goes
        // out, so the stream still equals the file afterwards and the same tree can be written
        // from the right place.
        QCOMPARE(thrownId([&] { form->writeToStream_E(&stream); }), 0xc956f1eeu);
        QCOMPARE(stream.data_E(), file);
        stream.seek_E(0);
        form->writeToStream_E(&stream);
        QCOMPARE(describeFile(stream.data_E()), QStringLiteral("FORM:72(AIFF)[COMM:26 NAME:11 SSND:22~]"));
        QCOMPARE(stream.data_E().mid(12 + 26 + 12 + 16, 6), audio);
    }

    void audioAttributes_data()
    {
        QTest::addColumn<QByteArray>("common");
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<int>("soundSize"); // -1: no sound data chunk
        QTest::addColumn<QString>("expected");

        // channels rate bits duration bitrate audioDataSize codecName|codecDescription codecType
        // bitrateMode compression
        QTest::newRow("16-bit stereo, 10 s") << common(2, 441000, 16, 44100) << QByteArray("AIFF") << 1764000
                                             << "2 44100 16 10000 1411206 1764008 PCM|Pulse Code Modulation 14 0 1";
        QTest::newRow("COMM of 18 bytes") << common(1, 8000, 8, 8000) << QByteArray("AIFC") << 8000
                                          << "1 8000 8 1000 64064 8008 PCM|Pulse Code Modulation 14 0 1";
        QTest::newRow("sowt in lower case")
            << common(1, 8000, 16, 8000) + "sowt" + "\0\0" << QByteArray("AIFC") << 16000
            << "1 8000 16 1000 128064 16008 PCM|Pulse Code Modulation 14 0 1";
        QTest::newRow("fl32") << common(1, 8000, 32, 8000) + "fl32" + "\x0c" + "32-bit float" << QByteArray("AIFC")
                              << 32000
                              << "1 8000 32 1000 256064 32008 PCM|Pulse Code Modulation (floating point) 14 0 1";
        QTest::newRow("twos") << common(2, 4000, 16, 8000) + "twos" + "\0\0" << QByteArray("AIFC") << 16000
                              << "2 8000 16 500 256128 16008 PCM|Pulse Code Modulation 14 0 1";
        // Each stored frame stands for six: 1000 * 6 / 22050 s is 272 ms after cutting the
        // fraction. The bit rate uses these whole milliseconds: 1008 * 8 / 0.272 s gives 29647.
        QTest::newRow("MAC6, frames times six")
            << common(1, 1000, 8, 22050) + "MAC6" + "\x0b" + "MACE 6-to-1" + "\0" << QByteArray("AIFC") << 1000
            << "1 22050 8 272 29647 1008 MACE 6-to-1|MACE 6-to-1 15 2 0";
        QTest::newRow("A-law is lossy")
            << common(1, 8000, 16, 8000) + "alaw" + "\x08" + "ALaw 2:1" + "\0" << QByteArray("AIFC") << 8000
            << "1 8000 16 1000 64064 8008 ALaw 2:1|ALaw 2:1 15 2 0";
        // Without a rate there is nothing to divide by, so duration and bit rate are 0 while the
        // other fields are still filled in.
        QTest::newRow("sample rate 0") << common(2, 100, 16, 0) << QByteArray("AIFF") << 400
                                       << "2 0 16 0 0 408 PCM|Pulse Code Modulation 14 0 1";
        // 100 frames at 8000 per second last 12.5 ms, cut to 12. The duration comes from COMM
        // alone, so it is known even without sound data.
        QTest::newRow("no sound data") << common(2, 100, 16, 8000) << QByteArray("AIFF") << -1
                                       << "2 8000 16 12 0 0 PCM|Pulse Code Modulation 14 0 1";
    }

    void audioAttributes()
    {
        QFETCH(QByteArray, common);
        QFETCH(QByteArray, form);
        QFETCH(int, soundSize);
        QFETCH(QString, expected);

        QList<QByteArray> chunks{be("COMM", common)};
        if (soundSize >= 0)
            chunks.append(be("SSND", QByteArray(8 + soundSize, '\0')));
        QByteArray const file = container("FORM", form, chunks, BE);
        MemoryStream stream(file, QIODevice::ReadOnly);
        AudioAttributes const a = io()->readAudioAttributes_E(&stream, nullptr);
        QVERIFY(a.valid);
        QCOMPARE(a.containerType, AudioContainerType::Aiff);
        QCOMPARE(a.fileSize, qint64(file.size()));
        // Each arg() call fills the lowest markers still open, so the calls must keep the order of
        // the expected text. The two codec texts go in together as markers 7 and 8.
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6 %7|%8 %9 %10 %11")
                     .arg(a.channels)
                     .arg(a.sampleRate)
                     .arg(a.bitsPerSample)
                     .arg(a.duration)
                     .arg(a.bitrate)
                     .arg(a.audioDataSize)
                     .arg(a.codecName, a.codecDescription)
                     .arg(a.codecType)
                     .arg(int(a.bitrateMode))
                     .arg(int(a.compression)),
                 expected);
    }

    void extendedToDouble_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("value");

        double const inf = std::numeric_limits<double>::infinity();
        QTest::newRow("44100") << extended(44100) << 44100.0;
        QTest::newRow("8000") << extended(8000) << 8000.0;
        QTest::newRow("zero") << QByteArray(10, '\0') << 0.0;
        // The first two bytes hold the sign and an exponent biased by 16383, the other eight a
        // mantissa with its leading 1 stored. 0x400d is exponent 14, and 0xac45 is 44101, so the
        // value is 44101 / 2^15 * 2^14 = 22050.5.
        QTest::newRow("22050.5") << QByteArray("\x40\x0d\xac\x45\0\0\0\0\0\0", 10) << 22050.5;
        // The leading mantissa bit is clear, which the format allows: 0x2b11 is 11025 and the
        // exponent is 16, so 11025 / 2^15 * 2^16 = 22050.
        QTest::newRow("not normalized") << QByteArray("\x40\x0f\x2b\x11\0\0\0\0\0\0", 10) << 22050.0;
        QTest::newRow("negative") << QByteArray("\xc0\x0e\xac\x44\0\0\0\0\0\0", 10) << -44100.0;
        QTest::newRow("infinity") << QByteArray("\x7f\xff\x80\0\0\0\0\0\0\0", 10) << inf;
        // The exponent is the largest that still means a finite number, far above what a double
        // can hold, so the result becomes infinity. In the next row the smallest normal exponent
        // becomes 0 in the same way.
        QTest::newRow("beyond the double range") << QByteArray("\x7f\xfe\x80\0\0\0\0\0\0\0", 10) << inf;
        QTest::newRow("below the double range") << QByteArray("\0\x01\x80\0\0\0\0\0\0\0", 10) << 0.0;
        // All 64 mantissa bits are set. A double has room for 53, and the top 53 alone give 2 -
        // 2^-52, the largest double below 2.
        QTest::newRow("bits beyond the double dropped") << QByteArray("\x3f\xff\xff\xff\xff\xff\xff\xff\xff\xff", 10)
                                                        << 2.0 - std::ldexp(1.0, -52);
    }

    void extendedToDouble()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(double, value);
        QCOMPARE(AiffStreamIo::extendedToDouble(bytes), value);
    }

    void extendedNaN()
    {
        // A NaN is not equal to itself, so it is tested by std::isnan and not by a row of the
        // table above.
        QVERIFY(std::isnan(AiffStreamIo::extendedToDouble(QByteArray("\x7f\xff\xc0\0\0\0\0\0\0\0", 10))));
        // A rate that is not a finite positive number gives no rate.
        QByteArray const file = container("FORM", "AIFF",
                                          {be("COMM", u16(1, BE) + u32(10, BE) + u16(8, BE)
                                                          + QByteArray("\x7f\xff\xc0\0\0\0\0\0\0\0", 10))},
                                          BE);
        MemoryStream stream(file, QIODevice::ReadOnly);
        AudioAttributes const a = io()->readAudioAttributes_E(&stream, nullptr);
        QCOMPARE(a.sampleRate, 0);
        QCOMPARE(a.duration, 0);
    }
};

// The generated .moc file is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
BRINDLE_TEST(TestAiffStreamIo)
#include "TestAiffStreamIo.moc"
