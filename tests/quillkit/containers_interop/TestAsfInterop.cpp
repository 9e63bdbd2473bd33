/*
 * Checks the reading and writing of ASF tags and audio properties through AudioStream against
 * ffmpeg, ffprobe, mutagen and exiftool. Each test has ffmpeg encode a short WMA file into a
 * shared temporary directory, opens it through the library and compares the result with known
 * texts or with a peer's JSON. The writing checks save into that same file and let the peers read
 * it back, so hashes and dumps that serve as a baseline have to be taken before the save. The
 * setup runs first: it skips all tests if a program is missing and moves the process to a distant
 * time zone.
 */
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/asf/AsfStreamIo.h"
#include "quillkit/containers/asf/AsfUuids.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <ctime>
#include <memory>

namespace {

// Dumps every attribute mutagen reads as {name: [[type, value, language, stream], ...]}; byte
// values in hex, pictures as their parsed fields.
QString const mutagenDump = QStringLiteral(R"(
import sys, json, struct
from mutagen.asf import ASF
f = ASF(sys.argv[1])
out = {}
for name, values in (f.tags or {}).items():
    rows = []
    for v in values:
        kind = type(v).__name__
        value = v.value
        if isinstance(value, bytes):
            value = value.hex()
        elif kind == 'ASFBoolAttribute':
            value = bool(value)
        rows.append([kind, value, v.language, v.stream])
    out[name] = rows
print(json.dumps({'tags': out, 'length': f.info.length, 'rate': f.info.sample_rate,
                  'channels': f.info.channels, 'bitrate': f.info.bitrate}))
)");

// Tags an ffmpeg file the way mutagen's users do: text, numbers, flags, a picture, a value over
// 64 KiB, and attributes of a stream and of a language.
QString const mutagenTagging = QStringLiteral(R"(
import sys, struct
from mutagen.asf import (ASF, ASFUnicodeAttribute as U, ASFDWordAttribute as D,
                         ASFQWordAttribute as Q, ASFBoolAttribute as B, ASFByteArrayAttribute as BA)
f = ASF(sys.argv[1])
png = bytes.fromhex(sys.argv[2])
f['Title'] = [U('Night Tram')]
f['Author'] = [U('Orla Vintner'), U('Ines Marlowe')]
f['WM/AlbumTitle'] = [U('Paper Harbours')]
f['WM/TrackNumber'] = [D(7)]
f['WM/PartOfSet'] = [U('1/2')]
f['WM/SharedUserRating'] = [D(50)]
f['WM/IsCompilation'] = [B(True)]
f['WM/EncodingTime'] = [Q(132580512000000000)]
f['WM/Lyrics'] = [U('la' * 40000)]
f['Custom Stream'] = [U('per stream', stream=1)]
f['Custom Language'] = [U('in a language', language=1)]
pic = struct.pack('<bI', 3, len(png)) + 'image/png\0'.encode('utf-16-le') + 'Front\0'.encode('utf-16-le') + png
f['WM/Picture'] = [BA(pic)]
f.save()
print('saved')
)");

// Encodes a small image of one colour in memory. The callers use the returned bytes both as input
// and as the expected value, so a picture that was decoded and encoded again on its way through a
// tag would show up as a difference.
QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// WMA files from ffmpeg, tagged by ffmpeg and mutagen, read through the audio stream; tags we
// save read back by mutagen, exiftool and ffprobe, with the audio untouched and the header sizes
// right.
class TestAsfInterop : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // Null if TZ was not set at all, which differs from set but empty; cleanupTestCase() needs the
    // difference to restore the environment exactly.
    QByteArray _savedTz;

    // A caller that leaves out ok notices a failed program only by its output.
    QByteArray run(QString const& program, QStringList const& arguments, bool* ok = nullptr)
    {
        return TestSupport::programOutput(program, arguments, ok);
    }

    // Encodes 0.6 seconds of a 440 Hz tone at 8000 Hz. The metadata entries have ffmpeg's
    // key=value form. An empty path is returned if ffmpeg fails, so callers check for that before
    // they use the file.
    QString makeWma(QString const& name, QString const& codec, QStringList const& metadata = {})
    {
        QString const path = _dir.filePath(name);
        QStringList arguments = {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=0.6:r=8000", "-c:a", codec,
                                 "-b:a", "32k"};
        for (QString const& entry : metadata)
            arguments << "-metadata" << entry;
        bool ok = false;
        // The output path goes last because ffmpeg applies options to the output file that follows
        // them.
        run("ffmpeg", arguments << path, &ok);
        return ok ? path : QString();
    }

