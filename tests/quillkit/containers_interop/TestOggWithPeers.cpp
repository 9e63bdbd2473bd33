#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "tests/quillkit/containers_interop/OggPeers.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <memory>

using namespace OggPeers;

// Ogg Vorbis, Opus, Speex and FLAC files made by their encoders and tagged by mutagen, read and
// written through the audio stream: every field comes back to mutagen as it wrote it.
class TestOggWithPeers : public PeerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpPeers(); }

    void roundTripsEveryField_data() { kinds(); }

    // What mutagen writes we read; what we write back, mutagen reads as it wrote it.
    void roundTripsEveryField()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, command);
        QFETCH(QString, kind);
        QString const file = encode(name, command);
        QVERIFY(!file.isEmpty());
        QByteArray const md5 = decodedMd5(file);
        QVERIFY(mutagenWrite(file, everyField));
        Fields const expected = fieldsOfList(everyField);
        QJsonObject const view = mutagen(file);
        QCOMPARE(fieldsOf(view), expected);

        std::unique_ptr<AudioStream> stream = open(file);
        AudioTag const* tag = stream->tag(AudioTagType::All);
        QVERIFY(tag);
        QCOMPARE(tag->tagString(TagItemType::Title), QStringLiteral("The Invented Song"));
        QCOMPARE(tag->tagString(TagItemType::TrackNumber), QStringLiteral("3"));
        QCOMPARE(tag->tagString(TagItemType::TrackCount), QStringLiteral("12"));
        QCOMPARE(tag->tagString(TagItemType::Album), QStringLiteral("Songs of an Invented Town"));
        QVERIFY(stream->tag(AudioTagType::VorbisComment));

        AudioAttributes const attributes = stream->attributes_E();
        QCOMPARE(attributes.containerType, AudioContainerType::Ogg);
        QCOMPARE(attributes.channels, 1);
        QVERIFY(attributes.bitrate > 0);
        double const length = view.value(QStringLiteral("length")).toDouble();
        QVERIFY2(qAbs(attributes.duration - length * 1000) <= 1.0,
                 qPrintable(QStringLiteral("%1 ms, mutagen %2 s").arg(attributes.duration).arg(length)));
        // ffprobe counts Opus's pre-skip and Speex's look-ahead in its duration.
        double const probed = ffprobeDuration(file) * 1000;
        QVERIFY2(qAbs(attributes.duration - probed) <= 25,
                 qPrintable(QStringLiteral("%1 ms, ffprobe %2 ms").arg(attributes.duration).arg(probed)));

        // A save of what was read gives mutagen every field back as it was.
        stream->saveTag_E();
        QCOMPARE(mutagenFields(file), expected);
        if (kind == QLatin1String("vorbis")) {
            // vorbiscomment lists the same fields, line breaks escaped as mutagen's input has them.
            Result const listed = run(QStringLiteral("vorbiscomment"), {"-l", "-R", "-e", file});
            QCOMPARE(listed.exitCode, 0);
            QStringList lines = QString::fromUtf8(listed.out).split(QLatin1Char('\n'));
            lines.removeAll(QString());
            QCOMPARE(fieldsOfList(lines), expected);
        }
        checkWithPeers(file, kind);
        QCOMPARE(decodedMd5(file), md5);
        QByteArray const saved = TestSupport::readFile(file);
        stream = open(file);
        stream->saveTag_E();
        QCOMPARE(TestSupport::readFile(file), saved);
    }

};

BRINDLE_TEST(TestOggWithPeers)
#include "TestOggWithPeers.moc"
