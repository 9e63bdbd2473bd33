/*
 * Checks the Vorbis comment reader and writer against independent programs, one direction per
 * test. For reading, command-line tools make a tagged Ogg Vorbis file, a Python script cuts the
 * comment packet out of it, and VorbisCommentTagIo turns that into tag items. For writing, a tag
 * goes through VorbisCommentTagIo into a memory stream, whose bytes mutagen parses from its
 * standard input. The two tests share no data, but both rely on initTestCase having skipped the
 * class where a program is absent.
 */
#include "basalkit/io/MemoryStream.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/support/ProgramRun.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

// The comment packet that vorbiscomment writes into an Ogg Vorbis file reads as the fields it
// was given; mutagen's own comment parser reads the blocks we write with the same fields.
class TestVorbisCommentWithPeers : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

    // The standard output; ok tells whether the program ran and succeeded.
    static QByteArray run(QString const& program, QStringList const& arguments, QByteArray const& input = QByteArray(),
                          bool* ok = nullptr)
    {
        // programOutput takes ok before input, the reverse of the order here.
        return TestSupport::programOutput(program, arguments, ok, input);
    }

private slots:
    void initTestCase()
    {
        for (char const* tool : {"ffmpeg", "oggenc", "vorbiscomment"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        // The same interpreter path and module as in the tests below, so a Python elsewhere on the
        // PATH does not count.
        QProcess check;
        check.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen._vorbis")});
        if (!check.waitForFinished() || check.exitCode() != 0)
            QSKIP("python3-mutagen is not installed");
        loadTranslations(QStringLiteral("eng-US"));
        QVERIFY(_dir.isValid());
    }

    void readsWhatVorbiscommentWrites()
    {
        QString const wav = _dir.filePath(QStringLiteral("sine.wav"));
        QString const ogg = _dir.filePath(QStringLiteral("sine.ogg"));
        bool ok = false;
        run(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=0.2", "-ar", "8000", wav}, {}, &ok);
        QVERIFY(ok);
        run(QStringLiteral("oggenc"), {"-Q", "-o", ogg, wav}, {}, &ok);
        QVERIFY(ok);
        // -w replaces the comments that oggenc wrote, in place as no second file is named. The
        // fields cover a name in either case, a number with a total, and a name with a blank whose
        // value has an equals sign.
        run(QStringLiteral("vorbiscomment"),
            {"-w", "-t", "TITLE=Caf\u00e9 at Midnight", "-t", "artist=Ann Example", "-t", "ARTIST=Bo Example",
             "-t", "TRACKNUMBER=2/9", "-t", "DATE=2011-03", "-t", "PERFORMER=Ann Example (cello)", "-t",
             "REPLAYGAIN_ALBUM_GAIN=-1.25 dB", "-t", "Some Field=with = sign", ogg},
            {}, &ok);
        QVERIFY(ok);

        // The second packet of the stream, cut out of its pages.
        QByteArray const packet = QByteArray::fromHex(run(QStringLiteral("/usr/bin/python3"),
                                                          {QStringLiteral("-c"), QStringLiteral(
            "import sys\n"
            "d = open(sys.argv[1], 'rb').read()\n"
            "packets, current, pos = [], b'', 0\n"
            "while pos < len(d) and len(packets) < 2:\n"
            "    n = d[pos + 26]\n"
            "    table = d[pos + 27:pos + 27 + n]\n"
            "    body = pos + 27 + n\n"
            "    for lace in table:\n"
            "        current += d[body:body + lace]\n"
            "        body += lace\n"
            "        if lace < 255:\n"
            "            packets.append(current)\n"
            "            current = b''\n"
            "    pos = body\n"
            "print(packets[1].hex())\n"), ogg}));
        // The script joined the segments of the lacing table: a value below 255 ends a packet, so
        // 300 bytes come as 255 and 45. The identification header is the first packet, this one
        // the second.
        QVERIFY(packet.startsWith("\x03vorbis"));

        MemoryStream stream(packet, QIODevice::ReadOnly);
        // Skips the type byte and the six letters of "vorbis".
        stream.seek_E(7);
        TagInfo* info = VorbisCommentTagIo::instance()->locateTag_E(&stream, true, nullptr);
        QVERIFY(info);
        // The size leaves out those 7 bytes before the block and the one framing byte after it: a
        // packet of 200 bytes gives 192.
        QCOMPARE(info->size() + 7 + 1, packet.size());
        std::unique_ptr<AudioTag> tag(VorbisCommentTagIo::instance()->readTag_E(&stream, info, nullptr, nullptr));
        QStringList items;
        for (TagItem const* item : tag->tagItems())
            items << QStringLiteral("%1:%2").arg(int(item->type())).arg(item->toString(QString()));
        // Eight fields give ten items: TRACKNUMBER=2/9 splits into 2 and 9, and the vendor string
        // adds one.
        QCOMPARE(items.size(), 10);
        QCOMPARE(items.mid(0, 7), (QStringList{"104:Caf\u00e9 at Midnight", "11:Ann Example", "11:Bo Example", "108:2",
                                               "106:9", "94:2011-03", "121:with = sign"}));
        QVERIFY(items[7].startsWith(QLatin1String("35:Xiph.Org libVorbis")));
        QCOMPARE(items.mid(8), (QStringList{"51:cello: Ann Example", "122:"}));
        // The gain item's text is empty, so its number is read from the item. The cast holds
        // because the comparison above found type 122 in the last place.
        auto const* gain = static_cast<VolumeAdjustmentTagItem const*>(tag->tagItems().last());
        QCOMPARE(gain->albumGain, -1.25);
    }

    void mutagenReadsWhatWeWrite()
    {
        AudioTag tag;
        tag.appendTagItem(new TitleTagItem(QStringLiteral("Caf\u00e9 at Midnight")));
        tag.appendTagItem(new ArtistTagItem(QStringLiteral("Ann Example & Bo Example")));
        tag.appendTagItem(new ArtistTagItem(QStringLiteral("Ann Example")));
        tag.appendTagItem(new ArtistTagItem(QStringLiteral("Bo Example")));
        // The CRLF comes out as a plain line feed.
        tag.appendTagItem(new LyricsTagItem(QStringLiteral("one\r\ntwo"), QString(), QLocale::English));
        tag.appendTagItem(new ReleaseCountryTagItem(QLocale::Japan));
        auto* people = new InvolvedPeopleListTagItem();
        people->people = {{true, QStringLiteral("Ann Example"), QStringLiteral("cello")}};
        tag.appendTagItem(people);
        AudioTaggingOptions options;
        // The joint name stays the one ARTIST field, and the two single names go to ARTISTS.
        options.multipleArtistsInExtraFieldOnly = true;
        TagWriteRequest request;
        request.vendor = QStringLiteral("Brindle test vendor");
        MemoryStream stream;
        VorbisCommentTagIo::instance()->writeTag_E(&stream, &tag, &options, request);

        // framing=True makes mutagen demand the framing bit at the end. json.dumps escapes
        // non-ASCII letters, so the output does not depend on the locale; if the parser fails, the
        // list is empty and the comparison below fails.
        QJsonArray const parsed = QJsonDocument::fromJson(run(QStringLiteral("/usr/bin/python3"),
                                                              {QStringLiteral("-c"), QStringLiteral(
            "import sys, json\n"
            "from mutagen._vorbis import VComment\n"
            "c = VComment(sys.stdin.buffer.read(), framing=True)\n"
            "print(json.dumps([c.vendor] + ['%s=%s' % (k, v) for k, v in c]))\n")},
                                                              stream.data_E()))
                                      .array();
        QStringList fields;
        for (QJsonValue const& value : parsed)
            fields << value.toString();
        // The writer sets the order, not the tag: the title was appended first and comes last. One
        // country gives two fields.
        QCOMPARE(fields, (QStringList{"Brindle test vendor", "ARTIST=Ann Example & Bo Example", "ARTISTS=Ann Example",
                                      "ARTISTS=Bo Example", "PERFORMER=Ann Example (cello)", "LYRICS=one\ntwo",
                                      "RELEASECOUNTRY=JP", "COUNTRY=JP", "TITLE=Caf\u00e9 at Midnight"}));
    }
};

BRINDLE_TEST(TestVorbisCommentWithPeers)
#include "TestVorbisCommentWithPeers.moc"
