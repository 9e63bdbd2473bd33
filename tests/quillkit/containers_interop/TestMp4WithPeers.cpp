/*
 * Checks the MP4 tag code against independent programs in both directions: tags written here must
 * be understood by the peers, and tags written by the peers must be understood here. The shared
 * base class has ffmpeg synthesise short sine tones in several box layouts, runs the peer programs
 * and turns their output into comparable values. The tests hash the audio or keep the file's bytes
 * first, save tags into the same file, then compare, so the order of these steps matters. Helpers
 * report failure through their results (an empty path, a fixed text, an empty map), which the
 * tests have to check before trusting a comparison.
 */
#include "basalkit/io/FileStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/mp4/Mp4StreamIo.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "tests/support/ProgramRun.h"
#include "tests/quillkit/containers/Mp4Fixtures.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <cmath>
#include <memory>

using Mp4Fixtures::describe;

namespace {

using Peer = QMap<QString, QStringList>;

// "key=value|value" per key, for readable differences.
QStringList lines(Peer const& peer)
{
    // QMap iterates in key order, so two maps with the same content give the same list whatever
    // order the items had in the file. A trkn entry holding 3/12 becomes "trkn=3/12".
    QStringList result;
    for (auto it = peer.constBegin(); it != peer.constEnd(); ++it)
        result << it.key() + QLatin1Char('=') + it.value().join(QLatin1Char('|'));
    return result;
}

// Every tag item of the file as mutagen reads it: "key" -> values, covers as
// "cover:<format>:<bytes>", free-form values as "ff:<type>:<text or hex>", pairs as "n/m".
QString const mutagenDump = QStringLiteral(R"(
import sys, json
from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm
f = MP4(sys.argv[1])
out = {}
for key, values in (f.tags or {}).items():
    if not isinstance(values, list):
        values = [values]
    shown = []
    for v in values:
        if isinstance(v, MP4Cover):
            shown.append('cover:%d:%d' % (v.imageformat, len(v)))
        elif isinstance(v, MP4FreeForm):
            shown.append('ff:%d:%s' % (v.dataformat, bytes(v).decode('utf-8') if v.dataformat == 1 else bytes(v).hex()))
        elif isinstance(v, tuple):
            shown.append('%d/%d' % v)
        elif isinstance(v, bool):
            shown.append(str(int(v)))
        elif isinstance(v, bytes):
            shown.append(v.hex())
        else:
            shown.append(str(v))
    out[key] = shown
print(json.dumps(out, sort_keys=True))
)");

// Rewrites the file's 32-bit chunk offset table as a 64-bit one, enlarging the boxes that hold it
// and moving the offsets on when the movie lies before the media data.
QString const toCo64 = QStringLiteral(R"(
import sys, struct
data = bytearray(open(sys.argv[1], 'rb').read())
def boxes(start, end):
    while end - start >= 8:
        size, kind = struct.unpack('>I4s', data[start:start + 8])
        yield start, size, kind
        start += size
def find(start, end, path, chain):
    for at, size, kind in boxes(start, end):
        if kind == path[0]:
            if len(path) == 1:
                return at, size, chain + [at]
            return find(at + 8, at + size, path[1:], chain + [at])
top = {kind: at for at, size, kind in boxes(0, len(data))}
at, size, chain = find(0, len(data), [b'moov', b'trak', b'mdia', b'minf', b'stbl', b'stco'], [])
count = struct.unpack('>I', data[at + 12:at + 16])[0]
entries = struct.unpack('>%dI' % count, data[at + 16:at + 16 + 4 * count])
grow = 4 * count
shift = grow if top[b'moov'] < top[b'mdat'] else 0
table = struct.pack('>I4sII', 16 + 8 * count, b'co64', 0, count) + b''.join(struct.pack('>Q', e + shift) for e in entries)
data[at:at + size] = table
for parent in chain[:-1]:
    struct.pack_into('>I', data, parent, struct.unpack('>I', data[parent:parent + 4])[0] + grow)
open(sys.argv[1], 'wb').write(data)
)");

// Encodes a square picture in memory. The same arguments give the same bytes within a run, and the
// tests rely on that when they call it again just to learn the size of a cover already written.
QByteArray encodedImage(char const* format, int width, bool noise)
{
    QImage image(width, width, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    if (noise) {
        // The fixed seed keeps the pixels the same from call to call. Random colours hardly
        // compress: 200 x 200 pixels of 3 bytes are 120,000 bytes, and a lossless PNG stays near
        // that, while the plain fill shrinks to very little. This is how a test gets a cover too
        // big for small gaps in a file.
        QRandomGenerator random(7);
        for (int y = 0; y < width; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, random.generate() | 0xff000000u);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

} // namespace

// The tools both test classes run: ffmpeg makes the files and checks their audio, mutagen,
// exiftool and ffprobe read the tags.
class Peers
{
public:
    // Holds the audio files and cover pictures. Each test class derives from Peers separately, so
    // it has a directory of its own, which is removed when the test object is destroyed.
    QTemporaryDir _dir;
    // Counts the files made and leads their names, so two rows asking for the same kind do not
    // share a file: the first "aac" is 1-aac.m4a.
    int _files = 0;

    // Skips the calling test case when a tool is missing.
    static bool available()
    {
        // Python is started only when both programs were found. QProcess::execute gives a negative
        // number when the interpreter cannot start and the import error gives a nonzero exit code,
        // so a missing Python and a missing mutagen both count as unavailable. AtomicParsley is
        // looked up later, by the rows that need it.
        return !TestSupport::findProgram(QStringLiteral("ffmpeg")).isEmpty()
               && !TestSupport::findProgram(QStringLiteral("ffprobe")).isEmpty()
               && QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                    {QStringLiteral("-c"), QStringLiteral("import mutagen.mp4")}) == 0;
    }

    // A caller that passes no ok has to judge the run by its output, as the test for the "MD5="
    // prefix does.
    QByteArray run(QString const& program, QStringList const& arguments, bool* ok = nullptr)
    {
        return TestSupport::programOutput(program, arguments, ok);
    }

    // Runs the script text with -c, so the first argument arrives as sys.argv[1]. A failed run
    // returns the fixed text "python failed" in place of the output; a script that prints nothing,
    // such as toCo64, returns an empty array on success.
    QByteArray python(QString const& script, QStringList const& arguments)
    {
        bool ok = false;
        QByteArray const out = run(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments, &ok);
        return ok ? out : QByteArray("python failed");
    }

    // A new audio file of the kind: "aac" (movie after the media data), "aac-faststart", "alac",
    // "aac-co64" and "aac-faststart-co64" (64-bit chunk offsets), "aac-stereo" (44.1 kHz, 2 channels),
    // "aac-fragmented" (movie fragments).
    QString makeFile(QString const& kind)
    {
        // The kind is treated as a set of words, each switching one option on, so they can be
        // combined: "aac-faststart-co64" first gets the movie moved to the front and then has its
        // offset table widened.
        QString const path = _dir.filePath(QStringLiteral("%1-%2.m4a").arg(++_files).arg(kind));
        bool const stereo = kind.contains(QLatin1String("stereo"));
        // The default is 0.8 s at 22050 Hz and the stereo kind 1 s at 44100 Hz, so a reader that
        // returned fixed values could not pass for both.
        QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              stereo ? QStringLiteral("sine=f=330:d=1:r=44100") : QStringLiteral("sine=f=440:d=0.8:r=22050")};
        // The sine source yields one channel; this has ffmpeg mix it up to two.
        if (stereo)
            arguments << QStringLiteral("-ac") << QStringLiteral("2");
        if (kind.startsWith(QLatin1String("alac")))
            arguments << QStringLiteral("-c:a") << QStringLiteral("alac");
        else
            arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("64k");
        // ffmpeg normally writes the movie box after the media data, as the sizes are known only
        // then. This flag moves it to the front, where a growing tag pushes the media data along
        // and the chunk offsets have to follow.
        if (kind.contains(QLatin1String("faststart")))
            arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
        // The movie box is written without samples, and the samples go into fragments that locate
        // their data relative to their own moof box, not through the chunk offset table.
        if (kind.contains(QLatin1String("fragmented")))
            arguments << QStringLiteral("-movflags") << QStringLiteral("+frag_keyframe+empty_moov+default_base_moof");
        // The output path comes last, because ffmpeg applies the options before a file name to
        // that file.
        arguments << path;
        bool ok = false;
        run(QStringLiteral("ffmpeg"), arguments, &ok);
        // An empty path tells the caller that no usable file exists; the tests verify this before
        // going on.
        if (!ok)
            return QString();
        // The rewrite has to leave the audio readable, so the decoded hash is compared around it.
        // With 3 chunks the table grows from 28 to 40 bytes: the sizes of the enclosing boxes rise
        // by 12, and so do the offsets if the movie comes first. One slip there would send the
        // decoder to the wrong bytes and change the hash.
        if (kind.contains(QLatin1String("co64"))) {
            QString const before = md5(path, false);
            // The second hash is computed only if the script ran, since || stops at the first true
            // operand.
            if (python(toCo64, {path}) == "python failed" || md5(path, false) != before)
                return QString();
        }
        return path;
    }

    // The decoded audio's MD5, or with copy the packets'.
    QString md5(QString const& path, bool copy)
    {
        // Mapping only the audio streams keeps covers out of the hash. ffmpeg presents an MP4
        // cover as a video stream, so without the map a file would hash differently once a picture
        // was added.
        QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                              QStringLiteral("-map"), QStringLiteral("0:a")};
        // Copying skips the decoder, so the hash covers the compressed packets as stored. The two
        // hashes complement each other: one shows that the stored bytes are intact, the other that
        // they still decode to the same sound.
        if (copy)
            arguments << QStringLiteral("-c") << QStringLiteral("copy");
        // The md5 muxer writes one line to standard output, "MD5=" followed by the hex digits.
        arguments << QStringLiteral("-f") << QStringLiteral("md5") << QStringLiteral("-");
        return QString::fromLatin1(run(QStringLiteral("ffmpeg"), arguments).trimmed());
    }

