/*
 * Checks AIFF reading and writing against other programs: fixtures come from sox, ffmpeg and
 * mutagen, the library reads or rewrites them, and ffprobe, exiftool, sox and mutagen give the
 * second opinion. Each test makes its own file in the shared temporary folder, so the tests do not
 * depend on each other's results. A stream is read before its tag is changed and saved, and
 * results are checked on a freshly opened stream or by a peer, so they come from the disk and not
 * from memory. The MD5 of the decoded audio, taken before and after a save, shows that the sound
 * was left alone.
 */
#include "basalkit/io/FileStream.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/containers_interop/ChunkPeers.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QtTest>
#include <memory>

#include <sys/stat.h>

using namespace ChunkPeers;

namespace {

// Only opens: the caller still has to set options and read the tag. Every call gives a new stream
// that knows nothing of earlier ones.
std::unique_ptr<AudioStream> openStream(QString const& path)
{
    return std::make_unique<AudioStream>(new FileStream(path));
}

// The file's inode: a file written in place keeps it, a replaced one gets another.
ino_t inodeOf(QString const& path)
{
    // Gives 0 when the file cannot be examined.
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Where the outer FORM chunk says the file ends. Its size is the big-endian number in bytes 4 to 7
// and does not count the eight header bytes, so a stored 4096 means an end at 4104. Widening to 64
// bits before adding keeps a size near the 32-bit limit from wrapping. The file must have at least
// eight bytes.
qint64 formEnd(QString const& path)
{
    QByteArray const head = TestSupport::readFile(path).left(8);
    return qint64(qFromBigEndian<quint32>(head.constData() + 4)) + 8;
}

// The caller owns the tag. The values are chosen for their edge cases: a title outside ASCII, and
// two comments of which the second has a line break.
AudioTag* fullTag()
{
    auto* tag = new AudioTag();
    auto const add = [tag](TagItemType type, QString const& text) {
        TagItem* item = TagItem::create(type, nullptr);
        item->setValue(text);
        tag->appendTagItem(item);
    };
    add(TagItemType::Title, QString::fromUtf8("Lamp Light \u00e9"));
    add(TagItemType::Artist, QStringLiteral("The Moth Choir"));
    add(TagItemType::Copyright, QStringLiteral("2003 Nobody Records"));
    // Comments are built directly because their constructor also takes the language, which the
    // helper above cannot pass.
    tag->appendTagItem(new CommentTagItem(QStringLiteral("dusty"), QString(), QLocale::English));
    tag->appendTagItem(new CommentTagItem(QStringLiteral("second\nline"), QString(), QLocale::English));
    return tag;
}

} // namespace

// AIFF and AIFF-C files from sox and ffmpeg are read with their text chunks and attributes; what
// we write is read back by ffprobe and exiftool, and the decoded audio never changes.
class TestAiffWithPeers : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

    QString path(QString const& name) const { return _dir.filePath(name); }

    // The first word of the kind picks the program and the rest are its arguments, split at single
    // spaces, so no argument may contain a space. "sox -r 8000 -c 1 -b 16" runs sox with "-n -r
    // 8000 -c 1 -b 16", the file and the sine effect. Whatever does not start with sox is taken
    // for ffmpeg.
    bool make(QString const& kind, QString const& file)
    {
        // Rows of a test share one file name; without this, the file of the previous row could
        // hide a failed encoder.
        QFile::remove(file);
        QStringList const sine{QStringLiteral("synth"), QStringLiteral("0.7"), QStringLiteral("sine"), QStringLiteral("440")};
        if (kind.startsWith(QLatin1String("sox"))) {
            QStringList arguments{QStringLiteral("-n")};
            arguments += kind.mid(4).split(QLatin1Char(' '));
            // sox expects the output format before the file name and the effect after it.
            run(QStringLiteral("sox"), arguments + QStringList{file} + sine);
            return QFile::exists(file);
        }
        QStringList arguments = kind.mid(7).split(QLatin1Char(' '));
        arguments << QStringLiteral("-f") << QStringLiteral("aiff");
        return ffmpegSine(file, arguments, 0.7, 22050);
    }

    // Adds an ID3v2 chunk with mutagen, holding the title and artist.
    bool addId3WithMutagen(QString const& file)
    {
        // add_tags raises an error if the file already has an ID3 tag, so the file must come
        // without one. Encoding 3 is UTF-8, and the accented letter reaches Python as an escape,
        // which keeps the command line in ASCII.
        QString const script = QStringLiteral(
            "import sys\n"
            "from %1 import %2\n"
            "from mutagen.id3 import TIT2, TPE1\n"
            "f = %2(sys.argv[1])\n"
            "f.add_tags()\n"
            "f.tags.add(TIT2(encoding=3, text='Id3 Title \\u00e9'))\n"
            "f.tags.add(TPE1(encoding=3, text='Id3 Artist'))\n"
            "f.save()\n"
            "print('saved')\n").arg(QLatin1String("mutagen.aiff"), QLatin1String("AIFF"));
        // The word is printed only once the save has returned, so an exception in any step gives
        // false.
        return run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}).trimmed() == "saved";
    }