    // With packets set, ffmpeg copies the compressed packets into the hash without decoding them;
    // otherwise it hashes the decoded samples. Only audio is mapped, because ffmpeg presents a
    // cover picture as a video stream, which would make the hash depend on the tag.
    QByteArray md5(QString const& path, bool packets)
    {
        QStringList arguments = {"-v", "error", "-i", path, "-map", "0:a"};
        if (packets)
            arguments << "-c" << "copy";
        return run("ffmpeg", arguments << "-f" << "md5" << "-").trimmed();
    }

    // Uses the same interpreter path that initTestCase() probes for mutagen. Output that is not a
    // JSON object gives an empty object here, not an error.
    QJsonObject mutagen(QString const& path)
    {
        return QJsonDocument::fromJson(run("/usr/bin/python3", {"-c", mutagenDump, path})).object();
    }

    // Per attribute name its values with language and stream ("value language/stream"), sorted.
    QMap<QString, QStringList> mutagenValues(QString const& path)
    {
        // The attribute's type, row element 0, is left out on purpose: the number 7 and the text
        // "7" both become "7 0/0", so a value whose storage type changes on saving still compares
        // equal. Sorting makes the order of several values irrelevant too.
        QMap<QString, QStringList> values;
        QJsonObject const tags = mutagen(path).value("tags").toObject();
        for (auto it = tags.constBegin(); it != tags.constEnd(); ++it) {
            QStringList& list = values[it.key()];
            for (QJsonValue const& row : it.value().toArray()) {
                QJsonArray const r = row.toArray();
                // For example, the row [ASFUnicodeAttribute, "per stream", 0, 1] becomes "per
                // stream 0/1". A language or stream that mutagen leaves as None arrives as JSON
                // null, which toInt() turns into 0.
                list << QStringLiteral("%1 %2/%3")
                            .arg(r.at(1).toVariant().toString())
                            .arg(r.at(2).toInt())
                            .arg(r.at(3).toInt());
            }
            list.sort();
        }
        return values;
    }

    // The audio stream of the file, its tags read.
    std::unique_ptr<AudioStream> open(QString const& path)
    {
        auto stream = std::make_unique<AudioStream>(new FileStream(path), nullptr);
        stream->readTag_E();
        return stream;
    }

