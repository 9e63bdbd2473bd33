/*
 * Runs the tagtool program as a separate process on generated MP3 files and on deliberately broken
 * ones, and checks its exit status, its JSON lines and the bytes left on disk. initTestCase makes
 * one untagged MP3 and one small PNG, which the tests share as read-only references, and each test
 * changes copies or files of its own. mutagen serves as the second opinion: it reads what the tool
 * saved and writes the picture tag that the tool has to describe. The expected exit statuses are 0
 * for success, 1 for a usage error and 2 when a set or strip is not carried out.
 */
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

namespace {

// The outcome of one tagtool call. The exit code stays -1 when the process did not finish
// normally, so it can match none of the statuses the tests expect.
struct Run
{
    int exitCode = -1;
    QList<QJsonObject> lines;
};

// The type and text of every item of a JSON item list.
QStringList itemTexts(QJsonValue const& items)
{
    // Each entry reads type=text, for example "ArtistTagItem=Ann Example". A missing list gives no
    // entries, since toArray() of any other value is empty.
    QStringList texts;
    for (QJsonValue const& item : items.toArray())
        texts << item[QStringLiteral("type")].toString() + QLatin1Char('=') + item[QStringLiteral("text")].toString();
    return texts;
}

// The types are sorted so that a test need not know in which order the tool lists the blocks. A
// type that occurs twice stays in the list twice, so an unexpected second block makes a comparison
// fail.
QStringList tagTypes(QJsonObject const& file)
{
    QStringList types;
    for (QJsonValue const& tag : file[QStringLiteral("tags")].toArray())
        types << tag[QStringLiteral("tagType")].toString();
    types.sort();
    return types;
}

} // namespace

// The inspection tool on real files: one JSON object per file and line, errors in the JSON and
// never a crash, exit status 1 only for a usage error, and set and strip saving as the program
// saves.
class TestTagTool : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // Set in initTestCase, like the two members below, and only read by the tests.
    QString _tool;
    QString _mp3; // audio without tags
    QByteArray _png;

    QString path(QString const& name) const { return _dir.filePath(name); }

    // Runs the tool to its end, for at most two minutes, and parses its stdout line by line. A
    // failed start, a timeout or a crash gives a warning and the untouched Run. A line that is not
    // a JSON object still counts, as an empty object, so stray output shows up in the number of
    // lines.
    Run tagtool(QStringList const& arguments)
    {
        QProcess process;
        process.start(_tool, arguments);
        Run run;
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
            qWarning("tagtool did not finish: %s", process.readAllStandardError().constData());
            return run;
        }
        run.exitCode = process.exitCode();
        for (QByteArray const& line : process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                run.lines << QJsonDocument::fromJson(line).object();
        }
        return run;
    }

    // The exit status is not looked at: a script that fails shows only through its missing output
    // or through the file it did not write, and the caller has to notice that.
    QByteArray python(QString const& script, QStringList const& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
        process.waitForFinished(60000);
        return process.readAllStandardOutput();
    }

    // A fresh copy of the untagged audio.
    QString copy(QString const& name)
    {
        // set and strip change a file in place, so they get a copy, and _mp3 stays fit to be
        // compared with afterwards. Using the same name twice starts again from the untagged
        // audio.
        QString const target = path(name);
        QFile::remove(target);
        TestSupport::writeFile(target, TestSupport::readFile(_mp3));
        return target;
    }

