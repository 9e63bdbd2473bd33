/*
 * Checks the tag blocks of MP3, WavPack and True Audio files by letting mutagen and the project's
 * own writer take turns on the same file. Two Python scripts do the foreign half: one tags a file
 * from format and title pairs, the other reports the titles it reads and the sequence of blocks it
 * finds. initTestCase encodes an untagged MP3 and keeps its bytes and decoded hash as references.
 * The first tests drive FreeStreamIo directly on an open stream; the later ones go through
 * AudioStream, where options and stream type decide which formats are saved.
 */
#include "basalkit/io/FileStream.h"
#include "quillkit/containers/codecs/MpegCodecIo.h"
#include "quillkit/containers/free/FreeStreamIo.h"
#include "quillkit/containers/free/FreeStreamTagManager.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "tests/quillkit/containers_interop/FreeStreamInterop.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

using namespace FreeStreamInterop;

namespace {

// Tags a file with mutagen: argv[1] the file, then pairs of format and title, in the order
// written. "v2.3"/"v2.4" ID3v2 (with ID3v1 kept as it is), "v1" ID3v1 (through ID3), "ape" APEv2.
QString const mutagenWrite = QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, ID3NoHeaderError
from mutagen.apev2 import APEv2, APENoHeaderError
path = sys.argv[1]
args = sys.argv[2:]
for kind, title in zip(args[::2], args[1::2]):
    if kind in ('v2.3', 'v2.4', 'v1'):
        try:
            tag = ID3(path)
        except ID3NoHeaderError:
            tag = ID3()
        tag.delall('TIT2')
        tag.add(TIT2(encoding=3, text=title))
        if kind == 'v1':
            tag.save(path, v1=2, v2_version=3)
        else:
            tag.save(path, v1=1, v2_version=int(kind[-1]))
    elif kind == 'ape':
        try:
            tag = APEv2(path)
        except APENoHeaderError:
            tag = APEv2()
        tag['Title'] = title
        tag.save(path)
print('ok')
)");

// What mutagen reads, and the blocks of the file found from both ends without our code:
// "v2:<title> ape:<title> v1:<title> / v2 | ape ly v1".
QString const mutagenRead = QStringLiteral(R"(
import sys, struct
from mutagen.id3 import ID3, ID3NoHeaderError, ParseID3v1
from mutagen.apev2 import APEv2, APENoHeaderError
path = sys.argv[1]
d = open(path, 'rb').read()
out = []
try:
    t = ID3(path, load_v1=False)
    out.append('v2:' + ('/'.join(t['TIT2'].text) if 'TIT2' in t else ''))
except ID3NoHeaderError:
    pass
try:
    a = APEv2(path)
    out.append('ape:' + str(a.get('Title', '')))
except APENoHeaderError:
    pass
if len(d) >= 128 and d[-128:-125] == b'TAG':
    v1 = ParseID3v1(d[-128:])
    out.append('v1:' + (str(v1['TIT2']) if v1 and 'TIT2' in v1 else ''))
def syncsafe(b):
    return (b[0] << 21) | (b[1] << 14) | (b[2] << 7) | b[3]
head, p = [], 0
while True:
    if d[p:p+3] == b'ID3':
        p += 10 + syncsafe(d[p+6:p+10]) + (10 if d[p+5] & 0x10 else 0)
        head.append('v2')
    elif d[p:p+8] == b'APETAGEX' and struct.unpack('<I', d[p+20:p+24])[0] & 0x20000000:
        p += 32 + struct.unpack('<I', d[p+12:p+16])[0]
        head.append('ape')
    else:
        break
tail, e = [], len(d)
while e > p:
    if e - 128 >= p and d[e-128:e-125] == b'TAG' and d[e-131:e-123] != b'APETAGEX':
        tail.insert(0, 'v1'); e -= 128
    elif d[e-9:e] == b'LYRICS200':
        tail.insert(0, 'ly'); e -= 15 + int(d[e-15:e-9])
    elif d[e-32:e-24] == b'APETAGEX':
        size = struct.unpack('<I', d[e-20:e-16])[0]
        flags = struct.unpack('<I', d[e-12:e-8])[0]
        tail.insert(0, 'ape'); e -= size + (32 if flags & 0x80000000 else 0)
    elif d[e-10:e-7] == b'3DI':
        tail.insert(0, 'v2'); e -= 20 + syncsafe(d[e-4:e])
    else:
        break
print(' '.join(out) + ' / ' + ' '.join(head + ['|'] + tail))
)");

