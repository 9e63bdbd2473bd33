/*
 * Makes short wave files with sox, ffmpeg and mutagen, reads and tags them through AudioStream or
 * RiffStreamIo, and compares the outcome with what the same kind of tools report. One table,
 * fields(), feeds both sides of the write test: fullTag() turns its rows into the tag to save, and
 * the test walks the same rows to look up each peer's value. Tests that save take a checksum of
 * the decoded audio first and compare it afterwards. They share one temporary directory but use
 * different file names, so no test needs another's file. initTestCase() comes first and skips them
 * all when a required tool is missing.
 */
#include "basalkit/io/FileStream.h"
#include "quillkit/containers/riff/RiffStreamIo.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/quillkit/containers_interop/ChunkPeers.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtCore/QtEndian>
#include <QtTest/QtTest>
#include <algorithm>
#include <memory>

using namespace ChunkPeers;

namespace {

// Every field the INFO list maps, with the value each peer reports for it.
struct Field
{
    TagItemType type;
    QString value;   // the item's text as set
    // Where ffprobe has no name of its own, this is the four-letter chunk id, such as IWEB or
    // IMUS. It is used without a null check, so every row needs one.
    char const* ffprobe; // ffprobe's key
    // A null here makes the write test leave out the exiftool comparison for that row.
    char const* exiftool; // exiftool's RIFF tag, or null when it shows none
};

// Returns a reference to one list that lives until the program ends, so callers may iterate over
// it directly and keep references to its rows.
QList<Field> const& fields()
{
    // Keep one row per type, since fieldValue() stops at the first match. The artist has a letter
    // that Windows-1252 holds and the title a character that it lacks, so both ways of storing
    // text are exercised; the other values are plain ASCII. Changing those two could leave one
    // encoding untested.
    static QList<Field> const list{
        {TagItemType::Album, QStringLiteral("Paper Lanterns"), "album", "Product"},
        {TagItemType::Artist, QString::fromUtf8("The Invented Trio \u00e9"), "artist", "Artist"},
        {TagItemType::ArtistWebsiteUrl, QStringLiteral("http://example.org/trio"), "IWEB", nullptr},
        {TagItemType::Comment, QStringLiteral("first take"), "comment", "Comment"},
        {TagItemType::Composer, QStringLiteral("Ada Quill"), "IMUS", "MusicBy"},
        {TagItemType::Copyright, QStringLiteral("2001 Nobody Records"), "copyright", "Copyright"},
        {TagItemType::EncodedBy, QStringLiteral("Ben Rip"), "encoded_by", "Technician"},
        {TagItemType::Encoder, QStringLiteral("Brindle Test Encoder"), "encoder", "Software"},
        {TagItemType::Engineer, QStringLiteral("Cleo Fader"), "IENG", "Engineer"},
        {TagItemType::Genre, QStringLiteral("Polka"), "genre", "Genre"},
        {TagItemType::Language, QStringLiteral("deu"), "language", "Language"},
        {TagItemType::Lyricist, QStringLiteral("Dora Verse"), "IWRI", "WrittenBy"},
        {TagItemType::MediaType, QStringLiteral("CD"), "ISRF", "SourceForm"},
        {TagItemType::Producer, QStringLiteral("Max Knob"), "IPRO", "ProducedBy"},
        {TagItemType::RecordLabel, QStringLiteral("Nobody Records"), "ISRC", "Source"},
        {TagItemType::ReleaseDate, QStringLiteral("2019-05-12"), "date", "DateCreated"},
        {TagItemType::Title, QString::fromUtf8("Moth Waltz \u6708"), "title", "Title"},
        {TagItemType::TrackCount, QStringLiteral("12"), "IFRM", nullptr},
        {TagItemType::TrackNumber, QStringLiteral("7"), "track", "TrackNumber"},
    };
    return list;
}

// A type without a row gives an empty string. That would equal the empty text QJsonValue gives for
// a missing ID3 frame, so ask only for types that are in the table.
QString fieldValue(TagItemType type)
{
    for (Field const& field : fields()) {
        if (field.type == type)
            return field.value;
    }
    return QString();
}

// Builds a new tag on each call and leaves it to the caller: one test hands it to setTag(),
// another holds it in a unique_ptr. A type whose item needs more than plain text has its own
// branch; the rest go through TagItem::create().
AudioTag* fullTag()
{
    auto* tag = new AudioTag();
    for (Field const& field : fields()) {
        if (field.type == TagItemType::Comment) {
            tag->appendTagItem(new CommentTagItem(field.value, QString(), QLocale::English));
        } else if (field.type == TagItemType::Language) {
            // The locale decides this item's text, not the row's value. The row must therefore
            // hold the code that riffText() gets back for German, which is "deu" in ISO 639-2/T
            // and not the bibliographic "ger".
            tag->appendTagItem(new LanguageTagItem(QLocale::German));
        } else if (field.type == TagItemType::ReleaseDate) {
            // The pattern has to fit the row's text, here 2019-05-12, and be the one riffText()
            // formats with, or the value read back would not compare equal.
            tag->appendTagItem(new ReleaseDateTagItem(PartialDateTime(field.value, QStringLiteral("yyyy-MM-dd"))));
        } else {
            TagItem* item = TagItem::create(field.type, nullptr);
            item->setValue(field.value);
            tag->appendTagItem(item);
        }
    }
    // This item has no row in fields(), so the loops over the table pass it by; the write test
    // checks separately that it is there after reading.
    tag->appendTagItem(DiscTocTagItem::fromTocString_E(QStringLiteral("2+96+1f4+384"), nullptr));
    return tag;
}

// The text of an item as the INFO list holds it.
QString riffText(TagItem const* item)
{
    // Language and date items are asked for a particular format so that their text matches the
    // table: "deu" for German, and year, month and day joined by hyphens. The item must not be
    // null, as its type is read first.
    if (item->type() == TagItemType::Language)
        return item->toString(LanguageTagItem::iso639Part2T);
    if (item->type() == TagItemType::ReleaseDate)
        return item->toString(QStringLiteral("yyyy-MM-dd"));
    return item->toString(QString());
}

// Each call opens the path with a new stream, so a test that calls it after a save compares what
// is in the file and not what an earlier stream still holds.
std::unique_ptr<AudioStream> openStream(QString const& path)
{
    return std::make_unique<AudioStream>(new FileStream(path));
}

// The root's size field plus its header, from the file head.
qint64 rootEnd(QString const& path)
{
    // A RIFF file starts with a four-byte id and a four-byte little-endian size that does not
    // count those 8 bytes. A size field of 1000 thus means the root ends at offset 1008. The file
    // must have at least 8 bytes.
    QByteArray const head = TestSupport::readFile(path).left(8);
    // The size is widened to 64 bits before 8 is added; in 32 bits a size close to the maximum
    // would wrap round to a small number.
    return qint64(qFromLittleEndian<quint32>(head.constData() + 4)) + 8;
}

int infoListCount(QString const& path)
{
    // The file is searched as raw bytes, without walking its chunks. An old INFO list left beside
    // a new one would raise the count to 2.
    QByteArray const bytes = TestSupport::readFile(path);
    return bytes.count("LIST") - bytes.count("LISTadtl");
}

} // namespace