private slots:
    void initTestCase()
    {
        _tool = TestSupport::binaryPath(QStringLiteral("tests/tools/tagtool/tagtool"));
        if (!QFile::exists(_tool))
            QSKIP("tagtool is not built");
        for (char const* program : {"ffmpeg", "lame"}) {
            if (TestSupport::findProgram(QString::fromLatin1(program)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program))));
        }
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QStringLiteral("import mutagen.id3")}) != 0)
            QSKIP("python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
        QString const wav = path(QStringLiteral("tone.wav"));
        _mp3 = path(QStringLiteral("tone.mp3"));
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                                   {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", "-ar",
                                    "8000", "-ac", "1", wav}),
                 0);
        QCOMPARE(QProcess::execute(QStringLiteral("lame"), {"--quiet", "-b", "8", wav, _mp3}), 0);

        // Width and height differ so that a mix-up of the two would be noticed when the tool
        // reports them.
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&_png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }

    // Each row is a command line that is wrong in itself. The test never creates x.mp3, so a tool
    // that went for the file before checking its arguments would report something else than a
    // usage error.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown command") << QStringList{"show", "x.mp3"};
        QTest::newRow("dump without file") << QStringList{"dump"};
        QTest::newRow("unknown kind") << QStringList{"set", "x.mp3", "Nonsense=1"};
        QTest::newRow("no value") << QStringList{"set", "x.mp3", "Title"};
        QTest::newRow("unknown tag type") << QStringList{"set", "x.mp3", "--tags", "ID3v9", "Title=x"};
        QTest::newRow("strip with more") << QStringList{"strip", "x.mp3", "Title=x"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        Run const run = tagtool(arguments);
        QCOMPARE(run.exitCode, 1);
        // A usage error prints no JSON at all, unlike a file that cannot be read, which gets its
        // own line.
        QVERIFY(run.lines.isEmpty());
    }

    // Files that cannot be read each get their error, and the files after them are still dumped.
    void dumpGoesOnAfterErrors()
    {
        QByteArray const audio = TestSupport::readFile(_mp3);
        QString const damaged = path(QStringLiteral("damaged.mp3"));
        // A block whose frames claim more than the file holds, then the audio cut short.
        QByteArray bytes("ID3\x03\x00\x00\x00\x00\x01\x00TIT2\x7f\xff\xff\xff\x00\x00", 20);
        // The header gives the tag 128 bytes after its own 10, while the file ends after 20 + 100
        // = 120. The frame in it claims 0x7fffffff bytes. The explicit length of 20 is needed
        // because the bytes contain zeros, at which a plain string would end.
        TestSupport::writeFile(damaged, bytes + audio.left(100));
        QString const empty = path(QStringLiteral("empty.flac"));
        TestSupport::writeFile(empty, QByteArray());
        QString const missing = path(QStringLiteral("missing.mp3"));

        // The sound file comes last on purpose: its line shows that the three before it did not
        // stop the run.
        Run const run = tagtool({"dump", missing, empty, damaged, copy(QStringLiteral("plain.mp3"))});
        QCOMPARE(run.exitCode, 0);
        // One line per argument, in the order of the arguments, which the indexes below rely on.
        QCOMPARE(run.lines.size(), 4);
        QCOMPARE(run.lines[0][QStringLiteral("file")].toString(), missing);
        QVERIFY(!run.lines[0][QStringLiteral("error")].toString().isEmpty());
        QVERIFY(!run.lines[1][QStringLiteral("error")].toString().isEmpty());
        // Only the name is checked for the damaged file, so the test leaves open whether the tool
        // reports an error or dumps what it could read.
        QCOMPARE(run.lines[2][QStringLiteral("file")].toString(), damaged);

        QJsonObject const plain = run.lines[3];
        // isNull() is false for a missing key, so the tool has to write "error": null for a file
        // it could read.
        QVERIFY2(plain[QStringLiteral("error")].isNull(), qPrintable(plain[QStringLiteral("error")].toString()));
        QCOMPARE(plain[QStringLiteral("streamType")].toString(), QStringLiteral("MPEG"));
        QCOMPARE(plain[QStringLiteral("tags")].toArray().size(), 0);
        QJsonObject const attributes = plain[QStringLiteral("attributes")].toObject();
        QCOMPARE(attributes[QStringLiteral("sampleRate")].toInt(), 8000);
        QCOMPARE(attributes[QStringLiteral("channels")].toInt(), 1);
        // The tone lasts 500 ms, but an MP3 consists of whole frames and carries encoder padding,
        // so only a lower bound is checked.
        QVERIFY(attributes[QStringLiteral("durationMs")].toInt() > 400);
        QVERIFY(attributes[QStringLiteral("lossless")].isBool());
    }

    // Items set from text are saved with the default settings (ID3v2 and ID3v1 for MPEG) and
    // read by mutagen; removing and restricting the tag types work on the same file.
    void setSavesAsTheProgram()
    {
        QString const file = copy(QStringLiteral("set.mp3"));
        // The kinds are spelled in different ways, all of which must work: a name in lower case, a
        // plain name, a number (108 comes back as TrackNumberTagItem) and a full type name. Artist
        // is given twice and must yield two items rather than the last one.
        Run run = tagtool({"set", file, QString::fromUtf8("title=Café"), "Artist=Ann Example", "Artist=Bo Example",
                           "108=3", "GenreTagItem=Jazz"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.size(), 1);
        QJsonObject json = run.lines.first();
        QVERIFY2(json[QStringLiteral("error")].isNull(), qPrintable(json[QStringLiteral("error")].toString()));
        QCOMPARE(tagTypes(json), (QStringList{"ID3v1", "ID3v2"}));
        QStringList const combined = itemTexts(json[QStringLiteral("combined")]);
        for (QString const& expected : {QString::fromUtf8("TitleTagItem=Café"), QStringLiteral("ArtistTagItem=Ann Example"),
                                        QStringLiteral("ArtistTagItem=Bo Example"), QStringLiteral("TrackNumberTagItem=3"),
                                        QStringLiteral("GenreTagItem=Jazz")})
            QVERIFY2(combined.contains(expected), qPrintable(combined.join(QStringLiteral(", "))));
        // Joining with a slash gives the same text whether mutagen returns two artists or a single
        // string that already contains the slash.
        QCOMPARE(QString::fromUtf8(python(QStringLiteral("import sys, mutagen.id3 as m\n"
                                                         "t = m.ID3(sys.argv[1])\n"
                                                         "print(t['TIT2'].text[0], '|', '/'.join(t['TPE1'].text), '|', t['TRCK'].text[0])"),
                                          {file})
                                       .trimmed()),
                 QString::fromUtf8("Café | Ann Example/Bo Example | 3"));

        // After --remove come kinds without a value. The checks search the joined text for the
        // type name, so one artist left over would be enough to fail.
        run = tagtool({"set", file, "--remove", "Artist", "Genre"});
        QCOMPARE(run.exitCode, 0);
        QStringList const removed = itemTexts(run.lines.first()[QStringLiteral("combined")]);
        QVERIFY(!removed.join(QLatin1Char(',')).contains(QLatin1String("ArtistTagItem")));
        QVERIFY(!removed.join(QLatin1Char(',')).contains(QLatin1String("GenreTagItem")));
        QVERIFY(removed.contains(QString::fromUtf8("TitleTagItem=Café")));

        // The file still has the ID3v1 and ID3v2 tags from the first save. That only APE is found
        // afterwards shows that --tags also removes the types it does not name.
        run = tagtool({"set", file, "--tags", "APE", "Album=Only Here"});
        QCOMPARE(run.exitCode, 0);
        json = run.lines.first();
        QVERIFY2(json[QStringLiteral("error")].isNull(), qPrintable(json[QStringLiteral("error")].toString()));
        QCOMPARE(tagTypes(json), QStringList{"APE"});
        QVERIFY(itemTexts(json[QStringLiteral("combined")]).contains(QStringLiteral("AlbumTagItem=Only Here")));

        // A value the kind refuses, or a save that fails (a file whose tag claims more bytes than
        // it holds), is reported in the JSON and by the exit status; the file is left as it was.
        QByteArray const before = TestSupport::readFile(file);
        run = tagtool({"set", file, "TrackNumber=three"});
        // Status 2 and a JSON line set this apart from a usage error: the command was well formed,
        // but its value was not accepted for a track number.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!run.lines.first()[QStringLiteral("error")].toString().isEmpty());
        QCOMPARE(TestSupport::readFile(file), before);
        QString const damaged = path(QStringLiteral("unsaved.mp3"));
        // Four size bytes of 7f, with seven bits used in each, claim 268435455 bytes, while the
        // file has 10 + 100 = 110.
        QByteArray const damagedBytes =
            QByteArray("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) + TestSupport::readFile(_mp3).left(100);
        TestSupport::writeFile(damaged, damagedBytes);
        run = tagtool({"set", damaged, "Title=Not Here"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!run.lines.first()[QStringLiteral("error")].toString().isEmpty());
        QCOMPARE(TestSupport::readFile(damaged), damagedBytes);
        // Removing follows the same rule: the ID3v1 tag behind such a block stays, and a wave
        // file whose format chunk claims more than the file holds gets neither its size mended
        // nor chunks added.
        QByteArray id3v1(128, '\0');
        // Eight bytes replace eight, so the tag keeps the 128 bytes by which it is found at the
        // end of a file: the mark TAG, followed by the title.
        id3v1.replace(0, 8, "TAGTitle");
        QString const tta = path(QStringLiteral("unsaved.tta"));
        QString const wave = path(QStringLiteral("unsaved.wav"));
        QByteArray const ttaBytes = damagedBytes + id3v1;
        // The RIFF size of 14 is right for a file of 22 bytes (22 - 8). Only the format chunk is
        // wrong: it claims 16 bytes and 2 follow.
        QByteArray const waveBytes = QByteArray("RIFF\x0e\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00", 22);
        TestSupport::writeFile(tta, ttaBytes);
        TestSupport::writeFile(wave, waveBytes);
        QCOMPARE(tagtool({"strip", tta}).exitCode, 2);
        QCOMPARE(TestSupport::readFile(tta), ttaBytes);
        QCOMPARE(tagtool({"set", wave, "Title=Not Here"}).exitCode, 2);
        QCOMPARE(TestSupport::readFile(wave), waveBytes);
    }

    // Pictures are described by type, MIME type, size, dimensions and checksum; strip removes
    // every block and leaves the audio as it was.
    void picturesAndStrip()
    {
        QString const file = copy(QStringLiteral("picture.mp3"));
        // The picture goes in as hex: an image file in the folder would be a folder cover.
        python(QStringLiteral("import sys, mutagen.id3 as m\n"
                              "t = m.ID3()\n"
                              "t.add(m.TIT2(encoding=3, text='Pictured'))\n"
                              "t.add(m.APIC(encoding=3, mime='image/png', type=4, desc='back', data=bytes.fromhex(sys.argv[2])))\n"
                              "t.save(sys.argv[1], v2_version=3)"),
               {file, QString::fromLatin1(_png.toHex())});
        // The tag comes from mutagen, so the dump is tested apart from the tool's own writing.
        Run run = tagtool({"dump", file});
        QCOMPARE(run.exitCode, 0);
        QJsonArray const tags = run.lines.first()[QStringLiteral("tags")].toArray();
        QCOMPARE(tags.size(), 1);
        QJsonObject const block = tags.first().toObject();
        QCOMPARE(block[QStringLiteral("tagType")].toString(), QStringLiteral("ID3v2"));
        QCOMPARE(block[QStringLiteral("offset")].toInt(), 0);
        QCOMPARE(block[QStringLiteral("version")].toInt(), 3);
        // The block also holds the title and the frame headers, so it must be larger than the
        // picture alone.
        QVERIFY(block[QStringLiteral("size")].toInt() > _png.size());
        // Without an artwork item this stays empty, and the picture type below then reads as 0
        // instead of 4.
        QJsonObject picture;
        for (QJsonValue const& item : block[QStringLiteral("items")].toArray()) {
            if (item[QStringLiteral("type")].toString() == QLatin1String("ArtworkTagItem"))
                picture = item.toObject();
        }
        QCOMPARE(picture[QStringLiteral("pictureType")].toInt(), 4);
        QCOMPARE(picture[QStringLiteral("mimeType")].toString(), QStringLiteral("image/png"));
        QCOMPARE(picture[QStringLiteral("size")].toInt(), _png.size());
        QCOMPARE(picture[QStringLiteral("width")].toInt(), 3);
        QCOMPARE(picture[QStringLiteral("height")].toInt(), 2);
        // The checksum covers the PNG file's bytes, not its pixels, so it shows that the picture
        // was taken out of the frame unchanged.
        QCOMPARE(picture[QStringLiteral("sha1")].toString(),
                 QString::fromLatin1(QCryptographicHash::hash(_png, QCryptographicHash::Sha1).toHex()));

        // Saving once with the tool means that strip has to remove what the tool writes itself,
        // not just the block from mutagen.
        run = tagtool({"set", file, "Comment=kept for a moment"});
        QCOMPARE(run.exitCode, 0);
        run = tagtool({"strip", file});
        QCOMPARE(run.exitCode, 0);
        QJsonObject const stripped = run.lines.first();
        QVERIFY2(stripped[QStringLiteral("error")].isNull(), qPrintable(stripped[QStringLiteral("error")].toString()));
        QCOMPARE(stripped[QStringLiteral("tags")].toArray().size(), 0);
        QCOMPARE(stripped[QStringLiteral("combined")].toArray().size(), 0);
        // The copy started as these very bytes, so equality shows that strip left neither padding
        // nor remains of a tag.
        QCOMPARE(TestSupport::readFile(file), TestSupport::readFile(_mp3));
    }
};

BRINDLE_TEST(TestTagTool)

#include "TestTagTool.moc"
