/*
 * Takes .wma files through a full round trip on disk: bytes built by the fixtures are written to a
 * temporary folder, opened, given a new tag, saved and opened again, so the results come from the
 * file and not from objects in memory. A separate check looks up the container in the stream type
 * registry. Tags have to be read before they can be asked for, which the shared open step takes
 * care of.
 */
#include "basalkit/io/FileStream.h"
#include "quillkit/containers/asf/AsfStreamIo.h"
#include "quillkit/containers/asf/AsfUuids.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/containers/AsfFixtures.h"
#include "tests/quillkit/containers/AsfTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

using namespace AsfFixtures;

// .wma files through the audio stream and the stream type registry: tags and attributes read,
// the combined tag saved.
class TestAsfAudioStream : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

    std::unique_ptr<AudioStream> open(QString const& path)
    {
        auto stream = std::make_unique<AudioStream>(new FileStream(path), nullptr);
        stream->readTag_E();
        return stream;
    }

private slots:
    void registryKnowsTheContainer()
    {
        AudioStream::Description const* description = AudioStream::streamDescription(AudioStreamType::Asf);
        QVERIFY(description);
        // The comparison is by address, so the registry has to hold the one shared instance. The
        // cast only matches the list's non-const element type.
        QCOMPARE(description->streamIos,
                 QList<IAudioStreamIo*>{const_cast<AsfStreamIo*>(AsfStreamIo::instance())});
    }

    void readsAndSavesWmaFiles()
    {
        QVERIFY(_dir.isValid());
        QString const path = _dir.filePath(QStringLiteral("night tram.wma"));
        QByteArray const original =
            file({contentDescription("Night Tram", "Orla Vintner", "", "", ""),
                  extendedContentDescription({descriptor("WM/AlbumTitle", 0, utf16("Paper Harbours")),
                                              descriptor("title", 0, utf16("Night Tram"))})});
        TestSupport::writeFile(path, original);

        std::unique_ptr<AudioStream> stream = open(path);
        // The title stands in both tag objects but is listed once, and the empty strings of the
        // content description give no items.
        QCOMPARE(AsfTestSupport::describe(stream->tag(AudioTagType::All)),
                 (QStringList{"1 Paper Harbours", "104 Night Tram", "11 Orla Vintner"}));
        QVERIFY(stream->tag(AudioTagType::Asf));
        AudioAttributes const attributes = stream->attributes_E();
        QCOMPARE(attributes.codecDescription, QStringLiteral("Windows Media Audio version 2"));
        QCOMPARE(attributes.fileSize, qint64(original.size()));

        auto* tag = new AudioTag();
        tag->appendTagItem(new TitleTagItem(QStringLiteral("Last Tram")));
        tag->appendTagItem(new TrackNumberTagItem(4));
        stream->setTag(tag, AudioTagType::All);
        stream->saveTag_E();

        QByteArray const saved = TestSupport::readFile(path);
        // From the Data object's GUID to the end, the file has to hold the same bytes as before.
        QVERIFY(saved.endsWith(original.mid(original.indexOf(guid(AsfUuids::uuidData)))));
        // Album and artist are gone because the saved tag replaces the old one instead of being
        // merged into it.
        QCOMPARE(AsfTestSupport::describe(open(path)->tag(AudioTagType::All)),
                 (QStringList{"104 Last Tram", "108 4"}));

        // An empty combined tag removes the tag objects.
        std::unique_ptr<AudioStream> again = open(path);
        again->setTag(new AudioTag(), AudioTagType::All);
        again->saveTag_E();
        QVERIFY(!open(path)->tag(AudioTagType::All));
        // The bytes of the removed objects turn into padding, so the file keeps its length.
        QCOMPARE(TestSupport::readFile(path).size(), saved.size());
    }
};

BRINDLE_TEST(TestAsfAudioStream)
#include "TestAsfAudioStream.moc"
