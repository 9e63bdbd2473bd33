/*
 * Builds a short MP3, appends a Lyrics3 block and an ID3v1 tag written from one AudioTag, and
 * judges the file from several sides. A Python script parses the block, mutagen and ffprobe look
 * for the ID3v1 title and artist, ffmpeg decodes the audio again, and our reader takes the block
 * back. It all happens on the same file within one test, so the MD5 of the decoded audio has to be
 * taken before the tags are appended.
 */
#include "basalkit/io/MemoryStream.h"
#include "quillkit/formats/id3v1/Id3v1TagIo.h"
#include "quillkit/formats/lyrics3/Lyrics3TagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/support/ProgramRun.h"
#include "tests/quillkit/formats/TagTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

using namespace TagTestSupport;

namespace {

QByteArray run(QString const& program, QStringList const& arguments)
{
    return TestSupport::programOutput(program, arguments);
}

// The unique_ptr owns the item until its value is accepted, and release() then passes the bare
// pointer to the tag. QVERIFY returns from this helper only: after a failed check the calling test
// goes on with a tag that lacks the item, already marked as failed.
void addValue(AudioTag* tag, TagItemType type, QVariant const& value)
{
    std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
    QVERIFY(item && item->setValue(value));
    tag->appendTagItem(item.release());
}

// Checks a Lyrics3 version 2 block before the last 128 bytes of a file by the format's rules,
// independently of our reader, and prints its fields as JSON.
QString const checker = QStringLiteral(
    "import sys, json, re\n"
    "data = open(sys.argv[1], 'rb').read()[:-128]\n"
    "assert data.endswith(b'LYRICS200'), 'end marker'\n"
    "size_field = data[-15:-9]\n"
    "assert re.fullmatch(rb'[0-9]{6}', size_field), 'size field'\n"
    "size = int(size_field)\n"
    "block = data[-15 - size:-15]\n"
    "assert block.startswith(b'LYRICSBEGIN'), 'begin marker'\n"
    "pos, fields = 11, []\n"
    "while pos < len(block):\n"
    "    fid, count = block[pos:pos + 3], block[pos + 3:pos + 8]\n"
    "    assert re.fullmatch(rb'[A-Z]{3}', fid), 'field id %r' % fid\n"
    "    assert re.fullmatch(rb'[0-9]{5}', count), 'field size %r' % count\n"
    "    n = int(count)\n"
    "    content = block[pos + 8:pos + 8 + n]\n"
    "    assert len(content) == n, 'field past the block'\n"
    "    fields.append([fid.decode(), content.decode('latin-1')])\n"
    "    pos += 8 + n\n"
    "assert pos == len(block), 'fields and size disagree'\n"
    "assert fields[0][0] == 'IND', 'IND first'\n"
    "print(json.dumps(fields))\n");

} // namespace

// Lyrics3 has no writer among the peers: our version 2 blocks are checked against the format's
// rules, and the peers must still find the ID3v1 tag after them and decode the same audio.
class TestLyrics3WithPeers : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