// Builds a tag whose single item is the title. The item stays in a unique_ptr while its value is
// set and is then released to the tag, which owns it from there on.
std::unique_ptr<AudioTag> titled(QString const& title)
{
    auto tag = std::make_unique<AudioTag>();
    std::unique_ptr<TagItem> item(TagItem::create(TagItemType::Title, nullptr));
    item->setValue(title);
    tag->appendTagItem(item.release());
    return tag;
}

// The bytes between the blocks, as our manager sees them.
QByteArray audioBytes(QString const& path)
{
    FileStream stream(path);
    // The manager finds the borders of the blocks through this stream, so the stream is opened
    // first and has to outlive it.
    stream.open_E(QIODevice::ReadOnly);
    FreeStreamTagManager const manager(&stream);
    stream.seek_E(manager.audioDataBegin());
    // audioDataEnd is exclusive, so the difference of the two offsets is the number of bytes to
    // read.
    return stream.read_E(manager.audioDataEnd() - manager.audioDataBegin());
}

using Types = QList<AudioTagType>;

} // namespace

// Lets a list of tag types serve as a column of test data. The macro has to stand at global scope,
// outside the namespace that holds the alias.
Q_DECLARE_METATYPE(Types)

// MP3 files from lame, tagged by mutagen and by us: each reads what the other wrote, the blocks
// lie in the program's order when read from both ends, and the audio between them stays the same
// bytes (and decodes to the same samples) after every write and delete.
class TestFreeStreamWithMutagen : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // These four are set once in initTestCase: the uncompressed tone, which other encoders reuse,
    // the untagged MP3 made from it, that file's bytes and the hash of its decoded samples. Tests
    // work on copies of _base, so it stays valid as a reference.
    QString _wav;
    QString _base;
    QByteArray _baseAudio;
    QByteArray _baseMd5;

    QString python(QString const& script, QStringList const& arguments)
    {
        // Trimming removes the newline of print, so that a lone "ok" can be compared, and also the
        // space that mutagenRead puts before the slash when it has found no title.
        return QString::fromUtf8(run(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments))
            .trimmed();
    }

    // A copy of the untagged file (the MP3 file unless another is given), tagged by mutagen with
    // the (format, title) pairs.
    QString tagged(QString const& name, QStringList const& pairs, QString const& source = QString())
    {
        // The rows of a data-driven test reuse one file name and QFile::copy doesn't overwrite, so
        // the file of the previous row has to go first.
        QString const path = _dir.filePath(name);
        QFile::remove(path);
        QFile::copy(source.isEmpty() ? _base : source, path);
        // The script handles the pairs in order. A v1 pair writes an ID3v2.3 tag as well, because
        // mutagen reaches ID3v1 through its ID3 class. "ok" is printed last, so other output means
        // that a step failed, and the empty path returned then trips the caller's QVERIFY. Without
        // pairs the copy stays untagged.
        if (!pairs.isEmpty() && python(mutagenWrite, QStringList{path} + pairs) != QLatin1String("ok"))
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        // These programs are needed by the class as a whole; the encoder of a single row, such as
        // wavpack, is looked up when that row runs.
        QStringList const missing =
            missingPrograms({QStringLiteral("ffmpeg"), QStringLiteral("lame")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("missing: ") + missing.join(QLatin1Char(' '))));
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen")}) != 0)
            QSKIP("python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
        QString const wav = _dir.filePath(QStringLiteral("sine.wav"));
        run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                       QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("sine=f=440:d=1:r=44100"), QStringLiteral("-ac"),
                                       QStringLiteral("2"), wav});
        _wav = wav;
        _base = _dir.filePath(QStringLiteral("base.mp3"));
        bool ok = false;
        run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav, _base},
            &ok);
        QVERIFY(ok);
        _baseAudio = TestSupport::readFile(_base);
        // Proves that the base is untagged, since the stretch between the blocks is the whole
        // file. Later comparisons of audioBytes with _baseAudio depend on this.
        QCOMPARE(audioBytes(_base), _baseAudio);
        _baseMd5 = decodedMd5(_base);
        QVERIFY(!_baseMd5.isEmpty());
    }

    void readsWhatMutagenWrites_data()
    {
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("expected");
        // Splits "v1 Alpha ape Gamma" into v1, Alpha, ape and Gamma, so a title in these rows has
        // to be a single word.
        auto pairs = [](char const* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        // The script saves this pair with v1=1, which updates an ID3v1 tag but doesn't create one,
        // so no v1 is expected.
        QTest::newRow("ID3v2.3") << pairs("v2.3 Alpha") << "v2:Alpha";
        // mutagen updates an ID3v1 tag that is there along with the ID3v2 tag.
        QTest::newRow("ID3v2.4 and ID3v1") << pairs("v1 Alpha v2.4 Beta") << "v2:Beta v1:Beta";
        QTest::newRow("APEv2") << pairs("ape Gamma") << "ape:Gamma";
        // mutagen appends APE behind an ID3v1 tag.
        QTest::newRow("APEv2 after ID3v1") << pairs("v1 Alpha ape Gamma") << "v2:Alpha v1:Alpha ape:Gamma";
    }

    void readsWhatMutagenWrites()
    {
        QFETCH(QStringList, pairs);
        QFETCH(QString, expected);
        QString const path = tagged(QStringLiteral("by-mutagen.mp3"), pairs);
        QVERIFY(!path.isEmpty());

        FileStream stream(path);
        stream.open_E(QIODevice::ReadOnly);
        // The tags come back as raw pointers that nothing here deletes; owner is handed in for
        // them and outlives the loop.
        QObject owner;
        QStringList texts;
        // The empty list sets no limit on the formats. The texts are joined in the order returned,
        // so the order of the blocks is tested as well.
        for (AudioTag const* tag : FreeStreamIo::instance()->readTags_E(&stream, {}, nullptr, &owner)) {
            // Whatever is neither ID3v2 nor APE is labelled v1, which suffices because no row here
            // has a Lyrics3 block.
            QString const type = tag->info()->tagType() == AudioTagType::Id3v2 ? QStringLiteral("v2")
                                 : tag->info()->tagType() == AudioTagType::Ape ? QStringLiteral("ape")
                                                                               : QStringLiteral("v1");
            texts << type + QLatin1Char(':') + tag->tagString(TagItemType::Title, 0, QString());
        }
        QCOMPARE(texts.join(QLatin1Char(' ')), expected);
        QCOMPARE(audioBytes(path), _baseAudio);
    }

    void mutagenReadsWhatWeWrite_data()
    {
        QTest::addColumn<QStringList>("pairs"); // mutagen's tags before our write
        QTest::addColumn<Types>("types");       // what we write
        QTest::addColumn<QString>("expected");  // what mutagen reads then / the blocks

        auto pairs = [](char const* text) {
            // Splitting an empty string gives a list with one empty entry, which tagged() would
            // take for pairs; the test of the first character returns a truly empty list.
            return text[0] ? QString::fromLatin1(text).split(QLatin1Char(' ')) : QStringList();
        };
        // Left empty, the list means no restriction, and the rows that use it expect all four
        // formats.
        Types const all;
        // Before the slash stand the titles that mutagen reads, behind it the order of the blocks.
        // Lyrics3 shows up only as ly in the second part, because the script doesn't read its
        // title.
        QTest::newRow("every format into an untagged file")
            << pairs("") << all << "v2:Ours ape:Ours v1:Ours / v2 | ape ly v1";
        // mutagen leaves the APE tag behind ID3v1 here, so the write has to replace the titles and
        // also bring the tail into the order ape, ly, v1.
        QTest::newRow("every format over mutagen's ID3v2, APE and ID3v1")
            << pairs("v1 Alpha ape Gamma") << all << "v2:Ours ape:Ours v1:Ours / v2 | ape ly v1";
        // Alpha and Gamma survive: blocks whose type isn't in the list may be moved but don't get
        // our title.
        QTest::newRow("Lyrics3 into mutagen's ID3v1 and APE, put in order first")
            << pairs("v1 Alpha ape Gamma") << Types{AudioTagType::Lyrics3}
            << "v2:Alpha ape:Gamma v1:Alpha / v2 | ape ly v1";
        QTest::newRow("ID3v2.3 over mutagen's ID3v2.4")
            << pairs("v2.4 Beta") << Types{AudioTagType::Id3v2} << "v2:Ours / v2 |";
        // A v2.3 pair alone makes no ID3v1 tag, so both blocks at the tail are ours, while ID3v2
        // keeps Beta.
        QTest::newRow("APE and ID3v1 added to mutagen's ID3v2")
            << pairs("v2.3 Beta") << Types{AudioTagType::Ape, AudioTagType::Id3v1}
            << "v2:Beta ape:Ours v1:Ours / v2 | ape v1";
    }

    void mutagenReadsWhatWeWrite()
    {
        QFETCH(QStringList, pairs);
        QFETCH(Types, types);
        QFETCH(QString, expected);
        QString const path = tagged(QStringLiteral("by-us.mp3"), pairs);
        QVERIFY(!path.isEmpty());
        {
            // The inner scope destroys the stream before mutagen opens the file, so the written
            // data has reached it by then. writeTags_E merely borrows the tag, which the
            // unique_ptr keeps.
            FileStream stream(path);
            stream.open_E(QIODevice::ReadWrite);
            auto const tag = titled(QStringLiteral("Ours"));
            FreeStreamIo::instance()->writeTags_E(&stream, tag.get(), types, nullptr);
        }
        // mutagenRead steps over the blocks at the front by their stored sizes, then walks back
        // from the end until no known marker matches. An ID3v1 block takes 128 bytes; a Lyrics3
        // block ends in six digits and LYRICS200, so it takes 15 bytes plus that number. Since
        // APETAGEX contains TAG, a match that is part of that word is rejected. The resulting
        // order owes nothing to FreeStreamTagManager.
        QCOMPARE(python(mutagenRead, {path}), expected);
        QCOMPARE(audioBytes(path), _baseAudio);
        // Equal bytes show that our manager finds the audio; an equal hash shows that a decoder
        // finds the same samples despite the tags around them.
        QCOMPARE(decodedMd5(path), _baseMd5);

        // Written again (in place now), and then deleted: the audio alone is left.
        {
            FileStream stream(path);
            stream.open_E(QIODevice::ReadWrite);
            auto const tag = titled(QStringLiteral("Ours"));
            FreeStreamIo::instance()->writeTags_E(&stream, tag.get(), types, nullptr);
        }
        // The title and types are the same as before, so a block added beside the old one would
        // show up as a repeated name behind the slash.
        QCOMPARE(python(mutagenRead, {path}), expected);
        QCOMPARE(audioBytes(path), _baseAudio);
        {
            FileStream stream(path);
            stream.open_E(QIODevice::ReadWrite);
            // The empty list also covers the blocks that mutagen wrote and our writes kept, as in
            // the Lyrics3 row.
            FreeStreamIo::instance()->deleteTags_E(&stream, {}, nullptr);
        }
        // Compares the whole file and not audioBytes, so that bytes left over outside the audio
        // would be noticed.
        QCOMPARE(TestSupport::readFile(path), _baseAudio);
        QCOMPARE(python(mutagenRead, {path}), QStringLiteral("/ |"));
    }

    // An MP3 file through the audio stream: its tags and attributes, and a save with the default
    // formats (ID3v2 and ID3v1 written, APE and Lyrics3 removed).
    void throughAudioStream()
    {
        QString const path = tagged(QStringLiteral("song.mp3"), QString::fromLatin1("v1 Alpha ape Gamma").split(QLatin1Char(' ')));
        QVERIFY(!path.isEmpty());
        {
            // A Lyrics3 block between the APE and the ID3v1 blocks, by our writer.
            FileStream stream(path);
            stream.open_E(QIODevice::ReadWrite);
            auto const tag = titled(QStringLiteral("Lyrics title"));
            FreeStreamIo::instance()->writeTags_E(&stream, tag.get(), {AudioTagType::Lyrics3}, nullptr);
        }

        QObject owner;
        auto* audio = new AudioStream(new FileStream(path), &owner);
        audio->readTag_E();
        // All is the combined tag beside the four formats. The keys don't follow the file, where
        // the blocks lie in the order v2, ape, ly, v1.
        QCOMPARE(audio->tags().keys(), (QList<AudioTagType>{AudioTagType::All, AudioTagType::Id3v1,
                                                            AudioTagType::Id3v2, AudioTagType::Lyrics3,
                                                            AudioTagType::Ape}));
        QCOMPARE(audio->tag(AudioTagType::Id3v2)->tagString(TagItemType::Title, 0, QString()), QStringLiteral("Alpha"));
        QCOMPARE(audio->tag(AudioTagType::Ape)->tagString(TagItemType::Title, 0, QString()), QStringLiteral("Gamma"));
        QCOMPARE(audio->tag(AudioTagType::Lyrics3)->tagString(TagItemType::Title, 0, QString()),
                 QStringLiteral("Lyrics title"));

        AudioAttributes const a = audio->attributes_E();
        QJsonObject const peer = ffprobe(path);
        QCOMPARE(a.codecName, QStringLiteral("MP3"));
        QCOMPARE(a.sampleRate, peer.value(QStringLiteral("sample_rate")).toString().toInt());
        QCOMPARE(a.channels, peer.value(QStringLiteral("channels")).toInt());
        // The tolerance is just over one MP3 frame at 44100 Hz: 1152 samples / 44100 = 26.1 ms.
        QVERIFY(qAbs(a.duration - peer.value(QStringLiteral("duration")).toString().toDouble() * 1000) <= 27);
        // Four tag blocks surround the audio at this point, and none of them may count towards its
        // size.
        QCOMPARE(a.audioDataSize, qint64(_baseAudio.size()));

        // The combined tag holds the title of each format; one new title takes their place.
        AudioTag* combined = audio->tag(AudioTagType::All);
        // Four formats give three titles: Alpha stands in both ID3v2 and ID3v1 and counts once,
        // next to Gamma and the Lyrics3 title.
        QCOMPARE(combined->tagItems(TagItemType::Title).size(), 3);
        TagItem* title = TagItem::create(TagItemType::Title, nullptr);
        QVERIFY(title->setValue(QStringLiteral("Changed")));
        combined->setTagItems(TagItemType::Title, {title});
        // The options choose the formats, so they have to be set before the save.
        audio->setOptions(AudioTaggingOptions::defaultOptions());
        audio->saveTag_E();

        QCOMPARE(python(mutagenRead, {path}), QStringLiteral("v2:Changed v1:Changed / v2 | v1"));
        QCOMPARE(audioBytes(path), _baseAudio);
        QCOMPARE(decodedMd5(path), _baseMd5);
    }

    // Other free streams save the formats of their own stream type.
    void otherTypesThroughAudioStream_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments"); // {in} and {out} stand for the files
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("expected");
        // The placeholders are filled in after the split, so a path with spaces still stays one
        // argument.
        auto split = [](char const* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        // APE written, ID3v1 removed, the ID3v2 tag (no format of the type) left alone.
        QTest::newRow("WavPack") << "wavpack" << split("-q -y {in} -o {out}") << "wv" << split("v1 Alpha ape Gamma")
                                 << "v2:Alpha ape:Changed / v2 | ape";
        // ID3v2 and ID3v1 written, APE removed.
        QTest::newRow("True Audio") << "ffmpeg" << split("-v error -i {in} -c:a tta {out}") << "tta"
                                    << split("ape Gamma") << "v2:Changed v1:Changed / v2 | v1";
    }

    void otherTypesThroughAudioStream()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, suffix);
        QFETCH(QStringList, pairs);
        QFETCH(QString, expected);
        // Skips the current row only; the other row still runs if its encoder is there.
        if (TestSupport::findProgram(program).isEmpty())
            QSKIP(qPrintable(program + QStringLiteral(" is missing")));

        // base.wv or base.tta stays as encoded, because tagged() copies it to song.wv or song.tta
        // before tags are written.
        QString const source = _dir.filePath(QStringLiteral("base.") + suffix);
        arguments.replaceInStrings(QStringLiteral("{in}"), _wav);
        arguments.replaceInStrings(QStringLiteral("{out}"), source);
        bool ok = false;
        run(program, arguments, &ok);
        QVERIFY(ok);
        QByteArray const audio = audioBytes(source); // ffmpeg gives True Audio an APE tag of its own
        QByteArray const md5 = decodedMd5(source);
        QString const path = tagged(QStringLiteral("song.") + suffix, pairs, source);
        QVERIFY(!path.isEmpty());

        QObject owner;
        auto* stream = new AudioStream(new FileStream(path), &owner);
        stream->readTag_E();
        AudioAttributes const a = stream->attributes_E();
        QJsonObject const peer = ffprobe(path);
        QCOMPARE(a.sampleRate, peer.value(QStringLiteral("sample_rate")).toString().toInt());
        QCOMPARE(a.channels, peer.value(QStringLiteral("channels")).toInt());
        // The expected size was taken before mutagen tagged the copy, so the tags added since must
        // not count.
        QCOMPARE(a.audioDataSize, qint64(audio.size()));

        AudioTag* combined = stream->tag(AudioTagType::All);
        QVERIFY(combined);
        TagItem* title = TagItem::create(TagItemType::Title, nullptr);
        QVERIFY(title->setValue(QStringLiteral("Changed")));
        combined->setTagItems(TagItemType::Title, {title});
        // The same default options as for the MP3 file lead to other formats here, because the
        // stream type decides: APE for WavPack, ID3v2 and ID3v1 for True Audio.
        stream->setOptions(AudioTaggingOptions::defaultOptions());
        stream->saveTag_E();

        // In the WavPack row ID3v2 still says Alpha although the combined title was changed,
        // because the save doesn't write that format.
        QCOMPARE(python(mutagenRead, {path}), expected);
        // Both references date from before mutagen's write, so these two checks cover its change
        // to the file as well as ours.
        QCOMPARE(audioBytes(path), audio);
        QCOMPARE(decodedMd5(path), md5);
    }
};

// Q_OBJECT is used in a source file here, so the matching moc file has to be included after the
// class.
BRINDLE_TEST(TestFreeStreamWithMutagen)
#include "TestFreeStreamWithMutagen.moc"
