/*
 * Checks MpegCodecIo against MPEG audio that is built byte by byte in memory. The helpers make
 * single frames, put Xing, Info or VBRI headers into them and join them to streams. Two
 * table-driven tests use this data: one checks where the header search stops, the other the
 * attributes derived from a whole stream, either from such a header or from a walk over the
 * frames. Rows for failures expect an exception id, so a normal return fails them.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/codecs/MpegCodecIo.h"
#include "tests/quillkit/containers/CodecFixtures.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// The values are those of the two-bit version field in the frame header, so frame() can shift them
// in unchanged. The value 1 is reserved and has no name here.
enum Version { Mpeg25 = 0, Mpeg2 = 2, Mpeg1 = 3 };
// The channel mode also decides where a Xing header belongs: the rows below put it at 36 in a
// stereo MPEG-1 frame and at 21 in a mono one.
enum Mode { Stereo = 0, Mono = 3 };

// One frame of the given length: the 4-byte header (layer as its number, no CRC) and zero bytes.
QByteArray frame(Version version, int layer, int bitrateIndex, int rateIndex, Mode mode, int length,
                 int padding = 0)
{
    // The length is not worked out from the other arguments. The caller must pass the one the
    // header implies, or a walk from frame to frame would miss the next header. The layer field
    // counts down, so Layer III is stored as 4 - 3 = 1; with Mpeg1 the second byte becomes 0xe0 |
    // 0x18 | 0x02 | 1 = 0xfb.
    QByteArray f = Bytes()
                       .u8(0xff)
                       .u8(0xe0 | (version << 3) | ((4 - layer) << 1) | 1)
                       .u8((bitrateIndex << 4) | (rateIndex << 2) | (padding << 1))
                       .u8(mode << 6)
                       .padTo(length);
    return f;
}

// Lengths of the frames used below (samples per frame x bitrate / sample rate / 8).
QByteArray mp3_128k(int padding = 0) // MPEG-1 Layer III, 128 kbit/s, 44100 Hz
{
    // 1152 x 128000 / 44100 / 8 is 417.96, cut to 417. The padding bit announces one more byte, so
    // the bit and the length have to change together.
    return frame(Mpeg1, 3, 9, 0, Stereo, 417 + padding, padding);
}
QByteArray mp3_192k()
{
    return frame(Mpeg1, 3, 11, 0, Stereo, 626);
}

QByteArray frames(QByteArray const& one, int count)
{
    return one.repeated(count);
}

// The frame with bytes put at an offset.
QByteArray with(QByteArray f, int offset, QByteArray const& bytes)
{
    // Replaces as many bytes as it puts in, so the frame keeps its length as long as offset +
    // bytes.size() stays within it.
    f.replace(offset, bytes.size(), bytes);
    return f;
}

QByteArray xing(char const* id, quint32 flags, quint32 frameCount, quint32 byteCount)
{
    Bytes b;
    // The flags tell which fields follow, and an absent field takes no room: with flags 2 the byte
    // count comes directly after the flags, at offset 8.
    b.text(id).be32(flags);
    if (flags & 1)
        b.be32(frameCount);
    if (flags & 2)
        b.be32(byteCount);
    return b;
}

QByteArray vbri(quint32 byteCount, quint32 frameCount)
{
    // The byte count (offset 10) comes before the frame count (offset 14), the reverse of xing().
    return Bytes().text("VBRI").zeros(6).be32(byteCount).be32(frameCount);
}

QByteArray padded(QByteArray bytes, int size)
{
    return bytes.append(QByteArray(size - bytes.size(), '\0'));
}

} // namespace

class TestMpegCodecIo : public QObject
{
    Q_OBJECT

private slots:
    void seekToMpegHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("found"); // -1: no header

        QByteArray const header("\xff\xfb\x90\x00", 4);
        auto at = [](int offset, QByteArray const& bytes, int size) {
            QByteArray b(size, 'x');
            b.replace(offset, bytes.size(), bytes);
            return b;
        };
        QTest::newRow("on a header") << header + QByteArray(10, 'x') << 0 << 0;
        QTest::newRow("after the start position") << at(10, header, 100) << 5 << 10;
        // The header covers offsets 1022 to 1025, so a search in blocks of 1024 bytes has to join
        // the end of one block to the start of the next.
        QTest::newRow("in the last two bytes of a block") << at(1022, header, 2000) << 0 << 1022;
        // Three bytes are enough to accept a header. Here they end at 0x3fff, the last offset of
        // the 0x4000-byte window; in the next row the third byte lies at 0x4000 and the header is
        // no longer found.
        QTest::newRow("third byte is the last of the window") << at(0x4000 - 3, header, 0x5000) << 0 << 0x4000 - 3;
        QTest::newRow("beyond the window") << at(0x4000 - 2, header, 0x5000) << 0 << -1;
        QTest::newRow("third byte is the stream's last") << at(97, header.left(3), 100) << 0 << 97;
        QTest::newRow("two bytes left") << QByteArray("\xff\xfb", 2) << 0 << -1;
        QTest::newRow("reserved version") << at(0, QByteArray("\xff\xe8\x90", 3), 100) << 0 << -1;
        QTest::newRow("reserved layer") << at(0, QByteArray("\xff\xf8\x90", 3), 100) << 0 << -1;
        QTest::newRow("bitrate index 15") << at(0, QByteArray("\xff\xfb\xf0", 3), 100) << 0 << -1;
        QTest::newRow("reserved sample rate") << at(0, QByteArray("\xff\xfb\x9c", 3), 100) << 0 << -1;
        // Bitrate index 0 (free format) is accepted by the search, unlike index 15 above.
        QTest::newRow("MPEG-2.5 free format") << at(50, QByteArray("\xff\xe2\x00", 3), 100) << 0 << 50;
        QTest::newRow("a bad candidate before a good one")
            << at(40, header, 100).replace(20, 3, QByteArray("\xff\xe8\x90", 3)) << 0 << 40;
    }

    void seekToMpegHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, start);
        QFETCH(int, found);

        MemoryStream stream(bytes, QIODevice::ReadOnly);
        stream.seek_E(start);
        try {
            MpegCodecIo::instance()->seekToMpegHeader_E(&stream);
            // A row with found -1 fails here if the search returns normally, since a position is
            // not negative.
            QCOMPARE(stream.device()->pos(), qint64(found));
        } catch (Exception const& e) {
            QCOMPARE(found, -1);
            QCOMPARE(e.id(), MpegCodecIo::headerNotFoundId);
        }
    }

    void readAudioAttributes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<qint64>("audioDataSize");
        QTest::addColumn<quint32>("error");

        QString const mp3 = QStringLiteral("[MP3] [MPEG-1 Layer 3]");
        // The return type must be spelled out: a deduced one would be a value, not a reference to
        // the row that Qt Test stores.
        auto row = [](char const* name) -> QTestData& { return QTest::newRow(name); };

        // The frame count gives the duration: 100 x 1152 / 44100 s, cut to 2612 ms. The bitrate is
        // computed from the cut value: 41700 x 8 / 2.612 s = 127718 bit/s. Info stands for a
        // constant bitrate (mode0), Xing and VBRI in the next rows for a variable one (mode1).
        row("Info with frame and byte counts")
            << padded(with(mp3_128k(), 36, xing("Info", 3, 100, 41700)), 42117)
            << "2ch 44100Hz 0bit 2612ms 127718bps mode0 comp0 type0 " + mp3 << qint64(41700) << 0u;
        row("Xing") << padded(with(mp3_128k(), 36, xing("Xing", 3, 100, 41700)), 42117)
                    << "2ch 44100Hz 0bit 2612ms 127718bps mode1 comp0 type0 " + mp3 << qint64(41700) << 0u;
        // The header's 50000 bytes exceed the 42117 passed in, so the size passed in is used for
        // the bitrate too.
        row("Xing byte count not smaller") << padded(with(mp3_128k(), 36, xing("Xing", 3, 100, 50000)), 42117)
                                           << "2ch 44100Hz 0bit 2612ms 128995bps mode1 comp0 type0 " + mp3
                                           << qint64(42117) << 0u;
        row("VBRI") << padded(with(mp3_128k(), 36, vbri(41700, 100)), 42117)
                    << "2ch 44100Hz 0bit 2612ms 127718bps mode1 comp0 type0 " + mp3 << qint64(41700) << 0u;
        // Without a frame count the ten frames are walked, the Xing frame included: 261 ms. The
        // size still comes from the header, hence 2085 x 8 / 0.261 s = 63908 bit/s.
        row("Xing with a byte count only: frame walk over the size passed")
            << with(mp3_128k(), 36, xing("Xing", 2, 0, 2085)) + frames(mp3_128k(), 9)
            << "2ch 44100Hz 0bit 261ms 63908bps mode0 comp0 type0 " + mp3 << qint64(2085) << 0u;
        row("Xing of a mono MPEG-1 frame at 21")
            << padded(with(frame(Mpeg1, 3, 9, 0, Mono, 417), 21, xing("Xing", 3, 100, 41700)), 42117)
            << "1ch 44100Hz 0bit 2612ms 127718bps mode1 comp0 type0 " + mp3 << qint64(41700) << 0u;
        // These frames hold 576 samples: 50 x 576 / 22050 s = 1306 ms. Flag 2 is not set, so the
        // size is the one passed in, 12480 bytes.
        row("Xing of a mono MPEG-2 frame at 13")
            << padded(with(frame(Mpeg2, 3, 8, 0, Mono, 208), 13, xing("Xing", 1, 50, 0)), 208 * 60)
            << "1ch 22050Hz 0bit 1306ms 76447bps mode1 comp0 type0 [MP3] [MPEG-2 Layer 3]" << qint64(208 * 60)
            << 0u;
        row("MPEG-2.5 is named by its description")
            << padded(with(frame(Mpeg25, 3, 1, 2, Stereo, 72), 21, xing("Info", 1, 10, 0)), 72 * 20)
            << "2ch 8000Hz 0bit 720ms 16000bps mode0 comp0 type0 [MPEG-2.5 Layer 3] [MPEG-2.5 Layer 3]"
            << qint64(72 * 20) << 0u;

        // After 382 equal frames the duration is derived from the size: 165554 x 8 / 128000 bit/s
        // = 10347 ms. In the next row frame 382 differs, so all 391 frames are counted and the
        // bitrate is an average.
        row("382 frames of one bitrate: constant, later frames not read")
            << frames(mp3_128k(), 382) + frames(mp3_192k(), 10)
            << "2ch 44100Hz 0bit 10347ms 128000bps mode0 comp0 type0 " + mp3 << qint64(382 * 417 + 10 * 626) << 0u;
        row("a change before 382 frames: variable")
            << frames(mp3_128k(), 381) + frames(mp3_192k(), 10)
            << "2ch 44100Hz 0bit 10213ms 129354bps mode1 comp0 type0 " + mp3 << qint64(381 * 417 + 10 * 626) << 0u;
        row("short stream walked to its end") << frames(mp3_128k(), 10)
            << "2ch 44100Hz 0bit 261ms 127816bps mode0 comp0 type0 " + mp3 << qint64(4170) << 0u;
        row("padded frames") << frames(mp3_128k(1), 10)
            << "2ch 44100Hz 0bit 261ms 128122bps mode0 comp0 type0 " + mp3 << qint64(4180) << 0u;
        row("Layer I") << frames(frame(Mpeg1, 1, 4, 0, Stereo, 136), 10)
            << "2ch 44100Hz 0bit 87ms 125057bps mode0 comp0 type0 [MP1] [MPEG-1 Layer 1]" << qint64(1360) << 0u;
        row("Layer II") << frames(frame(Mpeg1, 2, 8, 0, Stereo, 417), 10)
            << "2ch 44100Hz 0bit 261ms 127816bps mode0 comp0 type0 [MP2] [MPEG-1 Layer 2]" << qint64(4170) << 0u;
        // The 100 bytes count towards the size of 1351 but not towards the duration, which is that
        // of three frames: 78 ms.
        row("free-format frame not counted") << frame(Mpeg1, 3, 0, 0, Stereo, 100) + frames(mp3_128k(), 3)
            << "2ch 44100Hz 0bit 78ms 138564bps mode0 comp0 type0 " + mp3 << qint64(1351) << 0u;
        row("leading garbage") << QByteArray(300, 'x') + frames(mp3_128k(), 10)
            << "2ch 44100Hz 0bit 261ms 137011bps mode0 comp0 type0 " + mp3 << qint64(4470) << 0u;
        row("three stray bytes after the last frame") << frames(mp3_128k(), 10) + "abc"
            << "2ch 44100Hz 0bit 261ms 127908bps mode0 comp0 type0 " + mp3 << qint64(4173) << 0u;
        // The gap is longer than the 0x4000-byte search window, so no further header turns up. The
        // ten frames already counted must still give a result instead of an exception.
        row("a gap without headers after the frames") << frames(mp3_128k(), 10) + QByteArray(20000, '\0')
            << "2ch 44100Hz 0bit 261ms 740842bps mode0 comp0 type0 " + mp3 << qint64(24170) << 0u;
        // The tenth header lies at 9 x 417 = 3753, before the cut, so that frame counts in full
        // for the duration.
        row("last frame cut off") << frames(mp3_128k(), 10).left(4000)
            << "2ch 44100Hz 0bit 261ms 122605bps mode0 comp0 type0 " + mp3 << qint64(4000) << 0u;
        row("no frame header") << QByteArray(5000, 'x') << QString() << qint64(0) << MpegCodecIo::headerNotFoundId;
        row("a free-format frame alone") << frame(Mpeg1, 3, 0, 0, Stereo, 100) << QString() << qint64(0)
                                         << MpegCodecIo::headerNotFoundId;
    }

    void readAudioAttributes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(qint64, audioDataSize);
        QFETCH(quint32, error);

        // Tags before and after the audio: the reader starts at the position and ends where told.
        QByteArray const lead(50, 'L');
        // Neither 'L' nor zero bytes can form a frame sync, so lead and tail add no frames. They
        // belong to fileSize but not to audioDataSize.
        QByteArray const tail(128, '\0');
        MemoryStream stream(lead + bytes + tail, QIODevice::ReadWrite);
        stream.seek_E(lead.size());
        try {
            AudioAttributes const a = MpegCodecIo::instance()->readAudioAttributes_E(&stream, bytes.size());
            // Error 0 stands for success. A row that expects an error fails here if nothing is
            // thrown; a row that expects success fails in the catch block, where 0 differs from
            // the exception id.
            QVERIFY2(error == 0, "no exception");
            QCOMPARE(describe(a), expected);
            QCOMPARE(a.audioDataSize, audioDataSize);
            QCOMPARE(a.fileSize, qint64(lead.size() + bytes.size() + tail.size()));
            QCOMPARE(a.containerType, AudioContainerType::None);
            QVERIFY(a.valid);
        } catch (Exception const& e) {
            QCOMPARE(QString::number(e.id(), 16), QString::number(error, 16));
        }
        // Placed after the try block so that it also runs when an exception was caught. The stream
        // is writable, so reading could otherwise change its length unnoticed.
        QCOMPARE(stream.device()->size(), qint64(lead.size() + bytes.size() + tail.size()));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// its meta-object code would be missing at link time.
BRINDLE_TEST(TestMpegCodecIo)
#include "TestMpegCodecIo.moc"
