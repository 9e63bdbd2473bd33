/*
 * Runs AudioStream over temporary files while fake readers and writers stand in for the free
 * blocks, the FLAC and Ogg containers and the MPEG codec. A typical test sets what the fakes
 * report or where they fail, calls the stream, and compares the journal of fake calls, with the
 * file positions they saw, or the resulting tags, error ids or file bytes. The fakes and the
 * journal are global and the fakes are registered once, so init() clears them before each test.
 * The folder cover tests use real picture files, and those about the cache set time stamps by
 * hand, since it judges by those.
 */
#include "basalkit/io/FileStream.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/OwnFolderChanges.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/FolderArtworkCache.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/ICodecIo.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/support/TestSupport.h"


#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <sys/time.h>

namespace {

// Every call of every fake, in order: "flac:read@100", "free:write 2,3@0", "ogg:delete 4,5@0".
QStringList journal;

// Types appear in the journal as enum numbers joined by commas, in the order given: "2,3".
QString typeList(QList<AudioTagType> const& types)
{
    QStringList texts;
    for (AudioTagType type : types)
        texts.append(QString::number(static_cast<int>(type)));
    return texts.join(QLatin1Char(','));
}

// One "type=text" per item, such as "104=Song, 1=Record"; order and repeats show, so comparisons
// catch both.
QString describeItems(QList<TagItem*> const& items)
{
    QStringList texts;
    for (TagItem const* item : items)
        texts.append(QStringLiteral("%1=%2").arg(static_cast<int>(item->type())).arg(item->toString(QString())));
    return texts.join(QStringLiteral(", "));
}

// A tag block as a fake reports it. Offset and size are mere claims: the files that open() makes
// hold nothing but the letter a there, and no fake parses them.
struct TagSpec
{
    AudioTagType type;
    bool prepended;
    qint64 offset;
    int size;
    QList<QPair<TagItemType, QString>> items;
};

// Builds the tag with its block information. With a null parent the caller has to hand it on, as
// the tests do through setTag.
AudioTag* makeTag(TagSpec const& spec, QObject* parent)
{
    auto* tag = new AudioTag(parent);
    auto* info = new TagInfo();
    info->setTagType(spec.type);
    info->setIsPrepended(spec.prepended);
    info->setOffset(spec.offset);
    info->setSize(spec.size);
    tag->setInfo(info);
    for (auto const& [type, text] : spec.items) {
        TagItem* item = TagItem::create(type, nullptr);
        item->setValue(text);
        tag->appendTagItem(item);
    }
    return tag;
}

// Id 0 is none of the ids the tests expect from the stream, so an error passed straight through
// from a fake can be told apart; thrownId reports it as 1.
[[noreturn]] void fail()
{
    throw Exception(0, {}, false);
}

// The overridden methods are const, so what they record goes into mutable members or the global
// journal. An entry is written before a failure is thrown, so failed calls show too.
class FakeStreamIo : public IAudioStreamIo
{
public:
    explicit FakeStreamIo(QString name)
        : name(std::move(name))
    {
    }

    void reset()
    {
        tags.clear();
        // extra may hold references to locals of the test that set it, so it must not be called
        // after that test.
        extra = nullptr;
        failRead = failWrite = failAttributes = keep = false;
        attributes = AudioAttributes();
        // Emptied before writtenTag, whose items the list points to.
        written.clear();
        writtenTag.reset();
        codecSeen = nullptr;
    }

    QList<AudioTag*> readTags_E(IoStream* stream, QList<AudioTagType> const& types, AudioTaggingOptions const*,
                                QObject* parent) const override
    {
        journal.append(QStringLiteral("%1:read@%2").arg(name).arg(stream->device()->pos()));
        // The stream has to pass an empty type list and has to have opened the file; otherwise the
        // read fails, and the test with it.
        if (!types.isEmpty() || !stream->device()->isReadable())
            fail();
        if (failRead)
            fail();
        QList<AudioTag*> result;
        for (TagSpec const& spec : tags)
            result.append(makeTag(spec, parent));
        // Without a tag there is nothing to add to, so extra needs at least one entry in tags.
        if (extra && !result.isEmpty())
            extra(result.first());
        return result;
    }

    void writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                     AudioTaggingOptions const*) const override
    {
        journal.append(QStringLiteral("%1:write %2@%3").arg(name, typeList(types)).arg(stream->device()->pos()));
        if (failWrite)
            fail();
        // The saver hands over a copy that lives only for the save.
        writtenTag.reset(tag->clone(nullptr));
        // Pointers into the copy, good until the next write or reset() replaces it.
        written = writtenTag->tagItems();
        // Three bytes at the current position, so the file's content shows where the write began.
        stream->write_E(QByteArray("tag"));
    }

    void deleteTags_E(IoStream* stream, QList<AudioTagType> const& types, AudioTaggingOptions const*) const override
    {
        // Leaves the file's bytes alone, so a change seen after a delete comes from the stream
        // itself.
        journal.append(QStringLiteral("%1:delete %2@%3").arg(name, typeList(types)).arg(stream->device()->pos()));
        if (failWrite)
            fail();
    }

    AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const override
    {
        journal.append(QStringLiteral("%1:attributes@%2").arg(name).arg(stream->device()->pos()));
        codecSeen = codec;
        if (failAttributes)
            fail();
        return attributes;
    }

