/*
 * Checks the ID3v1 reader and writer against mutagen, one test for each direction. For reading, a
 * Python script tags a dummy file, and its bytes are loaded into a memory stream, located and
 * read. For writing, a tag is built here and written behind filler bytes, and a second script
 * parses the last 128 bytes of the file and sends the frames back as JSON. No real audio is
 * needed, since the block is found by its place at the end of the file.
 */
#include "basalkit/io/MemoryStream.h"
#include "quillkit/formats/id3v1/Id3v1TagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

// ID3v1.1 blocks written by mutagen are read with the values it was given, and mutagen reads
// the blocks we write with the values we gave.
class TestId3v1WithMutagen : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

    // Runs the script with the arguments; the standard output, or an empty text on failure.
    QByteArray python(QString const& script, QStringList const& arguments)
    {
        return TestSupport::pythonOutput(script, arguments);
    }

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("/usr/bin/python3 is not installed");
        // execute() waits for the program and returns its exit code, or a negative number if it
        // could not run, so a failed import and a failed start both end in the skip.
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QStringLiteral("import mutagen.id3")}) != 0)
            QSKIP("python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
    }

    void readsWhatMutagenWrites()
    {
        QString const path = _dir.filePath(QStringLiteral("by-mutagen.mp3"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The filler holds no "TAG", so the mark found later can only come from mutagen.
        file.write(QByteArray(300, '\x55'));
        // Closing flushes the bytes to disk before the script opens the same file.
        file.close();

        QString const script = QStringLiteral(
            "import sys\n"
            "from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, COMM, TRCK, TCON\n"
            "t = ID3()\n"
            "t.add(TIT2(encoding=3, text='Caf\\u00e9 at Midnight'))\n"
            "t.add(TPE1(encoding=3, text='The Invented Quartet'))\n"
            "t.add(TALB(encoding=3, text='A Rather Long Album Title That Is Cut'))\n"
            "t.add(TDRC(encoding=3, text='2004'))\n"
            "t.add(COMM(encoding=3, lang='eng', desc='', text='made up for a test'))\n"
            "t.add(TRCK(encoding=3, text='9'))\n"
            "t.add(TCON(encoding=3, text='Jazz+Funk'))\n"
            "t.save(sys.argv[1], v1=2)\n"
            "print('saved')\n");
        // The printed word shows that the script ran to its end; trimmed() removes the line break
        // print() adds.
        QCOMPARE(python(script, {path}).trimmed(), QByteArray("saved"));

        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray const bytes = file.readAll();
        file.close();
        QCOMPARE(bytes.right(128).left(3), QByteArray("TAG"));

        MemoryStream stream(bytes, QIODevice::ReadOnly);
        // The search for the block begins at the end of the stream, where ID3v1 stands.
        stream.seek_E(bytes.size());
        TagInfo* info = Id3v1TagIo::instance()->locateTag_E(&stream, false, nullptr);
        QVERIFY(info);
        QCOMPARE(info->offset(), qint64(bytes.size() - 128));
        QCOMPARE(info->version(), 1);
        // Locating and reading are separate steps: the stream has to be moved to the data the info
        // names before the tag is read.
        stream.seek_E(info->dataOffset());
        std::unique_ptr<AudioTag> tag(Id3v1TagIo::instance()->readTag_E(&stream, info, nullptr, nullptr));

        QCOMPARE(tag->tagString(TagItemType::Title), QString::fromUtf8("Café at Midnight"));
        QCOMPARE(tag->tagString(TagItemType::Artist), QStringLiteral("The Invented Quartet"));
        // The title of 37 characters is cut to the 30 bytes of its field, which happens to end
        // right after "That".
        QCOMPARE(tag->tagString(TagItemType::Album), QStringLiteral("A Rather Long Album Title That"));
        QCOMPARE(tag->tagString(TagItemType::ReleaseDate, 0, TagItem::dataFormat), QStringLiteral("2004"));
        // mutagen looks its comment up under a key its comment frames never have, so it writes none.
        QVERIFY(!tag->contains(TagItemType::Comment));
        QCOMPARE(tag->tagString(TagItemType::TrackNumber), QStringLiteral("9"));
        // ID3v1 stores the genre as a number into a fixed list, and "Jazz+Funk" is a single entry
        // there, not two genres.
        QCOMPARE(tag->tagString(TagItemType::Genre), QStringLiteral("Jazz+Funk"));
        // Title, artist, album, date, track and genre make six, so a value read twice would show
        // here.
        QCOMPARE(tag->tagItems().size(), 6);
    }

    void mutagenReadsWhatWeWrite_data()
    {
        QTest::addColumn<QVariant>("track");
        QTest::addColumn<QString>("comment");
        // A track of 200 does not fit a signed byte, so it comes back right only if the byte is
        // taken as unsigned.
        QTest::newRow("version 1.1") << QVariant(200) << QStringLiteral("a comment of 28 characters!!");
        // The invalid QVariant means that no track item is added, which leaves the comment its
        // full 30 bytes.
        QTest::newRow("version 1.0") << QVariant() << QStringLiteral("a comment of exactly 30 chars.");
    }

    void mutagenReadsWhatWeWrite()
    {
        QFETCH(QVariant, track);
        QFETCH(QString, comment);

        AudioTag tag;
        auto add = [&tag](TagItemType type, QVariant const& value) {
            // The pointer owns the item until its value is accepted and release() hands it to the
            // tag, so a rejected item is deleted. A failing QVERIFY leaves the lambda only; the
            // test counts as failed but runs on.
            std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
            QVERIFY(item && item->setValue(value));
            tag.appendTagItem(item.release());
        };
        add(TagItemType::Title, QString::fromUtf8("Über Café"));
        add(TagItemType::Artist, QStringLiteral("Imaginary Band"));
        add(TagItemType::Album, QStringLiteral("Fictional Album"));
        add(TagItemType::ReleaseDate, 1987);
        add(TagItemType::Comment, comment);
        if (track.isValid())
            add(TagItemType::TrackNumber, track);
        add(TagItemType::Genre, QStringLiteral("Synthpop"));

        MemoryStream stream;
        // The block has to land behind these bytes, since the script looks at nothing but the last
        // 128.
        stream.write_E(QByteArray(64, '\x55'));
        Id3v1TagIo::instance()->writeTag_E(&stream, &tag, nullptr);
        QString const path = _dir.filePath(QStringLiteral("by-us.mp3"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stream.data_E());
        file.close();

        // In mutagen's frame the genre is still the number from the block, so its name is taken
        // from genres instead of the frame's text.
        QString const script = QStringLiteral(
            "import sys, json\n"
            "from mutagen.id3._id3v1 import ParseID3v1\n"
            "data = open(sys.argv[1], 'rb').read()[-128:]\n"
            "frames = ParseID3v1(data)\n"
            "texts = {k: str(v) for k, v in frames.items()}\n"
            "if 'TCON' in frames:\n"
            "    texts['TCON'] = frames['TCON'].genres[0]\n"
            "print(json.dumps(texts))\n");
        QByteArray const output = python(script, {path});
        QVERIFY(!output.isNull());
        QJsonObject const frames = QJsonDocument::fromJson(output).object();

        QCOMPARE(frames.value(QStringLiteral("TIT2")).toString(), QString::fromUtf8("Über Café"));
        QCOMPARE(frames.value(QStringLiteral("TPE1")).toString(), QStringLiteral("Imaginary Band"));
        QCOMPARE(frames.value(QStringLiteral("TALB")).toString(), QStringLiteral("Fictional Album"));
        QCOMPARE(frames.value(QStringLiteral("TDRC")).toString(), QStringLiteral("1987"));
        QCOMPARE(frames.value(QStringLiteral("TCON")).toString(), QStringLiteral("Synthpop"));
        if (track.isValid()) {
            QCOMPARE(frames.value(QStringLiteral("TRCK")).toString(), QStringLiteral("200"));
            // In version 1.1 a zero byte and the track take the last two of the 30 comment bytes,
            // which leaves 28.
            QCOMPARE(frames.value(QStringLiteral("COMM")).toString(), comment.left(28));
        } else {
            // mutagen always takes byte 126 for the track, so it shows 29 of the 30 comment bytes.
            QCOMPARE(frames.value(QStringLiteral("COMM")).toString(), comment.left(29));
        }
    }
};

BRINDLE_TEST(TestId3v1WithMutagen)
#include "TestId3v1WithMutagen.moc"
