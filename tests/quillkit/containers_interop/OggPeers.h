/*
 * Drives a set of command-line encoders and checkers around one generated sine, so that Ogg files
 * and their comments can be compared with what independent programs make of them. A test class
 * derives from PeerTest and calls setUpPeers first, because that call makes the sine which encode
 * feeds to the commands listed by kinds. Comments go in through mutagenWrite and come out through
 * mutagenFields as a map from name to values, and fieldsOfList turns the written list into the
 * same form for comparison. The fixtures live in one temporary folder, where files of the same
 * name replace each other.
 */
#pragma once

// What the Ogg interop tests share: the encoders that make the fixtures, mutagen, ffmpeg,
// ffprobe and the checkers of the stream kinds.

#include "basalkit/io/FileStream.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

namespace OggPeers {

using Result = TestSupport::ProgramRun;

// Hands back the whole result instead of just the output, so each caller judges the exit code and
// the error output itself.
inline Result run(QString const& program, QStringList const& arguments)
{
    return TestSupport::runProgram(program, arguments);
}

// The fields of the comment by mutagen, names in upper case, values in file order.
using Fields = QMap<QString, QStringList>;

// The script prints one JSON object. Names are folded to upper case and repeated ones share a
// list, so "artist=A" followed by "ARTIST=B" gives ARTIST with A and B. A file without a comment
// gives empty fields, not an error.
QString const readScript = QStringLiteral(
    "import sys, json, mutagen\n"
    "f = mutagen.File(sys.argv[1])\n"
    "d = {}\n"
    "for k, v in (f.tags or []):\n"
    "    d.setdefault(k.upper(), []).append(v)\n"
    "print(json.dumps({'fields': d, 'length': f.info.length}))\n");

// Replaces the whole comment with the lines of a UTF-8 list file. Lines are split at the first '='
// only, so a value may hold more of them, and appending keeps repeated names and their order.
// After C++ and Python have each undone their escapes, the replace turns a backslash followed by n
// into a real line break.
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

// The C++ counterpart of what writeScript does to each line: split at the first '=' and turn a
// backslash followed by n into a line break. "COMMENT=First line\\nsecond line" thus becomes
// COMMENT with one value of two lines, equal to what mutagenFields reads back. Each entry needs an
// '='.
inline Fields fieldsOfList(QStringList const& list)
{
    Fields fields;
    for (QString const& field : list) {
        int const eq = field.indexOf(QLatin1Char('='));
        fields[field.left(eq).toUpper()] << QString(field.mid(eq + 1)).replace(QLatin1String("\\n"), QLatin1String("\n"));
    }
    return fields;
}

// A PNG of about the given size that does not compress.
inline QByteArray noisyPng(int side)
{
    // The side is in pixels. With about three bytes of noise per pixel, a side of 200 gives
    // roughly 120,000 bytes.
    QImage image(side, side, QImage::Format_RGB32);
    // The fixed seed makes the same picture on every run.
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

// Nothing here keeps the new item; the caller has to hand it to a tag or delete it.
inline TagItem* item(TagItemType type, QVariant const& value)
{
    TagItem* item = TagItem::create(type, nullptr);
    item->setValue(value);
    return item;
}

// The base of the Ogg interop test classes: a folder with a short sine, and the peers.
class PeerTest : public QObject
{
protected:
    QTemporaryDir _dir;
    // Empty until setUpPeers has run; encode puts it in place of IN.
    QString _wav;

    QString path(QString const& name) const { return _dir.filePath(name); }

    // Gives the object that readScript prints, with "fields" and "length" in seconds. When the
    // script fails there is no JSON to parse, so the result is an empty object and the reason
    // appears only as a warning.
    QJsonObject mutagen(QString const& file)
    {
        Result const r = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), readScript, file});
        if (r.exitCode != 0)
            qWarning("%s", r.err.constData());
        return QJsonDocument::fromJson(r.out).object();
    }

    // The fields of a mutagen view.
    static Fields fieldsOf(QJsonObject const& view)
    {
        Fields fields;
        QJsonObject const object = view.value(QStringLiteral("fields")).toObject();
        // The object's own order of names does not matter, since the result is a sorted map; the
        // order of values within a name is kept.
        for (auto it = object.begin(); it != object.end(); ++it) {
            for (QJsonValue const& v : it.value().toArray())
                fields[it.key()] << v.toString();
        }
        return fields;
    }

    // An empty map can mean a file without fields or a script that failed.
    Fields mutagenFields(QString const& file) { return fieldsOf(mutagen(file)); }

    // Replaces all fields of the file. The entries travel one per line, so a line break inside a
    // value must be given as a backslash followed by n, as in everyField.
    bool mutagenWrite(QString const& file, QStringList const& fields)
    {
        QString const list = path(QStringLiteral("fields.txt"));
        TestSupport::writeFile(list, fields.join(QLatin1Char('\n')).toUtf8());
        Result const r = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), writeScript, file, list});
        if (r.exitCode != 0)
            qWarning("%s", r.err.constData());
        return r.exitCode == 0;
    }

    // On failure the result carries ffmpeg's error output, so a comparison with a good MD5 fails
    // and shows the reason. Only audio streams are mapped, which keeps an embedded cover picture
    // out of the sum.
    QByteArray decodedMd5(QString const& file)
    {
        Result const r = run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", file, "-map", "0:a", "-f", "md5", "-"});
        return r.exitCode == 0 ? r.out.trimmed() : QByteArray("failed: ") + r.err;
    }

    // The output options strip section and key, leaving a bare number such as 0.600000, in
    // seconds. Output that is no number gives 0.
    double ffprobeDuration(QString const& file)
    {
        Result const r = run(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration", "-of",
                                                         "default=nw=1:nk=1", file});
        return r.out.trimmed().toDouble();
    }

    // The checker of the stream kind finds no fault.
    void checkWithPeers(QString const& file, QString const& kind)
    {
        // ogginfo looks at every kind; Opus and FLAC get a second checker of their own. A failing
        // QVERIFY2 leaves only this method, so a caller that must stop has to ask
        // QTest::currentTestFailed().
        Result const info = run(QStringLiteral("ogginfo"), {file});
        // The output is searched as well as the exit code, so that a mere warning also fails the
        // test.
        QVERIFY2(info.exitCode == 0 && !info.out.contains("WARNING") && !info.out.contains("ERROR"),
                 info.out.constData());
        if (kind == QLatin1String("opus")) {
            Result const opus = run(QStringLiteral("opusinfo"), {file});
            QVERIFY2(opus.exitCode == 0 && !opus.out.contains("WARNING") && !opus.err.contains("WARNING"),
                     (opus.out + opus.err).constData());
        } else if (kind == QLatin1String("flac")) {
            // "-t" decodes the file to test it without writing any output.
            Result const flac = run(QStringLiteral("flac"), {"-t", "-s", file});
            QVERIFY2(flac.exitCode == 0, flac.err.constData());
        }
    }

    // A fresh file of the kind from the encoder.
    QString encode(QString const& name, QStringList const& command)
    {
        QString const file = path(name);
        // A file left from an earlier call would otherwise satisfy the existence check below.
        QFile::remove(file);
        QStringList arguments = command;
        for (QString& argument : arguments) {
            // Replaces within arguments, wherever the capitals stand, so a command must not
            // contain IN or OUT for anything else. The row for oggenc ends up as "-Q -q0 -o", the
            // path of v.ogg and the path of sine.wav.
            argument.replace(QLatin1String("IN"), _wav);
            argument.replace(QLatin1String("OUT"), file);
        }
        // run takes the list by reference, so it sees the arguments without the program name
        // whichever of the two is evaluated first.
        Result const r = run(arguments.takeFirst(), arguments);
        if (r.exitCode != 0 || !QFile::exists(file)) {
            qWarning("%s", r.err.constData());
            return QString();
        }
        return file;
    }

    // The stream comes back already read, with the tagging date switched off before any save, so
    // that the time of the run does not enter the file.
    std::unique_ptr<AudioStream> open(QString const& file)
    {
        auto stream = std::make_unique<AudioStream>(new FileStream(file));
        AudioTaggingOptions options;
        options.updateTaggingDate = false;
        stream->setOptions(options);
        stream->readTag_E();
        return stream;
    }

    // The rows for a data-driven test: encode takes the name and the command, checkWithPeers the
    // kind.
    static void kinds()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("kind");
        QTest::newRow("vorbis by oggenc") << "v.ogg" << QStringList{"oggenc", "-Q", "-q0", "-o", "OUT", "IN"} << "vorbis";
        QTest::newRow("opus by opusenc") << "o.opus" << QStringList{"opusenc", "--quiet", "IN", "OUT"} << "opus";
        // opusenc normally reserves spare bytes behind the comment; with none, a longer comment
        // has no room to grow into.
        QTest::newRow("opus without padding")
            << "p.opus" << QStringList{"opusenc", "--quiet", "--padding", "0", "IN", "OUT"} << "opus";
        QTest::newRow("speex by speexenc") << "s.spx" << QStringList{"speexenc", "--quiet", "IN", "OUT"} << "speex";
        QTest::newRow("speex by ffmpeg")
            << "f.spx" << QStringList{"ffmpeg", "-v", "error", "-i", "IN", "-c:a", "libspeex", "-f", "ogg", "OUT"}
            << "speex";
        QTest::newRow("flac in ogg") << "f.oga" << QStringList{"flac", "-s", "--ogg", "-o", "OUT", "IN"} << "flac";
    }


    // Skips the test class when a peer is missing; makes the sine.
    void setUpPeers()
    {
        // Meant for initTestCase, where a skip applies to the whole class; elsewhere it would skip
        // one test only.
        for (char const* tool : {"ffmpeg", "ffprobe", "oggenc", "opusenc", "opusinfo", "speexenc", "flac", "ogginfo",
                                 "vorbiscomment", "sox"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        }
        // Importing the submodule proves more than finding python3 does: the interpreter may be
        // there without mutagen.
        if (run(QStringLiteral("/usr/bin/python3"), {"-c", "import mutagen.oggopus"}).exitCode != 0)
            QSKIP("python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
        _wav = path(QStringLiteral("sine.wav"));
        // "-n" means no input file. The result is 0.6 seconds of 16-bit mono at 8000 Hz, which is
        // 4800 samples.
        QCOMPARE(run(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-b", "16", _wav, "synth", "0.6", "sine",
                                             "440"})
                     .exitCode,
                 0);
    }
};

} // namespace OggPeers
