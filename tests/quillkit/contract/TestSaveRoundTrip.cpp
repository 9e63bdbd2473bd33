/*
 * Saves tag items to small generated audio files and compares what is read back, both through a
 * fresh AudioStream and through mutagen or ffprobe. initTestCase makes one untagged file per
 * format; roundTrip copies the one its row names, applies one or two sets of items, then saves
 * again with no items. That last save has to reproduce the file byte for byte, and the peer reads
 * the file after it. A row states the expected texts twice, because a peer may show the same value
 * in another form, such as 13/12 for track 13.
 */
#include "tests/support/TestSupport.h"

#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

// What someone sets reads back as set, in this program and in the peers, after a save and after a
// second save of what the first one wrote: texts that ID3v1 has to cut, empty values, genres with
// parentheses, a track number above its count, long texts.
namespace {

using Items = QList<QPair<TagItemType, QString>>;

// The peer's reading of one file: key -> its texts, as /usr/bin/python3 with mutagen (or ffprobe
// for wave files, whose INFO list mutagen does not read) gives them.
char const* const mutagenScript = R"(
import json, sys, mutagen
f = mutagen.File(sys.argv[1])
out = {}
for key, value in (f.tags.items() if f.tags is not None else []):
    values = value if isinstance(value, list) else getattr(value, 'text', [value])
    out[key] = [str(v) for v in values]
print(json.dumps(out))
)";

// Twelve characters, 36 bytes in UTF-8, while an ID3v1 title field holds 30 bytes.
QString const cjkTitle = QString::fromUtf8("夜の歌と古い街の灯りと風");
// The numbered pieces make a lost or repeated stretch show up in a comparison. The loop stops at
// the first length of 20000 or more, here 20022 after the piece numbered 718, and trimming the
// final space leaves 20021 characters.
QString const longComment = [] {
    QString text;
    for (int i = 0; text.size() < 20000; ++i)
        text += QStringLiteral("note %1 of a long comment; ").arg(i);
    return text.trimmed();
}();

} // namespace

// Lets Items be a test data column, which is stored as a QVariant; the macro has to stand outside
// the namespace.
Q_DECLARE_METATYPE(Items)

class TestSaveRoundTrip : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;
    // The key keeps its dot, as in .mp3, because roundTrip appends it to the file name as it is.
    QMap<QString, QString> _files; // suffix -> a file of that kind without tags

    bool run(QString const& program, QStringList const& arguments, QByteArray* output = nullptr)
    {
        QProcess process;
        // A caller that parses the output gets standard output alone, so messages on standard
        // error cannot spoil the JSON. Without such a caller both are merged for the warning
        // below.
        process.setProcessChannelMode(output ? QProcess::SeparateChannels : QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
                     (output ? process.readAllStandardError() : process.readAll()).constData());
            return false;
        }
        if (output)
            *output = process.readAllStandardOutput();
        return true;
    }

    // An empty map stands for a file without tags as well as for a peer that failed, in which case
    // run() has printed a warning.
    QMap<QString, QStringList> peerTags(QString const& path)
    {
        QByteArray out;
        QMap<QString, QStringList> result;
        if (path.endsWith(QLatin1String(".wav"))) {
            if (!run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"),
                                                 QStringLiteral("json"), QStringLiteral("-show_entries"),
                                                 QStringLiteral("format_tags"), path},
                     &out))
                return result;
            QJsonObject const tags =
                QJsonDocument::fromJson(out).object().value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
            // ffprobe gives one string per key; wrapping it in a list gives wave files the same
            // shape as the mutagen result.
            for (auto it = tags.begin(); it != tags.end(); ++it)
                result.insert(it.key(), {it.value().toString()});
            return result;
        }
        if (!run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(mutagenScript), path}, &out))
            return result;
        QJsonObject const tags = QJsonDocument::fromJson(out).object();
        for (auto it = tags.begin(); it != tags.end(); ++it) {
            QStringList texts;
            for (QJsonValue const& value : it.value().toArray())
                texts.append(value.toString());
            result.insert(it.key(), texts);
        }
        return result;
    }

    // Sets the items on the combined tag of the file (a kind given with an empty list of texts
    // is removed) and saves.
    static void save(QString const& path, Items const& items)
    {
        AudioStream stream(new FileStream(path));
        stream.readTag_E();
        AudioTag* tag = stream.tag(AudioTagType::All);
        if (!tag) {
            tag = new AudioTag;
            stream.setTag(tag, AudioTagType::All);
        }
        // A kind is cleared at its first appearance only, so several items of one kind in the list
        // are all kept. Kinds not in the list stay as read: saving just TrackNumber 13 leaves a
        // stored TrackCount of 12. An empty list saves the tag as it was read.
        QSet<TagItemType> cleared;
        for (auto const& [type, text] : items) {
            if (!cleared.contains(type)) {
                tag->removeTagItems(type);
                cleared.insert(type);
            }
            TagItem* item = TagItem::create(type, nullptr);
            // QVERIFY returns without a value, so this helper has to return void. It leaves save()
            // before the file is written, and roundTrip goes on to its own checks.
            QVERIFY(item);
            item->setValue(text);
            tag->appendTagItem(item);
        }
        AudioTaggingOptions options;
        // A fresh date in the tag could make the unchanged save differ from the one before it.
        options.updateTaggingDate = false;
        stream.setOptions(options);
        stream.saveTag_E();
    }

    // The texts of the combined tag of each kind asked for, as read from the file.
    static QMap<TagItemType, QStringList> readBack(QString const& path, QList<TagItemType> const& kinds)
    {
        // A new stream makes the texts come from the file and not from objects the save still
        // held. A kind that is absent, or a file without a tag, gives an empty list, which is what
        // the removal rows expect.
        AudioStream stream(new FileStream(path));
        stream.readTag_E();
        QMap<TagItemType, QStringList> result;
        AudioTag const* tag = stream.tag(AudioTagType::All);
        for (TagItemType kind : kinds)
            result.insert(kind, tag ? tag->tagStrings(kind) : QStringList());
        return result;
    }

