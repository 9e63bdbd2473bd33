#include "basalkit/io/FileStream.h"
#include "basalkit/network/CodedImage.h"
#include "quillkit/containers/ogg/OggStreamIo.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

namespace {

struct Result
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Result run(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    Result result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.code = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The fields of the comment by mutagen, names in upper case, values in file order.
using Fields = QMap<QString, QStringList>;

QString const readScript = QStringLiteral(
    "import sys, json, mutagen\n"
    "f = mutagen.File(sys.argv[1])\n"
    "d = {}\n"
    "for k, v in (f.tags or []):\n"
    "    d.setdefault(k.upper(), []).append(v)\n"
    "print(json.dumps({'fields': d, 'length': f.info.length}))\n");

QString const writeScript = QStringLiteral(
    "import sys, mutagen\n"
    "f = mutagen.File(sys.argv[1])\n"
    "if f.tags is None:\n"
    "    f.add_tags()\n"
    "f.tags.clear()\n"
    "for line in open(sys.argv[2], encoding='utf-8').read().split('\\n'):\n"
    "    if line:\n"
    "        k, v = line.split('=', 1)\n"
    "        f.tags.append((k, v.replace('\\\\n', '\\n')))\n"
    "f.save()\n");

// A field for every kind of item the Vorbis comment writes, under the names it writes, with
// values it writes back unchanged (invented names throughout).
QStringList const everyField = {
    "ACOUSTID_ID=2b3c4d5e-0000-4000-8000-000000000001",
    "ALBUM=Songs of an Invented Town",
    "ALBUMARTIST=The Made-up Band",
    "MUSICBRAINZ_ALBUMARTISTID=2b3c4d5e-0000-4000-8000-000000000002",
    "ALBUMARTISTSORT=Made-up Band, The",
    "MUSICBRAINZ_ALBUMID=2b3c4d5e-0000-4000-8000-000000000003",
    "ALBUMSORT=Songs of an Invented Town",
    "URL_OFFICIAL_RELEASE_SITE=https://example.org/release",
    "URL_WIKIPEDIA_RELEASE_SITE=https://example.org/wiki/release",
    "ASIN=B000000001",
    "ARRANGER=Ann Example",
    "ARTIST=The Made-up Band",
    "ARTISTS=The Made-up Band",
    "MUSICBRAINZ_ARTISTID=2b3c4d5e-0000-4000-8000-000000000004",
    "ARTISTSORT=Made-up Band, The",
    "URL_OFFICIAL_ARTIST_SITE=https://example.org/artist",
    "URL_WIKIPEDIA_ARTIST_SITE=https://example.org/wiki/artist",
    "BARCODE=0123456789012",
    "BPM=120",
    "CATALOGNUMBER=INV-001",
    "COMMENT=First line\\nsecond line",
    "COMPOSER=Bert Sample",
    "COMPOSERSORT=Sample, Bert",
    "CONDUCTOR=Cora Placeholder",
    "COPYRIGHT=2004 Nobody Records",
    "DISCTOTAL=2",
    "TOTALDISCS=2",
    "MUSICBRAINZ_DISCID=abcdefghijklmnopqrstuvwxyz0-",
    "DISCNUMBER=1",
    "DISCSUBTITLE=The First Disc",
    "ENCODED_BY=Dana Fiction",
    "ENCODER=an encoder",
    "ENCODERSETTINGS=-q 5",
    "ENGINEER=Eli Invented",
    "ACOUSTID_FINGERPRINT=AQAAAFakeFingerprint",
    "GENRE=Folk",
    "GROUPING=Town Songs",
    "KEY=Am",
    "ISRC=XX0000000001",
    "LANGUAGE=deu",
    "LICENSE=All rights reserved",
    "LYRICIST=Fay Madeup",
    "LYRICS=La la la\\nla la",
    "MEDIA=CD",
    "DJMIXER=Gus Mix",
    "MIXER=Hal Mix",
    "MOOD=Calm",
    "ORIGINALALBUM=Older Songs",
    "MUSICBRAINZ_ORIGINALALBUMID=2b3c4d5e-0000-4000-8000-000000000005",
    "ORIGINALARTIST=The Older Band",
    "MUSICBRAINZ_ORIGINALARTISTID=2b3c4d5e-0000-4000-8000-000000000006",
    "ORIGINALLYRICIST=Ida Old",
    "ORIGINALDATE=1999-04",
    "COMPILATION=1",
    "PRODUCER=Jon Producer",
    "RATING=4",
    "LOCATION=An Invented Hall",
    "MUSICBRAINZ_TRACKID=2b3c4d5e-0000-4000-8000-000000000007",
    "LABEL=Nobody Records",
    "RELEASECOUNTRY=DE",
    "COUNTRY=DE",
    "DATE=2004-06-01",
    "MUSICBRAINZ_RELEASEGROUPID=2b3c4d5e-0000-4000-8000-000000000008",
    "RELEASESTATUS=official",
    "RELEASETYPE=album",
    "REMIXER=Kim Remix",
    "SCRIPT=Latn",
    "SUBTITLE=A Subtitle",
    "TITLE=The Invented Song",
    "TITLESORT=Invented Song, The",
    "TRACKTOTAL=12",
    "TOTALTRACKS=12",
    "MUSICBRAINZ_RELEASETRACKID=2b3c4d5e-0000-4000-8000-000000000009",
    "TRACKNUMBER=3",
    "REPLAYGAIN_TRACK_GAIN=-6.50 dB",
    "REPLAYGAIN_TRACK_PEAK=0.988000",
    "WORK=The Invented Work",
    "MUSICBRAINZ_WORKID=2b3c4d5e-0000-4000-8000-000000000010",
    "WRITER=Lou Writer",
    "PERFORMER=Ann Example (guitar)",
    "MYOWNFIELD=kept as it is",
};

Fields fieldsOf(QStringList const& list)
{
    Fields fields;
    for (QString const& field : list) {
        int const eq = field.indexOf(QLatin1Char('='));
        fields[field.left(eq).toUpper()] << QString(field.mid(eq + 1)).replace(QLatin1String("\\n"), QLatin1String("\n"));
    }
    return fields;
}

// A PNG of about the given size that does not compress.
QByteArray noisyPng(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TagItem* item(TagItemType type, QVariant const& value)
{
    TagItem* item = TagItem::create(type, nullptr);
    item->setValue(value);
    return item;
}

} // namespace

// Ogg Vorbis, Opus, Speex and FLAC files made by their encoders, read and written through the
// audio stream, checked by mutagen, ffmpeg, ffprobe and the encoders' own checkers.
class TestOggWithPeers : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    QString _wav;

    QString path(QString const& name) const { return _dir.filePath(name); }

    QJsonObject mutagen(QString const& file)
    {
        Result const r = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), readScript, file});
        if (r.code != 0)
            qWarning("%s", r.err.constData());
        return QJsonDocument::fromJson(r.out).object();
    }

    Fields mutagenFields(QString const& file)
    {
        Fields fields;
        QJsonObject const object = mutagen(file).value(QStringLiteral("fields")).toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            for (QJsonValue const& v : it.value().toArray())
                fields[it.key()] << v.toString();
        }
        return fields;
    }

    bool mutagenWrite(QString const& file, QStringList const& fields)
    {
        QString const list = path(QStringLiteral("fields.txt"));
        TestSupport::writeFile(list, fields.join(QLatin1Char('\n')).toUtf8());
        Result const r = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), writeScript, file, list});
        if (r.code != 0)
            qWarning("%s", r.err.constData());
        return r.code == 0;
    }

    QByteArray decodedMd5(QString const& file)
    {
        Result const r = run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", file, "-map", "0:a", "-f", "md5", "-"});
        return r.code == 0 ? r.out.trimmed() : QByteArray("failed: ") + r.err;
    }

    double ffprobeDuration(QString const& file)
    {
        Result const r = run(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration", "-of",
                                                         "default=nw=1:nk=1", file});
        return r.out.trimmed().toDouble();
    }

    // The checker of the stream kind finds no fault.
    void checkWithPeers(QString const& file, QString const& kind)
    {
        Result const info = run(QStringLiteral("ogginfo"), {file});
        QVERIFY2(info.code == 0 && !info.out.contains("WARNING") && !info.out.contains("ERROR"),
                 info.out.constData());
        if (kind == QLatin1String("opus")) {
            Result const opus = run(QStringLiteral("opusinfo"), {file});
            QVERIFY2(opus.code == 0 && !opus.out.contains("WARNING") && !opus.err.contains("WARNING"),
                     (opus.out + opus.err).constData());
        } else if (kind == QLatin1String("flac")) {
            Result const flac = run(QStringLiteral("flac"), {"-t", "-s", file});
            QVERIFY2(flac.code == 0, flac.err.constData());
        }
    }

    // A fresh file of the kind from the encoder.
    QString encode(QString const& name, QStringList const& command)
    {
        QString const file = path(name);
        QFile::remove(file);
        QStringList arguments = command;
        for (QString& argument : arguments) {
            argument.replace(QLatin1String("IN"), _wav);
            argument.replace(QLatin1String("OUT"), file);
        }
        Result const r = run(arguments.takeFirst(), arguments);
        if (r.code != 0 || !QFile::exists(file)) {
            qWarning("%s", r.err.constData());
            return QString();
        }
        return file;
    }

    std::unique_ptr<AudioStream> open(QString const& file)
    {
        auto stream = std::make_unique<AudioStream>(new FileStream(file));
        AudioTaggingOptions options;
        options.updateTaggingDate = false;
        stream->setOptions(options);
        stream->readTag_E();
        return stream;
    }

    void kinds()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("kind");
        QTest::newRow("vorbis by oggenc") << "v.ogg" << QStringList{"oggenc", "-Q", "-q0", "-o", "OUT", "IN"} << "vorbis";
        QTest::newRow("opus by opusenc") << "o.opus" << QStringList{"opusenc", "--quiet", "IN", "OUT"} << "opus";
        QTest::newRow("opus without padding")
            << "p.opus" << QStringList{"opusenc", "--quiet", "--padding", "0", "IN", "OUT"} << "opus";
        QTest::newRow("speex by speexenc") << "s.spx" << QStringList{"speexenc", "--quiet", "IN", "OUT"} << "speex";
        QTest::newRow("speex by ffmpeg")
            << "f.spx" << QStringList{"ffmpeg", "-v", "error", "-i", "IN", "-c:a", "libspeex", "-f", "ogg", "OUT"}
            << "speex";
        QTest::newRow("flac in ogg") << "f.oga" << QStringList{"flac", "-s", "--ogg", "-o", "OUT", "IN"} << "flac";
    }

