#include "basalkit/image/CodedImage.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "tests/quillkit/containers_interop/OggPeers.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <memory>

using namespace OggPeers;

// Header pages that grow by a 70 KB comment and a picture and shrink again, in files of the
// encoders: the audio, the duration and the checkers' verdict stay as they were.
class TestOggHeaderGrowth : public PeerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpPeers(); }

    void growsAndShrinksTheHeader_data()
    {
        kinds();
        QTest::newRow("two vorbis streams by ffmpeg")
            << "two.ogg"
            << QStringList{"ffmpeg", "-v", "error", "-i", "IN", "-i", "IN", "-map", "0", "-map", "1",
                           "-c:a", "libvorbis", "OUT"}
            << "vorbis";
    }

    // A 70 KB comment and a picture make the header pages grow, then shrink again; the audio
    // and the duration stay as they were, and deleting leaves a valid empty comment.
    void growsAndShrinksTheHeader()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, command);
        QFETCH(QString, kind);
        QString const file = encode(name, command);
        QVERIFY(!file.isEmpty());
        QByteArray const md5 = decodedMd5(file);
        double const duration = ffprobeDuration(file);
        int const ownDuration = open(file)->attributes_E().duration;

        QString const longComment(70000, QLatin1Char('c'));
        QByteArray const picture = noisyPng(90);
        QVERIFY(picture.size() > 20000);
        {
            std::unique_ptr<AudioStream> stream = open(file);
            auto* tag = new AudioTag();
            tag->appendTagItem(item(TagItemType::Title, QStringLiteral("Grown")));
            tag->appendTagItem(item(TagItemType::Comment, longComment));
            tag->appendTagItem(new ArtworkTagItem(CodedImage(picture), ArtworkTagType::FrontCover, "front"));
            stream->setTag(tag, AudioTagType::All);
            stream->saveTag_E();
        }
        checkWithPeers(file, kind);
        QCOMPARE(decodedMd5(file), md5);
        QCOMPARE(ffprobeDuration(file), duration);
        Fields fields = mutagenFields(file);
        QCOMPARE(fields.value("TITLE"), QStringList{"Grown"});
        QCOMPARE(fields.value("COMMENT"), QStringList{longComment});
        {
            std::unique_ptr<AudioStream> stream = open(file);
            QCOMPARE(stream->attributes_E().duration, ownDuration);
            QList<TagItem*> const pictures = stream->tag(AudioTagType::All)->tagItems(TagItemType::Artwork);
            QCOMPARE(pictures.size(), 1);
            QCOMPARE(static_cast<ArtworkTagItem*>(pictures.first())->image.data(), picture);

            // Shrink: only the title stays.
            auto* tag = new AudioTag();
            tag->appendTagItem(item(TagItemType::Title, QStringLiteral("Shrunk")));
            stream->setTag(tag, AudioTagType::All);
            stream->saveTag_E();
        }
        checkWithPeers(file, kind);
        QCOMPARE(decodedMd5(file), md5);
        QCOMPARE(ffprobeDuration(file), duration);
        fields = mutagenFields(file);
        QCOMPARE(fields.value("TITLE"), QStringList{"Shrunk"});
        QVERIFY(!fields.contains("COMMENT"));
        QVERIFY(!fields.contains("METADATA_BLOCK_PICTURE"));
        QByteArray const shrunk = TestSupport::readFile(file);
        open(file)->saveTag_E();
        QCOMPARE(TestSupport::readFile(file), shrunk);

        // Delete: no field left, the comment header still there.
        {
            std::unique_ptr<AudioStream> stream = open(file);
            stream->setTag(nullptr, AudioTagType::All);
            stream->saveTag_E();
        }
        checkWithPeers(file, kind);
        QCOMPARE(decodedMd5(file), md5);
        fields = mutagenFields(file);
        fields.remove("ENCODER"); // the vendor string, where the reader put it in place of a missing encoder
        QCOMPARE(fields, Fields());
    }
};

BRINDLE_TEST(TestOggHeaderGrowth)
#include "TestOggHeaderGrowth.moc"
