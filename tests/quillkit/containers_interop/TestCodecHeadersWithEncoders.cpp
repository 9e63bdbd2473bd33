/*
 * Compares the audio properties read by the codec readers with those reported by other programs,
 * for files made by real encoders. Each data row names an encoder, its arguments and the expected
 * codec name and bitrate mode. The test creates or reuses a sine WAVE file, encodes it, reads the
 * result with the reader chosen by file suffix and asks ffprobe, or mediainfo for Musepack, about
 * the same file. Values the peer does not know are replaced by ones worked out from the source
 * length and the file size.
 */
#include "basalkit/io/FileStream.h"
#include "quillkit/containers/codecs/MpegCodecIo.h"
#include "quillkit/containers/codecs/MusePackCodecIo.h"
#include "quillkit/containers/codecs/TrueAudioCodecIo.h"
#include "quillkit/containers/codecs/WavPackCodecIo.h"
#include "tests/quillkit/containers_interop/FreeStreamInterop.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <cmath>

using namespace FreeStreamInterop;

namespace {

// Every suffix not named here goes to the MPEG reader, which is how "mp3" and "mp2" get there. A
// row for another format needs its own branch first.
ICodecIo const* reader(QString const& suffix)
{
    if (suffix == QLatin1String("wv"))
        return WavPackCodecIo::instance();
    if (suffix == QLatin1String("mpc"))
        return MusePackCodecIo::instance();
    if (suffix == QLatin1String("tta"))
        return TrueAudioCodecIo::instance();
    return MpegCodecIo::instance();
}

AudioAttributes readWhole(QString const& path, QString const& suffix)
{
    FileStream stream(path);
    stream.open_E(QIODevice::ReadOnly);
    // The device has to be open by now, and its full size is passed because these files are read
    // as a whole.
    return reader(suffix)->readAudioAttributes_E(&stream, stream.device()->size());
}

} // namespace

// Files made by the real encoders give the properties that ffprobe (and mediainfo for Musepack,
// whose duration ffprobe does not know) report: sample rate, channels and bits per sample exactly,
// the duration within one frame, the bitrate as ffprobe gives it.
class TestCodecHeadersWithEncoders : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

    // A sine of the length in seconds at 44100 Hz with the channel count, as 16-bit WAVE.
    QString source(int seconds, int channels)
    {
        // The name holds both parameters, so rows with the same length and channel count share one
        // file, and it is encoded only once.
        QString const path = _dir.filePath(QStringLiteral("sine-%1s-%2ch.wav").arg(seconds).arg(channels));
        if (!QFileInfo::exists(path))
            run(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                 QStringLiteral("-i"), QStringLiteral("sine=f=440:d=%1:r=44100").arg(seconds),
                 QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-c:a"),
                 QStringLiteral("pcm_s16le"), path});
        return path;
    }