    QList<AudioTag*> readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                       AudioTaggingOptions const* options, QObject* parent,
                                       std::unique_ptr<ReadState>& kept) const override
    {
        // Goes through readTags_E, so the journal shows a plain read. The local name hides the
        // member of the same name, which readTags_E uses.
        QList<AudioTag*> const tags = readTags_E(stream, types, options, parent);
        // kept is left untouched unless a test asks for a state, which plays a container that has
        // nothing to reuse.
        if (keep)
            kept = std::make_unique<ReadState>();
        return tags;
    }

    AudioAttributes readKeptAudioAttributes_E(IoStream* stream, ICodecIo const*, ReadState const&) const override
    {
        // A wording of its own, to tell this path from readAudioAttributes_E; a search for
        // "attributes" finds both.
        journal.append(QStringLiteral("%1:kept attributes@%2").arg(name).arg(stream->device()->pos()));
        return attributes;
    }

    // Gives the ranges of the same tags that a read reports; the save tests rely on it for the
    // blocks to be cut away.
    QList<BlockRange> locateBlocks(IoStream* stream) const override
    {
        journal.append(QStringLiteral("%1:locate@%2").arg(name).arg(stream->device()->pos()));
        QList<BlockRange> ranges;
        for (TagSpec const& spec : tags)
            ranges.append({spec.offset, spec.size});
        return ranges;
    }

    QString name;
    QList<TagSpec> tags;
    std::function<void(AudioTag*)> extra; // adds items to the first returned tag
    bool failRead = false;
    bool failWrite = false;
    bool failAttributes = false;
    bool keep = false; // readTagsKeeping_E keeps a state
    AudioAttributes attributes;
    mutable std::unique_ptr<AudioTag> writtenTag;
    mutable QList<TagItem*> written; // the items handed to the last write
    mutable ICodecIo const* codecSeen = nullptr;
};

class FakeCodecIo : public ICodecIo
{
public:
    // Gives nothing useful; the tests only compare the reader's address with what the stream
    // handed on.
    AudioAttributes readAudioAttributes_E(IoStream*, long long) const override { return {}; }
};

// Global because the registration takes their addresses once for all tests of the run.
FakeStreamIo freeIo(QStringLiteral("free"));
FakeStreamIo flacIo(QStringLiteral("flac"));
FakeStreamIo oggIo(QStringLiteral("ogg"));
FakeCodecIo mpegCodec;

// Gives the id of the exception that the call throws, or 0 for none. The id 0 of the fakes becomes
// 1 so that it does not look like success.
unsigned int thrownId(std::function<void()> const& call)
{
    try {
        call();
    } catch (Exception const& e) {
        return e.id() == 0 ? 1 : e.id();
    }
    return 0;
}

using TestSupport::writeFile;

// Moves the modification time of a file or folder an hour back, as a folder of an album copied long
// ago has it; the folder cache takes no folder whose files changed in the last seconds.
void age(QString const& path)
{
    // utimes takes the access time first, then the modification time; both are set an hour back.
    timeval const times[2] = {{QDateTime::currentSecsSinceEpoch() - 3600, 0},
                              {QDateTime::currentSecsSinceEpoch() - 3600, 0}};
    // A failure here marks the test as failed but returns only from this helper.
    QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// One "file:type" per picture, with an empty file name for an embedded one, as in ":8". A null tag
// gives an empty list, so a test can pass on a combined tag that may be absent.
QStringList linkedNames(AudioTag const* tag)
{
    QStringList names;
    if (!tag)
        return names;
    for (TagItem const* item : tag->tagItems(TagItemType::Artwork)) {
        auto const* artwork = static_cast<ArtworkTagItem const*>(item);
        names.append(QStringLiteral("%1:%2").arg(artwork->fileName).arg(static_cast<int>(artwork->artworkType)));
    }
    return names;
}

} // namespace

class TestAudioStream : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() for each test, which removes the former folder with its files.
    QScopedPointer<QTemporaryDir> _dir;

    QString path(QString const& name) const { return _dir->filePath(name); }

    // An audio stream over a new file of the name in the test folder.
    AudioStream* open(QString const& name, QObject* parent)
    {
        // The content is the same 1000 bytes for any name, so the ending alone decides what type
        // of stream results. The stream does not open the file until an operation needs it.
        writeFile(path(name), QByteArray(1000, 'a'));
        return new AudioStream(new FileStream(path(name)), parent);
    }

    static QList<TagSpec> flacFreeTags()
    {
        // Blocks around a container in a file of 1000 bytes: ID3v2 takes 0 to 99 and ID3v1 872 to
        // 999, which leaves 772 bytes between them.
        return {{AudioTagType::Id3v2, true, 0, 100, {{TagItemType::Title, "Song"}, {TagItemType::Artist, "Band"}}},
                {AudioTagType::Id3v1, false, 872, 128, {{TagItemType::Title, "Song"}}}};
    }