private slots:
    // A skip here skips the whole class. mutagen is not in the list because only some tests need
    // it, and they ask for it themselves.
    void initTestCase()
    {
        QString const missing = missingTool({QStringLiteral("ffmpeg"), QStringLiteral("ffprobe"), QStringLiteral("sox"),
                                             QStringLiteral("exiftool")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
        QVERIFY(_dir.isValid());
    }

    // ffmpeg's "author" is expected as the artist, since AIFF has an author chunk for it.
    void readsWhatFfmpegWrites()
    {
        QString const file = path(QStringLiteral("by-ffmpeg.aiff"));
        QVERIFY(ffmpegSine(file, {QStringLiteral("-metadata"), QStringLiteral("title=Lamp"), QStringLiteral("-metadata"),
                                  QStringLiteral("author=The Moth Choir"), QStringLiteral("-metadata"),
                                  QStringLiteral("copyright=2003 Nobody"), QStringLiteral("-metadata"),
                                  QStringLiteral("comment=dusty"), QStringLiteral("-f"), QStringLiteral("aiff")}));
        std::unique_ptr<AudioStream> stream = openStream(file);
        stream->readTag_E();
        AudioTag const* tag = stream->tag(AudioTagType::Aiff);
        QVERIFY(tag);
        QCOMPARE(tag->tagString(TagItemType::Title), QStringLiteral("Lamp"));
        QCOMPARE(tag->tagString(TagItemType::Artist), QStringLiteral("The Moth Choir"));
        QCOMPARE(tag->tagString(TagItemType::Copyright), QStringLiteral("2003 Nobody"));
        QCOMPARE(tag->tagStrings(TagItemType::Comment), QStringList{QStringLiteral("dusty")});
        // In milliseconds: ffmpegSine makes 0.3 seconds by default, 2400 samples at 8000 Hz.
        QCOMPARE(stream->attributes_E().duration, 300);
    }

    // mutagen keeps ID3v2 tags in a chunk of their own; the container tag stays beside it.
    void readsMutagenId3Chunk()
    {
        if (!missingTool({QStringLiteral("mutagen")}).isEmpty())
            QSKIP("python3-mutagen is not installed");
        QString const file = path(QStringLiteral("by-mutagen.aiff"));
        // The two titles differ, so an answer taken from the wrong tag shows up below.
        QVERIFY(ffmpegSine(file, {QStringLiteral("-metadata"), QStringLiteral("title=Container Title"), QStringLiteral("-f"), QStringLiteral("aiff")}));
        QVERIFY(addId3WithMutagen(file));
        std::unique_ptr<AudioStream> stream = openStream(file);
        stream->readTag_E();
        AudioTag const* id3 = stream->tag(AudioTagType::Id3v2);
        QVERIFY(id3);
        QCOMPARE(id3->tagString(TagItemType::Title), QString::fromUtf8("Id3 Title \u00e9"));
        QCOMPARE(id3->tagString(TagItemType::Artist), QStringLiteral("Id3 Artist"));
        // The tag sits in a chunk inside the file, not in front of it.
        QVERIFY(!id3->info()->isPrepended());
        QCOMPARE(stream->tag(AudioTagType::Aiff)->tagString(TagItemType::Title), QStringLiteral("Container Title"));
    }

    // A file whose ID3v2 chunk mutagen wrote with padding at the end is saved in place: the new
    // chunks take the room of the old one, every byte before them stays, and mutagen reads the tag.
    void titleFitsTheRoomOfMutagenId3Chunk()
    {
        if (!missingTool({QStringLiteral("mutagen")}).isEmpty())
            QSKIP("python3-mutagen is not installed");
        QString const file = path(QStringLiteral("in-place.aiff"));
        QVERIFY(ffmpegSine(file, {QStringLiteral("-f"), QStringLiteral("aiff")}));
        QVERIFY(addId3WithMutagen(file));
        QByteArray const md5 = decodedMd5(file);
        QByteArray const original = TestSupport::readFile(file);
        ino_t const inode = inodeOf(file);
        // Where the ID3 chunk begins, or -1 if there is none. The part before it includes the size
        // field of the FORM chunk, which can stay the same only if the file's length does.
        qint64 const soundEnd = original.indexOf("ID3 ");
        QVERIFY(soundEnd > 0);

        AudioTaggingOptions options;
        options.updateTaggingDate = false;
        // The second title, 25 characters against 10, is written over the result of the first, yet
        // both are compared with the original file. The room must therefore survive a save and be
        // usable again.
        for (QString const& title : {QStringLiteral("Lamp Light"), QStringLiteral("A longer lamp light title")}) {
            std::unique_ptr<AudioStream> stream = openStream(file);
            // Without this, a tagging date could be written too and take up some of the room being
            // tested.
            stream->setOptions(options);
            stream->readTag_E();
            AudioTag* tag = stream->tag(AudioTagType::All);
            QVERIFY(tag);
            tag->setTagValue(TagItemType::Title, title, 0);
            stream->saveTag_E();

            QByteArray const saved = TestSupport::readFile(file);
            QCOMPARE(saved.size(), original.size());
            QCOMPARE(saved.left(int(soundEnd)), original.left(int(soundEnd)));
            // Equal bytes alone would not tell writing in place from replacing the file by a copy.
            QCOMPARE(inodeOf(file), inode);
            QCOMPARE(mutagenId3(file, QStringLiteral("mutagen.aiff"), QStringLiteral("AIFF")).value(QStringLiteral("TIT2")).toString(),
                     title);
        }
        QCOMPARE(decodedMd5(file), md5);
    }

    void writesWhatPeersRead_data()
    {
        // The kind also serves as the row's name. The last row starts out with a title and a
        // comment that the new tag must replace, not join.
        QTest::addColumn<QString>("kind");
        for (char const* kind : {"sox -r 8000 -c 1 -b 16", "sox -r 44100 -c 2 -b 16 -t aifc", "ffmpeg -c:a pcm_f32be",
                                 "ffmpeg -c:a pcm_s24be -metadata title=Old -metadata comment=Old"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void writesWhatPeersRead()
    {
        QFETCH(QString, kind);
        QString const file = path(QStringLiteral("written.aiff"));
        QVERIFY(make(kind, file));
        QByteArray const md5 = decodedMd5(file);
        // A failing ffmpeg gives an empty array, and two of those would compare equal later on.
        QVERIFY(!md5.isEmpty());

        std::unique_ptr<AudioStream> stream = openStream(file);
        stream->readTag_E();
        std::unique_ptr<AudioTag> tag(fullTag());
        // The stream gets a clone because the original is needed for the comparisons below.
        stream->setTag(tag->clone(nullptr), AudioTagType::All);
        stream->saveTag_E();

        QCOMPARE(decodedMd5(file), md5);
        // The outer chunk must end exactly where the file does, with nothing left behind it and
        // nothing cut off.
        QCOMPARE(formEnd(file), QFile(file).size());

        // The texts are UTF-8: ffprobe reads them so, exiftool takes them for Mac OS Roman and is
        // asked about ASCII texts only.
        QMap<QString, QStringList> const exif = exifTags(file, QStringLiteral("AIFF"));
        // Only the number of titles is checked here, because the value is not ASCII; ffprobe
        // compares the text below. One copy also shows that the old title is gone.
        QCOMPARE(exif.value(QStringLiteral("Name")).size(), 1);
        QCOMPARE(exif.value(QStringLiteral("Author")), QStringList{QStringLiteral("The Moth Choir")});
        QCOMPARE(exif.value(QStringLiteral("Copyright")), QStringList{QStringLiteral("2003 Nobody Records")});
        // The first comment alone is expected as an annotation, and both as comments. exiftool
        // prints the line break in the second as a dot.
        QCOMPARE(exif.value(QStringLiteral("Annotation")), QStringList{QStringLiteral("dusty")});
        QCOMPARE(exif.value(QStringLiteral("Comment")), (QStringList{QStringLiteral("dusty"), QStringLiteral("second.line")}));
        QJsonObject const probed = ffprobeTags(file);
        QCOMPARE(probed.value(QStringLiteral("title")).toString(), tag->tagString(TagItemType::Title));
        QCOMPARE(probed.value(QStringLiteral("author")).toString(), QStringLiteral("The Moth Choir"));
        QCOMPARE(probed.value(QStringLiteral("copyright")).toString(), QStringLiteral("2003 Nobody Records"));
        QCOMPARE(probed.value(QStringLiteral("comment")).toString(), QStringLiteral("dusty"));

        // The ID3v2 chunk written beside the text chunks.
        if (missingTool({QStringLiteral("mutagen")}).isEmpty()) {
            QJsonObject const id3 = mutagenId3(file, QStringLiteral("mutagen.aiff"), QStringLiteral("AIFF"));
            QCOMPARE(id3.value(QStringLiteral("TIT2")).toString(), tag->tagString(TagItemType::Title));
            QCOMPARE(id3.value(QStringLiteral("TPE1")).toString(), QStringLiteral("The Moth Choir"));
            QCOMPARE(id3.value(QStringLiteral("TCOP")).toString(), QStringLiteral("2003 Nobody Records"));
        }

        // Read back, the tag holds what was written, and saving it again changes no byte.
        std::unique_ptr<AudioStream> again = openStream(file);
        again->readTag_E();
        // Asking for the AIFF tag by type keeps the ID3v2 chunk from answering in its place.
        AudioTag const* read = again->tag(AudioTagType::Aiff);
        QVERIFY(read);
        for (TagItemType type : {TagItemType::Title, TagItemType::Artist, TagItemType::Copyright, TagItemType::Comment})
            QCOMPARE(read->tagStrings(type), tag->tagStrings(type));
        QByteArray const once = TestSupport::readFile(file);
        AudioTaggingOptions options;
        options.updateTaggingDate = false;
        again->setOptions(options);
        // More than a second passes, so a timestamp counted in whole seconds would differ if the
        // save wrote it anew.
        QTest::qSleep(1100);
        again->saveTag_E();
        QCOMPARE(TestSupport::readFile(file), once);
    }

    void attributesAgree_data()
    {
        // The rows mix sample sizes, byte orders, float samples and AIFF-C, and A-law stands for
        // the lossy case.
        QTest::addColumn<QString>("kind");
        for (char const* kind : {"sox -r 8000 -c 1 -b 8", "sox -r 44100 -c 2 -b 16", "sox -r 48000 -c 2 -b 24",
                                 "sox -r 22050 -c 1 -b 16 -t aifc", "ffmpeg -c:a pcm_f32be", "ffmpeg -c:a pcm_s16le",
                                 "ffmpeg -c:a pcm_alaw", "ffmpeg -c:a pcm_s32be -ac 2"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void attributesAgree()
    {
        QFETCH(QString, kind);
        QString const file = path(QStringLiteral("attributes.aiff"));
        QVERIFY(make(kind, file));

        // The attributes are copied out, as the stream is gone at the end of this statement.
        AudioAttributes const a = openStream(file)->attributes_E();
        QJsonObject const probed = ffprobeStream(file);
        QCOMPARE(a.containerType, AudioContainerType::Aiff);
        QCOMPARE(a.channels, probed.value(QStringLiteral("channels")).toInt());
        // ffprobe gives the channels as a number but rate, duration and bit rate as text, hence
        // the different conversions.
        QCOMPARE(QString::number(a.sampleRate), probed.value(QStringLiteral("sample_rate")).toString());
        // Seconds against milliseconds: "0.700000" becomes 700, and 699 to 701 pass.
        QVERIFY(qAbs(a.duration - probed.value(QStringLiteral("duration")).toString().toDouble() * 1000) <= 1.0);
        double const bitrate = probed.value(QStringLiteral("bit_rate")).toString().toDouble();
        // Half a percent of slack: at 1411200 bits per second, 16-bit stereo at 44100 Hz, that is
        // 7056.
        QVERIFY2(qAbs(a.bitrate - bitrate) <= bitrate * 0.005, qPrintable(QString::number(a.bitrate)));
        // Matches PCM names with a sample type and a digit, such as pcm_s16be or pcm_f32be.
        // pcm_alaw does not match and so counts as lossy.
        bool const lossless = probed.value(QStringLiteral("codec_name")).toString().contains(QRegularExpression(
            QStringLiteral("^pcm_[suf]\\d")));
        QCOMPARE(a.compression, lossless ? CompressionType::Lossless : CompressionType::Lossy);
        if (lossless) {
            QCOMPARE(a.bitsPerSample, probed.value(QStringLiteral("bits_per_sample")).toInt());
            // A third opinion besides ffprobe, asked only about the lossless files.
            QMap<QString, QString> const sox = soxInfo(file);
            QCOMPARE(sox.value(QStringLiteral("Channels")), QString::number(a.channels));
            QCOMPARE(sox.value(QStringLiteral("Sample Rate")), QString::number(a.sampleRate));
            // sox gives a float's precision as the bits of its significand.
            if (!a.codecDescription.contains(QLatin1String("floating point")))
                QCOMPARE(sox.value(QStringLiteral("Precision")), QStringLiteral("%1-bit").arg(a.bitsPerSample));
        }
    }
};

BRINDLE_TEST(TestAiffWithPeers)
#include "TestAiffWithPeers.moc"
