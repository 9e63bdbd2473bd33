/*
 * Builds small byte arrays that imitate the starts of files of six audio codecs and checks what
 * the codec readers make of them. Each data row names a codec, the bytes, a file path, and either
 * the expected attributes as one line of text or the id of the exception expected. The test method
 * puts 100 foreign bytes in front, moves the stream behind them, and calls the reader that the
 * codec name selects. A row has an expected text with error 0, or an error id with no text. Bit
 * rates in the texts follow from the 10000 audio bytes and the whole milliseconds of the duration.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/codecs/MonkeysAudioCodecIo.h"
#include "quillkit/containers/codecs/MusePackCodecIo.h"
#include "quillkit/containers/codecs/OptimFrogCodecIo.h"
#include "quillkit/containers/codecs/TakCodecIo.h"
#include "quillkit/containers/codecs/TrueAudioCodecIo.h"
#include "quillkit/containers/codecs/WavPackCodecIo.h"
#include "tests/quillkit/containers/CodecFixtures.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

// Every fixture stands for 10000 bytes of audio; fixed headers are padded up to that size.
constexpr int audioSize = 10000;

// Any name not compared here ends at the WavPack reader, which the "wv" rows rely on. A mistyped
// codec name in a row would therefore be read as WavPack and show up as a wrong-magic error, not
// as an unknown codec.
ICodecIo const* reader(QString const& name)
{
    if (name == QLatin1String("mac"))
        return MonkeysAudioCodecIo::instance();
    if (name == QLatin1String("mpc"))
        return MusePackCodecIo::instance();
    if (name == QLatin1String("ofr"))
        return OptimFrogCodecIo::instance();
    if (name == QLatin1String("tak"))
        return TakCodecIo::instance();
    if (name == QLatin1String("tta"))
        return TrueAudioCodecIo::instance();
    return WavPackCodecIo::instance();
}



// Splits the 11-bit sample count of the last frame over two bytes: 0x123 (291) gives 0x30 and
// 0x12. The version byte follows the three-letter magic directly, so 0x17 and 0x16 alone decide
// between stream versions 7 and 6.
QByteArray mpc7(int versionByte, quint32 frames, int lastFrameSamples)
{
    return Bytes()
        .text("MP+")
        .u8(versionByte)
        .le32(frames)
        .zeros(2)
        .u8(0)                              // sample-rate index 0: 44100
        .zeros(10)
        .u8((lastFrameSamples & 0xf) << 4)  // low 4 bits of the last frame's samples
        .u8(lastFrameSamples >> 4)          // high 7 bits
        .padTo(audioSize);
}

// A stream-version-8 stream header packet: CRC, version, sample count 88200 (three 7-bit groups),
// no beginning silence, the sample-rate index and the channel count.
QByteArray mpc8Header(int rateIndex, int channels)
{
    // The packet size 14 counts everything from the key on: 2 key, 1 size, 4 CRC, 1 version, 3
    // sample count, 1 silence, 1 rate, 1 channels. Adding or removing a field means changing it
    // too. The sample count is 5 * 16384 + 49 * 128 + 8 = 88200, with the top bit set on the
    // groups that have a successor.
    return Bytes()
        .text("SH")
        .u8(14)                       // packet size, counted from the key
        .zeros(4)                     // CRC
        .u8(8)                        // stream version
        .u8(0x85).u8(0xb1).u8(0x08)   // 88200 samples
        .u8(0)                        // beginning silence
        .u8(rateIndex << 5)
        .u8((channels - 1) << 4);
}





// The low two bits hold the bytes per sample minus one, and bits 23 to 26 an index into the sample
// rates, of which 9 is 44100 Hz. Mono (0x4) and hybrid (0x8) are added by the rows that need them.
constexpr quint32 wvStereo16 = 0x1 | (9u << 23); // 2 bytes per sample, stereo, 44100 Hz
// Marks the first block of a set that together carries all channels of the same samples; a mono or
// stereo stream sets it along with wvFinal in each block.
constexpr quint32 wvInitial = 0x800;
constexpr quint32 wvFinal = 0x1000;
// Put in the total field when the stream length was not known, which makes the reader add up the
// blocks.
constexpr quint32 wvUnknown = 0xffffffff;

// One WavPack block: the 32-byte header and a payload (zero bytes up to payloadSize).
QByteArray wvBlock(quint32 total, quint32 index, quint32 samples, quint32 flags, int payloadSize,
                   QByteArray const& payload = QByteArray())
{
    // The size field leaves out the first 8 bytes, so a block takes 32 + payloadSize bytes in all:
    // a payload of audioSize - 32 fills the 10000 bytes exactly. The payload given must not be
    // longer than payloadSize, since the rest is filled with zeros.
    return Bytes()
        .text("wvpk")
        .le32(24 + payloadSize)       // bytes after the first 8
        .le16(0x410)                  // version
        .u8(0)                        // track
        .u8(0)                        // index
        .le32(total)
        .le32(index)
        .le32(samples)
        .le32(flags)
        .zeros(4)                     // CRC
        .raw(payload)
        .zeros(payloadSize - payload.size());
}

} // namespace

class TestCodecHeaders : public QObject
{
    Q_OBJECT

private slots:
    void readAudioAttributes_data()
    {
        // The columns must stay in the order and of the types that the rows stream, which is why
        // the error values are written as unsigned literals.
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<quint32>("error"); // 0: no exception

        // Serves as the path of rows whose reader takes nothing from it, and as the expected text
        // of rows that end in an exception.
        QString const none;
        auto row = [](char const* name) -> QTestData& { return QTest::newRow(name); };

        row("mac 3.99 descriptor") << "mac" << macDescriptor(3990, 52, 4000, 3) << none
            << "2ch 44100Hz 16bit 3366ms 23767bps mode1 comp1 type8 [MAC] "
               "[Monkey's Audio Codec 3.99 (extra high compression)]" << 0u;
        row("mac short descriptor length counts as 52") << "mac" << macDescriptor(3990, 8, 2000, 3) << none
            << "2ch 44100Hz 16bit 3366ms 23767bps mode1 comp1 type8 [MAC] "
               "[Monkey's Audio Codec 3.99 (normal compression)]" << 0u;
        row("mac 4.0 with unnamed level") << "mac" << macDescriptor(4000, 52, 6000, 3) << none
            << "2ch 44100Hz 16bit 3366ms 23767bps mode1 comp1 type8 [MAC] [Monkey's Audio Codec 4.0]" << 0u;
        // The descriptor length 0xfffff000 lies far beyond the 64 bytes there are. The id is the
        // one the TAK row with a block beyond the end expects as well.
        row("mac descriptor beyond the end") << "mac"
            << Bytes().text("MAC ").le16(3990).zeros(2).le32(0xfffff000).padTo(64).bytes() << none << none
            << 0x1bf792a2u;
        // Two frames are one full frame and a shorter last one, so the frame size shows in the
        // duration. Against the next row, 294912 - 73728 = 221184 samples more make about 5015 ms,
        // the step from 1785 to 6800 ms.
        row("mac 3.97 level 4000: 294912 per frame") << "mac" << macOld(3970, 4000, 2) << none
            << "2ch 44100Hz 0bit 6800ms 11764bps mode1 comp1 type8 [MAC] "
               "[Monkey's Audio Codec 3.97 (extra high compression)]" << 0u;
        row("mac 3.85 level 4000: 73728 per frame") << "mac" << macOld(3850, 4000, 2) << none
            << "2ch 44100Hz 0bit 1785ms 44817bps mode1 comp1 type8 [MAC] "
               "[Monkey's Audio Codec 3.85 (extra high compression)]" << 0u;
        row("mac 3.85 level 3000: 9216 per frame") << "mac" << macOld(3850, 3000, 2) << none
            << "2ch 44100Hz 0bit 322ms 248447bps mode1 comp1 type8 [MAC] "
               "[Monkey's Audio Codec 3.85 (high compression)]" << 0u;
        // Without frames there is no duration, and the bit rate must come out as 0 instead of a
        // division by zero.
        row("mac no frames") << "mac" << macOld(3800, 1000, 0) << none
            << "2ch 44100Hz 0bit 0ms 0bps mode1 comp1 type8 [MAC] "
               "[Monkey's Audio Codec 3.8 (fast compression)]" << 0u;
        // Only the magic differs from a usable header, so the error can come from nothing else.
        row("mac wrong magic") << "mac" << QByteArray("MAX ").append(macOld(3990, 0, 1).mid(4)) << none
            << none << 0x732a7cddu;
        row("mac header cut off") << "mac" << macOld(3950, 2000, 1).left(14) << none << none << 0xcc0808e7u;

        // The duration is 99 full frames of 1152 samples plus the 291 of the last, less 481
        // samples: 113858 / 44100 Hz gives 2581 ms.
        row("mpc sv7") << "mpc" << mpc7(0x17, 100, 0x123) << none
            << "2ch 44100Hz 0bit 2581ms 30995bps mode1 comp0 type9 [MusePack] [MusePack]" << 0u;
        // 100 samples less 481 would be negative; the row expects 0 ms and 0 bps.
        row("mpc sv7 under 481 samples") << "mpc" << mpc7(0x17, 1, 100) << none
            << "2ch 44100Hz 0bit 0ms 0bps mode1 comp0 type9 [MusePack] [MusePack]" << 0u;
        row("mpc sv6") << "mpc" << mpc7(0x16, 100, 0x123) << none << none << 0x5eab6855u;
        row("mpc unknown magic") << "mpc" << QByteArray("MPQ+").append(QByteArray(100, '\0')) << none << none
            << 0x1a2260ffu;
        // The "RG" packet is 10 bytes long with its key and size byte, so the walk lands exactly
        // on the "SH" key behind it.
        row("mpc sv8 after another packet") << "mpc"
            << Bytes().text("MPCK").text("RG").u8(10).zeros(7).raw(mpc8Header(0, 2)).padTo(audioSize).bytes()
            << none << "2ch 44100Hz 0bit 2000ms 40000bps mode1 comp0 type9 [MusePack] [MusePack]" << 0u;
        // A rate index without a rate is no error: the channel count is still reported, while
        // rate, duration and bit rate are 0.
        row("mpc sv8 reserved rate index") << "mpc"
            << Bytes().text("MPCK").raw(mpc8Header(5, 1)).padTo(audioSize).bytes()
            << none << "1ch 0Hz 0bit 0ms 0bps mode1 comp0 type9 [MusePack] [MusePack]" << 0u;
        // A size of 0 would never move the walk forward. It stops there, so the good header behind
        // it is not found and the channels stay 0.
        row("mpc sv8 packet of size 0 ends the walk") << "mpc"
            << Bytes().text("MPCK").text("XX").u8(0).raw(mpc8Header(0, 2)).padTo(audioSize).bytes()
            << none << "0ch 0Hz 0bit 0ms 0bps mode1 comp0 type9 [MusePack] [MusePack]" << 0u;
        // The bytes 0xff 0x7f are the size 127 * 128 + 127 = 16383, more than the 10000 bytes of
        // audio.
        row("mpc sv8 packet beyond the audio") << "mpc"
            << Bytes().text("MPCK").text("XX").u8(0xff).u8(0x7f).padTo(audioSize).bytes()
            << none << "0ch 0Hz 0bit 0ms 0bps mode1 comp0 type9 [MusePack] [MusePack]" << 0u;

        // The version shown is 4500 plus the second argument, in thousandths: 9 gives 4.509, and
        // 600 in the next row 5.100.
        row("ofr") << "ofr" << ofr(15, 9) << "/music/a.ofr"
            << "2ch 44100Hz 16bit 2000ms 40000bps mode1 comp1 type11 [OptimFROG] [OptimFROG 4.509]" << 0u;
        // The file extension, in either case, is what turns the result into DualStream and lossy
        // (comp0).
        row("ofs in capitals is DualStream") << "ofr" << ofr(15, 600) << "/music/A.OFS"
            << "2ch 44100Hz 16bit 2000ms 40000bps mode1 comp0 type11 [OptimFROG] "
               "[OptimFROG DualStream 5.100]" << 0u;
        row("ofr header size 14") << "ofr" << ofr(14, 9) << none << none << 0xc95ec11bu;
        row("ofr wrong magic") << "ofr" << QByteArray("OFR!").append(ofr(15, 9).mid(4)) << none << none
            << 0x4fc0f8acu;

        // The encoder info stands before the stream info here and after it in the next row; both
        // orders must give the version text. 88200 samples at 48000 Hz are 1837 ms.
        row("tak encoder info first") << "tak"
            << Bytes().text("tBaK").raw(takEncoderInfo(2, 3, 1)).raw(takStreamInfo(88200, 48000, 24, 2))
                   .raw(takEnd()).padTo(audioSize).bytes()
            << none
            << "2ch 48000Hz 24bit 1837ms 43549bps mode1 comp1 type12 [TAK] "
               "[Tom's lossless audio compressor 2.3.1]" << 0u;
        // The unknown block of type 3 is passed over by its 24-bit length of 5, and the versions
        // of both encoder infos are joined in file order.
        row("tak two encoder infos, unknown block skipped") << "tak"
            << Bytes().text("tBaK").raw(takStreamInfo(88200, 48000, 16, 1)).u8(3).le24(5).zeros(5)
                   .raw(takEncoderInfo(2, 3, 1)).raw(takEncoderInfo(1, 0, 0)).raw(takEnd()).padTo(audioSize).bytes()
            << none
            << "1ch 48000Hz 16bit 1837ms 43549bps mode1 comp1 type12 [TAK] "
               "[Tom's lossless audio compressor 2.3.1 1.0.0]" << 0u;
        // The end block stops the walk, so the stream info behind it does not count and its
        // absence is an error.
        row("tak end before stream info") << "tak"
            << Bytes().text("tBaK").raw(takEnd()).raw(takStreamInfo(88200, 48000, 16, 2)).padTo(audioSize).bytes()
            << none << none << 0x757f0acau;
        row("tak stream info of 9 bytes") << "tak"
            << Bytes().text("tBaK").u8(1).le24(9).zeros(9).raw(takEnd()).padTo(audioSize).bytes() << none << none
            << 0xcbeae4adu;
        // The type byte 0x84 has its top bit set, and the row still expects the block to be taken
        // as encoder info.
        row("tak encoder info of 2 bytes") << "tak"
            << Bytes().text("tBaK").u8(0x84).le24(2).zeros(2).raw(takEnd()).padTo(audioSize).bytes() << none
            << none << 0x271ddb7cu;
        // Not padded to audioSize: only 20 bytes follow a length field of 16777215.
        row("tak block beyond the end") << "tak"
            << Bytes().text("tBaK").u8(2).le24(0xffffff).zeros(20).bytes() << none << none << 0x1bf792a2u;
        row("tak wrong magic") << "tak" << Bytes().text("tBaX").padTo(audioSize).bytes() << none << none
            << 0x691e8bf8u;

        row("tta") << "tta"
            << Bytes().text("TTA1").le16(1).le16(2).le16(16).le32(44100).le32(88200).padTo(audioSize).bytes()
            << none << "2ch 44100Hz 16bit 2000ms 40000bps mode1 comp1 type13 [True Audio] [True Audio]" << 0u;
        row("tta wrong magic") << "tta" << Bytes().text("TTA2").padTo(audioSize).bytes() << none << none
            << 0xd577d3beu;

        QString const wv44 = QStringLiteral("2ch 44100Hz 16bit 2000ms 40000bps mode0 comp1 type10 [WavPack] [WavPack]");
        // The total of 88200 wins over the 44100 samples of the block itself, hence 2000 ms and
        // not 1000.
        row("wv total in the first block") << "wv"
            << wvBlock(88200, 0, 44100, wvStereo16 | wvInitial | wvFinal, audioSize - 32) << none << wv44 << 0u;
        row("wv hybrid, mono, 8 bits") << "wv"
            << wvBlock(88200, 0, 44100, (9u << 23) | 0x4 | 0x8 | wvInitial | wvFinal, audioSize - 32) << none
            << "1ch 44100Hz 8bit 2000ms 40000bps mode0 comp0 type10 [WavPack] [WavPack]" << 0u;
        // Rate index 15 sends the reader to the sub-blocks. Sizes count 2-byte words; 0x80 in the
        // id means a 24-bit size, and 0x40 that the last byte is filler. The id 0x67 thus holds 3
        // bytes of rate in 2 words.
        row("wv rate in a sub-block") << "wv"
            << wvBlock(37800, 0, 37800, 0x1 | (15u << 23) | wvInitial | wvFinal, audioSize - 32,
                       Bytes().u8(0x21).u8(1).zeros(2)                 // another sub-block, one word
                           .u8(0xa2).le24(2).zeros(4)                  // a large one, two words
                           .u8(0x67).u8(2).le24(37800).zeros(1))       // sample rate, odd size
            << none << "2ch 37800Hz 16bit 1000ms 80000bps mode0 comp1 type10 [WavPack] [WavPack]" << 0u;
        // The sub-block claims far more than the block has, so the search ends and the rate stays
        // 0 without an exception.
        row("wv rate sub-block missing") << "wv"
            << wvBlock(37800, 0, 37800, 0x1 | (15u << 23) | wvInitial | wvFinal, audioSize - 32,
                       Bytes().u8(0xa1).le24(0xffffff))                  // claims more than the block
            << none << "2ch 0Hz 16bit 0ms 0bps mode0 comp1 type10 [WavPack] [WavPack]" << 0u;
        // Three blocks of 3333, 3333 and 3334 bytes with their headers fill the 10000 bytes, and 3
        // * 44100 samples make 3000 ms.
        QByteArray const walk = wvBlock(wvUnknown, 0, 44100, wvStereo16 | wvInitial | wvFinal, 3301)
                                + wvBlock(wvUnknown, 44100, 44100, wvStereo16 | wvInitial | wvFinal, 3301)
                                + wvBlock(wvUnknown, 88200, 44100, wvStereo16 | wvInitial | wvFinal, 3302);
        row("wv unknown total: walk") << "wv" << walk << none
            << "2ch 44100Hz 16bit 3000ms 26666bps mode0 comp1 type10 [WavPack] [WavPack]" << 0u;
        // The text lies behind the 10000 bytes passed as audio size. Reading on would meet it as a
        // block without magic and fail.
        row("wv walk ends at the audio end") << "wv" << QByteArray(walk).append("APETAGEX trailing tag") << none
            << "2ch 44100Hz 16bit 3000ms 26666bps mode0 comp1 type10 [WavPack] [WavPack]" << 0u;
        // The first block ends at sample 44100, so an index of 44000 breaks the sequence.
        row("wv walk: index does not continue") << "wv"
            << wvBlock(wvUnknown, 0, 44100, wvStereo16 | wvInitial | wvFinal, 4968)
                   + wvBlock(wvUnknown, 44000, 44100, wvStereo16 | wvInitial | wvFinal, 4968)
            << none << none << 0xef622c0cu;
        row("wv walk: block without magic") << "wv"
            << wvBlock(wvUnknown, 0, 44100, wvStereo16 | wvInitial | wvFinal, 4968)
                   + QByteArray("wvpq").append(wvBlock(wvUnknown, 44100, 44100, wvStereo16, 4968).mid(4))
            << none << none << 0x14cd120au;
        // The second block claims 20032 bytes where 5000 are left. Its 44100 samples still count,
        // which gives the 2000 ms.
        row("wv walk: a block reaching past the audio ends it") << "wv"
            << wvBlock(wvUnknown, 0, 44100, wvStereo16 | wvInitial | wvFinal, 4968)
                   + wvBlock(wvUnknown, 44100, 44100, wvStereo16 | wvInitial | wvFinal, 20000).left(5000)
            << none << wv44 << 0u;
        // The first index is 1000, not 0, so the total of 500000 does not describe this piece. The
        // length is the end of the last block less the first index: 89200 - 1000 = 88200.
        row("wv stream cut from the middle") << "wv"
            << wvBlock(500000, 1000, 44100, wvStereo16 | wvInitial | wvFinal, 4968)
                   + wvBlock(500000, 45100, 44100, wvStereo16 | wvInitial | wvFinal, 4968)
            << none << wv44 << 0u;
        // Both blocks of a set have the same index: channels add up over the set (2 + 2), but its
        // samples count once.
        QByteArray const quad = wvBlock(wvUnknown, 0, 44100, wvStereo16 | wvInitial, 2468)
                                + wvBlock(wvUnknown, 0, 44100, wvStereo16 | wvFinal, 2468)
                                + wvBlock(wvUnknown, 44100, 44100, wvStereo16 | wvInitial, 2468)
                                + wvBlock(wvUnknown, 44100, 44100, wvStereo16 | wvFinal, 2468);
        row("wv four channels in blocks of two, walk") << "wv" << quad << none
            << "4ch 44100Hz 16bit 2000ms 40000bps mode0 comp1 type10 [WavPack] [WavPack]" << 0u;
        // A stereo and a mono block (0x5 is 2 bytes per sample plus mono) give 3 channels. With
        // the total known, the walk need not pass the final block, so the 5000 bytes of x behind
        // it do no harm.
        QByteArray const quadKnown = wvBlock(88200, 0, 44100, wvStereo16 | wvInitial, 2468)
                                     + wvBlock(88200, 0, 44100, (9u << 23) | 0x5 | wvFinal, 2468)
                                     + QByteArray(2 * 2500, 'x');
        row("wv three channels, length known") << "wv" << quadKnown << none
            << "3ch 44100Hz 16bit 2000ms 40000bps mode0 comp1 type10 [WavPack] [WavPack]" << 0u;
        row("wv wrong magic") << "wv" << Bytes().text("wvpX").padTo(audioSize).bytes() << none << none
            << 0x2d7ce90bu;
    }

    void readAudioAttributes()
    {
        QFETCH(QString, codec);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QFETCH(quint32, error);

        // A leading block stands for tags before the audio; the readers start at the position.
        QByteArray const lead(100, 'T');
        // Opened for writing too, so that a read past the end that enlarges the stream would show
        // in the size check at the end.
        MemoryStream stream(lead + bytes, QIODevice::ReadWrite);
        stream.setRelatedFilePath(path);
        stream.seek_E(lead.size());
        // Rows cut short on purpose are under 10000 bytes; their real length is passed, so the
        // audio never claims to go past the stream.
        qint64 const audio = std::min<qint64>(audioSize, bytes.size());
        try {
            AudioAttributes const a = reader(codec)->readAudioAttributes_E(&stream, audio);
            // Reached only when nothing was thrown, so a row that expects an exception fails here.
            QVERIFY2(error == 0, "no exception");
            QCOMPARE(describe(a), expected);
            QVERIFY(a.valid);
            QCOMPARE(a.containerType, AudioContainerType::None);
            // The file size takes in the leading block, whereas the audio size is the one handed
            // in.
            QCOMPARE(a.fileSize, qint64(lead.size() + bytes.size()));
            QCOMPARE(a.audioDataSize, audio);
        } catch (Exception const& e) {
            // Compared as hexadecimal text so that a failure prints the ids as the rows write
            // them. A row with error 0 that throws fails here as well.
            QCOMPARE(QString::number(e.id(), 16), QString::number(error, 16));
        }
        // Nothing read grows a read-write stream.
        QCOMPARE(stream.device()->size(), qint64(lead.size() + bytes.size()));
    }
};

BRINDLE_TEST(TestCodecHeaders)
#include "TestCodecHeaders.moc"
