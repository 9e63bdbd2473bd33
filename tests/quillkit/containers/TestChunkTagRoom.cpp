#include "basalkit/io/MemoryStream.h"
#include "quillkit/containers/riff/AiffStreamIo.h"
#include "quillkit/containers/riff/RiffStreamIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "tests/quillkit/containers/ChunkBytes.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

using namespace ChunkBytes;

namespace {

// A chunk of the root of a file: its id, where it starts, its payload.
struct RootChild
{
    QByteArray id;
    qint64 offset;
    QByteArray payload;
};

QList<RootChild> rootChildren(QByteArray const& file, QSysInfo::Endian order)
{
    QList<RootChild> children;
    for (int at = 12; at + 8 <= file.size();) {
        QByteArray const sizeBytes = file.mid(at + 4, 4);
        auto const* p = reinterpret_cast<uchar const*>(sizeBytes.constData());
        qint64 const size = order == QSysInfo::BigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
        children.append({file.mid(at, 4), at, file.mid(at + 8, int(size))});
        at += int(8 + size + (size & 1));
    }
    return children;
}

// The chunks of a row by name, as each container has them.
struct ChunkContainer
{
    IAudioStreamIo const* io;
    QSysInfo::Endian order;
    AudioTagType ownTag;
    QByteArray audioId;
    QByteArray id3Id;
    int audioSize;

    bool isAiff() const { return order == QSysInfo::BigEndian; }

    QByteArray chunk(QByteArray const& id, QByteArray const& payload) const { return ChunkBytes::chunk(id, payload, order); }

    // "id3": an ID3v2 chunk of an old title with padding; "small id3": one without; "title": the
    // container's own title before the audio (a NAME chunk, an INFO list); "text": all of its own
    // tag chunks (NAME and ANNO chunks, the INFO list); "pad": zero padding; "kept": a chunk no tag
    // writer touches.
    QList<QByteArray> chunks(QStringList const& names) const
    {
        QList<QByteArray> result;
        for (QString const& name : names) {
            if (name == QLatin1String("id3"))
                result.append(chunk(id3Id, id3v2Tag("An old title", isAiff() ? 400 : 401)));
            else if (name == QLatin1String("small id3"))
                result.append(chunk(id3Id, id3v2Tag("x")));
            else if (name == QLatin1String("title") && isAiff())
                result.append(chunk("NAME", "An old title"));
            else if (name == QLatin1String("text") && isAiff())
                result += QList<QByteArray>{chunk("NAME", "An old title"), chunk("ANNO", "old note")};
            else if (name == QLatin1String("title") || name == QLatin1String("text"))
                result.append(container("LIST", "INFO",
                                        {chunk("INAM", QByteArray("An old title") + '\0'), chunk("IART", QByteArray("Someone") + '\0')},
                                        order));
            else if (name == QLatin1String("pad"))
                result.append(chunk("PAD ", QByteArray(20, '\0')));
            else if (name == QLatin1String("kept"))
                result.append(chunk(isAiff() ? "APPL" : "bext", "kept"));
        }
        return result;
    }

    QByteArray file(QStringList const& before, QByteArray const& audio, QStringList const& after) const
    {
        return isAiff() ? aiff(chunks(before), audio, chunks(after)) : wave(chunks(before), audio, chunks(after), order);
    }

    QByteArray written(QByteArray const& file, AudioTag const* tag, AudioTaggingOptions const* options) const
    {
        MemoryStream stream(file, QIODevice::ReadWrite);
        io->writeTags_E(&stream, tag, {ownTag, AudioTagType::Id3v2}, options);
        return stream.data_E();
    }
};

ChunkContainer const chunkContainers[] = {
    {AiffStreamIo::instance(), QSysInfo::BigEndian, AudioTagType::Aiff, "SSND", "ID3 ", 50},
    {RiffStreamIo::instance(), QSysInfo::LittleEndian, AudioTagType::Riff, "data", "id3 ", 51},
};

} // namespace

