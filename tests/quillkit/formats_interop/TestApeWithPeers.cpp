/*
 * Checks that APE tags pass intact between ApeTagIo and outside programs, in both directions. The
 * setup encodes one short sine wave to WavPack and MP3 in a temporary folder, and the tests work
 * on files placed in that same folder. For writing, a tag is serialised in memory, appended to a
 * copy of the audio and then read back by the peers and by our own reader. For reading, mutagen or
 * wavpack makes the tagged file, and the items found are compared as sorted text descriptions.
 * Results of outside programs come back as byte arrays, where null means failure.
 */
#include "basalkit/io/MemoryStream.h"
#include "quillkit/formats/ape/ApeTagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/formats/TagTestSupport.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

using namespace TagTestSupport;

namespace {

// Runs a program; its standard output, or a null array when it fails.
QByteArray run(QString const& program, QStringList const& arguments)
{
    return TestSupport::programOutput(program, arguments);
}

// The scripts find the given arguments from sys.argv[1] onwards. Callers take a null result as
// failure.
QByteArray python(QString const& script, QStringList const& arguments)
{
    return TestSupport::pythonOutput(script, arguments);
}

// The decoded audio's checksum.
QByteArray audioMd5(QString const& path)
{
    // Mapping only the audio streams and hashing the decoded samples keeps tag bytes out of the
    // sum, so it stays the same when only a tag is added. A failed run gives an empty result.
    return run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"}).trimmed();
}

// mutagen's view of a file's APE tag: every key with its kind and its values (text and links as
// lists of texts, binary values in hexadecimal).
QJsonObject mutagenApeItems(QString const& path)
{
    // The doubled backslash leaves \0 for Python to interpret, so a text is split at its zero
    // bytes: Jazz, zero, Funk becomes two values. Kind 1 is binary and goes out as hexadecimal
    // because JSON cannot carry raw bytes.
    QString const script = QStringLiteral(
        "import sys, json\n"
        "import mutagen.apev2 as a\n"
        "t = a.APEv2(sys.argv[1])\n"
        "out = {}\n"
        "for k, v in t.items():\n"
        "    if v.kind == 1:\n"
        "        out[k] = {'kind': 1, 'values': [v.value.hex()]}\n"
        "    else:\n"
        "        out[k] = {'kind': v.kind, 'values': v.value.split('\\0')}\n"
        "print(json.dumps(out))\n");
    // If the script fails there is nothing to parse and the object is empty, which then differs
    // from the items we wrote.
    return QJsonDocument::fromJson(python(script, {path})).object();
}

// The same view of a block we wrote, from its bytes.
QJsonObject ourApeItems(QByteArray const& block)
{
    QJsonObject items;
    for (ApeItem const& item : parseApeItems(block)) {
        // Bits 1 and 2 of the flags hold the kind: 0 text, 1 binary, 2 link. Flags of 4 give (4 >>
        // 1) & 3 = 2, a link; bit 0 is shifted out and plays no part.
        int const kind = int((item.flags >> 1) & 3);
        QJsonArray values;
        if (kind == 1) {
            values.append(QString::fromLatin1(item.value.toHex()));
        } else {
            // Splitting keeps empty parts, as Python's split does, so both views agree on empty
            // values too.
            for (QByteArray const& value : item.value.split('\0'))
                values.append(QString::fromUtf8(value));
        }
        items.insert(QString::fromLatin1(item.key), QJsonObject{{"kind", kind}, {"values", values}});
    }
    return items;
}

// Looks for a tag from the end of the file, where an appended one lies, and returns null when none
// is located, so callers must check before describing it. The bytes are declared before the stream
// and so outlive it.
std::unique_ptr<AudioTag> readAppendedTag(QString const& path)
{
    QByteArray const bytes = TestSupport::readFile(path);
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    // The stream holds bare bytes, so the file's path is given separately. The mutagen test relies
    // on a picture named only as linked.png being found beside the audio file.
    stream.setRelatedFilePath(path);
    stream.seek_E(bytes.size());
    TagInfo* info = ApeTagIo::instance()->locateTag_E(&stream, false, nullptr);
    if (!info)
        return nullptr;
    stream.seek_E(info->dataOffset());
    return std::unique_ptr<AudioTag>(ApeTagIo::instance()->readTag_E(&stream, info, nullptr, nullptr));
}

// A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller carries
// on without the item.
void addValue(AudioTag* tag, TagItemType type, QVariant const& value)
{
    std::unique_ptr<TagItem> item(TagItem::create(type, nullptr));
    QVERIFY(item && item->setValue(value));
    // release() gives up the pointer as the tag takes the item over; otherwise it would be deleted
    // at the end of this function.
    tag->appendTagItem(item.release());
}

} // namespace