    // The Header's size field and the File Properties' file size field against the file.
    void checkSizes(QString const& path)
    {
        // An ASF object starts with a 16-byte GUID and a 64-bit little-endian size that counts the
        // whole object. The Header is the first object, so its size is at offset 16. A check that
        // fails in this helper returns from the helper only: the test is marked as failed, but its
        // next lines still run.
        QByteArray const bytes = TestSupport::readFile(path);
        quint64 const headerSize = qFromLittleEndian<quint64>(bytes.constData() + 16);
        // Has to hold before the size is narrowed to int for mid() below.
        QVERIFY(headerSize < quint64(bytes.size()));
        // The GUID of the Data object in its stored byte order. As the Header's size includes
        // everything nested in it, the Data object must begin at exactly that offset; a size off
        // by even one byte misses it.
        QByteArray const dataGuid = QByteArray::fromHex("3626B2758E66CF11A6D900AA0062CE6C");
        QCOMPARE(bytes.mid(int(headerSize), 16), dataGuid);
        // The object is found by searching for its GUID, and the match must lie inside the Header
        // so that equal bytes in the audio data do not count.
        int const fileProperties = bytes.indexOf(QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365"));
        QVERIFY(fileProperties > 0 && quint64(fileProperties) < headerSize);
        // The file size field follows the GUID (16 bytes), the object size (8) and the file ID
        // (16), hence offset 40.
        QCOMPARE(qFromLittleEndian<quint64>(bytes.constData() + fileProperties + 40), quint64(bytes.size()));
    }

private slots:
    // Qt Test calls this before the test functions, and a QSKIP here skips all of them.
    void initTestCase()
    {
        for (char const* program : {"ffmpeg", "ffprobe", "exiftool"}) {
            if (TestSupport::findProgram(QString::fromLatin1(program)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(program))));
        }
        // The result is nonzero if the import fails and also if the interpreter cannot be started,
        // so both cases end in a skip.
        if (QProcess::execute("/usr/bin/python3", {"-c", "import mutagen.asf"}) != 0)
            QSKIP("python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
        // Dates must not depend on the machine's time zone: run far from UTC.
        _savedTz = qgetenv("TZ");
        qputenv("TZ", "Pacific/Auckland");
        // Makes the C library take up the changed TZ; setting the variable alone need not affect a
        // zone it has already loaded.
        tzset();
    }

    void cleanupTestCase()
    {
        if (_savedTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", _savedTz);
        tzset();
    }

    // The codec name is also the file name, so each row encodes a file of its own.
    void readsWhatFfmpegWrites_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("description");
        QTest::addRow("wmav2") << "wmav2" << "Windows Media Audio version 2";
        QTest::addRow("wmav1") << "wmav1" << "Windows Media Audio version 1";
    }

    // The tag texts are compared with what was handed to ffmpeg, while the audio properties are
    // compared with ffprobe's report on the same file, so the encoder's choices do not have to be
    // written down here.
    void readsWhatFfmpegWrites()
    {
        QFETCH(QString, codec);
        QFETCH(QString, description);
        QString const path = makeWma(codec + ".wma", codec,
                                     {"title=Night Tram", "artist=Orla Vintner", "album=Paper Harbours", "track=3",
                                      "genre=Rock", "comment=made up"});
        QVERIFY(!path.isEmpty());
        std::unique_ptr<AudioStream> stream = open(path);
        AudioTag const* tag = stream->tag(AudioTagType::All);
        QVERIFY(tag);
        QCOMPARE(tag->tagString(TagItemType::Title), QStringLiteral("Night Tram"));
        QCOMPARE(tag->tagStrings(TagItemType::Artist), QStringList{"Orla Vintner"});
        QCOMPARE(tag->tagString(TagItemType::Album), QStringLiteral("Paper Harbours"));
        QCOMPARE(tag->tagString(TagItemType::TrackNumber), QStringLiteral("3"));
        QCOMPARE(tag->tagStrings(TagItemType::Genre), QStringList{"Rock"});
        QCOMPARE(tag->tagString(TagItemType::Comment), QStringLiteral("made up"));
        QVERIFY(stream->tag(AudioTagType::Asf));

        AudioAttributes const attributes = stream->attributes_E();
        QJsonObject const probe = QJsonDocument::fromJson(
            run("ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", path})).object();
        QJsonObject const audio = probe.value("streams").toArray().first().toObject();
        // ffprobe prints the sample rate, bitrate and duration as JSON strings but the channel
        // count as a number, hence the different conversions.
        QCOMPARE(attributes.sampleRate, audio.value("sample_rate").toString().toInt());
        QCOMPARE(attributes.channels, audio.value("channels").toInt());
        QCOMPARE(attributes.bitrate, audio.value("bit_rate").toString().toInt());
        // ffprobe gives seconds and the library milliseconds: "0.600000" would become 600.
        QCOMPARE(attributes.duration, qRound(probe.value("format").toObject().value("duration").toString().toDouble() * 1000));
        QCOMPARE(attributes.fileSize, QFileInfo(path).size());
        QCOMPARE(attributes.codecName, QStringLiteral("WMA"));
        QCOMPARE(attributes.codecDescription, description);
        QCOMPARE(attributes.containerType, AudioContainerType::Asf);
    }