private slots:
    void initTestCase()
    {
        // execute() gives a nonzero result also when Python cannot be started, so a missing
        // interpreter skips as well. A skip in initTestCase skips the whole class.
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen.mp3")}) != 0)
            QSKIP("python3-mutagen is not installed");
        for (char const* program : {"ffmpeg", "ffprobe", "lame"}) {
            if (TestSupport::findProgram(QString::fromLatin1(program)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(program))));
        }
        QVERIFY(_dir.isValid());
    }

    void blockBeforeId3v1()
    {
        QString const wav = _dir.filePath(QStringLiteral("sine.wav"));
        QString const path = _dir.filePath(QStringLiteral("lyrics.mp3"));
        // The sound goes to a file, so stdout is expected to be empty. Only a null result counts
        // as failure here, which is why this is isNull and not isEmpty.
        QVERIFY(!run(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=0.3", "-ar", "8000",
                                                "-ac", "1", wav}).isNull());
        QVERIFY(!run(QStringLiteral("lame"), {"--silent", "-b", "16", wav, path}).isNull());
        // This is a checksum of the decoded samples, not of the file's bytes, so it may be
        // compared again once the file has grown by the tags.
        QByteArray const md5 = run(QStringLiteral("ffmpeg"), {"-v", "quiet", "-i", path, "-map", "0:a", "-f", "md5", "-"});
        QVERIFY(!md5.isEmpty());

        AudioTag tag;
        addValue(&tag, TagItemType::Title, QStringLiteral("Lyrical Title"));
        addValue(&tag, TagItemType::Artist, QStringLiteral("Ann Example"));
        addValue(&tag, TagItemType::Album, QString::fromUtf8("Album für Tests"));
        auto* lyrics = new SynchronizedLyricsTagItem();
        // Times are in milliseconds: 1000 must come out as [00:01] and 65000 as [01:05], which
        // covers the carry into minutes.
        lyrics->phrases = {{QStringLiteral("first line"), 1000}, {QStringLiteral("second line"), 65000}};
        tag.appendTagItem(lyrics);
        tag.appendTagItem(new UnknownLyrics3StringTagItem(QStringLiteral("XYZ"), QStringLiteral("other")));

        MemoryStream lyricsStream;
        Lyrics3TagIo::instance()->writeTag_E(&lyricsStream, &tag, nullptr);
        MemoryStream id3v1Stream;
        Id3v1TagIo::instance()->writeTag_E(&id3v1Stream, &tag, nullptr);
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        // The order matters: an ID3v1 tag is the last 128 bytes of a file, and the checker cuts
        // off exactly that many before it looks for the end marker of the block.
        file.write(lyricsStream.data_E() + id3v1Stream.data_E());
        file.close();

        // A failed assert ends the script before its only print, so there is no JSON, the array is
        // empty and the comparison below fails.
        QJsonArray const fields = QJsonDocument::fromJson(run(QStringLiteral("/usr/bin/python3"), {"-c", checker, path})).array();
        // The comparison also fixes the order of the fields, which is not the order in which the
        // items were appended. The checker decodes Latin-1, so a ü stored as two UTF-8 bytes would
        // not match. With these contents the fields take 11 + 23 + 19 + 47 + 21 + 13 = 134 bytes,
        // and the 11 of LYRICSBEGIN make the size field 000145.
        QCOMPARE(fields, QJsonArray({QJsonArray{"IND", "110"}, QJsonArray{"EAL", QString::fromUtf8("Album für Tests")},
                                     QJsonArray{"EAR", "Ann Example"}, QJsonArray{"LYR", "[00:01]first line\r\n[01:05]second line\r\n"},
                                     QJsonArray{"ETT", "Lyrical Title"}, QJsonArray{"XYZ", "other"}}));

        // mutagen presents an ID3v1 tag as ID3v2 frames, hence the frame names for title and
        // artist.
        QString const id3 = QStringLiteral(
            "import sys, mutagen.mp3\n"
            "t = mutagen.mp3.MP3(sys.argv[1]).tags\n"
            "print(t['TIT2'].text[0] + '|' + t['TPE1'].text[0])\n");
        QCOMPARE(run(QStringLiteral("/usr/bin/python3"), {"-c", id3, path}).trimmed(), QByteArray("Lyrical Title|Ann Example"));
        QJsonObject const tags = QJsonDocument::fromJson(run(QStringLiteral("ffprobe"),
            {"-v", "error", "-show_format", "-of", "json", path})).object().value("format").toObject().value("tags").toObject();
        QCOMPARE(tags.value("title").toString(), QStringLiteral("Lyrical Title"));
        QCOMPARE(tags.value("artist").toString(), QStringLiteral("Ann Example"));

        QCOMPARE(run(QStringLiteral("ffmpeg"), {"-v", "quiet", "-i", path, "-map", "0:a", "-f", "md5", "-"}), md5);

        // We find the block again before the ID3v1 tag.
        QByteArray const bytes = TestSupport::readFile(path);
        MemoryStream stream(bytes, QIODevice::ReadOnly);
        // The search starts where the ID3v1 tag begins, which is also the first byte after the
        // Lyrics3 block.
        stream.seek_E(bytes.size() - 128);
        TagInfo* info = Lyrics3TagIo::instance()->locateTag_E(&stream, false, nullptr);
        QVERIFY(info);
        stream.seek_E(info->dataOffset());
        std::unique_ptr<AudioTag> const read(Lyrics3TagIo::instance()->readTag_E(&stream, info, nullptr, nullptr));
        QStringList expected = describe(&tag);
        QStringList actual = describe(read.get());
        // The block holds the fields in an order of its own, so both descriptions are sorted and
        // only their content is compared.
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
    }
};

BRINDLE_TEST(TestLyrics3WithPeers)
#include "TestLyrics3WithPeers.moc"