// APE tags written by us after WavPack and MP3 audio are read by mutagen and ffprobe with the
// values we gave; tags written by mutagen and wavpack are read by us with theirs.
class TestApeWithPeers : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // Suffixes are stored without the dot, which copyOf adds.
    QMap<QString, QString> _audio; // suffix -> untagged file

    // Each test gets its own copy, so the untagged originals stay untagged. The old copy is
    // removed first because QFile::copy refuses to overwrite.
    QString copyOf(QString const& suffix, QString const& name)
    {
        QString const path = _dir.filePath(name + QLatin1Char('.') + suffix);
        QFile::remove(path);
        QFile::copy(_audio.value(suffix), path);
        return path;
    }

private slots:
    // Runs once before the tests; a QSKIP here skips them all. The order matters: the wave file
    // must exist before wavpack and lame can encode it.
    void initTestCase()
    {
        // execute() gives a negative number when Python cannot be started or crashes, and the exit
        // code otherwise, so one comparison covers a missing interpreter and a missing module.
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen.apev2")}) != 0)
            QSKIP("python3-mutagen is not installed");
        for (char const* program : {"ffmpeg", "ffprobe", "wavpack", "lame"}) {
            if (TestSupport::findProgram(QString::fromLatin1(program)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(program))));
        }
        QVERIFY(_dir.isValid());
        QString const wav = _dir.filePath(QStringLiteral("sine.wav"));
        // 0.3 seconds at 8000 Hz mono is 2400 samples, enough to encode quickly. The check is for
        // null and not for empty, since a successful program may print nothing.
        QVERIFY(!run(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=0.3", "-ar",
                                                "8000", "-ac", "1", wav}).isNull());
        _audio.insert(QStringLiteral("wv"), _dir.filePath(QStringLiteral("sine.wv")));
        _audio.insert(QStringLiteral("mp3"), _dir.filePath(QStringLiteral("sine.mp3")));
        QVERIFY(!run(QStringLiteral("wavpack"), {"-q", "-y", wav, "-o", _audio.value("wv")}).isNull());
        QVERIFY(!run(QStringLiteral("lame"), {"--silent", "-b", "16", wav, _audio.value("mp3")}).isNull());
    }

    // Each suffix must be a key of _audio, as copyOf looks up the source file by it.
    void peersReadWhatWeWrite_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("WavPack") << QStringLiteral("wv");
        QTest::newRow("MP3") << QStringLiteral("mp3");
    }

    void peersReadWhatWeWrite()
    {
        QFETCH(QString, suffix);
        QString const path = copyOf(suffix, QStringLiteral("by-us"));
        // Taken before the tag is appended, for comparison at the end. The check for emptiness
        // keeps two failed runs from counting as equal.
        QByteArray const md5 = audioMd5(path);
        QVERIFY(!md5.isEmpty());

        AudioTag tag;
        addValue(&tag, TagItemType::Title, QString::fromUtf8("Café at Midnight"));
        // The joined name comes first and contains an ampersand; it must stay one value beside the
        // two single names, in this order.
        addValue(&tag, TagItemType::Artist, QStringLiteral("Ann Example & Bo Sample"));
        addValue(&tag, TagItemType::Artist, QStringLiteral("Ann Example"));
        addValue(&tag, TagItemType::Artist, QStringLiteral("Bo Sample"));
        addValue(&tag, TagItemType::Album, QStringLiteral("An Invented Album"));
        addValue(&tag, TagItemType::Genre, QStringLiteral("Jazz"));
        addValue(&tag, TagItemType::Genre, QStringLiteral("Funk"));
        // Number and count are separate items here but share one APE item, Track, as "3/12".
        addValue(&tag, TagItemType::TrackNumber, 3);
        addValue(&tag, TagItemType::TrackCount, 12);
        addValue(&tag, TagItemType::Bpm, 128);
        addValue(&tag, TagItemType::ReleaseDate, 2004);
        addValue(&tag, TagItemType::PartOfCompilation, true);
        tag.appendTagItem(new CommentTagItem(QStringLiteral("line one\nline two"), QString(), QLocale::English));
        tag.appendTagItem(new ReleaseCountryTagItem(QLocale::Germany));
        tag.appendTagItem(new UserDefinedTextTagItem(QStringLiteral("own value"), QStringLiteral("MY FIELD")));
        tag.appendTagItem(new UserDefinedLinkTagItem(QStringLiteral("https://example.invalid/"), QStringLiteral("Homepage")));
        auto* volume = new VolumeAdjustmentTagItem();
        volume->trackGain = -6.5;
        tag.appendTagItem(volume);
        // Different colours give different bytes, so swapped front and back covers would be
        // noticed.
        QByteArray const front = TestSupport::imageBytes(Qt::red, "PNG", 3, 2);
        QByteArray const back = TestSupport::imageBytes(Qt::blue, "PNG", 3, 2);
        tag.appendTagItem(new ArtworkTagItem(CodedImage(front), ArtworkTagType::FrontCover, QString()));
        tag.appendTagItem(new ArtworkTagItem(CodedImage(back), ArtworkTagType::BackCover, QString()));

        MemoryStream stream;
        stream.setRelatedFilePath(path);
        ApeTagIo::instance()->writeTag_E(&stream, &tag, nullptr);
        QByteArray const block = stream.data_E();
        QFile file(path);
        // Appending leaves the audio bytes in place and puts the tag at the end. Closing the file
        // flushes it before other programs open it.
        QVERIFY(file.open(QIODevice::Append));
        file.write(block);
        file.close();

        // mutagen sees every item with the kind and the values we wrote.
        QJsonObject const seen = mutagenApeItems(path);
        // Comparing whole objects also catches missing or extra keys. Both sides stem from the
        // same block, though, so the literal checks below are what prove that the values are
        // right.
        QCOMPARE(seen, ourApeItems(block));
        // An unknown key yields an empty list, so the comparison fails cleanly.
        auto const values = [&seen](char const* key) {
            QStringList texts;
            for (QJsonValue const& value : seen.value(QLatin1String(key)).toObject().value("values").toArray())
                texts << value.toString();
            return texts;
        };
        QCOMPARE(values("Title"), QStringList{QString::fromUtf8("Café at Midnight")});
        QCOMPARE(values("Artist"), QStringList({"Ann Example & Bo Sample", "Ann Example", "Bo Sample"}));
        QCOMPARE(values("Genre"), QStringList({"Jazz", "Funk"}));
        QCOMPARE(values("Track"), QStringList{"3/12"});
        QCOMPARE(values("BPM"), QStringList{"128"});
        QCOMPARE(values("Year"), QStringList{"2004"});
        // The line feed given above is expected as a carriage return in the file.
        QCOMPARE(values("Comment"), QStringList{"line one\rline two"});
        QCOMPARE(values("REPLAYGAIN_TRACK_GAIN"), QStringList{"-6.50 dB"});
        QCOMPARE(seen.value("Homepage").toObject().value("kind").toInt(), 2);
        // A cover is stored as a file name, a zero byte and the image, so its hexadecimal text
        // begins 696d6167652e706e6700. The zero is built as its own array because a zero inside a
        // literal would end the string there.
        QCOMPARE(values("Cover Art (Front)"), QStringList{QString::fromLatin1(("image.png" + QByteArray(1, '\0') + front).toHex())});
        QCOMPARE(values("Cover Art (Back)"), QStringList{QString::fromLatin1(("image.png" + QByteArray(1, '\0') + back).toHex())});

        // ffprobe shows the first value of each text item; it reads APE tags of WavPack files only.
        if (suffix == QLatin1String("wv")) {
            QJsonObject const format = QJsonDocument::fromJson(run(QStringLiteral("ffprobe"),
                {"-v", "error", "-show_format", "-of", "json", path})).object().value("format").toObject();
            QJsonObject const tags = format.value("tags").toObject();
            QCOMPARE(tags.value("Title").toString(), QString::fromUtf8("Café at Midnight"));
            QCOMPARE(tags.value("Album").toString(), QStringLiteral("An Invented Album"));
            QCOMPARE(tags.value("Track").toString(), QStringLiteral("3/12"));
            QCOMPARE(tags.value("MY FIELD").toString(), QStringLiteral("own value"));
        }

        QCOMPARE(audioMd5(path), md5);

        // And we read back what we wrote from the file.
        std::unique_ptr<AudioTag> const read = readAppendedTag(path);
        QVERIFY(read);
        // Items may come back in another order than they were added, so both lists are sorted
        // before comparing.
        QStringList expected = describe(&tag);
        QStringList actual = describe(read.get());
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
    }

    void weReadWhatMutagenWrites()
    {
        QString const path = copyOf(QStringLiteral("wv"), QStringLiteral("by-mutagen"));
        // The tag will carry only this file's name, so the picture must lie in the same folder as
        // the audio before the tag is read.
        TestSupport::writeFile(_dir.filePath(QStringLiteral("linked.png")), TestSupport::imageBytes(Qt::green, "PNG", 3, 2));
        // Covers all three kinds: plain texts, two links and a binary cover. The image arrives as
        // hexadecimal, since a command-line argument cannot hold zero bytes.
        QString const script = QStringLiteral(
            "import sys\n"
            "import mutagen.apev2 as a\n"
            "t = a.APEv2()\n"
            "t['Title'] = 'Mutagen Title'\n"
            "t['Artist'] = ['One Invented', 'Two Invented']\n"
            "t['Track'] = '5/9'\n"
            "t['Year'] = '1999-02-03'\n"
            "t['Custom Key'] = 'custom'\n"
            "t['Homepage'] = a.APEValue('https://example.invalid/', a.EXTERNAL)\n"
            "t['Picture'] = a.APEValue('linked.png', a.EXTERNAL)\n"
            "t['Cover Art (Back)'] = a.APEValue(b'back.png\\0' + bytes.fromhex(sys.argv[2]), a.BINARY)\n"
            "t['REPLAYGAIN_TRACK_GAIN'] = '-3.20 dB'\n"
            "t.save(sys.argv[1])\n");
        QByteArray const back = TestSupport::imageBytes(Qt::blue, "PNG", 3, 2);
        QVERIFY(!python(script, {path, QString::fromLatin1(back.toHex())}).isNull());

        std::unique_ptr<AudioTag> const tag = readAppendedTag(path);
        QVERIFY(tag);
        QStringList actual = describe(tag.get());
        actual.sort();
        // "5/9" splits into number and count, and the full date survives. Of the two links,
        // Homepage stays a link while Picture becomes artwork with the file's bytes. An unknown
        // text key is kept as a user-defined text.
        QStringList expected{"Title: Mutagen Title",
                             "Artist: One Invented",
                             "Artist: Two Invented",
                             "TrackNumber: 5",
                             "TrackCount: 9",
                             "ReleaseDate: 1999-02-03",
                             "UserDefinedText: Custom Key=custom",
                             "UserDefinedLink: Homepage=https://example.invalid/",
                             QStringLiteral("Artwork: type 3, %1 bytes, file linked.png").arg(TestSupport::imageBytes(Qt::green, "PNG", 3, 2).size()),
                             QStringLiteral("Artwork: type 4, %1 bytes").arg(back.size()),
                             "VolumeAdjustment: -3.2 0 0 0"};
        expected.sort();
        QCOMPARE(actual, expected);
    }

    // Here wavpack encodes the wave file from the setup and writes the tag in the same run, so no
    // untagged copy is needed.
    void weReadWhatWavpackWrites()
    {
        QString const wav = _dir.filePath(QStringLiteral("sine.wav"));
        QString const path = _dir.filePath(QStringLiteral("by-wavpack.wv"));
        QVERIFY(!run(QStringLiteral("wavpack"), {"-q", "-y", "-w", "Title=Packed Title", "-w", "Artist=Packed Artist",
                                                 "-w", "Track=2", wav, "-o", path}).isNull());
        std::unique_ptr<AudioTag> const tag = readAppendedTag(path);
        QVERIFY(tag);
        QStringList actual = describe(tag.get());
        actual.sort();
        // Only the actual list is sorted, so the expected one must be written in sorted order.
        // "Track=2" has no slash and therefore yields no TrackCount.
        QCOMPARE(actual, QStringList({"Artist: Packed Artist", "Title: Packed Title", "TrackNumber: 2"}));
    }
};

BRINDLE_TEST(TestApeWithPeers)
#include "TestApeWithPeers.moc"