private slots:
    void initTestCase()
    {
        for (char const* tool : {"ffmpeg", "ffprobe", "sox", "lame", "wavpack"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        QVERIFY(_dir.isValid());
        QString const base = _dir.filePath(QStringLiteral("base.wav"));
        QVERIFY(run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                            QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                            QStringLiteral("16"), base, QStringLiteral("synth"), QStringLiteral("1"),
                                            QStringLiteral("sine"), QStringLiteral("440")}));
        // Dropping the metadata and asking for bitexact output keeps source tags and the encoder's
        // own name out of the files, so that the rows start from untagged ones.
        auto const ffmpeg = [&](QString const& suffix, QString const& codec) {
            QString const out = _dir.filePath(QStringLiteral("plain") + suffix);
            QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), base,
                                  QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-fflags"),
                                  QStringLiteral("+bitexact")};
            // QProcess passes arguments without a shell, so "-c:a aac -b:a 96k" has to be split
            // into four.
            arguments += codec.split(QLatin1Char(' '));
            arguments.append(out);
            QVERIFY(run(QStringLiteral("ffmpeg"), arguments));
            _files.insert(suffix, out);
        };
        ffmpeg(QStringLiteral(".tta"), QStringLiteral("-c:a tta"));
        ffmpeg(QStringLiteral(".m4a"), QStringLiteral("-c:a aac -b:a 96k"));
        ffmpeg(QStringLiteral(".wma"), QStringLiteral("-c:a wmav2 -b:a 64k"));
        ffmpeg(QStringLiteral(".wav"), QStringLiteral("-c:a pcm_s16le"));
        QString const mp3 = _dir.filePath(QStringLiteral("plain.mp3"));
        QVERIFY(run(QStringLiteral("lame"), {QStringLiteral("--silent"), base, mp3}));
        _files.insert(QStringLiteral(".mp3"), mp3);
        QString const wv = _dir.filePath(QStringLiteral("plain.wv"));
        QVERIFY(run(QStringLiteral("wavpack"), {QStringLiteral("-q"), QStringLiteral("-y"), base, QStringLiteral("-o"), wv}));
        _files.insert(QStringLiteral(".wv"), wv);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<Items>("first");
        QTest::addColumn<Items>("second");
        QTest::addColumn<TagItemType>("kind");
        QTest::addColumn<QStringList>("expected"); // what this program reads of the kind
        QTest::addColumn<QString>("peerKey");
        QTest::addColumn<QStringList>("peerExpected"); // empty: the peer has no such key

        using T = TagItemType;
        auto const none = QStringList();
        // Both formats are looked up under TIT2, the ID3v2 title frame, which has to hold the
        // whole text even where ID3v1 holds a cut one.
        for (QString const suffix : {".mp3", ".tta"}) {
            QTest::addRow("%s: non-ASCII title that ID3v1 cuts", qPrintable(suffix))
                << suffix << Items{{T::Title, cjkTitle}} << Items{} << T::Title << QStringList{cjkTitle}
                << "TIT2" << QStringList{cjkTitle};
        }
        struct Empty
        {
            char const* suffix;
            char const* key;
        };
        // The empty value is a single space, set over "Old Album" by the second save. The title
        // stays, so the tag still has an item when the album goes. The © in a key is UTF-8 in the
        // literal, hence fromUtf8.
        for (Empty const& e : {Empty{".mp3", "TALB"}, Empty{".m4a", "\u00a9alb"}, Empty{".wma", "WM/AlbumTitle"},
                               Empty{".wv", "Album"}}) {
            QTest::addRow("%s: empty value removes the field", e.suffix)
                << e.suffix << Items{{T::Album, "Old Album"}, {T::Title, "t"}} << Items{{T::Album, " "}} << T::Album
                << none << QString::fromUtf8(e.key) << none;
        }
        // An ID3v2 genre text may refer to a numbered genre in parentheses, as in (17), so
        // "(live)" must come through as plain text.
        QTest::newRow(".mp3: genre with parentheses")
            << ".mp3" << Items{{T::Genre, "Rock (live) mix"}} << Items{} << T::Genre << QStringList{"Rock (live) mix"}
            << "TCON" << QStringList{"Rock (live) mix"};
        QTest::newRow(".wma: genre with parentheses")
            << ".wma" << Items{{T::Genre, "Rock (live) mix"}} << Items{} << T::Genre << QStringList{"Rock (live) mix"}
            << "WM/Genre" << QStringList{"Rock (live) mix"};
        struct Track
        {
            char const* suffix;
            char const* key;
            char const* text;
        };
        // The first save stores 3 of 12, the second sets the number alone to 13. Neither may be
        // adjusted to the other: the peer sees 13/12, or plain 13 in the wave file.
        for (Track const& t : {Track{".mp3", "TRCK", "13/12"}, Track{".wv", "Track", "13/12"},
                               Track{".wma", "WM/TrackNumber", "13/12"}, Track{".wav", "track", "13"}}) {
            QTest::addRow("%s: track number above the stored count", t.suffix)
                << t.suffix << Items{{T::TrackNumber, "3"}, {T::TrackCount, "12"}} << Items{{T::TrackNumber, "13"}}
                << T::TrackNumber << QStringList{"13"} << QString::fromUtf8(t.key) << QStringList{t.text};
        }
        QTest::newRow(".m4a: long comment kept whole")
            << ".m4a" << Items{{T::Comment, longComment}} << Items{} << T::Comment << QStringList{longComment}
            << "\u00a9cmt" << QStringList{longComment};
    }

    // The first items are saved, then the second ones over what the file then holds, then the
    // file is saved once more unchanged: this program and the peer read what was set, and the
    // unchanged save writes the same bytes.
    void roundTrip()
    {
        QFETCH(QString, suffix);
        QFETCH(Items, first);
        QFETCH(Items, second);
        QFETCH(TagItemType, kind);
        QFETCH(QStringList, expected);
        QFETCH(QString, peerKey);
        QFETCH(QStringList, peerExpected);

        // The row name becomes the file name, so rows do not share a file: ".mp3: genre with
        // parentheses" gives "-mp3-genre-with-parentheses.mp3". It is lowered first because the
        // pattern turns capitals into dashes.
        QString const name = QString::fromUtf8(QTest::currentDataTag()).toLower();
        QString const path =
            _dir.filePath(QString(name).replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-")) + suffix);
        // QFile::copy does not overwrite an existing file.
        QFile::remove(path);
        QVERIFY(QFile::copy(_files.value(suffix), path));
        save(path, first);
        if (!second.isEmpty())
            save(path, second);
        QCOMPARE(readBack(path, {kind}).value(kind), expected);
        QByteArray const written = TestSupport::readFile(path);
        // No items are passed, so the tag is read and written back as it is; written holds the
        // bytes this has to reproduce.
        save(path, {});
        QCOMPARE(readBack(path, {kind}).value(kind), expected);
        QVERIFY2(TestSupport::readFile(path) == written, "an unchanged save changed the file");
        // In these rows the second save did not mention the count, so 12 shows that it survived a
        // larger track number.
        if (kind == TagItemType::TrackNumber)
            QCOMPARE(readBack(path, {TagItemType::TrackCount}).value(TagItemType::TrackCount), QStringList{"12"});

        QMap<QString, QStringList> const peer = peerTags(path);
        // On failure the message shows the texts the peer still finds under the key.
        if (peerExpected.isEmpty())
            QVERIFY2(!peer.contains(peerKey), qPrintable(peer.value(peerKey).join(QLatin1Char('|'))));
        else
            QCOMPARE(peer.value(peerKey), peerExpected);
    }
};

BRINDLE_TEST(TestSaveRoundTrip)
#include "TestSaveRoundTrip.moc"