    // Covers attribute types and placements that the ffmpeg test does not have, then saves the tag
    // as it was read and checks that mutagen still finds the same values.
    void readsWhatMutagenWrites()
    {
        QString const path = makeWma("mutagen.wma", "wmav2");
        QVERIFY(!path.isEmpty());
        QByteArray const png = pngBytes();
        // The script prints "saved" as its last step, so a Python error at any earlier point fails
        // this comparison.
        QCOMPARE(run("/usr/bin/python3", {"-c", mutagenTagging, path, QString::fromLatin1(png.toHex())}).trimmed(),
                 QByteArray("saved"));

        std::unique_ptr<AudioStream> stream = open(path);
        AudioTag const* tag = stream->tag(AudioTagType::All);
        QVERIFY(tag);
        QCOMPARE(tag->tagString(TagItemType::Title), QStringLiteral("Night Tram"));
        // mutagen keeps the first artist in the Content Description, which is read after the
        // named attributes.
        QCOMPARE(tag->tagStrings(TagItemType::Artist), (QStringList{"Ines Marlowe", "Orla Vintner"}));
        QCOMPARE(tag->tagString(TagItemType::TrackNumber), QStringLiteral("7"));
        // The single text "1/2" in WM/PartOfSet is split into number and count.
        QCOMPARE(tag->tagString(TagItemType::DiscNumber), QStringLiteral("1"));
        QCOMPARE(tag->tagString(TagItemType::DiscCount), QStringLiteral("2"));
        // The stored 50 reads as 0.5; peersReadWhatWeWrite() checks the opposite direction with
        // the same pair.
        QCOMPARE(tag->tagString(TagItemType::Rating, 0, TagItem::dataFormat), QStringLiteral("0.500000"));
        QCOMPARE(tag->tagString(TagItemType::PartOfCompilation, 0, TagItem::dataFormat), QStringLiteral("1"));
        // The stored number counts units of 100 ns since 1601 in UTC: 132580512000000000 is 16:00
        // on 17 February 2021. Converted to the local time of the test's zone it would read 05:00
        // on the 18th.
        QCOMPARE(tag->tagString(TagItemType::EncodingDate, 0, TagItem::dataFormat),
                 QStringLiteral("2021-02-17T16:00:00:000"));
        // 'la' repeated 40000 times makes 80000 characters, or 160000 bytes in UTF-16. That is
        // more than the 16-bit length of an Extended Content Description value can express, so a
        // reader has to get it from the Metadata Library.
        QCOMPARE(tag->tagString(TagItemType::Lyrics).size(), 80000);
        // The script packs the picture as a type byte (3), a 32-bit data length, the MIME type and
        // the description as zero-terminated UTF-16, and then the image. The checks below cover
        // the type, the description and the image bytes.
        auto const* picture = static_cast<ArtworkTagItem const*>(tag->tagItem(TagItemType::Artwork));
        QVERIFY(picture);
        QCOMPARE(picture->image.data(), png);
        QCOMPARE(picture->artworkType, ArtworkTagType::FrontCover);
        QCOMPARE(picture->description, QStringLiteral("Front"));
        // Collects the attributes that map to no known item, written as key=value language/stream.
        // Comparing the whole list also shows that no other text attribute ended up as unknown.
        QStringList unknown;
        for (TagItem const* item : tag->tagItems(TagItemType::UnknownAsfString)) {
            auto const* u = static_cast<UnknownAsfStringTagItem const*>(item);
            unknown << QStringLiteral("%1=%2 %3/%4").arg(u->key, u->value()).arg(u->languageIndex).arg(u->streamNumber);
        }
        unknown.sort();
        QCOMPARE(unknown, (QStringList{"Custom Language=in a language 1/0", "Custom Stream=per stream 0/1"}));

        // Saved unchanged, mutagen reads the same values with the same streams and languages.
        // Where they are stored may change: every attribute of a stream or language moves to
        // the Metadata Library, the Content Description's texts to named attributes, and numbers
        // are written as text.
        QMap<QString, QStringList> const before = mutagenValues(path);
        stream->saveTag_E();
        QMap<QString, QStringList> after = mutagenValues(path);
        // The artists are now stored a second time in their own field.
        QCOMPARE(after.take("WM/ARTISTS"), (QStringList{"Ines Marlowe 0/0", "Orla Vintner 0/0"}));
        QCOMPARE(after, before);
        checkSizes(path);
    }