    // What ffmpeg complains about when it decodes the whole file.
    QByteArray decodeErrors(QString const& path)
    {
        // Uses QProcess directly because the messages arrive on standard error. The null output
        // decodes and discards, so a sound file yields an empty array; a nonzero exit code adds
        // text, so a failure without a message is still noticed.
        QProcess process;
        process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                 path, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        // Waits at most two minutes, in place of the 30 seconds QProcess allows by default.
        process.waitForFinished(120000);
        return process.readAllStandardError() + (process.exitCode() == 0 ? QByteArray() : QByteArray("exit code"));
    }

    // Runs the dump script and turns its JSON object into a map. If Python fails, the text "python
    // failed" is no JSON and the map comes back empty, so a comparison with expected values fails
    // instead of crashing.
    Peer mutagen(QString const& path)
    {
        Peer peer;
        QJsonObject const object = QJsonDocument::fromJson(python(mutagenDump, {path})).object();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            QStringList values;
            for (QJsonValue const& value : it.value().toArray())
                values << value.toString();
            peer.insert(it.key(), values);
        }
        return peer;
    }

    // One value of the file as exiftool reads it.
    QByteArray exiftool(QString const& path, QString const& tag)
    {
        // Giving -s three times makes exiftool print the bare value without the tag name. A tag
        // the file lacks gives an empty array.
        return run(QStringLiteral("exiftool"), {QStringLiteral("-s"), QStringLiteral("-s"), QStringLiteral("-s"),
                                                QLatin1Char('-') + tag, path})
            .trimmed();
    }

    // Returns the report on the first audio stream under "streams" and the duration and tags under
    // "format". Output that is no JSON gives an empty object, whose values read as empty strings
    // and zeros.
    QJsonObject ffprobe(QString const& path)
    {
        return QJsonDocument::fromJson(run(QStringLiteral("ffprobe"),
                                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("stream=codec_name,sample_rate,channels,bit_rate:format=duration:"
                                                           "format_tags"),
                                            QStringLiteral("-select_streams"), QStringLiteral("a:0"),
                                            QStringLiteral("-of"), QStringLiteral("json"), path}))
            .object();
    }

    // Saves the tag into the file in place. Exceptions pass through to the caller, which the test
    // of fragmented files depends on.
    void writeTag_E(QString const& path, AudioTag const* tag, AudioTaggingOptions const& options = {})
    {
        FileStream stream(path);
        stream.open_E(QIODevice::ReadWrite);
        Mp4StreamIo::instance()->writeTags_E(&stream, tag, {}, &options);
        // Closing here means the peers, which are separate processes, open the finished file.
        stream.device()->close();
    }

    // The MP4 tag of the file, made under owner; null when there is none.
    AudioTag* readTag_E(QString const& path, QObject* owner)
    {
        FileStream stream(path);
        stream.open_E(QIODevice::ReadOnly);
        QList<AudioTag*> const tags = Mp4StreamIo::instance()->readTags_E(&stream, {}, nullptr, owner);
        stream.device()->close();
        // value(0) yields a null pointer for an empty list, where at(0) would be out of range. The
        // tag belongs to owner, so callers must keep owner alive for as long as they use it.
        return tags.value(0);
    }

    // A tag with every kind of value: texts, numbers, flags, a rating, free-form fields in and
    // outside the default namespace, and covers.
    std::unique_ptr<AudioTag> richTag(bool largeCover)
    {
        auto tag = std::make_unique<AudioTag>();
        tag->appendTagItem(new TitleTagItem(QStringLiteral("Tune One")));
        tag->appendTagItem(new ArtistTagItem(QStringLiteral("Ann Example")));
        tag->appendTagItem(new AlbumTagItem(QString::fromUtf8("Caf\xc3\xa9 Album")));
        // Number and count are separate items here but share one MP4 item: 3 and 12 must reach the
        // peers as trkn 3/12, and 1 and 2 as disk 1/2.
        tag->appendTagItem(new TrackNumberTagItem(3));
        tag->appendTagItem(new TrackCountTagItem(12));
        tag->appendTagItem(new DiscNumberTagItem(1));
        tag->appendTagItem(new DiscCountTagItem(2));
        tag->appendTagItem(new GenreTagItem(QStringLiteral("Rock")));
        // Only the year is set, and the peers must see "2001" with no month or day made up.
        PartialDateTime date;
        date.year = 2001;
        tag->appendTagItem(new ReleaseDateTagItem(date));
        // The line break checks that a text of several lines survives unchanged.
        tag->appendTagItem(new CommentTagItem(QStringLiteral("line one\nline two"), QString(), QLocale::English));
        tag->appendTagItem(new BpmTagItem(120));
        tag->appendTagItem(new PartOfCompilationTagItem(true));
        tag->appendTagItem(new ExplicitContentTagItem(true));
        // The rating is a fraction, 27/99 or about 0.27, and exiftool must show it as 28. That
        // fits a scale from 1 to 100: 1 + 27/99 x 99 = 28.
        tag->appendTagItem(new RatingTagItem(27 / 99.0));
        tag->appendTagItem(new AlbumMbidTagItem(QStringLiteral("0f3b-aa")));
        tag->appendTagItem(new UserDefinedTextTagItem(QStringLiteral("own value"), QStringLiteral("My Field")));
        // A free-form item is addressed by its mean and name, so this one must appear to mutagen
        // as "----:org.example:key", apart from those under com.apple.iTunes.
        auto* spaced = new UnknownMp4StringTagItem(QStringLiteral("----"), QStringLiteral("spaced"));
        spaced->mean = QStringLiteral("org.example");
        spaced->name = QStringLiteral("key");
        tag->appendTagItem(spaced);
        // The JPEG goes in before the PNG. The order matters, because the test fetches the PNG as
        // artwork number 1 and expects the covers in this order.
        tag->appendTagItem(new ArtworkTagItem(CodedImage(encodedImage("JPG", 16, false)), ArtworkTagType::FrontCover, QString()));
        tag->appendTagItem(new ArtworkTagItem(CodedImage(encodedImage("PNG", largeCover ? 200 : 16, largeCover)),
                                              ArtworkTagType::FrontCover, QString()));
        return tag;
    }

};