private slots:
    void initTestCase()
    {
        AudioStream::registerStreamIo(AudioStreamIoKind::Free, &freeIo);
        AudioStream::registerStreamIo(AudioStreamIoKind::Flac, &flacIo);
        AudioStream::registerStreamIo(AudioStreamIoKind::Ogg, &oggIo);
        AudioStream::registerCodecIo(AudioCodecIoKind::Mpeg, &mpegCodec);
    }

    void init()
    {
        _dir.reset(new QTemporaryDir);
        QVERIFY(_dir->isValid());
        journal.clear();
        // Failures, tags and callbacks of the test before would otherwise carry over.
        for (FakeStreamIo* io : {&freeIo, &flacIo, &oggIo})
            io->reset();
    }

    void combinedTagOfFreeBlocksAndContainer()
    {
        QObject owner;
        freeIo.tags = flacFreeTags();
        flacIo.tags = {{AudioTagType::VorbisComment, false, 100, 50,
                        {{TagItemType::Title, "Song"}, {TagItemType::Album, "Record"}}}};
        AudioStream* stream = open(QStringLiteral("song.flac"), &owner);
        stream->readTag_E();

        // The container is read behind the prepended block.
        QCOMPARE(journal, (QStringList{"free:read@0", "flac:read@100"}));
        QCOMPARE(stream->tags().keys(), (QList<AudioTagType>{AudioTagType::All, AudioTagType::Id3v1,
                                                             AudioTagType::Id3v2, AudioTagType::VorbisComment}));
        AudioTag const* combined = stream->tag(AudioTagType::All);
        // Vorbis comment first, then ID3v2, then ID3v1; the titles alike are one.
        QCOMPARE(describeItems(combined->tagItems()), QStringLiteral("104=Song, 1=Record, 11=Band"));
        QCOMPARE(combined->info()->tagType(), AudioTagType::All);
        // The sum of the three blocks read, 278 bytes.
        QCOMPARE(combined->info()->size(), 50 + 100 + 128);
        QVERIFY(combined->parent() == stream);
        // The stream closes the file once it is done, here after success and in
        // readFailureKeepsFreeBlocks after an error.
        QVERIFY(!stream->stream()->device()->isOpen());
    }

    // A loaded file keeps where its container's blocks lie, not their bytes.
    void containerTagsDropTheirBytes()
    {
        QObject owner;
        flacIo.tags = {{AudioTagType::VorbisComment, false, 100, 50, {{TagItemType::Title, "Song"}}}};
        // Plays a container reader that leaves the block's raw bytes in the info.
        flacIo.extra = [](AudioTag* tag) { tag->info()->setBinaryData(QByteArray(50, 'v')); };
        AudioStream* stream = open(QStringLiteral("song.flac"), &owner);
        stream->readTag_E();
        TagInfo const* info = stream->tag(AudioTagType::VorbisComment)->info();
        QVERIFY(info->binaryData().isEmpty());
        QCOMPARE(info->offset(), 100LL);
        QCOMPARE(info->size(), 50);
    }

    // Every stored tag is cleaned, and the combined tag again where that changes it: an
    // identifier loses one pair of braces per clean.
    void combinedTagCleanedAgainOnlyWhereItChanges()
    {
        QObject owner;
        freeIo.tags = {{AudioTagType::Id3v2, true, 0, 10,
                        {{TagItemType::Title, " Song "}, {TagItemType::AlbumMbid, "{{abc}}"}}}};
        AudioStream* stream = open(QStringLiteral("a.mp3"), &owner);
        stream->readTag_E();
        // The first clean trims the title and takes one pair of braces; the combined tag is
        // cleaned once more, and the stored tag keeps its remaining pair.
        QCOMPARE(describeItems(stream->tag(AudioTagType::Id3v2)->tagItems()), QStringLiteral("104=Song, 5={abc}"));
        QCOMPARE(describeItems(stream->tag(AudioTagType::All)->tagItems()), QStringLiteral("104=Song, 5=abc"));
    }

    void nextContainerAfterFailure()
    {
        QObject owner;
        freeIo.tags = flacFreeTags();
        flacIo.failRead = true;
        oggIo.tags = {{AudioTagType::VorbisComment, false, 100, 50, {{TagItemType::Album, "Record"}}}};
        AudioStream* stream = open(QStringLiteral("song.fla"), &owner);
        stream->readTag_E();
        // The second container is tried at the same position, behind the 100 bytes of ID3v2, after
        // the first has failed. One success is enough for no exception.
        QCOMPARE(journal, (QStringList{"free:read@0", "flac:read@100", "ogg:read@100"}));
        QCOMPARE(describeItems(stream->tag(AudioTagType::All)->tagItems()),
                 QStringLiteral("1=Record, 104=Song, 11=Band"));
    }

    void readFailureKeepsFreeBlocks()
    {
        QObject owner;
        freeIo.tags = flacFreeTags();
        flacIo.failRead = true;
        oggIo.failRead = true;
        AudioStream* stream = open(QStringLiteral("song.flac"), &owner);
        // The exception comes after the free blocks were stored, so a caller can still show those;
        // the combined tag is not built.
        QCOMPARE(thrownId([&] { stream->readTag_E(); }), 0x169241dcu);
        QVERIFY(stream->tag(AudioTagType::Id3v2));
        QVERIFY(!stream->tag(AudioTagType::All));
        QVERIFY(!stream->stream()->device()->isOpen());

        // A file of no known type: the free blocks are stored, and every operation fails.
        journal.clear();
        AudioStream* unknown = open(QStringLiteral("song.xyz"), &owner);
        QCOMPARE(unknown->streamType(), AudioStreamType::Other);
        QCOMPARE(thrownId([&] { unknown->readTag_E(); }), 0x169241dcu);
        QVERIFY(unknown->tag(AudioTagType::Id3v1));
        QCOMPARE(thrownId([&] { unknown->attributes_E(); }), 0xbf81483du);
        unknown->setTag(makeTag(flacFreeTags().first(), nullptr), AudioTagType::All);
        QCOMPARE(thrownId([&] { unknown->saveTag_E(); }), 0x510e203au);
        // One entry for three operations: the attributes and the save fail before they reach a
        // fake.
        QCOMPARE(journal, QStringList{"free:read@0"});
    }

    void freeStreamAsContainer()
    {
        QObject owner;
        // The two titles differ, so both stay in the combined tag; equal ones are merged, as in
        // combinedTagOfFreeBlocksAndContainer.
        freeIo.tags = {{AudioTagType::Id3v2, true, 0, 10, {{TagItemType::Title, "a"}}},
                       {AudioTagType::Id3v1, false, 10, 128, {{TagItemType::Title, "b"}}},
                       {AudioTagType::Lyrics3, false, 138, 11, {}},
                       {AudioTagType::Ape, false, 149, 32, {{TagItemType::Album, "c"}}}};
        AudioStream* stream = open(QStringLiteral("song.mp3"), &owner);
        stream->readTag_E();
        // For MP3 the free blocks are the container, so their reader is called once, not twice.
        QCOMPARE(journal, QStringList{"free:read@0"});
        QCOMPARE(stream->tags().keys(),
                 (QList<AudioTagType>{AudioTagType::All, AudioTagType::Id3v1, AudioTagType::Id3v2,
                                      AudioTagType::Lyrics3, AudioTagType::Ape}));
        // ID3v2, APE, then ID3v1; the empty Lyrics3 tag gives neither items nor size.
        QCOMPARE(describeItems(stream->tag(AudioTagType::All)->tagItems()), QStringLiteral("104=a, 1=c, 104=b"));
        QCOMPARE(stream->tag(AudioTagType::All)->info()->size(), 10 + 32 + 128);
    }

    void noItemsNoCombinedTag()
    {
        QObject owner;
        // freeIo has no tags after init(), so the combined tag would be empty and is not stored.
        AudioStream* stream = open(QStringLiteral("song.mp3"), &owner);
        stream->readTag_E();
        QVERIFY(stream->tags().isEmpty());
    }

    void save_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("withTag");
        QTest::addColumn<bool>("keepId3v1");
        // Names of the fakes whose writes throw.
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QByteArray>("content");

        // The fake writers write "tag" where they start; the file holds 1000 bytes, the blocks
        // glued around a FLAC file the first 100 and the last 128 of them.
        QByteArray const file(1000, 'a');
        QByteArray const written = "tag" + file.mid(3);
        // Bytes 100 to 871, what is left once the free blocks are cut away.
        QByteArray const container = file.mid(100, 772);
        // Types 2 to 5 belong to the free blocks, 6 is the Vorbis comment. Free types that are not
        // written are deleted in a second call.
        QTest::newRow("mp3") << "a.mp3" << true << false << QStringList()
                             << QStringList{"free:write 2,3@0", "free:delete 4,5@0"} << true << written;
        QTest::newRow("mp3 without tag") << "a.mp3" << false << false << QStringList()
                                         << QStringList{"free:delete 2,3,4,5@0"} << true << file;
        // Type 2 is in neither list: keeping means that it is neither written nor removed.
        QTest::newRow("mp3 keeping ID3v1") << "a.mp3" << true << true << QStringList()
                                           << QStringList{"free:write 3@0", "free:delete 4,5@0"} << true << written;
        // The free blocks are found once and go with the container's write, which starts where
        // they no longer are.
        QTest::newRow("flac: free blocks go with the write")
            << "a.flac" << true << false << QStringList() << QStringList{"free:locate@0", "flac:write 6@0"} << true
            << "tag" + container.mid(3);
        QTest::newRow("flac written as ogg")
            << "a.flac" << true << false << QStringList{"flac"}
            << QStringList{"free:locate@0", "flac:write 6@0", "ogg:write 6@0"} << true << "tag" + container.mid(3);
        // Both writers fail, and the file keeps its 1000 bytes: the free blocks may go only
        // together with a successful write.
        QTest::newRow("flac: no writer, free blocks stay")
            << "a.flac" << true << false << QStringList{"flac", "ogg"}
            << QStringList{"free:locate@0", "flac:write 6@0", "ogg:write 6@0"} << false << file;
        // The fake delete changes no byte, so the shorter file is the work of the stream.
        QTest::newRow("flac without tag") << "a.flac" << false << false << QStringList()
                                          << QStringList{"free:locate@0", "flac:delete 6@0"} << true << container;
    }

    void save()
    {
        QFETCH(QString, file);
        QFETCH(bool, withTag);
        QFETCH(bool, keepId3v1);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, expected);
        QFETCH(bool, saved);
        QFETCH(QByteArray, content);

        QObject owner;
        // The FLAC rows cut the file by these ranges; the MP3 rows do not ask for them.
        freeIo.tags = flacFreeTags();
        flacIo.failWrite = failing.contains(QStringLiteral("flac"));
        oggIo.failWrite = failing.contains(QStringLiteral("ogg"));
        AudioStream* stream = open(file, &owner);
        if (withTag)
            stream->setTag(makeTag({AudioTagType::All, false, 0, 0, {{TagItemType::Title, "x"}}}, nullptr),
                           AudioTagType::All);
        else
            stream->setTag(new AudioTag, AudioTagType::All); // an empty tag removes like none
        if (keepId3v1) {
            AudioTaggingOptions options;
            // The first entry for MPEG is ID3v1: with Keep there, type 2 drops out of the journal.
            options.writtenTagTypes[AudioStreamType::Mpeg][0].updateType = WrittenTagUpdateType::Keep;
            stream->setOptions(options);
        }
        // The id is that of the summary thrown when no writer has succeeded.
        QCOMPARE(thrownId([&] { stream->saveTag_E(); }), saved ? 0u : 0x510e203au);
        QCOMPARE(journal, expected);
        QVERIFY(!stream->stream()->device()->isOpen());
        QCOMPARE(TestSupport::readFile(path(file)), content);
    }

    // The writers get a tidied copy of the combined tag: duplicates gone, artists in order, empty
    // values left out (their fields removed); the tag the stream holds stays as it was set.
    void saveWritesTidiedCopy()
    {
        QObject owner;
        AudioStream* stream = open(QStringLiteral("a.mp3"), &owner);
        // Title x stands twice, the album is blank and the genre empty; those are what the tidying
        // has to take out.
        stream->setTag(makeTag({AudioTagType::All, false, 0, 0,
                                {{TagItemType::Title, "x"}, {TagItemType::Artist, "B"}, {TagItemType::Album, " "},
                                 {TagItemType::Artist, "A; B"}, {TagItemType::Title, "x"}, {TagItemType::Genre, ""}}},
                               nullptr),
                       AudioTagType::All);
        QString const stored = describeItems(stream->tag(AudioTagType::All)->tagItems());
        AudioTaggingOptions options;
        // Off at first, so that no date item joins the list compared below.
        options.updateTaggingDate = false;
        stream->setOptions(options);
        stream->saveTag_E();
        // Six items become three, with "A; B" sorted ahead of "B".
        QCOMPARE(describeItems(freeIo.written), QStringLiteral("104=x, 11=A; B, 11=B"));
        QCOMPARE(describeItems(stream->tag(AudioTagType::All)->tagItems()), stored);

        options.updateTaggingDate = true;
        stream->setOptions(options);
        // Saved twice: a date added to the stored tag instead of the copy would still be there at
        // the second save.
        stream->saveTag_E();
        stream->saveTag_E();
        int dates = 0;
        for (TagItem const* item : freeIo.written)
            dates += item->type() == TagItemType::TaggingDate ? 1 : 0;
        QCOMPARE(dates, 1);
        QCOMPARE(describeItems(stream->tag(AudioTagType::All)->tagItems()), stored);
    }

    // Named like audio but no regular file: refused before anything opens it (opening a FIFO
    // would wait for a writer for ever).
    void irregularFilesRefused()
    {
        QObject owner;
        QString const fifo = path(QStringLiteral("pipe.mp3"));
        // A FIFO its owner may read and write, so that its kind and not its access is what gets it
        // refused.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QDir().mkdir(path(QStringLiteral("folder.flac"))));
        // Both names carry an audio ending, so the refusal cannot come from the type. The three
        // operations give the same error id, and the empty journal shows that no fake was reached.
        for (QString const& name : {fifo, path(QStringLiteral("folder.flac"))}) {
            auto* stream = new AudioStream(new FileStream(name), &owner);
            QCOMPARE(thrownId([&] { stream->readTag_E(); }), 0xda37c12du);
            QCOMPARE(thrownId([&] { stream->attributes_E(); }), 0xda37c12du);
            stream->setTag(makeTag({AudioTagType::All, false, 0, 0, {{TagItemType::Title, "x"}}}, nullptr),
                           AudioTagType::All);
            QCOMPARE(thrownId([&] { stream->saveTag_E(); }), 0xda37c12du);
        }
        QVERIFY(journal.isEmpty());
    }

    void saveKeepsModificationTime()
    {
        QObject owner;
        AudioStream* stream = open(QStringLiteral("a.mp3"), &owner);
        QDateTime const old(QDate(2001, 2, 3), QTime(4, 5, 6));
        // A date far in the past, so a write that does not restore it cannot match by chance.
        FileSystem::setDateTime_E(path("a.mp3"), QFileDevice::FileModificationTime, old);
        stream->setTag(makeTag({AudioTagType::All, false, 0, 0, {{TagItemType::Title, "x"}}}, nullptr),
                       AudioTagType::All);
        AudioTaggingOptions options;
        options.updateModificationDate = false;
        stream->setOptions(options);
        stream->saveTag_E();
        QCOMPARE(FileSystem::dateTime_E(path("a.mp3"), QFileDevice::FileModificationTime), old);

        // A missing file has an id of its own, different from that for irregular files.
        QFile::remove(path("a.mp3"));
        QCOMPARE(thrownId([&] { stream->saveTag_E(); }), 0x378c0c4bu);
    }

    void writeProtectedFile()
    {
        if (TestSupport::runningAsRoot())
            QSKIP("root may write to any file");
        QObject owner;
        AudioStream* stream = open(QStringLiteral("a.mp3"), &owner);
        stream->setTag(makeTag({AudioTagType::All, false, 0, 0, {{TagItemType::Title, "x"}}}, nullptr),
                       AudioTagType::All);
        // Set after the file was made, as the open() helper writes to it.
        QFile::setPermissions(path("a.mp3"), QFileDevice::ReadOwner | QFileDevice::ReadUser);

        // The stream's own open error, not the summary of the writers.
        unsigned int const id = thrownId([&] { stream->saveTag_E(); });
        QVERIFY(id != 0 && id != 0x510e203au);
        QVERIFY(journal.isEmpty());

        AudioTaggingOptions options;
        options.updateWriteProtectedFiles = true;
        stream->setOptions(options);
        stream->saveTag_E();
        // The file stays writable after the save.
        QVERIFY(QFileInfo(path("a.mp3")).isWritable());
        // The write and the delete of a plain MP3 save.
        QCOMPARE(journal.size(), 2);
    }

    void attributesAreCached()
    {
        QObject owner;
        flacIo.failAttributes = true;
        oggIo.attributes.valid = true;
        oggIo.attributes.channels = 2;
        AudioStream* stream = open(QStringLiteral("a.flac"), &owner);
        QCOMPARE(stream->attributes_E().channels, 2);
        // No tags were read before, so the stream first reads the free blocks to find where the
        // container starts; there are none, hence position 0. FLAC fails and Ogg answers.
        QCOMPARE(journal, (QStringList{"free:read@0", "flac:attributes@0", "ogg:attributes@0"}));
        // A second call to the fake would show 6 channels.
        oggIo.attributes.channels = 6;
        QCOMPARE(stream->attributes_E().channels, 2);
        QCOMPARE(journal.size(), 3);

        // Invalid results are not cached; the codec reader of the record is handed on.
        AudioStream* mp3 = open(QStringLiteral("a.mp3"), &owner);
        // The fake's default attributes are invalid, which counts as failure; as nothing is
        // cached, the next call asks again and succeeds.
        QCOMPARE(thrownId([&] { mp3->attributes_E(); }), 0xbf81483du);
        QCOMPARE(freeIo.codecSeen, &mpegCodec);
        freeIo.attributes.valid = true;
        QVERIFY(mp3->attributes_E().valid);
        QVERIFY(!mp3->stream()->device()->isOpen());
    }

    // Attributes of a container are read behind the free blocks before it, found by a read of
    // the tags or else on the way.
    void attributesBehindPrependedBlocks()
    {
        QObject owner;
        freeIo.tags = flacFreeTags();
        flacIo.attributes.valid = true;
        AudioStream* stream = open(QStringLiteral("song.flac"), &owner);
        QVERIFY(stream->attributes_E().valid);
        // The 100 bytes of ID3v2 come first, so the container starts at 100.
        QCOMPARE(journal, (QStringList{"free:read@0", "flac:attributes@100"}));

        journal.clear();
        AudioStream* read = open(QStringLiteral("other.flac"), &owner);
        read->readTag_E();
        QVERIFY(read->attributes_E().valid);
        // No second free:read: the position is known from reading the tags.
        QCOMPARE(journal, (QStringList{"free:read@0", "flac:read@100", "flac:attributes@100"}));
    }

    // The first attributes after a read of the tags come from what the container kept, unless the
    // file has changed its size or a save has come between; after a save the container is looked
    // for again, as the save may have taken the blocks before it away.
    void attributesFromWhatTheReadKept_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<QString>("attributes");
        QTest::newRow("nothing") << "" << "flac:kept attributes@100";
        QTest::newRow("the file grew") << "grow" << "flac:attributes@100";
        QTest::newRow("a save") << "save" << "flac:attributes@0";
        // Forgetting the attributes drops the kept state as well.
        QTest::newRow("attributes forgotten") << "reset" << "flac:attributes@100";
    }

    void attributesFromWhatTheReadKept()
    {
        QFETCH(QString, between);
        QFETCH(QString, attributes);
        QObject owner;
        freeIo.tags = flacFreeTags();
        // Makes the fake keep a state; without one, the first row would read anew too.
        flacIo.keep = true;
        flacIo.attributes.valid = true;
        AudioStream* stream = open(QStringLiteral("song.flac"), &owner);
        stream->readTag_E();
        if (between == QLatin1String("grow")) {
            QFile file(path("song.flac"));
            // The file closes at the end of this block, so the byte is written out before the
            // attributes are asked for.
            QVERIFY(file.open(QIODevice::Append));
            file.write("x");
        } else if (between == QLatin1String("save")) {
            stream->saveTag_E();
            freeIo.tags.clear(); // the save removed the blocks around the container
        } else if (between == QLatin1String("reset")) {
            stream->resetAttributes();
        }
        journal.clear();
        QVERIFY(stream->attributes_E().valid);
        // Filtered, so that a fresh search for the free blocks does not matter here.
        QCOMPARE(journal.filter(QStringLiteral("flac:")), QStringList{attributes});
    }

    // The read job takes the attributes in the read's own opening where the container kept what it
    // parsed, and attributes_E() then opens nothing; without it they are read as after readTag_E.
    void attributesInTheReadsOpening_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QStringList>("duringRead");
        QTest::addColumn<QStringList>("afterwards");
        QTest::newRow("kept") << true << QStringList{"flac:kept attributes@100"} << QStringList();
        QTest::newRow("nothing kept") << false << QStringList() << QStringList{"flac:attributes@100"};
    }

    void attributesInTheReadsOpening()
    {
        QFETCH(bool, keep);
        QFETCH(QStringList, duringRead);
        QFETCH(QStringList, afterwards);
        QObject owner;
        freeIo.tags = flacFreeTags();
        flacIo.keep = keep;
        flacIo.attributes.valid = true;
        AudioStream* stream = open(QStringLiteral("song.flac"), &owner);
        journal.clear();
        stream->readTagAndAttributes_E();
        // The word matches both ways of reading attributes, so the second row also shows that none
        // were read here.
        QCOMPARE(journal.filter(QStringLiteral("attributes")), duringRead);
        journal.clear();
        QVERIFY(stream->attributes_E().valid);
        // With a kept state the attributes are cached by now, so the fake is not called.
        QCOMPARE(journal.filter(QStringLiteral("flac:")), afterwards);
    }

    void setTag()
    {
        QObject owner;
        AudioStream* stream = open(QStringLiteral("a.mp3"), &owner);
        // QPointer turns null when its object is deleted, which shows what setTag destroys.
        QPointer<AudioTag> first = new AudioTag;
        stream->setTag(first, AudioTagType::All);
        // Setting the tag already held must not delete it as the one replaced.
        stream->setTag(first, AudioTagType::All);
        QVERIFY(first && first->parent() == stream);
        QPointer<AudioTag> id3 = new AudioTag;
        stream->setTag(id3, AudioTagType::Id3v2);
        QPointer<AudioTag> second = new AudioTag;
        stream->setTag(second, AudioTagType::All);
        QVERIFY(!first);
        // No tag of this type is held, so this changes nothing.
        stream->setTag(nullptr, AudioTagType::Ape);
        QCOMPARE(stream->tags().size(), 2);
        // Removing the combined tag takes the others with it: id3 is deleted although it was set
        // for its own type.
        stream->setTag(nullptr, AudioTagType::All);
        QVERIFY(stream->tags().isEmpty());
        QVERIFY(!second && !id3);
    }

    void folderCovers()
    {
        QObject owner;
        writeFile(path("Back.JPG"), TestSupport::imageBytes(Qt::red, "JPEG"));
        writeFile(path("cd cover.png"), TestSupport::imageBytes(Qt::green, "PNG"));
        writeFile(path("cd.png"), TestSupport::imageBytes(Qt::blue, "PNG"));
        writeFile(path("discography.jpg"), TestSupport::imageBytes(Qt::yellow, "JPEG"));
        writeFile(path("scan01.png"), TestSupport::imageBytes(Qt::cyan, "PNG"));
        // The same picture as scan01.png, yet both get linked below.
        writeFile(path("twin.png"), TestSupport::imageBytes(Qt::cyan, "PNG"));
        // Equal to the embedded picture that extra adds, so it is not linked a second time.
        writeFile(path("embedded.png"), TestSupport::imageBytes(Qt::gray, "PNG"));
        // Entries that hold no readable picture are never linked.
        writeFile(path("empty.png"), QByteArray());
        QVERIFY(QDir(_dir->path()).mkdir(QStringLiteral("front.jpg")));
        writeFile(path("notes.txt"), "x");

        freeIo.tags = {{AudioTagType::Id3v2, true, 0, 10, {{TagItemType::Title, "a"}}}};
        freeIo.extra = [](AudioTag* tag) {
            CodedImage const image(TestSupport::imageBytes(Qt::gray, "PNG"));
            tag->appendTagItem(new ArtworkTagItem(image, ArtworkTagType::Artist, QString(), nullptr));
        };
        AudioStream* stream = open(QStringLiteral("song.mp3"), &owner);
        stream->readTag_E();
        // The embedded picture leads, then the files by type in display order (3, 4, 6) and by
        // name within a type. "cd.png" gets type 6, but "cd cover.png" and "discography.jpg" count
        // as front covers, as do "scan01.png" and "twin.png", whose names say nothing.
        QCOMPARE(linkedNames(stream->tag(AudioTagType::All)),
                 (QStringList{":8", "cd cover.png:3", "discography.jpg:3", "scan01.png:3", "twin.png:3",
                              "Back.JPG:4", "cd.png:6"}));
    }

    void folderCoverLimit_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("linked");
        QTest::newRow("100 entries") << 100 << true; // as QDir::count counts them
        QTest::newRow("101 entries") << 101 << false;
    }

    void folderCoverLimit()
    {
        QFETCH(int, entries);
        QFETCH(bool, linked);
        QObject owner;
        writeFile(path("cover.png"), TestSupport::imageBytes(Qt::red, "PNG"));
        // With ".", "..", cover.png and song.mp3 taking four places, the numbers 4 to 99 add the
        // 96 files that make 100.
        for (int i = 4; i < entries; ++i) // the count includes "." and ".."
            writeFile(path(QStringLiteral("f%1.txt").arg(i)), "x");
        AudioStream* stream = open(QStringLiteral("song.mp3"), &owner);
        // Checks the counting above before the limit is tested.
        QCOMPARE(QDir(_dir->path()).count(), uint(entries));
        stream->readTag_E();
        // Without tags the combined tag holds just the picture, or is absent.
        QCOMPARE(linkedNames(stream->tag(AudioTagType::All)), linked ? QStringList{"cover.png:3"} : QStringList());
        QCOMPARE(stream->tags().size(), linked ? 1 : 0);
    }

    // The cover files of an album's folder are listed and read once for all its files, and a cover
    // that appears, changes or goes is seen by the next read.
    void folderCoversReadOncePerFolder()
    {
        QObject owner;
        QByteArray const red = TestSupport::imageBytes(Qt::red, "PNG");
        writeFile(path("cover.png"), red);
        QList<AudioStream*> streams;
        // Names 00.mp3 to 11.mp3, padded to two digits.
        for (int i = 0; i < 12; ++i)
            streams.append(open(QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0')), &owner));
        age(path("cover.png"));
        // The folder comes last, as each file created in it renews its modification time.
        age(_dir->path());

        // The counter is not reset between tests, so differences are compared.
        quint64 const before = FolderArtworkCache::filesRead();
        for (AudioStream* stream : qAsConst(streams)) {
            stream->readTag_E();
            QCOMPARE(linkedNames(stream->tag(AudioTagType::All)), QStringList{"cover.png:3"});
        }
        QCOMPARE(FolderArtworkCache::filesRead() - before, quint64(1));

        // The cover changes in place: its file's stamps tell.
        QByteArray const blue = TestSupport::imageBytes(Qt::blue, "PNG");
        writeFile(path("cover.png"), blue);
        streams[0]->readTag_E();
        // The item at the index in the combined tag must be a picture; the fakes give no other
        // items here.
        auto const picture = [](AudioStream const* stream, int index) {
            return static_cast<ArtworkTagItem const*>(stream->tag(AudioTagType::All)->tagItems().at(index))->image.data();
        };
        QCOMPARE(picture(streams[0], 0), blue);

        // A cover appears and then goes: the folder's stamps tell, also within one tick of its clock.
        writeFile(path("back.png"), red);
        streams[1]->readTag_E();
        QCOMPARE(linkedNames(streams[1]->tag(AudioTagType::All)), (QStringList{"cover.png:3", "back.png:4"}));
        QVERIFY(QFile::remove(path("back.png")));
        streams[2]->readTag_E();
        QCOMPARE(linkedNames(streams[2]->tag(AudioTagType::All)), QStringList{"cover.png:3"});
        // A recently changed cover is read again at each ask: a change in the same tick still shows.
        writeFile(path("cover.png"), red);
        streams[3]->readTag_E();
        QCOMPARE(picture(streams[3], 0), red);
        writeFile(path("cover.png"), blue);
        streams[4]->readTag_E();
        QCOMPARE(picture(streams[4], 0), blue);
    }

    // A folder just written to (files copied into it) is listed once for all its files while its
    // stamps hold, not once per file; what this process's own saves do there changes nothing, what
    // another program does is seen.
    void folderCoversOfARecentFolder()
    {
        QObject owner;
        QByteArray const red = TestSupport::imageBytes(Qt::red, "PNG");
        writeFile(path("cover.png"), red);
        // Only the folder shall count as recently changed, not the cover.
        age(path("cover.png"));
        QList<AudioStream*> streams;
        for (int i = 0; i < 12; ++i)
            streams.append(open(QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0')), &owner));
        // Changed "now" for as long as the test runs, however slowly it runs.
        QString const folder = FileSystem::parentDirPath(path("00.mp3"));
        timeval const ahead[2] = {{QDateTime::currentSecsSinceEpoch() + 3600, 0},
                                  {QDateTime::currentSecsSinceEpoch() + 3600, 0}};
        QCOMPARE(::utimes(QFile::encodeName(folder).constData(), ahead), 0);
        FolderArtworkCache::clear();

        quint64 const before = FolderArtworkCache::filesRead();
        for (AudioStream* stream : qAsConst(streams)) {
            stream->readTag_E();
            QCOMPARE(linkedNames(stream->tag(AudioTagType::All)), QStringList{"cover.png:3"});
        }
        QCOMPARE(FolderArtworkCache::filesRead() - before, quint64(1));

        // A save of this process puts its copy in the place of a file.
        QVERIFY(recordingFolderChange(folder, [&] {
            writeFile(path(".11.mp3.copy"), QByteArray(1000, 'b'));
            return true;
        }));
        // The rename replaces a file that was there. recordingFolderChange hands back the result
        // of the callable, here 0 for success.
        QCOMPARE(recordingFolderChange(folder, [&] {
                     return ::rename(QFile::encodeName(path(".11.mp3.copy")).constData(),
                                     QFile::encodeName(path("11.mp3")).constData());
                 }),
                 0);
        streams[1]->readTag_E();
        // The folder has changed since, but through recorded changes, so the cover is not read
        // again.
        QCOMPARE(FolderArtworkCache::filesRead() - before, quint64(1));

        // Another program adds a cover.
        writeFile(path("back.png"), red);
        // Not recorded, so it counts as a foreign change. Ageing then takes the folder's time from
        // an hour ahead to an hour back, so its stamp differs for certain.
        age(path("back.png"));
        age(folder);
        streams[2]->readTag_E();
        QCOMPARE(linkedNames(streams[2]->tag(AudioTagType::All)), (QStringList{"cover.png:3", "back.png:4"}));
        // One read from before plus both covers read anew.
        QCOMPARE(FolderArtworkCache::filesRead() - before, quint64(3));
    }

    // Reader threads ask at once; the cache keeps only a few folders.
    void folderCoversFromThreads()
    {
        QByteArray const red = TestSupport::imageBytes(Qt::red, "PNG");
        // One folder more than the cache holds, so that a full pass has to push some out.
        int const folders = FolderArtworkCache::maxFolders + 1;
        QStringList files;
        for (int f = 0; f < folders; ++f) {
            QString const folder = QStringLiteral("album%1").arg(f);
            QVERIFY(QDir(_dir->path()).mkdir(folder));
            writeFile(path(folder + "/cover.png"), red);
            for (int i = 0; i < 4; ++i) {
                files.append(path(QStringLiteral("%1/%2.mp3").arg(folder).arg(i)));
                writeFile(files.last(), QByteArray(100, 'a'));
            }
            // Aged, because a recently changed cover is read again at each ask, which would upset
            // the counts below.
            age(path(folder + "/cover.png"));
            age(path(folder));
        }
        FolderArtworkCache::clear();
        quint64 const before = FolderArtworkCache::filesRead();
        // Counted from several threads and checked in the main one after they have joined.
        QAtomicInt linked;
        auto const readAll = [&files, &linked] {
            for (QString const& file : files) {
                // Asks the cache directly: the fakes' journal is a plain list without a lock, so
                // the threads must not go through a stream.
                QList<FolderArtworkCache::Picture> const pictures =
                    FolderArtworkCache::pictures_E(FileSystem::parentDirPath(file));
                if (pictures.size() == 1 && pictures.first().fileName == QLatin1String("cover.png"))
                    linked.fetchAndAddRelaxed(1);
            }
        };
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(readAll);
        for (std::thread& thread : threads)
            thread.join();
        // Four threads that each went through the whole list once.
        QCOMPARE(linked.loadRelaxed(), 4 * files.size());
        // Threads that ask for a folder at once may each read it; after that the folder is kept
        // until more recent folders push it out.
        quint64 const read = FolderArtworkCache::filesRead() - before;
        // At least one read per folder, and at most one per thread and folder.
        QVERIFY(read >= quint64(folders) && read <= quint64(4 * folders));
        readAll();
        // Passing in order through one folder too many misses at each folder: if two of three were
        // kept, 1 and 2 would be left, reading 0 would push out 1, and reading 1 would push out 2.
        // The three other files of a folder then find it kept.
        QCOMPARE(FolderArtworkCache::filesRead() - before, read + quint64(folders));
    }

    void linkedPicturesStayInFolder()
    {
        QObject owner;
        QVERIFY(QDir(_dir->path()).mkpath(QStringLiteral("album/art")));
        QByteArray const outside = TestSupport::imageBytes(Qt::red, "PNG");
        writeFile(path("outside.png"), outside);
        writeFile(path("album/art/inside.png"), TestSupport::imageBytes(Qt::green, "PNG"));
        writeFile(path("album/song.mp3"), QByteArray(100, 'a'));
        QString const audioPath = path("album/song.mp3");

        freeIo.tags = {{AudioTagType::Id3v2, true, 0, 10, {{TagItemType::Title, "a"}}}};
        // Refers to this test's locals; init() clears it before the next test.
        freeIo.extra = [&](AudioTag* tag) {
            // One way out by a parent path, one by an absolute path, and one picture inside that
            // has to stay.
            tag->appendTagItem(new ArtworkTagItem(audioPath, "../outside.png", ArtworkTagType::BackCover, "", nullptr));
            tag->appendTagItem(new ArtworkTagItem(audioPath, path("outside.png"), ArtworkTagType::Media, "", nullptr));
            tag->appendTagItem(new ArtworkTagItem(audioPath, "art/inside.png", ArtworkTagType::Artist, "", nullptr));
        };
        auto* stream = new AudioStream(new FileStream(audioPath), &owner);
        stream->readTag_E();
        // The two outer links are gone from the stored tag as well as from the combined one.
        QCOMPARE(linkedNames(stream->tag(AudioTagType::Id3v2)), QStringList{"art/inside.png:8"});
        QCOMPARE(linkedNames(stream->tag(AudioTagType::All)), QStringList{"art/inside.png:8"});

        // Pictures an editor links outside the folder, or whose file is unreadable, are not
        // handed to the writers, which would write them back.
        AudioTag* combined = stream->tag(AudioTagType::All);
        // Added after the read, so what drops them is the save.
        combined->appendTagItem(new ArtworkTagItem(audioPath, "../outside.png", ArtworkTagType::BackCover, "", nullptr));
        combined->appendTagItem(new ArtworkTagItem(audioPath, "missing.png", ArtworkTagType::Media, "", nullptr));
        stream->saveTag_E();
        QStringList written;
        for (TagItem const* item : freeIo.written) {
            if (item->type() == TagItemType::Artwork)
                written.append(static_cast<ArtworkTagItem const*>(item)->fileName);
        }
        QCOMPARE(written, QStringList{"art/inside.png"});
        // The save must not make the missing file either.
        QVERIFY(!QFile::exists(path("album/missing.png")));
        QFile file(path("outside.png"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), outside);
    }

    void orderByPath()
    {
        QObject owner;
        AudioStream* a = open(QStringLiteral("a.mp3"), &owner);
        AudioStream* b = open(QStringLiteral("b.mp3"), &owner);
        // A strict order, as sorting needs: a stream is not less than itself.
        QVERIFY(*a < *b);
        QVERIFY(!(*b < *a));
        QVERIFY(!(*a < *a));
    }
};

BRINDLE_TEST(TestAudioStream)
#include "TestAudioStream.moc"