    // Writes one tag with many kinds of items and has three programs read it, then saves it again
    // unchanged and finally removes it. All steps work on one file, so each depends on the state
    // the previous one left.
    void peersReadWhatWeWrite()
    {
        QString const path = makeWma("ours.wma", "wmav2");
        QVERIFY(!path.isEmpty());
        // Both hashes describe the file before any tag is written and are the reference for the
        // rest of the test.
        QByteArray const decoded = md5(path, false);
        QByteArray const packets = md5(path, true);
        // Without this, two runs of ffmpeg that both failed would give equal empty hashes and the
        // later comparisons would pass.
        QVERIFY(!decoded.isEmpty() && !packets.isEmpty());
        QByteArray const png = pngBytes();

        std::unique_ptr<AudioStream> stream = open(path);
        auto* tag = new AudioTag();
        tag->appendTagItem(new TitleTagItem(QStringLiteral("Night Tram")));
        tag->appendTagItem(new ArtistTagItem(QStringLiteral("Orla Vintner")));
        tag->appendTagItem(new AlbumTagItem(QStringLiteral("Paper Harbours")));
        tag->appendTagItem(new AlbumArtistTagItem(QStringLiteral("The Invented Quartet")));
        tag->appendTagItem(new TrackNumberTagItem(3));
        tag->appendTagItem(new TrackCountTagItem(12));
        tag->appendTagItem(new DiscNumberTagItem(1));
        tag->appendTagItem(new GenreTagItem(QStringLiteral("Jazz")));
        tag->appendTagItem(new ComposerTagItem(QStringLiteral("Ines Marlowe")));
        tag->appendTagItem(new CommentTagItem(QStringLiteral("made up"), QString(), QLocale::English));
        // Only a year is given, and WM/Year is expected to hold just "2004", with no month or day
        // filled in.
        tag->appendTagItem(new ReleaseDateTagItem(PartialDateTime(QStringLiteral("2004"), QStringLiteral("yyyy"))));
        tag->appendTagItem(new LyricsTagItem(QStringLiteral("one\ntwo"), QString(), QLocale::English));
        tag->appendTagItem(new RatingTagItem(0.5));
        tag->appendTagItem(new PartOfCompilationTagItem(true));
        tag->appendTagItem(new EncodingDateTagItem(
            PartialDateTime(QStringLiteral("2021-02-17T16:00:00:000"), DateTimeTagItem::dataDateFormat)));
        tag->appendTagItem(new AlbumMbidTagItem(QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001")));
        tag->appendTagItem(new ArtworkTagItem(CodedImage(png), ArtworkTagType::FrontCover, QStringLiteral("Front")));
        // These bytes are not an image, so the type cannot be recognised from them, and at 70000
        // bytes they exceed a 16-bit length. The empty description is a further edge case.
        tag->appendTagItem(new ArtworkTagItem(CodedImage(QByteArray(70000, 'x')), ArtworkTagType::BackCover, QString()));
        stream->setTag(tag, AudioTagType::All);
        stream->saveTag_E();

        QCOMPARE(md5(path, false), decoded);
        QCOMPARE(md5(path, true), packets);
        checkSizes(path);

        QJsonObject const dump = mutagen(path);
        QJsonObject const tags = dump.value("tags").toObject();
        // Returns one row of the dump, [type, value, language, stream], so at(1) is the value and
        // at(0) the type. A missing name or index gives an empty array, which makes the comparison
        // fail without an access out of range.
        auto const value = [&tags](char const* name, int index = 0) {
            return tags.value(QLatin1String(name)).toArray().at(index).toArray();
        };
        QCOMPARE(value("Title").at(1).toString(), QStringLiteral("Night Tram"));
        QCOMPARE(value("Author").at(1).toString(), QStringLiteral("Orla Vintner"));
        QCOMPARE(value("WM/ARTISTS").at(1).toString(), QStringLiteral("Orla Vintner"));
        QCOMPARE(value("WM/AlbumTitle").at(1).toString(), QStringLiteral("Paper Harbours"));
        QCOMPARE(value("WM/AlbumArtist").at(1).toString(), QStringLiteral("The Invented Quartet"));
        // Track number and count are separate items but share one attribute, "3/12". The disc has
        // no count, so its attribute below is "1" without a slash.
        QCOMPARE(value("WM/TrackNumber").at(1).toString(), QStringLiteral("3/12"));
        QCOMPARE(value("WM/PartOfSet").at(1).toString(), QStringLiteral("1"));
        QCOMPARE(value("WM/Genre").at(1).toString(), QStringLiteral("Jazz"));
        QCOMPARE(value("WM/Composer").at(1).toString(), QStringLiteral("Ines Marlowe"));
        QCOMPARE(value("Description").at(1).toString(), QStringLiteral("made up"));
        QCOMPARE(value("WM/Year").at(1).toString(), QStringLiteral("2004"));
        // The line break was set as a bare \n and is stored as \r\n.
        QCOMPARE(value("WM/Lyrics").at(1).toString(), QStringLiteral("one\r\ntwo"));
        // The type is checked along with the value, since the comparison through toInt() alone
        // says less about how the rating is stored.
        QCOMPARE(value("WM/SharedUserRating").at(0).toString(), QStringLiteral("ASFDWordAttribute"));
        QCOMPARE(value("WM/SharedUserRating").at(1).toInt(), 50);
        QCOMPARE(value("WM/IsCompilation").at(1).toBool(), true);
        // Read as a double because the number does not fit toInt(). QCOMPARE allows doubles a
        // relative difference of about 1e-12, here some 13 ms, so an error of a whole time zone
        // would still be found.
        QCOMPARE(value("WM/EncodingTime").at(1).toDouble(), 132580512000000000.0);
        QCOMPARE(value("MusicBrainz/Album Id").at(1).toString(), QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001"));
        QCOMPARE(tags.value("WM/Picture").toArray().size(), 2);
        QByteArray const front = QByteArray::fromHex(value("WM/Picture").at(1).toString().toLatin1());
        QCOMPARE(front.left(1), QByteArray("\x03"));
        QVERIFY(front.endsWith(png));
        // 5 bytes for type and data length, 12 for the MIME text with its terminator, 2 for the
        // terminator of the empty description, and the data: 70019 in all.
        QCOMPARE(QByteArray::fromHex(value("WM/Picture", 1).at(1).toString().toLatin1()).size(),
                 5 + 12 + 2 + 70000);
        QCOMPARE(dump.value("rate").toInt(), 8000);

        // exiftool reads the same fields and the front picture.
        QJsonObject const exif = QJsonDocument::fromJson(run("exiftool", {"-j", "-b", "-ASF:all", path}))
                                     .array()
                                     .first()
                                     .toObject();
        QCOMPARE(exif.value("Title").toString(), QStringLiteral("Night Tram"));
        QCOMPARE(exif.value("Author").toString(), QStringLiteral("Orla Vintner"));
        QCOMPARE(exif.value("AlbumTitle").toString(), QStringLiteral("Paper Harbours"));
        QCOMPARE(exif.value("Genre").toString(), QStringLiteral("Jazz"));
        QCOMPARE(exif.value("TrackNumber").toVariant().toString(), QStringLiteral("3/12"));
        QCOMPARE(exif.value("PictureType").toString(), QStringLiteral("Front Cover"));
        QCOMPARE(exif.value("PictureDescription").toString(), QStringLiteral("Front"));

        // ffprobe names the attributes as stored, but compares names without regard to case.
        QJsonObject const format = QJsonDocument::fromJson(run("ffprobe", {"-v", "error", "-print_format", "json",
                                                                           "-show_format", path}))
                                       .object()
                                       .value("format")
                                       .toObject()
                                       .value("tags")
                                       .toObject();
        QMap<QString, QString> probed;
        for (auto it = format.constBegin(); it != format.constEnd(); ++it)
            probed.insert(it.key().toLower(), it.value().toString());
        QCOMPARE(probed.value("title"), QStringLiteral("Night Tram"));
        QCOMPARE(probed.value("artist"), QStringLiteral("Orla Vintner"));
        QCOMPARE(probed.value("album"), QStringLiteral("Paper Harbours"));
        QCOMPARE(probed.value("genre"), QStringLiteral("Jazz"));
        QCOMPARE(probed.value("track"), QStringLiteral("3/12"));

        // Read again and saved unchanged, the file keeps every byte.
        QByteArray const first = TestSupport::readFile(path);
        // The temporary stream lives until the end of this statement, so it is already destroyed
        // when the file is read for the comparison.
        open(path)->saveTag_E();
        QCOMPARE(TestSupport::readFile(path), first);

        // Removing the tag leaves no attribute behind and the audio as it was.
        std::unique_ptr<AudioStream> again = open(path);
        // An empty tag set for All replaces the items read by open(); nothing of the old tag is
        // merged back in.
        again->setTag(new AudioTag(), AudioTagType::All);
        again->saveTag_E();
        QCOMPARE(mutagen(path).value("tags").toObject(), QJsonObject());
        QCOMPARE(md5(path, true), packets);
        checkSizes(path);
    }
};

BRINDLE_TEST(TestAsfInterop)
#include "TestAsfInterop.moc"
