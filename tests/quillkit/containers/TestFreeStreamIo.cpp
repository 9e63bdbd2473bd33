/*
 * Writes, reads and deletes tags in memory streams through FreeStreamIo, then scans the resulting
 * bytes with a new FreeStreamTagManager to see where the blocks lie. Layout strings such as "v2
 * ape | v1" list the blocks before and after the audio, with the bar in the audio's place.
 * Existing blocks carry titles such as "Old" while the tag written says "New", so the text from
 * readBack() tells replaced blocks from kept ones. Qt Test calls each data slot before the test of
 * the same name, which then runs once per row on its own stream.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/free/FreeStreamFormats.h"
#include "quillkit/containers/free/FreeStreamIo.h"
#include "quillkit/containers/free/FreeStreamTagManager.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/ICodecIo.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "tests/quillkit/containers/FreeStreamFixtures.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <memory>

using namespace FreeStreamFixtures;

namespace {

std::unique_ptr<AudioTag> titled(QString const& title)
{
    auto tag = std::make_unique<AudioTag>();
    // The item is held by a unique_ptr until the append, so it is freed if setValue() throws.
    // release() then gives it up at the hand-over, which avoids a second delete here.
    std::unique_ptr<TagItem> item(TagItem::create(TagItemType::Title, nullptr));
    item->setValue(title);
    tag->appendTagItem(item.release());
    return tag;
}

// Type and title of every tag read, in order: "v2:Old Title ape:Other".
QString readBack(IoStream* stream, QList<AudioTagType> const& types = {})
{
    // Parent of the tags read below. They are its children and go away with it on return, so the
    // titles are gathered as text first.
    QObject owner;
    QStringList texts;
    for (AudioTag const* tag : FreeStreamIo::instance()->readTags_E(stream, types, nullptr, &owner)) {
        // A wrong owner is reported as text because QCOMPARE cannot be used in a function that
        // returns a value. The caller's comparison then fails and shows this sentence.
        if (tag->parent() != &owner)
            return QStringLiteral("a tag not owned by the parent");
        texts << typeName(tag->info()->tagType()) + QLatin1Char(':') + tag->tagString(TagItemType::Title, 0, QString());
    }
    return texts.join(QLatin1Char(' '));
}

// Records where a codec reader is called and with how many bytes.
class RecordingCodec : public ICodecIo
{
public:
    // Mutable because the reader method is const. The start value -1 is no possible position or
    // size, so it shows that the codec was not called.
    mutable qint64 position = -1;
    mutable qint64 size = -1;
    AudioAttributes readAudioAttributes_E(IoStream* stream, long long audioDataSize) const override
    {
        position = stream->device()->pos();
        size = audioDataSize;
        AudioAttributes a;
        // The test checks this flag on what FreeStreamIo returns, which shows that the codec's
        // result is passed on.
        a.valid = true;
        return a;
    }
};

using Types = QList<AudioTagType>;

} // namespace

// Lets the list travel through a test data column. The macro specializes a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Types)

class TestFreeStreamIo : public QObject
{
    Q_OBJECT

    AudioTaggingOptions _options;

private slots:
    // Qt Test runs this once before the first test, so the tests that pass _options see the
    // setting.
    void initTestCase()
    {
        // No padding, so that block sizes follow from the content alone.
        _options.id3v2.preferredPaddingSize = 0;
    }

    void writeTags_data()
    {
        // The column names must match the QFETCH names in writeTags(), and each row must give its
        // values in this order and with these types.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Types>("types");
        QTest::addColumn<QString>("expected"); // the blocks after the write
        QTest::addColumn<QString>("tags");     // what is read back

        Types const v1 = {AudioTagType::Id3v1};
        Types const v2v1 = {AudioTagType::Id3v2, AudioTagType::Id3v1};
        Types const apeOnly = {AudioTagType::Ape};
        Types const v2only = {AudioTagType::Id3v2};

        QTest::newRow("ID3v2 and ID3v1 into a file without tags")
            << audio() << v2v1 << "v2 | v1" << "v2:New v1:New";
        QTest::newRow("ID3v1 replaced") << audio() + id3v1("Old") << v1 << "| v1" << "v1:New";
        // The APE block leaves the head although the new one goes to the tail: a write replaces
        // the format wherever it was found and does not leave a second copy in front.
        QTest::newRow("APE before the audio moves behind it")
            << ape("Old") + audio() << apeOnly << "| ape" << "ape:New";
        QTest::newRow("APE between ID3v2 and the audio moves behind it")
            << id3v2("Old") + ape("Old") + audio() << apeOnly << "v2 | ape" << "v2:Old ape:New";
        QTest::newRow("ID3v2 inserted before an APE block at the head, that one moved to the tail")
            << ape("Old") + audio() << Types{AudioTagType::Id3v2, AudioTagType::Ape} << "v2 | ape"
            << "v2:New ape:New";
        // The new block goes into the middle of the tail. ID3v1 has to stay the last 128 bytes of
        // the file, since that is where readers look for it.
        QTest::newRow("Lyrics3 between APE and ID3v1")
            << audio() + ape("Old") + id3v1("Old") << Types{AudioTagType::Lyrics3} << "| ape ly v1"
            << "ape:Old ly:New v1:Old";
        QTest::newRow("APE before Lyrics3 and ID3v1")
            << audio() + lyrics3("la", "Old") + id3v1("Old") << apeOnly << "| ape ly v1" << "ape:New ly:Old v1:Old";
        QTest::newRow("two ID3v2 at the head: the first replaced, the second removed")
            << id3v2("Old", 30) + id3v2("Second") + audio() << v2only << "v2 |" << "v2:New";
        QTest::newRow("ID3v2 found after the audio goes before it")
            << audio() + id3v24WithFooter("Old") << v2only << "v2 |" << "v2:New";
        QTest::newRow("a tail out of order is put in order first")
            << audio() + id3v1("Old") + ape("Old") << apeOnly << "| ape v1" << "ape:New v1:Old";
        // An empty type list stands for every format, so one tag with one title ends up in four
        // blocks.
        QTest::newRow("every format into a file without tags")
            << audio() << Types() << "v2 | ape ly v1" << "v2:New ape:New ly:New v1:New";
        // Six blocks become four: the ID3v2 and APE blocks found on both sides are each reduced to
        // one, on the side where the format belongs.
        QTest::newRow("every format over every format")
            << id3v2("Old") + ape("Old") + audio() + id3v24WithFooter("Old") + ape("Old") + lyrics3("la", "Old")
                   + id3v1("Old")
            << Types() << "v2 | ape ly v1" << "v2:New ape:New ly:New v1:New";
        // Without audio the border lies behind the last head block. The old APE block is not among
        // the types written, so it stays in front, and ID3v1 goes behind the border.
        QTest::newRow("tags only") << id3v2("Old") + ape("Old") << v2v1 << "v2 ape | v1" << "v2:New ape:Old v1:New";
    }

    void writeTags()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Types, types);
        QFETCH(QString, expected);
        QFETCH(QString, tags);

        MemoryStream stream(bytes, QIODevice::ReadWrite);
        stream.setRelatedFilePath(QStringLiteral("/music/song.mp3"));
        QByteArray audioBefore;
        {
            // The inner scope ends this manager before the write, because its list describes the
            // blocks as they were. The audio bytes are copied out for the comparison below.
            FreeStreamTagManager const manager(&stream);
            audioBefore = audioRange(manager);
        }
        auto const tag = titled(QStringLiteral("New"));
        FreeStreamIo::instance()->writeTags_E(&stream, tag.get(), types, &_options);

        // A new scan of the written bytes, so the checks rest on what is in the stream and not on
        // anything the writer remembers.
        FreeStreamTagManager const manager(&stream);
        QCOMPARE(layout(manager.tagInfos()), expected);
        QCOMPARE(inconsistency(manager), QString());
        QCOMPARE(audioRange(manager), audioBefore);
        QCOMPARE(readBack(&stream), tags);

        // Writing the same again changes nothing.
        QByteArray const once = stream.data_E();

        // A save over the blocks as a read of the same bytes found them writes the same bytes as
        // one that looks for them (a side out of order gets its blocks' bytes read then).
        MemoryStream read(bytes, QIODevice::ReadWrite);
        // Both streams get the same bytes and the same path, so a difference in the results can
        // come only from the way the blocks were found.
        read.setRelatedFilePath(stream.relatedFilePath());
        QObject owner;
        std::unique_ptr<IAudioStreamIo::ReadState> kept;
        // Reads the tags and also fills kept with the state of that read. The tags themselves
        // belong to owner and are not used here; the save takes its content from the same tag as
        // the first write.
        FreeStreamIo::instance()->readTagsKeeping_E(&read, {}, &_options, &owner, kept);
        QVERIFY(kept);
        FreeStreamTagManager::Layout const found = FreeStreamIo::keptLayout(*kept);
        // writeTags_E() takes an empty list as every format. For the save that list is spelled
        // out, so both calls write the same formats.
        Types const saved = types.isEmpty() ? FreeStreamFormats::writeOrder : types;
        FreeStreamIo::instance()->saveTags_E(&read, tag.get(), saved, {}, &_options, &found);
        QCOMPARE(read.data_E(), once);

        // The second write to the first stream comes last. It starts from blocks that already hold
        // this content, and the bytes must come out equal to the copy in once.
        FreeStreamIo::instance()->writeTags_E(&stream, tag.get(), types, &_options);
        QCOMPARE(stream.data_E(), once);
    }

    void id3v2KeepsItsPlace()
    {
        // An old tag with room to spare: the new one takes exactly its space, the audio stays.
        QByteArray const old = id3v2("A rather long old title", 500);
        MemoryStream stream(old + audio() + id3v1("Old"), QIODevice::ReadWrite);
        // Default options instead of _options, whose padding of zero is meant for the tests where
        // sizes follow from the content.
        AudioTaggingOptions options;
        auto const tag = titled(QStringLiteral("Short"));
        FreeStreamIo::instance()->writeTags_E(&stream, tag.get(), {AudioTagType::Id3v2}, &options);
        QByteArray const bytes = stream.data_E();
        // The total equals the size before the write: the old ID3v2 space, the audio and 128
        // bytes, the fixed size of an ID3v1 tag. The next check finds the audio at its old offset.
        QCOMPARE(bytes.size(), old.size() + audio().size() + 128);
        QCOMPARE(bytes.mid(old.size(), audio().size()), audio());
        QCOMPARE(readBack(&stream), QStringLiteral("v2:Short v1:Old"));
    }

    void deleteTags_data()
    {
        QTest::addColumn<Types>("types");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every type") << Types() << "|";
        QTest::newRow("APE on both sides") << Types{AudioTagType::Ape} << "v2 | ly v1";
        QTest::newRow("ID3v1 and ID3v2") << Types{AudioTagType::Id3v1, AudioTagType::Id3v2} << "ape | ape ly";
        // Nothing is deleted here, yet the head is still sorted. The row lists it in its starting
        // order "ape v2", which deleteTags() turns into "v2 ape" before comparing.
        QTest::newRow("a type not there") << Types{AudioTagType::VorbisComment} << "ape v2 | ape ly v1";
    }

    void deleteTags()
    {
        QFETCH(Types, types);
        QFETCH(QString, expected);
        // The head starts out of order; what stays is put in order.
        QByteArray const bytes = ape("A") + id3v2("B") + audio() + ape("C") + lyrics3("la", "D") + id3v1("E");
        MemoryStream stream(bytes, QIODevice::ReadWrite);
        FreeStreamIo::instance()->deleteTags_E(&stream, types, nullptr);
        FreeStreamTagManager const manager(&stream);
        // Affects just the row whose head keeps both blocks. In the others "ape v2 |" does not
        // occur and the text stays as it is.
        QString const sorted = QString(expected).replace(QStringLiteral("ape v2 |"), QStringLiteral("v2 ape |"));
        QCOMPARE(layout(manager.tagInfos()), sorted);
        QCOMPARE(inconsistency(manager), QString());
        QCOMPARE(audioRange(manager), audio());
        if (types.isEmpty())
            QCOMPARE(stream.data_E(), audio());
    }

    void readTags()
    {
        QByteArray const bytes = id3v2("One") + audio() + ape("Two") + lyrics3("la", "Three") + id3v1("Four");
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        QCOMPARE(readBack(&stream), QStringLiteral("v2:One ape:Two ly:Three v1:Four"));
        // The types are asked for as Lyrics3, ID3v2 but come back as ID3v2, Lyrics3: the list
        // selects, while the order follows the stream.
        QCOMPARE(readBack(&stream, {AudioTagType::Lyrics3, AudioTagType::Id3v2}), QStringLiteral("v2:One ly:Three"));
        QCOMPARE(readBack(&stream, {AudioTagType::VorbisComment}), QString());

        // The tags describe their blocks, without holding the blocks' bytes.
        QObject owner;
        QList<AudioTag*> const tags = FreeStreamIo::instance()->readTags_E(&stream, {}, nullptr, &owner);
        QCOMPARE(tags.size(), 4);
        // Index 1 is the APE block, the first behind the audio, so its offset is the ID3v2 size
        // plus the audio size.
        TagInfo const* info = tags.at(1)->info();
        QCOMPARE(info->offset(), qint64(id3v2("One").size() + audio().size()));
        QCOMPARE(info->size(), ape("Two").size());
        QVERIFY(!info->isPrepended());
        QVERIFY(info->binaryData().isEmpty());
        QVERIFY(tags.at(0)->info()->isPrepended());
    }

    void readTagsSkipsABlockThatFails()
    {
        // A Lyrics3 block whose field length is no number is located but cannot be read.
        QByteArray broken = lyrics3("la", "Bad");
        // Overwrites the five length characters that follow the field name "ETT". Five bytes
        // replace five, so the block keeps its size and can still be located from the end. Reading
        // then drops this block alone, and the ID3v1 tag behind it is still returned.
        broken.replace(broken.indexOf("ETT") + 3, 5, "xxxxx");
        QByteArray const bytes = id3v2("One") + audio() + broken + id3v1("Four");
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        FreeStreamTagManager const manager(&stream);
        QCOMPARE(layout(manager.tagInfos()), QStringLiteral("v2 | ly v1"));
        QCOMPARE(readBack(&stream), QStringLiteral("v2:One v1:Four"));
    }

    void readAudioAttributes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("size");
        // The casts are needed because Qt Test requires a row value to have exactly the type of
        // its column.
        QTest::newRow("no tags: the whole stream") << audio() << qint64(0) << qint64(1000);
        QTest::newRow("between the blocks")
            << id3v2("A") + ape("B") + audio() + ape("C") + id3v1("D") << qint64(id3v2("A").size() + ape("B").size())
            << qint64(1000);
        // Even with no audio the codec is called, with the position at the end of the blocks and a
        // size of 0.
        QTest::newRow("tags only") << id3v2("A") + ape("B") << qint64(id3v2("A").size() + ape("B").size())
                                   << qint64(0);
    }

    void readAudioAttributes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, position);
        QFETCH(qint64, size);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        RecordingCodec codec;
        QVERIFY(FreeStreamIo::instance()->readAudioAttributes_E(&stream, &codec).valid);
        QCOMPARE(codec.position, position);
        QCOMPARE(codec.size, size);
    }

    void failures()
    {
        MemoryStream stream(audio() + id3v1("A"), QIODevice::ReadWrite);
        // Turns a thrown Exception into its id. The result is 0 if nothing was thrown, which makes
        // the comparison fail; other exception types pass through.
        auto thrownId = [](auto&& call) -> unsigned int {
            try {
                call();
            } catch (Exception const& e) {
                return e.id();
            }
            return 0;
        };
        QCOMPARE(thrownId([&] { FreeStreamIo::instance()->writeTags_E(&stream, nullptr, {}, nullptr); }),
                 FreeStreamIo::nullTagId);
        QCOMPARE(thrownId([&] { FreeStreamIo::instance()->readAudioAttributes_E(&stream, nullptr); }),
                 FreeStreamIo::noCodecId);
        // Both calls must fail before anything is written.
        QCOMPARE(stream.data_E(), audio() + id3v1("A"));
        QVERIFY(FreeStreamIo::instance()->supportedTags().isEmpty());
        // A type without a free stream format gives a null pointer, so callers have to check the
        // result before using it.
        QCOMPARE(FreeStreamIo::tagIo(AudioTagType::VorbisComment), nullptr);
    }

    // No tag goes into a stream whose audio cannot be told apart from its tags: an empty file, or
    // an ID3v2 header claiming more bytes than the stream holds.
    void unparsableStreamsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The length 6 is needed because the literal holds zero bytes: without it the array would
        // end after "ID3" and the version byte. The size that follows is the largest 28-bit value,
        // 268435455, while only the 1000 audio bytes come after it.
        QByteArray const claimsTooMuch = QByteArray("ID3\x03\x00\x00", 6) + syncSafe(0x0fffffff) + audio();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ID3v2 larger than the stream") << claimsTooMuch;
        // A readable first tag does not help: what follows it still starts with a header whose
        // claim cannot be met.
        QTest::newRow("behind a readable ID3v2") << id3v2("T") + claimsTooMuch;
    }

    void unparsableStreamsRefused()
    {
        QFETCH(QByteArray, bytes);
        MemoryStream stream(bytes, QIODevice::ReadWrite);
        std::unique_ptr<AudioTag> const tag = titled(QStringLiteral("New"));
        try {
            FreeStreamIo::instance()->writeTags_E(&stream, tag.get(), {}, &_options);
            // QFAIL returns from the test, so the byte comparison at the end is reached just when
            // an Exception was caught.
            QFAIL("written");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), 0x77df4703u);
        }
        // The refusal has to come before the first change, so the stream still holds exactly the
        // bytes it started with.
        QCOMPARE(stream.data_E(), bytes);
    }
};

BRINDLE_TEST(TestFreeStreamIo)
#include "TestFreeStreamIo.moc"
