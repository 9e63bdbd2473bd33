/*
 * Checks FLAC tagging in both directions by setting the project's reader and writer against
 * command-line tools and a Python library. One setup step encodes a short sine tone and prepares
 * two small images in a temporary folder; the tests then work on copies, so they share those
 * inputs without depending on one another's order. Tags enter a copy through a foreign tool or
 * through AudioStream, and come out as plain text lists that can be compared with literals. Around
 * a write, hashes of the decoded sound and the raw bytes behind the metadata show whether the
 * audio was touched.
 */
#include "basalkit/io/FileStream.h"
#include "basalkit/io/MemoryStream.h"
#include "quillkit/containers/flac/FlacStreamIo.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/support/ProgramRun.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

// FLAC files made by the reference encoder and tagged by its metadata editor and by mutagen read
// as they were tagged; what we write, those tools, ffprobe and the decoder's own check read back
// with the same fields and pictures, and the decoded audio never changes.
class TestFlacInterop : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    QString _source; // the encoded file every test copies
    // Both images are made once in initTestCase. Their sizes, 3 by 2 pixels for the GIF and 5 by 4
    // for the PNG, return in the output expected from mutagen.
    QString _gif;
    QString _png;
    int _fileCounter = 0;

    using Result = TestSupport::ProgramRun;

    static Result run(QString const& program, QStringList const& arguments)
    {
        return TestSupport::runProgram(program, arguments);
    }

    static QByteArray python(QString const& script, QStringList const& arguments)
    {
        // With -c, sys.argv[0] is the string -c itself, so the first entry of arguments reaches
        // the script as sys.argv[1].
        Result const r = run(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
        // A failing script is only logged. The caller gets whatever stdout held, so its own
        // comparison has to notice the failure.
        if (r.exitCode != 0)
            qWarning("%s", r.err.constData());
        return r.out;
    }

    // A fresh copy of the encoded file in a folder of its own (no cover files beside it).
    QString freshCopy()
    {
        QString const folder = _dir.filePath(QStringLiteral("f%1").arg(++_fileCounter));
        QDir().mkpath(folder);
        QString const path = folder + QStringLiteral("/song.flac");
        // QFile::copy refuses to overwrite a file, so the counter provides a new folder for each
        // copy: f1/song.flac, then f2/song.flac.
        QFile::copy(_source, path);
        return path;
    }

    // Hash of the decoded samples. The map 0:a limits it to audio, because ffmpeg presents an
    // embedded picture as a video stream.
    static QByteArray audioMd5(QString const& path)
    {
        return run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                              QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                              QStringLiteral("md5"), QStringLiteral("-")})
            .out.trimmed();
    }

    // flac -t decodes the whole file without writing output and compares the result with the MD5
    // sum stored in STREAMINFO.
    static bool decoderFindsNoFault(QString const& path)
    {
        Result const r = run(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path});
        if (r.exitCode != 0)
            qWarning("flac -t: %s", r.err.constData());
        return r.exitCode == 0;
    }

    // metaflac prints the fields as NAME=value lines in file order, so comparing this list also
    // fixes the order in which they were written. A value with a line break would come out as
    // several entries.
    static QStringList exportedTags(QString const& path)
    {
        QString const text = QString::fromUtf8(
            run(QStringLiteral("metaflac"), {QStringLiteral("--export-tags-to=-"), path}).out);
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // "type:length" of every metadata block, as metaflac lists them.
    static QStringList blockList(QString const& path)
    {
        QStringList blocks;
        QString type;
        for (QString const& line : QString::fromUtf8(run(QStringLiteral("metaflac"), {QStringLiteral("--list"), path}).out)
                                       .split(QLatin1Char('\n'))) {
            // The type is remembered until the length line completes the entry. For STREAMINFO,
            // "type: 0 (STREAMINFO)" is cut to 0 and "length: 34" to 34, which gives 0:34. The
            // prefixes are matched on the untrimmed line, so a line such as "data length:" isn't
            // taken for a block length.
            QString const t = line.trimmed();
            if (line.startsWith(QLatin1String("  type: ")))
                type = t.mid(6).section(QLatin1Char(' '), 0, 0);
            else if (line.startsWith(QLatin1String("  length: ")))
                blocks << type + QLatin1Char(':') + t.mid(8);
        }
        return blocks;
    }

    // Where the audio frames begin.
    static int audioOffset(QByteArray const& file)
    {
        // The order matters: the start of the stream is checked first, then the metadata blocks
        // are decoded, and the position left in the device is the first byte behind the last
        // block.
        MemoryStream stream(file, QIODevice::ReadOnly);
        FlacStreamIo::instance()->verifyStream_E(&stream);
        FlacStreamIo::instance()->decodeMetadataBlocks_E(&stream);
        return int(stream.device()->pos());
    }

    static std::unique_ptr<AudioStream> openStream(QString const& path)
    {
        // The tag is read straight away, so callers can use tag() at once and later save to the
        // same file through this object.
        auto stream = std::make_unique<AudioStream>(new FileStream(path));
        stream->readTag_E();
        return stream;
    }

    // Flattens a tag to one string per item, in the tag's order, led by the number of the item
    // type. Those numbers are enum values, so inserting a type into TagItemType shifts the
    // expected lists in the tests.
    static QStringList describe(AudioTag const* tag)
    {
        QStringList texts;
        for (TagItem const* item : tag->tagItems()) {
            QString text = QString::number(int(item->type())) + QLatin1Char(':');
            if (item->type() == TagItemType::Artwork) {
                auto const* a = static_cast<ArtworkTagItem const*>(item);
                // A back cover described as "the back" becomes 16:4|the back|image/gif, where 16
                // is the item type and 4 the picture type.
                text += QStringLiteral("%1|%2|%3").arg(int(a->artworkType)).arg(a->description).arg(a->image.mimeType());
            } else if (item->type() == TagItemType::UserDefinedText) {
                auto const* u = static_cast<UserDefinedTextTagItem const*>(item);
                text += u->description + QLatin1Char('=') + u->value();
            } else if (item->type() == TagItemType::VolumeAdjustment) {
                auto const* v = static_cast<VolumeAdjustmentTagItem const*>(item);
                // arg() prints a double with up to six significant digits and no trailing zeros,
                // so a gain of -3.25 stays -3.25 and 0.987654 keeps its digits.
                text += QStringLiteral("%1 %2 %3 %4").arg(v->trackGain).arg(v->trackPeak).arg(v->albumGain).arg(v->albumPeak);
            } else {
                text += item->toString(QString());
            }
            texts << text;
        }
        return texts;
    }

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase keeps the test functions from running at all, so a machine without
        // the tools reports a skip and not a failure.
        for (char const* tool : {"flac", "metaflac", "ffmpeg", "ffprobe"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        if (run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen.flac")}).exitCode
            != 0)
            QSKIP("python3-mutagen is not installed");
        // The expected lists hold English words from toString, such as Yes for the compilation
        // flag, so the language is loaded before a tag is described.
        loadTranslations(QStringLiteral("eng-US"));
        QVERIFY(_dir.isValid());
        // Fixes the zone for local times in this process, so that dates can't shift with the
        // machine's setting.
        qputenv("TZ", "UTC");

        QString const wav = _dir.filePath(QStringLiteral("sine.wav"));
        _source = _dir.filePath(QStringLiteral("sine.flac"));
        // Half a second of 16-bit stereo at 22050 Hz. The attribute checks meet these values
        // again, for example as a duration of 500 ms.
        QCOMPARE(run(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=f=440:d=0.5", "-ar", "22050",
                                                "-ac", "2", "-sample_fmt", "s16", wav})
                     .exitCode,
                 0);
        // Without --no-padding the encoder would add a padding block of its own, and the tests
        // couldn't tell it from the padding that metaflac or our writer adds.
        QCOMPARE(run(QStringLiteral("flac"), {"-s", "--no-padding", "-o", _source, wav}).exitCode, 0);

        QString const images = _dir.filePath(QStringLiteral("images"));
        QDir().mkpath(images);
        _gif = images + QStringLiteral("/tiny.gif");
        QFile::copy(TestSupport::dataPath(QStringLiteral("network/tiny.gif")), _gif);
        _png = images + QStringLiteral("/small.png");
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        QVERIFY(image.save(_png, "PNG"));
    }

    void readsWhatMetaflacWrites()
    {
        QString const path = freshCopy();
        // The picture argument has five parts: type, MIME type, description, dimensions and file.
        // The empty fourth part lets metaflac take the dimensions from the file. The two artist
        // fields differ in case, yet have to read as two values of one item type.
        QCOMPARE(run(QStringLiteral("metaflac"),
                     {"--set-tag=TITLE=Caf\u00e9 at Midnight", "--set-tag=artist=Ann Example", "--set-tag=ARTIST=Bo Example",
                      "--set-tag=ALBUM=Invented Album", "--set-tag=TRACKNUMBER=3/12", "--set-tag=DATE=2004",
                      "--set-tag=COMPILATION=1", "--set-tag=RATING=4", "--set-tag=MUSICBRAINZ_ALBUMID=abc-123",
                      "--set-tag=PERFORMER=Ann Example (guitar)", "--set-tag=REPLAYGAIN_TRACK_GAIN=-3.25 dB",
                      "--set-tag=MY_OWN=kept", "--import-picture-from=4|image/gif|the back||" + _gif,
                      "--add-padding=500", path})
                     .exitCode,
                 0);
        std::unique_ptr<AudioStream> stream = openStream(path);
        AudioTag const* tag = stream->tag(AudioTagType::VorbisComment);
        QVERIFY(tag);
        // A field can turn into several items: TRACKNUMBER=3/12 gives 108:3 and 106:12. RATING=4
        // reads as 0.75. The encoder's vendor string appears as item 35 although no field holds
        // it, and the performer, gain and picture items follow it, so the list isn't in plain
        // field order.
        QCOMPARE(describe(tag),
                 (QStringList{"104:Caf\u00e9 at Midnight", "11:Ann Example", "11:Bo Example", "1:Invented Album",
                              "108:3", "106:12", "94:2004", "72:Yes", "87:0.75", "5:abc-123", "121:MY_OWN=kept",
                              "35:reference libFLAC 1.4.2 20221022", "51:guitar: Ann Example", "122:-3.25 0 0 0",
                              "16:4|the back|image/gif"}));
        QVERIFY(stream->tag(AudioTagType::All));

        // The attributes agree with the encoder's and ffprobe's view of the file.
        AudioAttributes const attributes = stream->attributes_E();
        // The embedded picture is a stream for ffprobe too; first() relies on the audio stream
        // being listed ahead of it.
        QJsonObject const probe =
            QJsonDocument::fromJson(run(QStringLiteral("ffprobe"), {"-v", "error", "-show_streams", "-of", "json", path}).out)
                .object()
                .value(QStringLiteral("streams"))
                .toArray()
                .first()
                .toObject();
        // ffprobe writes sample_rate, bits_per_raw_sample and duration as JSON strings but
        // channels as a number, hence the different conversions.
        QCOMPARE(attributes.sampleRate, probe.value(QStringLiteral("sample_rate")).toString().toInt());
        QCOMPARE(attributes.channels, probe.value(QStringLiteral("channels")).toInt());
        QCOMPARE(attributes.bitsPerSample, probe.value(QStringLiteral("bits_per_raw_sample")).toString().toInt());
        QCOMPARE(attributes.duration, qRound(probe.value(QStringLiteral("duration")).toString().toDouble() * 1000));
        QCOMPARE(attributes.fileSize, QFileInfo(path).size());
        // The 500 bytes of padding added above belong to the metadata, so the audio has to be
        // smaller than the file by more than that.
        QVERIFY(attributes.audioDataSize > 0 && attributes.audioDataSize < attributes.fileSize - 500);
    }

    void readsWhatMutagenWrites()
    {
        QString const path = freshCopy();
        // argv[2] is the GIF and argv[3] the PNG. The script stores one picture as base64 in the
        // COVERART field and two as picture blocks, and gives the track total under both of its
        // names.
        QByteArray const out = python(QStringLiteral(
            "import sys, base64\n"
            "from mutagen.flac import FLAC, Picture\n"
            "f = FLAC(sys.argv[1])\n"
            "f['title'] = 'Two Pictures'\n"
            "f['Performer'] = ['Ann Example (violin)', 'Bo Example']\n"
            "f['REPLAYGAIN_ALBUM_GAIN'] = '+1.50 dB'\n"
            "f['REPLAYGAIN_ALBUM_PEAK'] = '0.987654'\n"
            "f['TRACKTOTAL'] = '9'\n"
            "f['TOTALTRACKS'] = '9'\n"
            "f['COVERARTMIME'] = 'image/png'\n"
            "f['COVERART'] = base64.b64encode(open(sys.argv[3], 'rb').read()).decode()\n"
            "for kind, desc, name, mime in ((3, 'front', sys.argv[2], 'image/gif'), (6, 'disc', sys.argv[3], 'image/png')):\n"
            "    p = Picture()\n"
            "    p.type = kind\n"
            "    p.desc = desc\n"
            "    p.mime = mime\n"
            "    p.data = open(name, 'rb').read()\n"
            "    f.add_picture(p)\n"
            "f.save()\n"
            "print('saved')\n"),
                                        {path, _gif, _png});
        // The word is printed after f.save(), so a script that stopped earlier fails here and not
        // later as a puzzling difference in the tags.
        QCOMPARE(out.trimmed(), QByteArray("saved"));
        std::unique_ptr<AudioStream> stream = openStream(path);
        AudioTag const* tag = stream->tag(AudioTagType::VorbisComment);
        QVERIFY(tag);
        // The two totals of 9 fold into a single 106:9. The COVERART picture comes back as type 3
        // with an empty description and stands before the vendor item, while the picture blocks
        // come last. Track gain and peak, which the script doesn't set, read as 0.
        QCOMPARE(describe(tag),
                 (QStringList{"104:Two Pictures", "106:9", "16:3||image/png", "35:reference libFLAC 1.4.2 20221022",
                              "51:violin: Ann Example", "122:0 0 1.5 0.987654", "16:3|front|image/gif",
                              "16:6|disc|image/png"}));
    }

    // A tag saved through the audio stream: the peers read the same fields and pictures, the
    // decoder finds no fault and the decoded audio is unchanged.
    void peersReadWhatWeWrite()
    {
        QString const path = freshCopy();
        QByteArray const md5 = audioMd5(path);
        // Two failed decodes would also compare equal, so the first hash must hold something
        // before it can serve as the reference.
        QVERIFY(!md5.isEmpty());
        QByteArray const gif = TestSupport::readFile(_gif);
        QByteArray const png = TestSupport::readFile(_png);

        std::unique_ptr<AudioStream> stream = openStream(path);
        // This tag is built from nothing and gets no vendor item, yet mutagen is expected below to
        // find the encoder's vendor string still in the file.
        auto* tag = new AudioTag();
        tag->appendTagItem(new TitleTagItem(QStringLiteral("Caf\u00e9 at Midnight")));
        tag->appendTagItem(new ArtistTagItem(QStringLiteral("Ann Example")));
        tag->appendTagItem(new AlbumTagItem(QStringLiteral("Invented Album")));
        tag->appendTagItem(new TrackNumberTagItem(3));
        tag->appendTagItem(new TrackCountTagItem(12));
        tag->appendTagItem(new DiscNumberTagItem(1));
        tag->appendTagItem(new DiscCountTagItem(2));
        tag->appendTagItem(new ReleaseDateTagItem(PartialDateTime(QStringLiteral("2004-06-01"), QStringLiteral("yyyy-MM-dd"))));
        tag->appendTagItem(new GenreTagItem(QStringLiteral("Jazz")));
        tag->appendTagItem(new CommentTagItem(QStringLiteral("Made for a test"), QString(), QLocale::English));
        tag->appendTagItem(new UserDefinedTextTagItem(QStringLiteral("calm"), QStringLiteral("MOOD_LEVEL")));
        auto* people = new InvolvedPeopleListTagItem();
        people->people = {{true, QStringLiteral("Ann Example"), QStringLiteral("guitar")},
                          {true, QStringLiteral("Bo Example"), QStringLiteral("voice")}};
        tag->appendTagItem(people);
        auto* gain = new VolumeAdjustmentTagItem();
        // Album gain and peak are left unset, and the export below has no REPLAYGAIN_ALBUM lines.
        gain->trackGain = -6.5;
        gain->trackPeak = 0.5;
        tag->appendTagItem(gain);
        tag->appendTagItem(new ArtworkTagItem(CodedImage(gif), ArtworkTagType::FrontCover, QStringLiteral("front")));
        tag->appendTagItem(new ArtworkTagItem(CodedImage(png), ArtworkTagType::BackCover, QStringLiteral("back")));
        stream->setTag(tag, AudioTagType::All);
        stream->saveTag_E();

        // The order is the writer's, not that of the appended items: TITLE was appended first but
        // follows DATE. One item may fill several fields, as the artist does with ARTIST and
        // ARTISTS, and each total with two names. The gain is written with two decimals, the peak
        // with six.
        QCOMPARE(exportedTags(path),
                 (QStringList{"ALBUM=Invented Album", "ARTIST=Ann Example", "ARTISTS=Ann Example", "COMMENT=Made for a test",
                              "DISCTOTAL=2", "TOTALDISCS=2", "DISCNUMBER=1", "GENRE=Jazz",
                              "PERFORMER=Ann Example (guitar)", "PERFORMER=Bo Example (voice)", "DATE=2004-06-01",
                              "TITLE=Caf\u00e9 at Midnight", "TRACKTOTAL=12", "TOTALTRACKS=12", "TRACKNUMBER=3",
                              "MOOD_LEVEL=calm", "REPLAYGAIN_TRACK_GAIN=-6.50 dB", "REPLAYGAIN_TRACK_PEAK=0.500000"}));
        // The layout is STREAMINFO, the comment block, two pictures, the encoder's seek table and
        // padding. FLAC requires STREAMINFO to come first, and its body is 34 bytes long.
        QStringList const blocks = blockList(path);
        QCOMPARE(blocks.size(), 6);
        QCOMPARE(blocks.mid(0, 1), QStringList{"0:34"});
        QVERIFY(blocks[1].startsWith(QLatin1String("4:")));
        QVERIFY(blocks[2].startsWith(QLatin1String("6:")));
        QVERIFY(blocks[3].startsWith(QLatin1String("6:")));
        QVERIFY(blocks[4].startsWith(QLatin1String("3:")));
        // The source has no padding, so this block is the writer's. Its 2044 bytes and the
        // four-byte block header make 2048.
        QCOMPARE(blocks[5], QStringLiteral("1:2044"));

        // The test handed over image bytes, a picture type and a description, so the MIME type,
        // width and height reported here must have been worked out from the image data. The hash
        // shows that the bytes were stored unchanged.
        QByteArray const pictures = python(QStringLiteral(
            "import sys, hashlib\n"
            "from mutagen.flac import FLAC\n"
            "f = FLAC(sys.argv[1])\n"
            "print(f.tags.vendor)\n"
            "for p in f.pictures:\n"
            "    print(int(p.type), p.desc, p.mime, p.width, p.height, hashlib.md5(p.data).hexdigest())\n"),
                                             {path});
        QCOMPARE(QString::fromUtf8(pictures).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("reference libFLAC 1.4.2 20221022"),
                              QStringLiteral("3 front image/gif 3 2 %1")
                                  .arg(QString::fromLatin1(QCryptographicHash::hash(gif, QCryptographicHash::Md5).toHex())),
                              QStringLiteral("4 back image/png 5 4 %1")
                                  .arg(QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Md5).toHex()))}));

        QJsonObject const probeTags =
            QJsonDocument::fromJson(run(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format_tags", "-of", "json", path}).out)
                .object()
                .value(QStringLiteral("format"))
                .toObject()
                .value(QStringLiteral("tags"))
                .toObject();
        QCOMPARE(probeTags.value(QStringLiteral("TITLE")).toString(), QStringLiteral("Caf\u00e9 at Midnight"));
        QCOMPARE(probeTags.value(QStringLiteral("ARTIST")).toString(), QStringLiteral("Ann Example"));
        // ffprobe reports TRACKNUMBER under its general name track.
        QCOMPARE(probeTags.value(QStringLiteral("track")).toString(), QStringLiteral("3"));

        QVERIFY(decoderFindsNoFault(path));
        QCOMPARE(audioMd5(path), md5);

        // Read back and saved again, the file does not change: no field grows on a save.
        QByteArray const saved = TestSupport::readFile(path);
        // A new stream reads the saved file, so nothing is carried over in memory. Fields written
        // in pairs, such as TRACKTOTAL and TOTALTRACKS, would show here if they were read as two
        // values.
        std::unique_ptr<AudioStream> again = openStream(path);
        again->saveTag_E();
        QCOMPARE(TestSupport::readFile(path), saved);
    }

    // A change that fits the padding rewrites only the metadata; a larger one moves the audio.
    void padding()
    {
        QString const path = freshCopy();
        QCOMPARE(run(QStringLiteral("metaflac"), {"--set-tag=TITLE=Short", "--add-padding=3000", path}).exitCode, 0);
        QByteArray const md5 = audioMd5(path);
        QByteArray const before = TestSupport::readFile(path);
        QStringList const blocksBefore = blockList(path);
        int const audioStart = audioOffset(before);

        std::unique_ptr<AudioStream> stream = openStream(path);
        // The new title has 41 characters against 5, so the comment block grows by 36 bytes and
        // the padding has to shrink by as many for the file size to hold.
        stream->tag(AudioTagType::All)->setTagItems(
            TagItemType::Title, {new TitleTagItem(QStringLiteral("A title that is rather longer than before"))});
        stream->saveTag_E();
        QByteArray const after = TestSupport::readFile(path);
        QCOMPARE(after.size(), before.size());
        // Everything behind the metadata region stays where it was, byte for byte.
        QCOMPARE(audioOffset(after), audioStart);
        QCOMPARE(after.mid(audioStart), before.mid(audioStart));
        QCOMPARE(exportedTags(path), QStringList{"TITLE=A title that is rather longer than before"});
        QCOMPARE(blockList(path).size(), blocksBefore.size());
        QVERIFY(decoderFindsNoFault(path));

        // Too large for the padding: the audio moves behind the new metadata and stays intact.
        QString const big(5000, QLatin1Char('x'));
        // The same stream object saves a second time, so what it knows of the block layout has to
        // match the file as its first save left it. 5000 characters exceed the padding that
        // remains.
        stream->tag(AudioTagType::All)->setTagItems(TagItemType::Title, {new TitleTagItem(big)});
        stream->saveTag_E();
        QByteArray const moved = TestSupport::readFile(path);
        QVERIFY(moved.size() > after.size());
        // The audio starts at a new offset in this file, but must equal the original from its old
        // offset to the end.
        QCOMPARE(moved.mid(audioOffset(moved)), before.mid(audioStart));
        // The padding is a new block of the same size as in peersReadWhatWeWrite, not a remainder
        // of the 3000 bytes.
        QCOMPARE(blockList(path).last(), QStringLiteral("1:2044"));
        QVERIFY(decoderFindsNoFault(path));
        QCOMPARE(audioMd5(path), md5);
    }

    void deleteTags()
    {
        QString const path = freshCopy();
        QCOMPARE(run(QStringLiteral("metaflac"),
                     {"--set-tag=TITLE=Gone", "--import-picture-from=3||||" + _png, path})
                     .exitCode,
                 0);
        QByteArray const md5 = audioMd5(path);
        std::unique_ptr<AudioStream> stream = openStream(path);
        // A null tag for All means removal: the save has to drop the comment block and the picture
        // block alike.
        stream->setTag(nullptr, AudioTagType::All);
        stream->saveTag_E();
        QStringList const blocks = blockList(path);
        // The seek table stays because it describes the audio and isn't a tag. The length of the
        // padding is left open here; its place at the end is not.
        QCOMPARE(blocks.size(), 3);
        QCOMPARE(blocks[0], QStringLiteral("0:34"));
        QVERIFY(blocks[1].startsWith(QLatin1String("3:")));
        QVERIFY(blocks[2].startsWith(QLatin1String("1:")));
        // With the comment block gone, the vendor string has gone too, and metaflac has nothing to
        // export.
        QVERIFY(exportedTags(path).isEmpty());
        QVERIFY(decoderFindsNoFault(path));
        QCOMPARE(audioMd5(path), md5);
    }
};

BRINDLE_TEST(TestFlacInterop)
#include "TestFlacInterop.moc"
