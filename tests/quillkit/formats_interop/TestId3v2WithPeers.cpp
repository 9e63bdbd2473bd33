/*
 * Exchanges ID3v2 tags with other programs in both directions and compares them value by value. In
 * one test mutagen, ffmpeg or lame tags a file, and the tag read from it becomes a sorted list of
 * text lines. In the other a tag with many kinds of items is written in versions 2.2 to 2.4, put
 * in front of encoded audio, and read through mutagen, ffprobe and our own reader; checksums show
 * that the audio stayed the same. Both tests need the short tone and the cover picture that are
 * made before they run.
 */
#include "basalkit/io/MemoryStream.h"
#include "tests/quillkit/formats/Id3v2TestSupport.h"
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
#include <algorithm>
#include <memory>

using namespace Id3v2Test;
using T = TagItemType;

namespace {

// The items of the ID3v2 block at the start of the file, sorted; the encoder's own name (which
// the tools add themselves) left out.
QStringList itemsOfFile(QString const& path)
{
    QByteArray const bytes = TestSupport::readFile(path);
    // The stream is left at its start, where the ID3v2 block is looked for.
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    stream.setRelatedFilePath(path);
    TagInfo* info = Id3v2TagIo::instance()->locateTag_E(&stream, true, nullptr);
    // A missing block becomes a line of its own, so the caller's comparison fails with a readable
    // text and no null info is used.
    if (!info)
        return {QStringLiteral("no ID3v2 block")};
    stream.seek_E(info->dataOffset());
    std::unique_ptr<AudioTag> tag(Id3v2TagIo::instance()->readTag_E(&stream, info, nullptr, nullptr));
    QStringList lines;
    for (TagItem const* item : tag->tagItems()) {
        if (item->type() != TagItemType::Encoder)
            lines << describe(item);
    }
    // The tools put their frames in different orders, so order is taken out of the comparison.
    // Nothing is removed, so a value that appears twice still makes the lists differ.
    std::sort(lines.begin(), lines.end());
    return lines;
}

QStringList sorted(QStringList lines)
{
    // The list is a copy, so the caller's stays as it was. The order has to match the one
    // itemsOfFile() uses, or equal contents would compare as different.
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

// ID3v2 blocks written by mutagen, ffmpeg and lame are read with the values they were given, and
// the blocks we write are read by mutagen and ffprobe with the values we gave.
class TestId3v2WithPeers : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // The lame row encodes this file again with its tags; the mutagen and ffmpeg rows start from
    // _mp3 instead.
    QString _wav;
    QString _mp3; // audio without tags
    // One picture serves both directions: it is stored as cover.png for the mutagen script, its
    // byte count is part of the expected artwork line, and its bytes are compared after our own
    // write.
    QByteArray _png = TestSupport::imageBytes(Qt::blue, "PNG", 3, 2);

    // Runs the program; its standard output, or an empty array (with a warning) on failure.
    QByteArray run(QString const& program, QStringList const& arguments)
    {
        return TestSupport::programOutput(program, arguments);
    }

    QByteArray python(QString const& script, QStringList const& arguments)
    {
        return TestSupport::pythonOutput(script, arguments);
    }

    QString path(QString const& name) const { return _dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // A skip here skips the whole class, so the tests can count on every tool being there.
        for (char const* tool : {"ffmpeg", "ffprobe", "lame"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QStringLiteral("import mutagen.id3")}) != 0)
            QSKIP("python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
        _wav = path(QStringLiteral("tone.wav"));
        _mp3 = path(QStringLiteral("tone.mp3"));
        // A mono tone of 0.3 seconds at 8 kHz keeps the files small. Its length comes back as 300
        // milliseconds in the lame row, so the two values have to change together.
        run(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.3", "-ar",
                                       "8000", "-ac", "1", _wav});
        run(QStringLiteral("lame"), {"--quiet", "-b", "8", _wav, _mp3});
        // One check covers both runs, as lame has nothing to encode without the wav file.
        QVERIFY(QFile::exists(_mp3));
        TestSupport::writeFile(path(QStringLiteral("cover.png")), _png);
    }

    void readsWhatPeersWrite_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("items");

