/*
 * Checks the audio attributes that readAudioAttributes_E works out from ASF header objects and the
 * size of the data objects. Each row of attributes_data lists header objects, a payload size and
 * the expected results, and attributes builds the file from them and compares field by field. Many
 * rows leave out or spoil one source, such as the play duration or the stream's byte rate, to show
 * which value takes its place. Two further tests cover several data objects and a file that does
 * not begin with the header.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/asf/AsfStreamIo.h"
#include "quillkit/containers/asf/AsfUuids.h"
#include "tests/quillkit/containers/AsfFixtures.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

using namespace AsfFixtures;

// QTest stores column values by their meta type, so the list type is declared here, ahead of the
// addColumn and QFETCH calls that use it.
Q_DECLARE_METATYPE(QList<QByteArray>)

// Duration, bitrate, format and sizes from the header objects of ASF files.
class TestAsfAudioAttributes : public QObject
{
    Q_OBJECT

private slots:
    void attributes_data()
    {
        QTest::addColumn<QList<QByteArray>>("objects");
        QTest::addColumn<int>("payload");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("codecType");
        QTest::addColumn<int>("bitrateMode");
        QTest::addColumn<int>("compression");

        QUuid const audio = AsfUuids::uuidAudioMedia;
        QUuid const video(0xBC19EFC0, 0x5B4D, 0x11CF, 0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B);
        // The last argument is a rate in bytes per second: 16000 * 8 gives the 128000 bits per
        // second expected below.
        QByteArray const wma2 = streamProperties(audio, 0x161, 2, 44100, 16000);
        // The play duration is in units of 100 ns and the preroll in milliseconds: 50000000 /
        // 10000 = 5000, less 3000, leaves 2000 ms.
        QByteArray const fiveSeconds = fileProperties(0, 50000000, 3000);

        QTest::addRow("play duration minus preroll, WMA 2")
            << QList<QByteArray>{fiveSeconds, wma2} << 1000 << 2000 << 128000 << 2 << 44100
            << "WMA/Windows Media Audio version 2" << 7 << 1 << 0;
        // Here 1000 ms less 3000 would be negative, so the duration comes from size and bitrate
        // instead. The payload is 26 short of 16000 because the reader counts 26 bytes more than
        // the payload: 16000 * 8 / 128000 = 1 second.
        QTest::addRow("preroll beyond the play duration: derived")
            << QList<QByteArray>{fileProperties(0, 10000000, 3000), wma2} << 16000 - 26 << 1000 << 128000 << 2
            << 44100 << "WMA/Windows Media Audio version 2" << 7 << 1 << 0;
        QTest::addRow("PCM") << QList<QByteArray>{fiveSeconds, streamProperties(audio, 1, 1, 8000, 16000)} << 10
                             << 2000 << 128000 << 1 << 8000 << "PCM/Pulse Code Modulation" << 14 << 0 << 1;
        QTest::addRow("MP3") << QList<QByteArray>{fiveSeconds, streamProperties(audio, 0x55, 2, 48000, 4000)} << 10
                             << 2000 << 32000 << 2 << 48000 << "MP3/MPEG-1 Layer 3" << 0 << 1 << 0;
        // With a byte rate of 0 the bitrate is derived: 10 + 26 = 36 bytes are 288 bits, and over
        // 2 seconds that gives 144.
        QTest::addRow("WMA lossless") << QList<QByteArray>{fiveSeconds, streamProperties(audio, 0x163, 2, 44100, 0)}
                                      << 10 << 2000 << 144 << 2 << 44100 << "WMA/Windows Media Audio Lossless" << 7
                                      << 1 << 1;
        QTest::addRow("unknown format") << QList<QByteArray>{fiveSeconds, streamProperties(audio, 0x7777, 2, 22050, 1000)}
                                        << 10 << 2000 << 8000 << 2 << 22050 << "/" << 7 << 1 << 2;
        // The first stream object decides, even when it is not audio. Channels, sample rate and
        // codec stay unset although an audio stream follows, and the bitrate is again the derived
        // 144.
        QTest::addRow("video stream first")
            << QList<QByteArray>{fiveSeconds, streamProperties(video, 0x161, 2, 44100, 0), wma2} << 10 << 2000 << 144
            << 0 << 0 << "/" << 7 << 1 << 2;
        // The result is the first listed rate, 96000, and not the stream's own 128000.
        QTest::addRow("bitrate object overrides the stream")
            << QList<QByteArray>{fiveSeconds, wma2, bitrateProperties({96000, 64000})} << 10 << 2000 << 96000 << 2
            << 44100 << "WMA/Windows Media Audio version 2" << 7 << 1 << 0;
        // The file's play duration is 0, so the stream times are used: 61000 - 1000 = 60000 ms.
        QTest::addRow("stream start and end times")
            << QList<QByteArray>{fileProperties(0, 0, 0), wma2, extendedStreamProperties(1000, 61000)} << 10 << 60000
            << 128000 << 2 << 44100 << "WMA/Windows Media Audio version 2" << 7 << 1 << 0;
        // There is no file properties object at all: 1000000 bytes * 8 / 128000 gives 62.5
        // seconds.
        QTest::addRow("duration from size and bitrate")
            << QList<QByteArray>{streamProperties(audio, 0x161, 2, 44100, 16000)} << 1000000 - 26 << 62500 << 128000
            << 2 << 44100 << "WMA/Windows Media Audio version 2" << 7 << 1 << 0;
        // The reverse case: 160000 bytes * 8 over 10 seconds gives 128000.
        QTest::addRow("bitrate from size and duration")
            << QList<QByteArray>{fileProperties(0, 100000000, 0), streamProperties(audio, 0x161, 2, 44100, 0)}
            << 160000 - 26 << 10000 << 128000 << 2 << 44100 << "WMA/Windows Media Audio version 2" << 7 << 1 << 0;
        // Bodies too short for their fields are passed over without an exception. The attributes
        // still count as valid, with zeros and the same codec defaults as the unknown format.
        QTest::addRow("objects too short are skipped")
            << QList<QByteArray>{object(AsfUuids::uuidFileProperties, "short"),
                                 object(AsfUuids::uuidStreamProperties, QByteArray(65, '\0'))}
            << 10 << 0 << 0 << 0 << 0 << "/" << 7 << 1 << 2;
    }

    void attributes()
    {
        QFETCH(QList<QByteArray>, objects);
        QFETCH(int, payload);
        QFETCH(int, duration);
        QFETCH(int, bitrate);
        QFETCH(int, channels);
        QFETCH(int, sampleRate);
        QFETCH(QString, codec);
        QFETCH(int, codecType);
        QFETCH(int, bitrateMode);
        QFETCH(int, compression);

        // The extended header is added to each row's objects, so the rows need not list it.
        QByteArray const bytes = header(objects + QList<QByteArray>{extendedHeader()}) + dataObject(payload);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        AudioAttributes const a = AsfStreamIo::instance()->readAudioAttributes_E(&stream, nullptr);
        QVERIFY(a.valid);
        QCOMPARE(a.duration, duration);
        QCOMPARE(a.bitrate, bitrate);
        QCOMPARE(a.channels, channels);
        QCOMPARE(a.sampleRate, sampleRate);
        QCOMPARE(a.codecName + '/' + a.codecDescription, codec);
        QCOMPARE(a.codecType, codecType);
        QCOMPARE(int(a.bitrateMode), bitrateMode);
        QCOMPARE(int(a.compression), compression);
        QCOMPARE(a.containerType, AudioContainerType::Asf);
        // Expected to be 0 in each row, PCM included.
        QCOMPARE(a.bitsPerSample, 0);
        QCOMPARE(a.fileSize, qint64(bytes.size()));
        QCOMPARE(a.audioDataSize, qint64(payload + 26));
    }

    // Each data object adds its payload plus 26 bytes, so the total is 126 + 76 = 202.
    void sizesOfTwoDataObjectsAdd()
    {
        QByteArray const bytes = header({extendedHeader()}) + dataObject(100) + dataObject(50);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        QCOMPARE(AsfStreamIo::instance()->readAudioAttributes_E(&stream, nullptr).audioDataSize, qint64(126 + 76));
    }

    // The file has both a data object and a header, but in the wrong order. A header that is not
    // at the start must be refused with notAsfFileId, not searched for further on.
    void otherFilesThrow()
    {
        QByteArray const bytes = dataObject(100) + header({extendedHeader()});
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        try {
            AsfStreamIo::instance()->readAudioAttributes_E(&stream, nullptr);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), AsfStreamIo::notAsfFileId);
        }
    }
};

BRINDLE_TEST(TestAsfAudioAttributes)
#include "TestAsfAudioAttributes.moc"