// The tag chunks the AIFF and RIFF writers rewrite take the room of the old ones: new tag chunks
// that fit the room the old ones leave at the end of the file take all of it, the rest as padding
// of the ID3v2 tag, so that the file keeps its size and every byte before the tag chunks (tag
// chunks before the audio become padding of their size) and a save writes the tag region only.
// Where the room is too large, too small or not at the end, the ID3v2 tag has no padding.
class TestChunkTagRoom : public QObject
{
    Q_OBJECT

private slots:
    void tagChunksAtTheEndTakeTheirRoom_data()
    {
        QTest::addColumn<int>("container");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("maximumPadding");
        QTest::addColumn<bool>("keepsSize");
        struct Case
        {
            char const* name;
            QStringList before;
            QStringList after;
            int maximumPadding;
            bool keepsSize;
        };
        QList<Case> const cases = {
            {"ID3v2 chunk with padding", {}, {"id3"}, 8192, true},
            {"text chunks and ID3v2 chunk", {}, {"text", "id3"}, 8192, true},
            {"zero padding behind them", {}, {"id3", "pad"}, 8192, true},
            {"tag chunks before the audio too", {"title"}, {"id3"}, 8192, true},
            {"room above the maximum padding", {}, {"id3"}, 100, false},
            {"text chunks and ID3v2 chunk, room above the maximum padding", {}, {"text", "id3"}, 200, false},
            {"new chunks larger than the room", {}, {"small id3"}, 8192, false},
            {"a chunk kept behind the tags", {}, {"id3", "kept"}, 8192, false},
            {"text chunks, ID3v2 chunk and a chunk kept behind them", {}, {"text", "id3", "kept"}, 8192, false},
            {"a tag chunk between the audio and a kept one", {}, {"title", "kept", "id3"}, 8192, false},
        };
        for (int container : {0, 1}) {
            for (Case const& c : cases)
                QTest::addRow("%s: %s", container == 0 ? "AIFF" : "RIFF", c.name)
                    << container << c.before << c.after << c.maximumPadding << c.keepsSize;
        }
    }

    void tagChunksAtTheEndTakeTheirRoom()
    {
        QFETCH(int, container);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, maximumPadding);
        QFETCH(bool, keepsSize);
        ChunkContainer const& kind = chunkContainers[container];

        QByteArray const audio = audioBytes(kind.audioSize);
        QByteArray const file = kind.file(before, audio, after);
        AudioTag tag;
        TagItem* title = TagItem::create(TagItemType::Title, nullptr);
        title->setValue(QStringLiteral("A new title"));
        tag.appendTagItem(title);
        AudioTaggingOptions options;
        options.aiff.maximumPaddingSize = maximumPadding;
        options.riff.maximumPaddingSize = maximumPadding;
        QByteArray const result = kind.written(file, &tag, &options);
        // The tag as a file without room for it gets it.
        QByteArray const plain = rootChildren(kind.written(kind.file({}, audio, {}), &tag, &options), kind.order).last().payload;

        QList<RootChild> const children = rootChildren(result, kind.order);
        QCOMPARE(children.last().id, kind.id3Id);
        QByteArray const id3 = children.last().payload;
        auto audioChunk = [&kind](QByteArray const& bytes) {
            for (RootChild const& child : rootChildren(bytes, kind.order)) {
                if (child.id == kind.audioId)
                    return bytes.mid(int(child.offset), int(8 + child.payload.size() + (child.payload.size() & 1)));
            }
            return QByteArray();
        };
        auto audioOffset = [&kind](QByteArray const& bytes) {
            for (RootChild const& child : rootChildren(bytes, kind.order)) {
                if (child.id == kind.audioId)
                    return child.offset;
            }
            return qint64(-1);
        };
        QCOMPARE(audioOffset(result), audioOffset(file));
        QCOMPARE(audioChunk(result), audioChunk(file));
        QCOMPARE(result.size() == file.size(), keepsSize);
        if (keepsSize) {
            QCOMPARE(result.left(12), file.left(12));
            QVERIFY(id3.size() > plain.size());
            QCOMPARE(id3.mid(10, plain.size() - 10), plain.mid(10));
            QCOMPARE(id3.mid(plain.size()), QByteArray(id3.size() - plain.size(), '\0'));
        } else {
            QCOMPARE(id3, plain);
        }
        QCOMPARE(result.mid(4, 4), u32(quint32(result.size() - 8), kind.order));
        QObject owner;
        MemoryStream read(result, QIODevice::ReadOnly);
        QList<AudioTag*> const tags = kind.io->readTags_E(&read, {}, nullptr, &owner);
        QCOMPARE(tags.size(), 2);
        for (AudioTag const* each : tags)
            QCOMPARE(each->tagString(TagItemType::Title), QStringLiteral("A new title"));
        // Written again, the same tag gives the same bytes.
        QCOMPARE(kind.written(result, &tag, &options), result);
    }
};

BRINDLE_TEST(TestChunkTagRoom)
#include "TestChunkTagRoom.moc"