private slots:
    void initTestCase()
    {
        for (char const* tool : {"ffmpeg", "ffprobe", "oggenc", "opusenc", "opusinfo", "speexenc", "flac", "ogginfo",
                                 "sox"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        }
        if (run(QStringLiteral("/usr/bin/python3"), {"-c", "import mutagen.oggopus"}).code != 0)
            QSKIP("python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
        _wav = path(QStringLiteral("sine.wav"));
        QCOMPARE(run(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-b", "16", _wav, "synth", "0.6", "sine",
                                             "440"})
                     .code,
                 0);
    }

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
        Fields const expected = fieldsOf(everyField);
        QCOMPARE(mutagenFields(file), expected);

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
        double const length = mutagen(file).value(QStringLiteral("length")).toDouble();
        QVERIFY2(qAbs(attributes.duration - length * 1000) <= 1.0,
                 qPrintable(QStringLiteral("%1 ms, mutagen %2 s").arg(attributes.duration).arg(length)));
        // ffprobe counts Opus's pre-skip and Speex's look-ahead in its duration.
        double const probed = ffprobeDuration(file) * 1000;
        QVERIFY2(qAbs(attributes.duration - probed) <= 25,
                 qPrintable(QStringLiteral("%1 ms, ffprobe %2 ms").arg(attributes.duration).arg(probed)));

        // A save of what was read gives mutagen every field back as it was.
        QFile::copy(file, file + ".before");
        stream->saveTag_E();
        QCOMPARE(mutagenFields(file), expected);
        checkWithPeers(file, kind);
        QCOMPARE(decodedMd5(file), md5);
        QByteArray const saved = TestSupport::readFile(file);
        stream = open(file);
        stream->saveTag_E();
        QCOMPARE(TestSupport::readFile(file), saved);
    }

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

BRINDLE_TEST(TestOggWithPeers)
#include "TestOggWithPeers.moc"