        // The 3 is the picture type of a front cover, as the mutagen script sets it; description,
        // format and byte count follow.
        QString const picture = QStringLiteral("3|front|PNG|%1").arg(_png.size());
        // One frame can give two lines: "3/12" in the script is expected as track 3 and track
        // count 12, and "1/2" as disc number and disc count. The rating byte 128 is expected as
        // exactly 0.5, not as 128/255, which would be about 0.502. The gain text "-6.50 dB" is
        // expected as a number without its unit.
        QStringList const mutagenCommon = {
            line(T::Title, QString::fromUtf8("Café Night")),
            line(T::Album, "First Album"),
            line(T::TrackNumber, "3"),
            line(T::TrackCount, "12"),
            line(T::DiscNumber, "1"),
            line(T::DiscCount, "2"),
            line(T::ReleaseDate, "2004-05-06"),
            line(T::Genre, "Jazz"),
            line(T::Comment, "a note||eng"),
            line(T::Lyrics, "la la||eng"),
            line(T::Artwork, picture),
            line(T::AlbumMbid, "0c1f2a3b-album"),
            line(T::RecordingMbid, "rec-id-1"),
            line(T::Rating, "0.500000"),
            line(T::PlayCount, "7"),
            line(T::Bpm, "120"),
            line(T::VolumeAdjustment, "-6.5|0|0|0"),
            line(T::Producer, "Carl Fictive"),
            line(T::ArtistWebsiteUrl, "http://artist.example"),
            line(T::PartOfCompilation, "1"),
            line(T::SynchronizedLyrics, "eng||1|2|one@100|two@200"),
        };
        // 2.3 joins multiple values with "/"; mutagen keeps the musician credits frame there too.
        QTest::newRow("mutagen 2.3") << "mutagen" << 3
                                     << mutagenCommon + QStringList{line(T::Artist, "Anna Invented/Bert Madeup"),
                                                                    line(T::InvolvedPeopleList, "m/guitar/Dora Unreal")};
        // Version 2.4 keeps the values of a frame apart, so the two artists are two lines here and
        // one joined line in the row above.
        QTest::newRow("mutagen 2.4") << "mutagen" << 4
                                     << mutagenCommon + QStringList{line(T::Artist, "Anna Invented"),
                                                                    line(T::Artist, "Bert Madeup"),
                                                                    line(T::InvolvedPeopleList, "m/guitar/Dora Unreal")};
        // ffmpeg is given a bare year, so the date has no month or day, unlike in the mutagen
        // rows.
        QStringList const ffmpeg = {
            line(T::Title, QString::fromUtf8("Café Night")), line(T::Artist, "Anna Invented"),
            line(T::Album, "First Album"),  line(T::AlbumArtist, "Various Made-Up"),
            line(T::Composer, "Eve Pretend"), line(T::TrackNumber, "3"), line(T::TrackCount, "12"),
            line(T::DiscNumber, "1"),       line(T::DiscCount, "2"), line(T::Genre, "Jazz"),
            line(T::ReleaseDate, "2004"),
        };
        QTest::newRow("ffmpeg 2.3") << "ffmpeg" << 3 << ffmpeg;
        QTest::newRow("ffmpeg 2.4") << "ffmpeg" << 4 << ffmpeg;
        // lame is not told a version; the 3 goes into the file name alone. The play duration and
        // the language "eng" are not on its command line either, lame adds them itself.
        QTest::newRow("lame") << "lame" << 3
                              << QStringList{line(T::Title, QString::fromUtf8("Café Night")),
                                             line(T::Artist, "Anna Invented"), line(T::Album, "First Album"),
                                             line(T::ReleaseDate, "2004"), line(T::TrackNumber, "3"),
                                             line(T::TrackCount, "12"), line(T::Genre, "Jazz"),
                                             line(T::Comment, "lame note||eng"), line(T::PlayDuration, "300")};
    }

    void readsWhatPeersWrite()
    {
        QFETCH(QString, tool);
        QFETCH(int, version);
        QFETCH(QStringList, items);

        // Tool and version together name the file, as in "ffmpeg-4.mp3", so the rows do not
        // overwrite each other's output.
        QString const file = path(QStringLiteral("%1-%2.mp3").arg(tool).arg(version));
        if (tool == QLatin1String("mutagen")) {
            // QFile::copy() refuses to replace an existing file, so an old one has to go first.
            QFile::remove(file);
            QVERIFY(QFile::copy(_mp3, file));
            // Encoding 0 is Latin-1, 1 is UTF-16 with a byte order mark and 3 is UTF-8. Version
            // 2.3 knows only the first two, so mutagen writes UTF-16 there in place of 3. The
            // format 2 of the synchronised lyrics means times in milliseconds, and v1=0 leaves out
            // an ID3v1 block.
            QString const script = QStringLiteral(
                "import sys\n"
                "from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TPOS, TDRC, TCON, COMM, USLT, APIC, TXXX, UFID, POPM, TBPM, TIPL, TMCL, WOAR, TCMP, SYLT\n"
                "t = ID3()\n"
                "t.add(TIT2(encoding=3, text=['Caf\\u00e9 Night']))\n"
                "t.add(TPE1(encoding=1, text=['Anna Invented', 'Bert Madeup']))\n"
                "t.add(TALB(encoding=0, text=['First Album']))\n"
                "t.add(TRCK(encoding=0, text=['3/12']))\n"
                "t.add(TPOS(encoding=0, text=['1/2']))\n"
                "t.add(TDRC(encoding=0, text=['2004-05-06']))\n"
                "t.add(TCON(encoding=0, text=['Jazz']))\n"
                "t.add(COMM(encoding=1, lang='eng', desc='', text=['a note']))\n"
                "t.add(USLT(encoding=1, lang='eng', desc='', text='la la'))\n"
                "t.add(APIC(encoding=0, mime='image/png', type=3, desc='front', data=open(sys.argv[3], 'rb').read()))\n"
                "t.add(TXXX(encoding=0, desc='MusicBrainz Album Id', text=['0c1f2a3b-album']))\n"
                "t.add(UFID(owner='http://musicbrainz.org', data=b'rec-id-1'))\n"
                "t.add(POPM(email='', rating=128, count=7))\n"
                "t.add(TBPM(encoding=0, text=['120']))\n"
                "t.add(TXXX(encoding=0, desc='REPLAYGAIN_TRACK_GAIN', text=['-6.50 dB']))\n"
                "t.add(TIPL(encoding=0, people=[['producer', 'Carl Fictive']]))\n"
                "t.add(TMCL(encoding=0, people=[['guitar', 'Dora Unreal']]))\n"
                "t.add(WOAR(url='http://artist.example'))\n"
                "t.add(TCMP(encoding=0, text=['1']))\n"
                "t.add(SYLT(encoding=0, lang='eng', format=2, type=1, desc='', text=[('one', 100), ('two', 200)]))\n"
                "t.save(sys.argv[1], v2_version=int(sys.argv[2]), v1=0)\n"
                "print('saved')\n");
            QCOMPARE(python(script, {file, QString::number(version), path(QStringLiteral("cover.png"))}).trimmed(),
                     QByteArray("saved"));
        } else if (tool == QLatin1String("ffmpeg")) {
            // The result of the run is not looked at, so the old file must be gone: otherwise the
            // exists() check below could pass on a leftover. The same holds for lame.
            QFile::remove(file);
            // With "-c copy" ffmpeg takes the audio over as it is and rewrites the container and
            // its tags.
            run(QStringLiteral("ffmpeg"),
                {"-v", "error", "-i", _mp3, "-c", "copy", "-id3v2_version", QString::number(version), "-metadata",
                 QString::fromUtf8("title=Café Night"), "-metadata", "artist=Anna Invented", "-metadata",
                 "album=First Album", "-metadata", "album_artist=Various Made-Up", "-metadata",
                 "composer=Eve Pretend", "-metadata", "track=3/12", "-metadata", "disc=1/2", "-metadata",
                 "genre=Jazz", "-metadata", "date=2004", file});
        } else {
            QFile::remove(file);
            // lame sets the tags while it encodes, so it starts from the wav file. "--id3v2-only"
            // keeps an ID3v1 block out of the result.
            run(QStringLiteral("lame"), {"--quiet", "-b", "8", "--tt", QString::fromUtf8("Café Night"), "--ta",
                                         "Anna Invented", "--tl", "First Album", "--ty", "2004", "--tn", "3/12",
                                         "--tg", "Jazz", "--tc", "lame note", "--id3v2-only", _wav, file});
        }
        QVERIFY(QFile::exists(file));
        QStringList const read = itemsOfFile(file);
        // QCOMPARE names only the first place where two lists differ, so the whole list that was
        // read is logged first.
        if (read != sorted(items))
            qWarning("%s", qPrintable(read.join(QLatin1Char('\n'))));
        QCOMPARE(read, sorted(items));
    }

    void peersReadWhatWeWrite_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("textEncoding");
        QTest::addColumn<bool>("unsync");
        // The columns are the minor version, our number for the text encoding and whether to
        // unsynchronise. As the row names show, 4 is UTF-8 and 5 is UTF-16 little-endian.
        QTest::newRow("2.2") << 2 << 6 << false;
        QTest::newRow("2.3") << 3 << 6 << false;
        QTest::newRow("2.3 UTF-16 little-endian") << 3 << 5 << false;
        // The byte order mark of little-endian UTF-16 is FF FE, itself a pattern that
        // unsynchronisation has to break up, so this row concerns text frames as well as the
        // private data.
        QTest::newRow("2.3 unsynchronised") << 3 << 5 << true;
        QTest::newRow("2.4") << 4 << 6 << false;
        QTest::newRow("2.4 UTF-8") << 4 << 4 << false;
        QTest::newRow("2.4 unsynchronised") << 4 << 6 << true;
    }

    void peersReadWhatWeWrite()
    {
        QFETCH(int, version);
        QFETCH(int, textEncoding);
        QFETCH(bool, unsync);

        AudioTag tag;
        // This fits items that hold a single value; those with several fields are built through
        // their own classes further down. The tag owns an item once it is appended.
        auto add = [&tag](TagItemType type, QVariant const& value) {
            TagItem* item = TagItem::create(type, nullptr);
            QVERIFY(item && item->setValue(value));
            tag.appendTagItem(item);
        };
        // Omega is not in Latin-1, so this artist needs a Unicode encoding, while the "é" of the
        // title would fit either way.
        QString const omega = QString::fromUtf8("Bert \u03a9mega");
        add(T::Title, QString::fromUtf8("Caf\u00e9 Night"));
        add(T::Artist, QStringLiteral("Anna Invented"));
        add(T::Artist, omega);
        add(T::Album, QStringLiteral("First Album"));
        add(T::TrackNumber, 3);
        add(T::TrackCount, 12);
        add(T::DiscNumber, 1);
        add(T::DiscCount, 2);
        // Only year, month and day are set, so the date is expected back as "2004-05-06" with no
        // time behind it.
        PartialDateTime date;
        date.year = 2004;
        date.month = 5;
        date.day = 6;
        add(T::ReleaseDate, QVariant::fromValue(date));
        add(T::Genre, QStringLiteral("Jazz"));
        add(T::Composer, QStringLiteral("Eve Pretend"));
        add(T::Producer, QStringLiteral("Carl Fictive"));
        add(T::AlbumMbid, QStringLiteral("0c1f2a3b-album"));
        add(T::RecordingMbid, QStringLiteral("rec-id-1"));
        add(T::Rating, 0.5);
        add(T::PlayCount, 7);
        add(T::Bpm, 120);
        add(T::ArtistWebsiteUrl, QStringLiteral("http://artist.example"));
        add(T::PartOfCompilation, true);
        // An empty description matters here: mutagen puts it into the key of the frame, which is
        // why the comment is looked up as "COMM::eng" below.
        tag.appendTagItem(new CommentTagItem(QStringLiteral("a note"), QString(), QLocale::English));
        tag.appendTagItem(new LyricsTagItem(QStringLiteral("la la"), QString(), QLocale::English));
        tag.appendTagItem(new ArtworkTagItem(CodedImage(_png), ArtworkTagType::FrontCover, QStringLiteral("front")));
        tag.appendTagItem(new LanguageTagItem(QLocale::German));
        tag.appendTagItem(new ReleaseCountryTagItem(QLocale::Germany));
        tag.appendTagItem(new UserDefinedLinkTagItem(QStringLiteral("http://shop.example"), QStringLiteral("Shop")));
        auto* gain = new VolumeAdjustmentTagItem();
        // The track gain is the one value set on this item, and it comes back below as the text
        // "-6.50 dB".
        gain->trackGain = -6.5;
        tag.appendTagItem(gain);
        auto* lyrics = new SynchronizedLyricsTagItem();
        lyrics->language = QLocale::English;
        lyrics->phrases = {{QStringLiteral("one"), 100}, {QStringLiteral("two"), 200}};
        tag.appendTagItem(lyrics);
        // Bytes that need unsynchronisation: FF followed by E0 or more, and FF 00.
        QByteArray const falseSyncs("\xff\xe0\x01\xff\x00\xff\xff", 7);
        auto* data = new PrivateTagItem();
        data->owner = QStringLiteral("owner.example");
        // The bytes end in FF, so the last one has no follower inside the data. They also contain
        // a zero, so they are built with an explicit length of 7 and compared as hex later.
        data->data = falseSyncs;
        tag.appendTagItem(data);

        AudioTaggingOptions options;
        options.id3v2.version = version;
        options.id3v2.textEncoding = textEncoding;
        options.id3v2.useUnsync = unsync;
        // Without the suffix, the little-endian and the unsynchronised row of version 2.3 would
        // both write "ours-3-5.mp3".
        QString const file =
            path(QStringLiteral("ours-%1-%2%3.mp3").arg(version).arg(textEncoding).arg(unsync ? "-unsync" : ""));
        MemoryStream stream;
        stream.setRelatedFilePath(file);
        Id3v2TagIo::instance()->writeTag_E(&stream, &tag, &options);
        // The stream holds the tag alone. Joining the bytes of _mp3 behind it gives a file whose
        // audio can be compared with the original further down.
        TestSupport::writeFile(file, stream.data_E() + TestSupport::readFile(_mp3));

        // A frame becomes a JSON object under mutagen's own key, which joins the frame name with
        // what tells frames of one kind apart, as in "TXXX:Country". Bytes are sent as hex because
        // JSON has no type for them, and the synchronised lyrics keep their pairs of text and
        // time, while other texts become lists of strings.
        QString const dump = QStringLiteral(
            "import sys, json\n"
            "from mutagen.id3 import ID3\n"
            "t = ID3(sys.argv[1])\n"
            "out = {'version': list(t.version), 'unsync': bool(t.f_unsynch)}\n"
            "for key, f in t.items():\n"
            "    d = {}\n"
            "    for name in ('desc', 'url', 'mime', 'owner', 'lang', 'rating', 'count', 'people'):\n"
            "        if hasattr(f, name): d[name] = getattr(f, name)\n"
            "    if hasattr(f, 'type'): d['type'] = int(f.type)\n"
            "    if hasattr(f, 'data'): d['data'] = f.data.hex()\n"
            "    if f.FrameID == 'SYLT': d['text'] = [[a, b] for a, b in f.text]\n"
            "    elif hasattr(f, 'text'): d['text'] = [str(x) for x in (f.text if isinstance(f.text, list) else [f.text])]\n"
            "    out[key] = d\n"
            "print(json.dumps(out))\n");
        QJsonObject const frames = QJsonDocument::fromJson(python(dump, {file})).object();
        // A script that failed gives no JSON and so an empty object; stopping here says so plainly
        // before dozens of values are compared.
        QVERIFY2(!frames.isEmpty(), "mutagen read nothing");
        // Joins the values of a frame with "|", so the artists give "Anna Invented|Bert Ωmega". A
        // frame that is not there gives an empty text and fails its comparison.
        auto const text = [&](QString const& key) {
            QStringList values;
            for (QJsonValue const& v : frames.value(key).toObject().value(QStringLiteral("text")).toArray())
                values << v.toString();
            return values.join(QLatin1Char('|'));
        };
        // Numbers become text on the way, so a count of 7 is compared as "7".
        auto const field = [&](QString const& key, QString const& name) {
            return frames.value(key).toObject().value(name).toVariant().toString();
        };
        // mutagen gives the version as a triple such as 2, 3, 0, so the number to compare is the
        // second.
        QCOMPARE(frames.value(QStringLiteral("version")).toArray().at(1).toInt(), version);
        // Version 2.4 unsynchronises frame by frame, the others the whole tag.
        QCOMPARE(frames.value(QStringLiteral("unsync")).toBool(), unsync && version < 4);
        // Version 2.2 has no private frame, so the bytes can be looked for from 2.3 on.
        if (version > 2) {
            QString privateKey;
            // mutagen's key for a private frame contains the data behind the owner, so the frame
            // is searched by the start of its key. If none is found the key stays empty, and the
            // comparison after the loop fails.
            for (QString const& key : frames.keys()) {
                if (key.startsWith(QLatin1String("PRIV:owner.example")))
                    privateKey = key;
            }
            QCOMPARE(field(privateKey, QStringLiteral("data")), QString::fromLatin1(falseSyncs.toHex()));
        }
        QCOMPARE(text(QStringLiteral("TIT2")), QString::fromUtf8("Caf\u00e9 Night"));
        QCOMPARE(text(QStringLiteral("TPE1")), QStringLiteral("Anna Invented|") + omega);
        QCOMPARE(text(QStringLiteral("TALB")), QStringLiteral("First Album"));
        QCOMPARE(text(QStringLiteral("TRCK")), QStringLiteral("3/12"));
        QCOMPARE(text(QStringLiteral("TPOS")), QStringLiteral("1/2"));
        // Versions 2.2 and 2.3 split a date over several frames. mutagen turns older frames into
        // their 2.4 form when it loads a tag, which is why the same keys serve for all versions
        // here.
        QCOMPARE(text(QStringLiteral("TDRC")), QStringLiteral("2004-05-06"));
        QCOMPARE(text(QStringLiteral("TCON")), QStringLiteral("Jazz"));
        QCOMPARE(text(QStringLiteral("TCOM")), QStringLiteral("Eve Pretend"));
        QCOMPARE(text(QStringLiteral("TBPM")), QStringLiteral("120"));
        QCOMPARE(text(QStringLiteral("TCMP")), QStringLiteral("1"));
        // ISO 639-2 has two codes for German, and the one expected is "deu", not "ger".
        QCOMPARE(text(QStringLiteral("TLAN")), QStringLiteral("deu"));
        QCOMPARE(text(QStringLiteral("COMM::eng")), QStringLiteral("a note"));
        QCOMPARE(text(QStringLiteral("USLT::eng")), QStringLiteral("la la"));
        QCOMPARE(text(QStringLiteral("TXXX:MusicBrainz Album Id")), QStringLiteral("0c1f2a3b-album"));
        QCOMPARE(text(QStringLiteral("TXXX:REPLAYGAIN_TRACK_GAIN")), QStringLiteral("-6.50 dB"));
        // There is no text frame for the release country, so it is expected in a user text frame,
        // as the two-letter code.
        QCOMPARE(text(QStringLiteral("TXXX:Country")), QStringLiteral("DE"));
        // The artists are expected a second time under this name, though the tag was given them
        // only once.
        QCOMPARE(text(QStringLiteral("TXXX:Artists")), QStringLiteral("Anna Invented|") + omega);
        // The script sends bytes as hex, so the expected identifier is turned into hex too.
        QCOMPARE(field(QStringLiteral("UFID:http://musicbrainz.org"), QStringLiteral("data")),
                 QString::fromLatin1(QByteArray("rec-id-1").toHex()));
        // A rating of 0.5 is written as 128, the inverse of what the reading test expects. The
        // empty address leaves nothing behind the colon of the key.
        QCOMPARE(field(QStringLiteral("POPM:"), QStringLiteral("rating")), QStringLiteral("128"));
        // The play count is looked for in a frame of its own, while the mutagen script above keeps
        // it in the counter of its rating frame.
        QCOMPARE(field(QStringLiteral("PCNT"), QStringLiteral("count")), QStringLiteral("7"));
        QCOMPARE(field(QStringLiteral("WOAR:http://artist.example"), QStringLiteral("url")),
                 QStringLiteral("http://artist.example"));
        QCOMPARE(field(QStringLiteral("WXXX:Shop"), QStringLiteral("url")), QStringLiteral("http://shop.example"));
        QCOMPARE(frames.value(QStringLiteral("TIPL")).toObject().value(QStringLiteral("people")).toArray(),
                 QJsonArray({QJsonArray({"producer", "Carl Fictive"})}));
        QJsonObject const picture = frames.value(QStringLiteral("APIC:front")).toObject();
        QCOMPARE(picture.value(QStringLiteral("data")).toString(), QString::fromLatin1(_png.toHex()));
        QCOMPARE(picture.value(QStringLiteral("type")).toInt(), 3);
        // Version 2.2 stores three letters such as "PNG" in place of a MIME type like "image/png",
        // so the check asks for the part they share and ignores case.
        QVERIFY(picture.value(QStringLiteral("mime")).toString().contains(QLatin1String("png"), Qt::CaseInsensitive));
        QJsonObject const synchronised = frames.value(QStringLiteral("SYLT::eng")).toObject();
        QCOMPARE(synchronised.value(QStringLiteral("text")).toArray(),
                 QJsonArray({QJsonArray({"one", 100}), QJsonArray({"two", 200})}));

        // ffprobe reads the common fields. It takes the frame sizes of an unsynchronised 2.3 tag as
        // counting the inserted bytes, which only 2.4 frames do; mutagen reads such a tag as the
        // format has it.
        if (!unsync || version != 3) {
            QJsonObject const probed = QJsonDocument::fromJson(run(QStringLiteral("ffprobe"),
                                                                   {"-v", "error", "-show_entries", "format_tags", "-of",
                                                                    "json", file}))
                                           .object()
                                           .value(QStringLiteral("format"))
                                           .toObject()
                                           .value(QStringLiteral("tags"))
                                           .toObject();
            QCOMPARE(probed.value(QStringLiteral("title")).toString(), QString::fromUtf8("Caf\u00e9 Night"));
            // Only the start is compared, so it does not matter how ffprobe shows the second
            // artist.
            QVERIFY(probed.value(QStringLiteral("artist")).toString().startsWith(QLatin1String("Anna Invented")));
            QCOMPARE(probed.value(QStringLiteral("album")).toString(), QStringLiteral("First Album"));
            QCOMPARE(probed.value(QStringLiteral("track")).toString(), QStringLiteral("3/12"));
            QCOMPARE(probed.value(QStringLiteral("genre")).toString(), QStringLiteral("Jazz"));
            if (version > 2) // ffprobe has no name for the 2.2 composer frame
                QCOMPARE(probed.value(QStringLiteral("composer")).toString(), QStringLiteral("Eve Pretend"));
        }

        // The audio is untouched, and our reader gets the tag back.
        QStringList const decoded = {"-v", "error", "-i", "FILE", "-map", "0:a", "-f", "md5", "-"};
        // The first checksum covers the decoded samples, this one the encoded packets as they are.
        // "0:a" limits both to the audio; otherwise the cover, which ffmpeg takes for a video
        // stream, would count in the tagged file alone.
        QStringList const copied = {"-v", "error", "-i", "FILE", "-map", "0:a", "-c", "copy", "-f", "md5", "-"};
        for (QStringList arguments : {decoded, copied}) {
            QStringList before = arguments;
            // "FILE" is replaced in copies of the arguments, once by the audio without our tag and
            // once by the tagged file, so the two runs differ in nothing but their input.
            before.replaceInStrings(QStringLiteral("FILE"), _mp3);
            arguments.replaceInStrings(QStringLiteral("FILE"), file);
            QByteArray const expected = run(QStringLiteral("ffmpeg"), before);
            // If both runs failed, their empty outputs would be equal, so the comparison means
            // something only after this check.
            QVERIFY(!expected.isEmpty());
            QCOMPARE(run(QStringLiteral("ffmpeg"), arguments), expected);
        }
        // One known line shows that our reader finds the block in the finished file; the other
        // values were compared through mutagen above.
        QVERIFY(itemsOfFile(file).contains(line(T::Title, QString::fromUtf8("Caf\u00e9 Night"))));
    }
};

BRINDLE_TEST(TestId3v2WithPeers)

#include "TestId3v2WithPeers.moc"