private slots:
    // Collects all missing programs before skipping, so that one run names everything that has to
    // be installed.
    void initTestCase()
    {
        QStringList const missing = missingPrograms({QStringLiteral("ffmpeg"), QStringLiteral("ffprobe"),
                                                     QStringLiteral("lame"), QStringLiteral("wavpack"),
                                                     QStringLiteral("mpcenc"), QStringLiteral("mediainfo")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("missing: ") + missing.join(QLatin1Char(' '))));
        QVERIFY(_dir.isValid());
    }

    void matchesPeers_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments"); // {in} and {out} stand for the files
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("channels");
        // Compared with the bitrate mode cast to int: the CBR rows expect 0 and the VBR rows 1.
        QTest::addColumn<int>("bitrateMode");
        QTest::addColumn<QString>("codecName");

        QString const ffmpeg = QStringLiteral("ffmpeg");
        // The common start of the ffmpeg rows; each adds its encoder options and {out}.
        QStringList const ff = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                QStringLiteral("{in}")};
        // Splits at every space, so an argument that contains spaces cannot be written this way.
        // The shell row further down builds its list by hand for that reason.
        auto args = [](char const* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };

        QTest::newRow("lame CBR, Info header") << "lame" << args("--quiet -b 128 {in} {out}") << "mp3" << 1 << 2
                                               << 0 << "MP3";
        QTest::newRow("lame VBR, Xing header") << "lame" << args("--quiet -V 4 {in} {out}") << "mp3" << 1 << 2 << 1
                                               << "MP3";
        // With -write_xing 0 ffmpeg leaves out the Xing or Info header, so duration and bitrate
        // have to come from the frames themselves.
        QTest::newRow("CBR frame walk to the end")
            << ffmpeg << ff + args("-c:a libmp3lame -b:a 128k -write_xing 0 {out}") << "mp3" << 1 << 2 << 0 << "MP3";
        // The only source longer than ten seconds; at 44100 Hz and 1152 samples per frame it has
        // about 460 frames, of which about 383 fall within the first ten seconds.
        QTest::newRow("CBR frame walk stopping after ten seconds")
            << ffmpeg << ff + args("-c:a libmp3lame -b:a 128k -write_xing 0 {out}") << "mp3" << 12 << 2 << 0
            << "MP3";
        QTest::newRow("VBR frame walk")
            << ffmpeg << ff + args("-c:a libmp3lame -q:a 4 -write_xing 0 {out}") << "mp3" << 1 << 2 << 1 << "MP3";
        QTest::newRow("MPEG-2 at 22050 Hz")
            << ffmpeg << ff + args("-ar 22050 -c:a libmp3lame -b:a 64k {out}") << "mp3" << 1 << 2 << 0 << "MP3";
        QTest::newRow("MPEG-2.5 at 8000 Hz")
            << ffmpeg << ff + args("-ar 8000 -c:a libmp3lame -b:a 16k {out}") << "mp3" << 1 << 2 << 0
            << "MPEG-2.5 Layer 3";
        QTest::newRow("mono") << ffmpeg << ff + args("-ac 1 -c:a libmp3lame -b:a 64k {out}") << "mp3" << 1 << 1 << 0
                              << "MP3";
        QTest::newRow("Layer II") << ffmpeg << ff + args("-c:a mp2 -b:a 192k {out}") << "mp2" << 1 << 2 << 0
                                  << "MP2";
        QTest::newRow("WavPack") << "wavpack" << args("-q -y {in} -o {out}") << "wv" << 1 << 2 << 0 << "WavPack";
        QTest::newRow("WavPack hybrid") << "wavpack" << args("-q -y -b128 {in} -o {out}") << "wv" << 1 << 2 << 0
                                        << "WavPack";
        QTest::newRow("WavPack six channels") << "wavpack" << args("-q -y {in} -o {out}") << "wv" << 1 << 6 << 0
                                              << "WavPack";
        // Written to a pipe, the encoder cannot go back to store the length in the first block: the
        // blocks are walked, four of them (two pairs and two single channels) per group of samples.
        QTest::newRow("WavPack six channels, length unknown")
            << "sh"
            << QStringList{QStringLiteral("-c"),
                           QStringLiteral("ffmpeg -v error -i '{in}' -f wav pipe:1 | wavpack -q -y -i - -o - > '{out}'")}
            << "wv" << 1 << 6 << 0 << "WavPack";
        QTest::newRow("Musepack stream version 8") << "mpcenc" << args("--silent --overwrite {in} {out}") << "mpc"
                                                   << 1 << 2 << 1 << "MusePack";
        QTest::newRow("True Audio") << ffmpeg << ff + args("-c:a tta {out}") << "tta" << 1 << 2 << 1
                                    << "True Audio";
    }

    void matchesPeers()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, suffix);
        QFETCH(int, seconds);
        QFETCH(int, channels);
        QFETCH(int, bitrateMode);
        QFETCH(QString, codecName);

        QString const in = source(seconds, channels);
        // Named after the row, so that rows with the same suffix do not write to the same file.
        QString const out = _dir.filePath(QStringLiteral("%1.%2").arg(QTest::currentDataTag(), suffix));
        // Replaces the placeholder anywhere in a string, which serves both a whole argument and
        // the shell command with the path in its middle.
        arguments.replaceInStrings(QStringLiteral("{in}"), in);
        arguments.replaceInStrings(QStringLiteral("{out}"), out);
        bool ok = false;
        run(program, arguments, &ok);
        QVERIFY(ok);

        AudioAttributes const a = readWhole(out, suffix);
        QJsonObject const peer = ffprobe(out);
        QVERIFY(a.valid);
        QCOMPARE(a.codecName, codecName);
        QCOMPARE(int(a.bitrateMode), bitrateMode);
        QCOMPARE(a.sampleRate, peer.value(QStringLiteral("sample_rate")).toString().toInt());
        QCOMPARE(a.channels, peer.value(QStringLiteral("channels")).toInt());
        QString const bits = peer.value(QStringLiteral("bits_per_raw_sample")).toString();
        QCOMPARE(a.bitsPerSample, bits.toInt()); // N/A for lossy codecs: 0 as ours

        // A missing or non-numeric field converts to 0, and the fallbacks below take 0 to mean
        // unknown.
        double peerDuration = peer.value(QStringLiteral("duration")).toString().toDouble();
        double peerBitrate = peer.value(QStringLiteral("bit_rate")).toString().toDouble();
        if (suffix == QLatin1String("mpc")) {
            // ffprobe knows neither the duration nor the bitrate of stream version 8.
            QJsonObject const info =
                QJsonDocument::fromJson(run(QStringLiteral("mediainfo"), {QStringLiteral("--Output=JSON"), out}))
                    .object();
            // mediainfo lists a general track beside the audio track, so the audio one is picked
            // by its type.
            for (QJsonValue const& track : info.value(QStringLiteral("media")).toObject()
                                               .value(QStringLiteral("track")).toArray()) {
                QJsonObject const t = track.toObject();
                if (t.value(QStringLiteral("@type")).toString() == QLatin1String("Audio")) {
                    peerDuration = t.value(QStringLiteral("Duration")).toString().toDouble();
                    peerBitrate = t.value(QStringLiteral("BitRate")).toString().toDouble();
                }
            }
        }
        if (peerDuration == 0) // a stream without its length: the source's
            peerDuration = seconds;
        // The prefix covers mp3 and mp2 but would also match mpc, which is excluded. 1152 samples
        // last 1152000 / rate milliseconds: about 26 ms at 44100 Hz and 144 ms at 8000 Hz. The
        // other formats get 1 ms, and the check adds one more to each.
        double const frameMs = suffix.startsWith(QLatin1String("mp")) && suffix != QLatin1String("mpc")
                                   ? 1152000.0 / a.sampleRate
                                   : 1.0;
        QVERIFY2(std::abs(a.duration - peerDuration * 1000) <= frameMs + 1,
                 qPrintable(QStringLiteral("%1 ms against %2 s").arg(a.duration).arg(peerDuration)));

        // Needs the duration settled above, since an unknown one would still be 0 and be divided
        // by. A file of 16000 bytes lasting one second gives 128000 bit/s.
        if (peerBitrate == 0)
            peerBitrate = QFileInfo(out).size() * 8.0 / peerDuration;
        // Allows two percent of the peer's value, for example 2560 bit/s at 128000.
        QVERIFY2(std::abs(a.bitrate - peerBitrate) <= peerBitrate * 0.02,
                 qPrintable(QStringLiteral("%1 bit/s against %2").arg(a.bitrate).arg(peerBitrate)));
    }
};

BRINDLE_TEST(TestCodecHeadersWithEncoders)
#include "TestCodecHeadersWithEncoders.moc"