// What we write is read by mutagen, exiftool and ffprobe with the same values, and the audio
// decodes the same before and after, whether the media data moves or not.
class TestMp4WrittenForPeers : public QObject, Peers
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots, and a skip here skips the whole class.
    void initTestCase()
    {
        if (!available())
            QSKIP("ffmpeg, ffprobe or python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
    }

    void peersReadWhatWeWrite_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("largeCover");
        // Five layouts times two cover sizes make ten rows. They differ in where the movie box
        // lies and in the width of the chunk offsets, the two things a writer has to handle when a
        // tag outgrows its place.
        for (QString const kind : {"aac", "aac-faststart", "alac", "aac-co64", "aac-faststart-co64"}) {
            QTest::newRow(qPrintable(kind + QStringLiteral(", fits"))) << kind << false;
            QTest::newRow(qPrintable(kind + QStringLiteral(", media data moves"))) << kind << true;
        }
    }

    // Writes the full tag into a fresh file, checks the audio first, then the values through the
    // three peers, and last our own reading and a second save.
    void peersReadWhatWeWrite()
    {
        QFETCH(QString, kind);
        QFETCH(bool, largeCover);
        QString const path = makeFile(kind);
        QVERIFY(!path.isEmpty());
        // Both hashes must be taken now, as the save below changes this same file.
        QString const decoded = md5(path, false);
        QString const packets = md5(path, true);
        // Guards the later comparisons: if ffmpeg failed before and after, two equal empty outputs
        // would otherwise pass as unchanged audio.
        QVERIFY(decoded.startsWith(QLatin1String("MD5=")));

        std::unique_ptr<AudioTag> const tag = richTag(largeCover);
        writeTag_E(path, tag.get());

        QCOMPARE(md5(path, false), decoded);
        QCOMPARE(md5(path, true), packets);
        QCOMPARE(decodeErrors(path), QByteArray());

        Peer const peer = mutagen(path);
        // The size of the PNG depends on largeCover, so it is taken from the tag itself.
        ArtworkTagItem const* png = static_cast<ArtworkTagItem const*>(tag->tagItems(TagItemType::Artwork).at(1));
        // This is the complete list mutagen should report, so an extra item fails as well. The
        // encoder name ffmpeg stores is absent because a save replaces the old tag instead of
        // merging into it. The artist appears twice, as the plain item and as a free-form ARTISTS.
        // Formats 13 and 14 are mutagen's constants for JPEG and PNG.
        Peer const expected{
            {QStringLiteral("\u00a9nam"), {QStringLiteral("Tune One")}},
            {QStringLiteral("\u00a9ART"), {QStringLiteral("Ann Example")}},
            {QStringLiteral("\u00a9alb"), {QString::fromUtf8("Caf\xc3\xa9 Album")}},
            {QStringLiteral("\u00a9gen"), {QStringLiteral("Rock")}},
            {QStringLiteral("\u00a9day"), {QStringLiteral("2001")}},
            {QStringLiteral("\u00a9cmt"), {QStringLiteral("line one\nline two")}},
            {QStringLiteral("trkn"), {QStringLiteral("3/12")}},
            {QStringLiteral("disk"), {QStringLiteral("1/2")}},
            {QStringLiteral("tmpo"), {QStringLiteral("120")}},
            {QStringLiteral("cpil"), {QStringLiteral("1")}},
            {QStringLiteral("rtng"), {QStringLiteral("1")}},
            {QStringLiteral("----:com.apple.iTunes:ARTISTS"), {QStringLiteral("ff:1:Ann Example")}},
            {QStringLiteral("----:com.apple.iTunes:MusicBrainz Album Id"), {QStringLiteral("ff:1:0f3b-aa")}},
            {QStringLiteral("----:com.apple.iTunes:My Field"), {QStringLiteral("ff:1:own value")}},
            {QStringLiteral("----:org.example:key"), {QStringLiteral("ff:1:spaced")}},
            {QStringLiteral("covr"),
             {QStringLiteral("cover:13:%1").arg(encodedImage("JPG", 16, false).size()),
              QStringLiteral("cover:14:%1").arg(png->image.data().size())}},
        };
        QCOMPARE(lines(peer), lines(expected));
        // mutagen skips the rating; exiftool shows it.
        QCOMPARE(exiftool(path, QStringLiteral("RatingPercent")), QByteArray("28"));

        // ffprobe translates the item names into its own, such as "track" for trkn and "disc" for
        // disk.
        QJsonObject const tags = ffprobe(path).value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
        QCOMPARE(tags.value(QStringLiteral("title")).toString(), QStringLiteral("Tune One"));
        QCOMPARE(tags.value(QStringLiteral("artist")).toString(), QStringLiteral("Ann Example"));
        QCOMPARE(tags.value(QStringLiteral("track")).toString(), QStringLiteral("3/12"));
        QCOMPARE(tags.value(QStringLiteral("disc")).toString(), QStringLiteral("1/2"));
        QCOMPARE(tags.value(QStringLiteral("genre")).toString(), QStringLiteral("Rock"));

        // We read back what we wrote, and saving it again changes no byte.
        QObject owner;
        AudioTag* const read = readTag_E(path, &owner);
        QStringList written = describe(tag.get());
        QStringList back = describe(read);
        // Sorted because items may be read in another order than richTag appended them.
        written.sort();
        back.sort();
        QCOMPARE(back, written);
        // The bytes are kept before the second save, which must find nothing to change, neither in
        // the values nor in the layout.
        QByteArray const once = TestSupport::readFile(path);
        writeTag_E(path, read);
        QCOMPARE(TestSupport::readFile(path), once);
    }

};