// Wave files from sox and ffmpeg are read with their INFO fields and attributes; what we write
// is read back by ffprobe and exiftool with the same fields, and the decoded audio never changes.
class TestRiffWithPeers : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

    QString path(QString const& name) const { return _dir.filePath(name); }

    // A source file of the kind named in the rows below.
    bool make(QString const& kind, QString const& file)
    {
        // The ffmpeg kinds get these so that the file already has a title and an artist which the
        // save must replace. The sox kind is made without them.
        QStringList const metadata{QStringLiteral("-metadata"), QStringLiteral("title=Old Title"),
                                   QStringLiteral("-metadata"), QStringLiteral("artist=Old Artist")};
        // Empty output alone does not show that a file was made, so its existence is checked too.
        // That check means something only if the caller has removed an older file of the same
        // name.
        if (kind == QLatin1String("sox 16-bit stereo"))
            return run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                               QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                               QStringLiteral("16"), file, QStringLiteral("synth"),
                                               QStringLiteral("0.3"), QStringLiteral("sine"), QStringLiteral("440")})
                       .isEmpty()
                   && QFile::exists(file);
        if (kind == QLatin1String("ffmpeg, INFO before the audio"))
            return ffmpegSine(file, QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")} + metadata);
        // ffmpeg cannot seek back in a pipe to fill in the sizes once the audio is written, so the
        // sizes in the header are not the real ones. A save has to cope with that and still leave
        // a root size that matches the file.
        if (kind == QLatin1String("ffmpeg to a pipe"))
            return ffmpegSine(file, QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_u8")} + metadata
                                        + QStringList{QStringLiteral("-f"), QStringLiteral("wav"), QStringLiteral("pipe:1")});
        // Three channels of 24 bits give sample frames of 9 bytes, and ffmpeg describes such audio
        // with the longer, extensible form of the format chunk.
        if (kind == QLatin1String("ffmpeg 24-bit, 3 channels"))
            return ffmpegSine(file, QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s24le"), QStringLiteral("-ac"),
                                                QStringLiteral("3")} + metadata);
        // An unknown kind fails here, so a misspelt row name shows up as a failed QVERIFY and not
        // as a test of some other file.
        return false;
    }

    // Adds an ID3v2 chunk with mutagen, holding the title and artist.
    bool addId3WithMutagen(QString const& file)
    {
        // The doubled backslash passes the escape on to Python, which turns it into the accented
        // letter, so the script itself stays ASCII. The file must not have an ID3 tag yet, because
        // add_tags() raises an error when there is one.
        QString const script = QStringLiteral(
            "import sys\n"
            "from %1 import %2\n"
            "from mutagen.id3 import TIT2, TPE1\n"
            "f = %2(sys.argv[1])\n"
            "f.add_tags()\n"
            "f.tags.add(TIT2(encoding=3, text='Id3 Title \\u00e9'))\n"
            "f.tags.add(TPE1(encoding=3, text='Id3 Artist'))\n"
            "f.save()\n"
            "print('saved')\n").arg(QLatin1String("mutagen.wave"), QLatin1String("WAVE"));
        // The word is printed last, so any Python exception before it makes this false. Trimming
        // takes off the line break that print adds.
        return run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}).trimmed() == "saved";
    }