// Files from ffmpeg, tagged by mutagen, AtomicParsley and exiftool, give their attributes as
// ffprobe sees them and their tags as the peers wrote them, and keep them through our save.
class TestMp4WithPeers : public QObject, Peers
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!available())
            QSKIP("ffmpeg, ffprobe or python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
    }

    void attributesAgreeWithFfprobe_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("codec");
        // Qt Test stores a char const* passed to a row as a QString, so these literals match the
        // declared column types.
        for (QString const kind : {"aac", "aac-faststart", "aac-stereo", "alac", "aac-co64"})
            QTest::newRow(qPrintable(kind)) << kind << (kind.startsWith(QLatin1String("alac")) ? "ALAC" : "AAC");
    }

    void attributesAgreeWithFfprobe()
    {
        QFETCH(QString, kind);
        QFETCH(QString, codec);
        QString const path = makeFile(kind);
        QVERIFY(!path.isEmpty());
        FileStream stream(path);
        stream.open_E(QIODevice::ReadOnly);
        AudioAttributes const a = Mp4StreamIo::instance()->readAudioAttributes_E(&stream, nullptr);
        QJsonObject const probe = ffprobe(path);
        // ffprobe was asked for a:0 alone, so the first entry is the audio stream. It reports
        // sample_rate, bit_rate and duration as JSON strings but channels as a number, hence the
        // different conversions below.
        QJsonObject const audio = probe.value(QStringLiteral("streams")).toArray().first().toObject();
        QCOMPARE(a.codecName, codec);
        QCOMPARE(a.codecName.toLower(), audio.value(QStringLiteral("codec_name")).toString());
        QCOMPARE(a.sampleRate, audio.value(QStringLiteral("sample_rate")).toString().toInt());
        QCOMPARE(a.channels, audio.value(QStringLiteral("channels")).toInt());
        double const duration = probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
        // Our duration is in milliseconds and ffprobe's in seconds: 0.8 s must give 800, give or
        // take 10.
        QVERIFY2(std::abs(a.duration - duration * 1000) <= 10, qPrintable(QStringLiteral("%1 ms, ffprobe %2 s").arg(a.duration).arg(duration)));
        int const bitrate = audio.value(QStringLiteral("bit_rate")).toString().toInt();
        // Allows one percent, rounded down: at 64000 bits per second the values may differ by 640.
        QVERIFY2(std::abs(a.bitrate - bitrate) <= bitrate / 100, qPrintable(QStringLiteral("%1, ffprobe %2").arg(a.bitrate).arg(bitrate)));
        QCOMPARE(a.fileSize, QFileInfo(path).size());
        QCOMPARE(a.compression, codec == QLatin1String("ALAC") ? CompressionType::Lossless : CompressionType::Lossy);
    }

    void weReadWhatPeersWrite_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("kind");
        QTest::newRow("mutagen, movie last") << "mutagen" << "aac";
        QTest::newRow("mutagen, movie first") << "mutagen" << "aac-faststart";
        QTest::newRow("AtomicParsley, movie first") << "AtomicParsley" << "aac-faststart";
        QTest::newRow("AtomicParsley, ALAC") << "AtomicParsley" << "alac";
        QTest::newRow("exiftool, movie last") << "exiftool" << "aac";
    }

    // Has one peer tag a fresh file, then compares our reading with a list written out by hand for
    // that peer. After that it saves the tag as read and asks the peers whether anything changed.
    void weReadWhatPeersWrite()
    {
        QFETCH(QString, peer);
        QFETCH(QString, kind);
        QString const path = makeFile(kind);
        QVERIFY(!path.isEmpty());
        QString const jpegPath = _dir.filePath(QStringLiteral("cover.jpg"));
        QString const pngPath = _dir.filePath(QStringLiteral("cover.png"));
        // The covers have fixed names, so later rows overwrite them with the same bytes.
        TestSupport::writeFile(jpegPath, encodedImage("JPG", 16, false));
        TestSupport::writeFile(pngPath, encodedImage("PNG", 16, false));

        QStringList expected;
        if (peer == QLatin1String("mutagen")) {
            QString const script = QStringLiteral(R"(
import sys
from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm, AtomDataType
f = MP4(sys.argv[1])
f['\xa9nam'] = ['Tune One']
f['\xa9ART'] = ['Ann Example']
f['\xa9gen'] = ['Rock', 'Jazz']
f['trkn'] = [(3, 12)]
f['disk'] = [(1, 2)]
f['tmpo'] = [120]
f['cpil'] = True
f['rtng'] = [2]
f['\xa9cmt'] = ['c' * 200]
f['----:com.apple.iTunes:MusicBrainz Album Id'] = [MP4FreeForm(b'0f3b-aa')]
f['----:com.apple.iTunes:ORIGINAL YEAR'] = [MP4FreeForm(b'1999')]
f['----:org.example:key'] = [MP4FreeForm(b'value')]
f['----:com.apple.iTunes:iTunNORM'] = [MP4FreeForm(b'\x00\x01\x02', dataformat=AtomDataType.IMPLICIT)]
f['covr'] = [MP4Cover(open(sys.argv[2], 'rb').read(), imageformat=MP4Cover.FORMAT_JPEG),
             MP4Cover(open(sys.argv[3], 'rb').read(), imageformat=MP4Cover.FORMAT_PNG)]
f.save()
print('saved')
)");
            // The script prints "saved" as its last step, so an exception on the way shows up here
            // and not as a puzzling difference later.
            QCOMPARE(python(script, {path, jpegPath, pngPath}).trimmed(), QByteArray("saved"));
            // One MP4 item can give several of ours: trkn (3, 12) becomes 108=3 and 106=12, and
            // the two genres become two entries of 48. The rtng value 2 reads as 40=0, a flag that
            // is off. Free-form text without a known meaning keeps its address and value under
            // 117, while binary data is kept as the hex of its mean, name and data boxes.
            expected = QStringList{
                "104=Tune One", "11=Ann Example", "48=Rock", "48=Jazz", "108=3", "106=12", "30=1", "28=2", "19=120",
                "72=1", "40=0", "21=" + QString(200, QLatin1Char('c')), "5=0f3b-aa", "71=1999",
                "117=----:org.example:key:value",
                "116=----:" + QString::fromLatin1((Mp4Fixtures::box("mean", Mp4Fixtures::u32(0) + "com.apple.iTunes")
                                                    + Mp4Fixtures::box("name", Mp4Fixtures::u32(0) + "iTunNORM")
                                                    + Mp4Fixtures::dataBox(0, QByteArray("\0\1\2", 3)))
                                                       .toHex()),
                QStringLiteral("16=JPEG:%1:3").arg(QFileInfo(jpegPath).size()),
                QStringLiteral("16=PNG:%1:3").arg(QFileInfo(pngPath).size())};
        } else if (peer == QLatin1String("exiftool")) {
            bool ok = false;
            // Without -overwrite_original exiftool would leave a backup copy beside the file.
            run(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                             QStringLiteral("-ItemList:Title=Ex Title"),
                                             QStringLiteral("-ItemList:RatingPercent=55"), path},
                &ok);
            QVERIFY(ok);
            // exiftool stores the rating as text, which is no number item: it is kept as it is.
            expected = QStringList{"104=Ex Title", "117=rate:::55"};
        } else {
            // This skips just the current row; the rows for the other peers still run.
            if (TestSupport::findProgram(QStringLiteral("AtomicParsley")).isEmpty())
                QSKIP("AtomicParsley is not installed");
            bool ok = false;
            // The option --overWrite makes the tool change the given file, which is the one read
            // below; otherwise it would write the result under a new name.
            run(QStringLiteral("AtomicParsley"),
                {path, QStringLiteral("--title"), QStringLiteral("AP Title"), QStringLiteral("--artist"),
                 QStringLiteral("Ann Example"), QStringLiteral("--tracknum"), QStringLiteral("3/12"),
                 QStringLiteral("--disk"), QStringLiteral("1/2"), QStringLiteral("--genre"), QStringLiteral("Rock"),
                 QStringLiteral("--comment"), QStringLiteral("hello"), QStringLiteral("--year"), QStringLiteral("2001"),
                 QStringLiteral("--compilation"), QStringLiteral("true"), QStringLiteral("--bpm"), QStringLiteral("99"),
                 QStringLiteral("--artwork"), jpegPath, QStringLiteral("--artwork"), pngPath,
                 QStringLiteral("--rDNSatom"), QStringLiteral("calm"), QStringLiteral("name=MOOD"),
                 QStringLiteral("domain=com.apple.iTunes"), QStringLiteral("--overWrite")},
                &ok);
            QVERIFY(ok);
            expected = QStringList{"104=AP Title", "11=Ann Example", "108=3", "106=12", "30=1", "28=2",
                                   "48=Rock", "21=hello", "94=2001", "72=1", "19=99", "62=calm",
                                   QStringLiteral("16=JPEG:%1:3").arg(QFileInfo(jpegPath).size()),
                                   QStringLiteral("16=PNG:%1:3").arg(QFileInfo(pngPath).size())};
        }

        QObject owner;
        AudioTag* const read = readTag_E(path, &owner);
        QStringList actual = describe(read);
        actual.removeAll(QStringLiteral("35=Lavf59.27.100")); // the encoder ffmpeg names
        // The encoder text follows the installed ffmpeg version, so these entries are dropped by
        // prefix and not compared.
        actual.erase(std::remove_if(actual.begin(), actual.end(),
                                    [](QString const& item) { return item.startsWith(QLatin1String("35=")); }),
                     actual.end());
        // Each peer stores the items in an order of its own, so both lists are sorted.
        std::sort(actual.begin(), actual.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(actual, expected);

        // Saved unchanged, every value stays as the peer sees it; the artist is written a second
        // time as ARTISTS.
        Peer before = mutagen(path);
        // Kept separately because mutagen's dump leaves the rating out. For files without one,
        // both readings are empty and still agree.
        QByteArray const rating = exiftool(path, QStringLiteral("RatingPercent"));
        QString const decoded = md5(path, false);
        writeTag_E(path, read);
        Peer after = mutagen(path);
        // take removes the extra entry as it checks it, so the remaining maps can be compared
        // whole. The exiftool row sets no artist; an ARTISTS item there would be left in the map
        // and fail the next comparison.
        if (before.contains(QStringLiteral("\u00a9ART")))
            QCOMPARE(after.take(QStringLiteral("----:com.apple.iTunes:ARTISTS")), QStringList{"ff:1:Ann Example"});
        QCOMPARE(lines(after), lines(before));
        QCOMPARE(exiftool(path, QStringLiteral("RatingPercent")), rating);
        QCOMPARE(md5(path, false), decoded);
    }

    // Fragments address their media data with offsets of their own: such a file is read, but a
    // save is refused before it writes anything.
    void fragmentedFileIsRefused()
    {
        QString const path = makeFile(QStringLiteral("aac-fragmented"));
        QVERIFY(!path.isEmpty());
        QByteArray const before = TestSupport::readFile(path);
        std::unique_ptr<AudioTag> const tag = richTag(false);
        try {
            writeTag_E(path, tag.get());
            // QFAIL returns from the test and throws nothing, so the handler below cannot mistake
            // it for the refusal.
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), Mp4StreamIo::fragmentedId);
        }
        // Equal bytes show that the refusal came before any change to the file.
        QCOMPARE(TestSupport::readFile(path), before);
        QObject owner;
        AudioTag* const read = readTag_E(path, &owner);
        QVERIFY(read);
        // Just the start of the name is checked, as the rest varies with the ffmpeg version.
        QVERIFY(read->tagString(TagItemType::Encoder).startsWith(QLatin1String("Lavf")));
    }

    // Takes the route through AudioStream instead of calling Mp4StreamIo directly: recognise the
    // type, read, change one value, save, and let mutagen judge the result.
    void audioStreamEndToEnd()
    {
        QString const path = makeFile(QStringLiteral("aac-faststart"));
        QVERIFY(!path.isEmpty());
        QString const decoded = md5(path, false);
        {
            // The inner block ends this tag's life before the stream is opened, so what is checked
            // below comes from the file.
            std::unique_ptr<AudioTag> const tag = richTag(false);
            writeTag_E(path, tag.get());
        }
        AudioStream stream(new FileStream(path), nullptr);
        QCOMPARE(stream.streamType(), AudioStreamType::Mp4);
        stream.readTag_E();
        AudioTag* const combined = stream.tag(AudioTagType::All);
        QVERIFY(combined);
        QVERIFY(stream.tag(AudioTagType::Mp4));
        QCOMPARE(combined->tagString(TagItemType::Title), QStringLiteral("Tune One"));
        // The combined tag gives the number without its count; the 3/12 seen by mutagen after the
        // save shows that the count was kept.
        QCOMPARE(combined->tagString(TagItemType::TrackNumber), QStringLiteral("3"));
        AudioAttributes const attributes = stream.attributes_E();
        QCOMPARE(attributes.codecName, QStringLiteral("AAC"));
        QCOMPARE(attributes.sampleRate, 22050);
        QVERIFY(std::abs(attributes.duration - 800) <= 10);

        // Changes the title alone. The track pair, both covers and the audio hash checked after
        // the save show that the rest came through.
        combined->setTagValue(TagItemType::Title, QStringLiteral("Tune Two"), 0);
        stream.saveTag_E();
        Peer const peer = mutagen(path);
        QCOMPARE(peer.value(QStringLiteral("\u00a9nam")), QStringList{"Tune Two"});
        QCOMPARE(peer.value(QStringLiteral("trkn")), QStringList{"3/12"});
        QCOMPARE(peer.value(QStringLiteral("covr")).size(), 2);
        QCOMPARE(md5(path, false), decoded);
    }
};

// The classes use Q_OBJECT inside a .cpp file, so the output of moc is included at the end, where
// their definitions are complete.
BRINDLE_TEST(TestMp4WrittenForPeers)
BRINDLE_TEST(TestMp4WithPeers)
#include "TestMp4WithPeers.moc"