private slots:
    // A skip in initTestCase() skips every test of the class. mutagen is not in this list because
    // only some checks need it; those ask for it themselves.
    void initTestCase()
    {
        QString const missing = missingTool({QStringLiteral("ffmpeg"), QStringLiteral("ffprobe"), QStringLiteral("sox"),
                                             QStringLiteral("exiftool")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" is not installed")));
        QVERIFY(_dir.isValid());
    }

    // Both rows ask for the same audio format and differ only in how ffmpeg puts the file out:
    // with a header it can complete, or through a pipe where it cannot.
    void readsWhatFfmpegWrites_data()
    {
        QTest::addColumn<QStringList>("format");
        QTest::newRow("file") << QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
        QTest::newRow("pipe") << QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"),
                                             QStringLiteral("wav"), QStringLiteral("pipe:1")};
    }

    void readsWhatFfmpegWrites()
    {
        QFETCH(QStringList, format);
        QString const file = path(QStringLiteral("by-ffmpeg.wav"));
        QStringList arguments;
        for (QString const& entry : {QStringLiteral("title=Moth Waltz"), QStringLiteral("artist=The Invented Trio"),
                                     QStringLiteral("album=Paper Lanterns"), QStringLiteral("genre=Polka"),
                                     QStringLiteral("comment=first take"), QStringLiteral("copyright=2001 Nobody"),
                                     QStringLiteral("date=2004"), QStringLiteral("track=3/12"),
                                     QStringLiteral("encoded_by=Ben Rip")})
            arguments << QStringLiteral("-metadata") << entry;
        QVERIFY(ffmpegSine(file, arguments + format));

        std::unique_ptr<AudioStream> stream = openStream(file);
        stream->readTag_E();
        AudioTag const* tag = stream->tag(AudioTagType::All);
        QVERIFY(tag);
        QCOMPARE(tag->tagString(TagItemType::Title), QStringLiteral("Moth Waltz"));
        QCOMPARE(tag->tagString(TagItemType::Artist), QStringLiteral("The Invented Trio"));
        QCOMPARE(tag->tagString(TagItemType::Album), QStringLiteral("Paper Lanterns"));
        QCOMPARE(tag->tagString(TagItemType::Genre), QStringLiteral("Polka"));
        QCOMPARE(tag->tagString(TagItemType::Comment), QStringLiteral("first take"));
        QCOMPARE(tag->tagString(TagItemType::Copyright), QStringLiteral("2001 Nobody"));
        // Only a year was written, so only a year may come back, with no month or day filled in.
        QCOMPARE(tag->tagString(TagItemType::ReleaseDate, 0, TagItem::dataFormat), QStringLiteral("2004"));
        // ffmpeg was given the single value 3/12; reading has to split it into the number 3 and
        // the count 12.
        QCOMPARE(tag->tagString(TagItemType::TrackNumber), QStringLiteral("3"));
        QCOMPARE(tag->tagString(TagItemType::TrackCount), QStringLiteral("12"));
        QCOMPARE(tag->tagString(TagItemType::EncodedBy), QStringLiteral("Ben Rip"));
        // ffmpeg adds its muxer's name and version by itself. The version depends on the
        // installation, so just the start is compared.
        QVERIFY(tag->tagString(TagItemType::Encoder).startsWith(QLatin1String("Lavf")));

        AudioAttributes const attributes = stream->attributes_E();
        QCOMPARE(attributes.sampleRate, 8000);
        // At 8000 Hz, 300 ms are 2400 samples. The pipe row has to give the same result although
        // its header does not state the true length of the audio.
        QCOMPARE(attributes.duration, 300);
    }

    // mutagen keeps ID3v2 tags in a chunk of their own; the container tag stays beside it.
    void readsMutagenId3Chunk()
    {
        if (!missingTool({QStringLiteral("mutagen")}).isEmpty())
            QSKIP("python3-mutagen is not installed");
        QString const file = path(QStringLiteral("by-mutagen.wav"));
        QVERIFY(ffmpegSine(file, {QStringLiteral("-metadata"), QStringLiteral("title=Container Title"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}));
        QVERIFY(addId3WithMutagen(file));
        std::unique_ptr<AudioStream> stream = openStream(file);
        stream->readTag_E();
        AudioTag const* id3 = stream->tag(AudioTagType::Id3v2);
        QVERIFY(id3);
        QCOMPARE(id3->tagString(TagItemType::Title), QString::fromUtf8("Id3 Title \u00e9"));
        QCOMPARE(id3->tagString(TagItemType::Artist), QStringLiteral("Id3 Artist"));
        // The tag lies in a chunk inside the file, not in front of the root, and its info must say
        // so.
        QVERIFY(!id3->info()->isPrepended());
        // Asking by type keeps the two tags apart: the ID3 title must not hide or replace the one
        // ffmpeg wrote to the INFO list.
        QCOMPARE(stream->tag(AudioTagType::Riff)->tagString(TagItemType::Title), QStringLiteral("Container Title"));
    }

    void writesWhatPeersRead_data()
    {
        QTest::addColumn<QString>("kind");
        // These strings serve both as row names and as the keys make() compares with, so a change
        // here needs the same change there.
        for (char const* kind : {"sox 16-bit stereo", "ffmpeg, INFO before the audio", "ffmpeg to a pipe",
                                 "ffmpeg 24-bit, 3 channels"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void writesWhatPeersRead()
    {
        QFETCH(QString, kind);
        QString const file = path(QStringLiteral("written.wav"));
        // All rows write to the same name. Without this, a file left by the row before could pass
        // for the one make() should have produced.
        QFile::remove(file);
        QVERIFY(make(kind, file));
        QByteArray const md5 = decodedMd5(file);
        // An empty checksum must stop the test here, otherwise two failed decodings would later
        // compare as equal audio.
        QVERIFY(!md5.isEmpty());

        std::unique_ptr<AudioStream> stream = openStream(file);
        stream->readTag_E();
        stream->setTag(fullTag(), AudioTagType::All);
        stream->saveTag_E();

        QCOMPARE(decodedMd5(file), md5);
        // The root's size has to reach exactly to the end of the file, also for the pipe kind,
        // whose size was not valid before the save.
        QCOMPARE(rootEnd(file), QFile(file).size());
        QCOMPARE(infoListCount(file), 1);

        QJsonObject const probed = ffprobeTags(file);
        QMap<QString, QStringList> const exif = exifTags(file, QStringLiteral("RIFF"));
        // Texts are stored in Windows-1252 when it holds them, else in UTF-8: exiftool reads the
        // first, ffprobe the second, both read ASCII.
        for (Field const& field : fields()) {
            bool const ascii = std::all_of(field.value.begin(), field.value.end(), [](QChar c) { return c.unicode() < 0x80; });
            // The two flags decide who is asked. The title fits neither ASCII nor Windows-1252, so
            // ffprobe alone checks it; the artist fits only Windows-1252, so exiftool alone does;
            // plain ASCII values go to both, unless the row has no exiftool tag.
            bool const windows1252 = !ascii && QTextCodec::codecForName("Windows-1252")->canEncode(field.value);
            if (!windows1252)
                QCOMPARE(probed.value(QLatin1String(field.ffprobe)).toString(), field.value);
            if (field.exiftool && (ascii || windows1252)) {
                // All values under the tag are compared as a list, so a field written twice fails
                // just as a missing one does.
                QStringList values = exif.value(QLatin1String(field.exiftool));
                // exiftool writes dates with colons.
                if (field.type == TagItemType::ReleaseDate)
                    values.replaceInStrings(QStringLiteral(":"), QStringLiteral("-"));
                QCOMPARE(values, QStringList{field.value});
            }
        }

        // The ID3v2 chunk written beside the INFO list.
        if (missingTool({QStringLiteral("mutagen")}).isEmpty()) {
            QJsonObject const id3 = mutagenId3(file, QStringLiteral("mutagen.wave"), QStringLiteral("WAVE"));
            QCOMPARE(id3.value(QStringLiteral("TIT2")).toString(), fieldValue(TagItemType::Title));
            QCOMPARE(id3.value(QStringLiteral("TPE1")).toString(), fieldValue(TagItemType::Artist));
            QCOMPARE(id3.value(QStringLiteral("TALB")).toString(), fieldValue(TagItemType::Album));
            // The INFO list has track number and count as two fields, while ID3v2 joins them in
            // one frame: 7 and 12 become 7/12.
            QCOMPARE(id3.value(QStringLiteral("TRCK")).toString(), QStringLiteral("7/12"));
        }

        // Read back, the tag holds what was written, and saving it again changes no byte.
        std::unique_ptr<AudioStream> again = openStream(file);
        again->readTag_E();
        AudioTag const* read = again->tag(AudioTagType::Riff);
        QVERIFY(read);
        for (Field const& field : fields())
            QCOMPARE(riffText(read->tagItem(field.type)), field.value);
        QVERIFY(read->tagItem(TagItemType::DiscToc));
        QByteArray const once = TestSupport::readFile(file);
        AudioTaggingOptions options;
        // A refreshed tagging date could change the bytes on its own, so it is turned off before
        // the second save, and the comparison shows only what reading and writing do to the tag.
        options.updateTaggingDate = false;
        again->setOptions(options);
        again->saveTag_E();
        QCOMPARE(TestSupport::readFile(file), once);
    }

    // A trailing ID3v1 block after the root chunk stays as it is, byte for byte.
    void keepsBytesAfterTheRoot()
    {
        QString const file = path(QStringLiteral("trailing.wav"));
        QVERIFY(make(QStringLiteral("ffmpeg, INFO before the audio"), file));
        QByteArray const md5 = decodedMd5(file);
        // The block is 128 bytes long and starts with the ID3v1 mark. Each replacement puts in as
        // many bytes as it takes out, 3 and then 10, so the length stays 128.
        QByteArray id3v1(128, '\0');
        id3v1.replace(0, 3, "TAG");
        id3v1.replace(3, 10, "Kept Title");
        QFile out(file);
        QVERIFY(out.open(QIODevice::Append));
        out.write(id3v1);
        // Closing flushes the block to disk before the file is opened again under the same path.
        out.close();

        std::unique_ptr<AudioTag> tag(fullTag());
        FileStream stream(file);
        stream.open_E(QIODevice::ReadWrite);
        // The writer is called directly with the RIFF type alone, so this test is about the INFO
        // list and not about an ID3v2 chunk. The tag is passed as a plain pointer and stays with
        // the unique_ptr above.
        RiffStreamIo::instance()->writeTags_E(&stream, tag.get(), {AudioTagType::Riff}, nullptr);
        // The checks below read the file by its path, so everything written must have left the
        // device's buffer by then.
        stream.device()->close();

        QByteArray const bytes = TestSupport::readFile(file);
        QCOMPARE(bytes.right(128), id3v1);
        // The new root has to end where the kept block begins: its size may neither take in the
        // 128 bytes nor leave a gap before them.
        QCOMPARE(rootEnd(file) + 128, qint64(bytes.size()));
        QCOMPARE(decodedMd5(file), md5);
        // Shows that the tag was really written; the checks above would also hold for a file that
        // was not touched at all.
        QCOMPARE(ffprobeTags(file).value(QStringLiteral("genre")).toString(), QStringLiteral("Polka"));
    }

    void attributesAgree_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");

        // Puts rate, channel count and sample size into sox's option form, so that the rows below
        // differ only in their three numbers.
        auto const sox = [](char const* rate, char const* channels, char const* bits) {
            return QStringList{QStringLiteral("-r"), QString::fromLatin1(rate), QStringLiteral("-c"),
                               QString::fromLatin1(channels), QStringLiteral("-b"), QString::fromLatin1(bits)};
        };
        QTest::newRow("sox 8-bit mono 8000 Hz") << "sox" << sox("8000", "1", "8");
        QTest::newRow("sox 16-bit stereo 44100 Hz") << "sox" << sox("44100", "2", "16");
        QTest::newRow("sox 24-bit stereo 48000 Hz") << "sox" << sox("48000", "2", "24");
        QTest::newRow("ffmpeg 24-bit 3 channels")
            << "ffmpeg" << QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s24le"), QStringLiteral("-ac"), QStringLiteral("3")};
        QTest::newRow("ffmpeg to a pipe")
            << "ffmpeg" << QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"),
                                       QStringLiteral("wav"), QStringLiteral("pipe:1")};
        QTest::newRow("ffmpeg 32-bit float") << "ffmpeg" << QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")};
        QTest::newRow("ffmpeg A-law") << "ffmpeg" << QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_alaw")};
        QTest::newRow("ffmpeg MP3 in a wave file")
            << "ffmpeg" << QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                                       QStringLiteral("64k"), QStringLiteral("-f"), QStringLiteral("wav")};
    }

    void attributesAgree()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);

        QString const file = path(QStringLiteral("attributes.wav"));
        // Rows share this name too, and the result of the sox run is not looked at. The check for
        // the file's existence after the branches works only because the old file is gone.
        QFile::remove(file);
        if (program == QLatin1String("sox"))
            run(QStringLiteral("sox"), QStringList{QStringLiteral("-n")} + arguments
                                          + QStringList{file, QStringLiteral("synth"), QStringLiteral("0.7"),
                                                        QStringLiteral("sine"), QStringLiteral("440")});
        else
            QVERIFY(ffmpegSine(file, arguments, 0.7, 48000));
        QVERIFY(QFile::exists(file));

        AudioAttributes const a = openStream(file)->attributes_E();
        QJsonObject const probed = ffprobeStream(file);
        QCOMPARE(a.containerType, AudioContainerType::Riff);
        QCOMPARE(a.channels, probed.value(QStringLiteral("channels")).toInt());
        // ffprobe gives the sample rate as a string in its JSON but the channel count as a number,
        // so the rate is compared as text.
        QCOMPARE(QString::number(a.sampleRate), probed.value(QStringLiteral("sample_rate")).toString());
        // MPEG audio is measured in frames of 26 ms and more.
        bool const mpeg = probed.value(QStringLiteral("codec_name")).toString() == QLatin1String("mp3");
        // ffprobe reports seconds in a string; times 1000 they are in our unit, so 0.7 becomes
        // 700.
        double const duration = probed.value(QStringLiteral("duration")).toString().toDouble() * 1000;
        QVERIFY2(qAbs(a.duration - duration) <= (mpeg ? 30.0 : 1.0), qPrintable(QString::number(a.duration)));
        double const bitrate = probed.value(QStringLiteral("bit_rate")).toString().toDouble();
        // The tolerance grows with the bit rate. For PCM at 64000 bits per second it is 0.5
        // percent, or 320; for MP3 at the same rate it is 2 percent, or 1280.
        QVERIFY2(qAbs(a.bitrate - bitrate) <= bitrate * (mpeg ? 0.02 : 0.005), qPrintable(QString::number(a.bitrate)));
        if (mpeg)
            QCOMPARE(a.codecName, QStringLiteral("MP3"));
        QCOMPARE(a.fileSize, QFile(file).size());
        // Sample size and precision are compared for PCM alone; the rows with other codecs end
        // with the checks above.
        if (a.codecName == QLatin1String("PCM")) {
            QCOMPARE(a.bitsPerSample, probed.value(QStringLiteral("bits_per_sample")).toInt());
            QVERIFY(probed.value(QStringLiteral("codec_name")).toString().startsWith(QLatin1String("pcm_")));
            QMap<QString, QString> const sox = soxInfo(file);
            QCOMPARE(sox.value(QStringLiteral("Channels")), QString::number(a.channels));
            QCOMPARE(sox.value(QStringLiteral("Sample Rate")), QString::number(a.sampleRate));
            // sox writes the precision with its unit, so 24 bits per sample must read "24-bit".
            QCOMPARE(sox.value(QStringLiteral("Precision")), QStringLiteral("%1-bit").arg(a.bitsPerSample));
        }
    }
};

BRINDLE_TEST(TestRiffWithPeers)
#include "TestRiffWithPeers.moc"
