/*
 * Builds audio files whose ID3v1 block repeats the values of an ID3v2 or APE tag, and checks that
 * the combined tag gives each value once, before and after saves of ours. The plain audio is made
 * with ffmpeg at the start and kept in memory; a test row writes it out afresh, so it does not see
 * the tags of an earlier row. The tags come from a mutagen script or from the tested library
 * itself. The helpers open the file anew for each read or edit, so a comparison sees what is on
 * disk and not what an earlier stream held.
 */
#include "basalkit/io/FileStream.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>

// The ID3v1 tag beside an ID3v2 tag holds a copy of its values, cut to 30 bytes and, as other
// programs write it, with "?" for letters Latin-1 lacks: reading such a file gives each value once,
// edit after edit, and what we write into ID3v1 is Latin-1 as well.
class TestId3v1Copies : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // Filled by initTestCase() under the keys "mp3" and "tta", and only read after that. The tests
    // look the audio up by these keys, so a new format needs an entry here first.
    QMap<QString, QByteArray> _audio; // suffix -> a file without tags

    static AudioTaggingOptions options()
    {
        // Without a new tagging date, two saves of the same tag can be compared byte for byte, as
        // eachValueOnce() does near its end.
        AudioTaggingOptions options;
        options.updateTaggingDate = false;
        return options;
    }

    static void set(AudioTag* tag, TagItemType type, QString const& text)
    {
        // The old items of the type go first, so the tag ends up with exactly one value of it
        // however often an edit runs. Appending alone would add one more in every round.
        tag->removeTagItems(type);
        TagItem* item = TagItem::create(type, nullptr);
        item->setValue(text);
        // The tag takes the item over, so it is not deleted here.
        tag->appendTagItem(item);
    }

    // Loads the file, hands its combined tag to the edit and saves it.
    static void edit(QString const& path, std::function<void(AudioTag*)> const& change)
    {
        AudioStream stream(new FileStream(path));
        stream.setOptions(options());
        stream.readTag_E();
        AudioTag* tag = stream.tag(AudioTagType::All);
        if (!tag) {
            // A file without a combined tag gets an empty one attached before the change runs, so
            // the callback can rely on a tag that is not null.
            tag = new AudioTag;
            stream.setTag(tag, AudioTagType::All);
        }
        change(tag);
        stream.saveTag_E();
    }

    static QStringList combined(QString const& path, TagItemType type)
    {
        AudioStream stream(new FileStream(path));
        stream.readTag_E();
        AudioTag const* tag = stream.tag(AudioTagType::All);
        // No combined tag gives an empty list, which fails the comparison with a one-value list
        // instead of following a null pointer.
        return tag ? tag->tagStrings(type) : QStringList();
    }

    // The description and language of each comment of the combined tag.
    static QStringList commentDescriptors(QString const& path)
    {
        AudioStream stream(new FileStream(path));
        stream.readTag_E();
        AudioTag const* tag = stream.tag(AudioTagType::All);
        QStringList descriptors;
        for (TagItem const* item : tag ? tag->tagItems(TagItemType::Comment) : QList<TagItem*>()) {
            // The cast relies on the list holding comments alone, which is what tagItems() was
            // asked for.
            auto const* comment = static_cast<CommentTagItem const*>(item);
            // A description "note" in English gives "note/English"; without a description the text
            // starts with the slash, as in "/English".
            descriptors << comment->description + QLatin1Char('/') + QLocale::languageToString(comment->language);
        }
        return descriptors;
    }

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase() skips the whole class, so a machine without the tools reports
        // no failures. Both tools are looked for before any audio is made.
        if (TestSupport::findProgram(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        bool ok = false;
        TestSupport::pythonOutput(QStringLiteral("import mutagen.id3"), {}, &ok);
        if (!ok)
            QSKIP("python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
        for (QString const& suffix : {QStringLiteral("mp3"), QStringLiteral("tta")}) {
            // ffmpeg chooses the container by the file ending, so the same arguments serve for
            // both formats.
            QString const path = _dir.filePath(QStringLiteral("plain.") + suffix);
            QProcess ffmpeg;
            ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                    QStringLiteral("sine=frequency=440:duration=1"), path});
            // waitForFinished() is also false when the program could not start or took over a
            // minute, so the exit code is looked at only after a finished run.
            QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
            _audio.insert(suffix, TestSupport::readFile(path));
        }
    }

    // Every text ID3v1 carries, comments included, holding characters Latin-1 lacks that are no
    // letters, as other writers leave it: "?" for each such character (or each UTF-16 unit of
    // it), accents composed first, cut to the field, beside the ID3v2 or APE value it copies.
    // Read, each value comes once, the comment with the description and language it was written
    // with, also after a save of ours.
    void copiesOfAnyText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("text");
        QList<QPair<char const*, QString>> const texts{
            {"emoji", QString::fromUtf8("Ende 😀 Nacht 🎵")},
            {"quotes and bullets", QString::fromUtf8("’n “x” • y – z…")},
            {"thin space inside", QString::fromUtf8("a\u2009b")},
            {"thin space at the end", QString::fromUtf8("Thin\u2009")},
            {"ideographic space at the start", QString::fromUtf8("\u3000Lead")},
            {"combining marks", QString::fromUtf8("Cafe\u0301 Ende\u0308")},
            {"long, cut inside the marks", QString::fromUtf8("xxxxxxxxxxxxxxxxxxxxxxxxx ’ 😀 “Ende” and more")},
        };
        // The format text is used in three ways: its first three letters choose the audio, the
        // whole text "tta with APE" selects the APE branch of the script, and the ending "2.3"
        // selects the ID3v2 version. Plain "tta" therefore gets version 2.4.
        for (char const* format : {"mp3 ID3v2.3", "mp3 ID3v2.4", "tta", "tta with APE"}) {
            for (char const* writer : {"mutagen", "per UTF-16 unit", "composed"}) {
                // Of these texts only the one with combining marks is changed by composing, so the
                // writer "composed" adds one row per format: 4 times (7 + 7 + 1) makes 60 rows.
                for (auto const& [name, text] : texts) {
                    // Composing changes only decomposed accents.
                    if (QLatin1String(writer) == QLatin1String("composed") && text.normalized(QString::NormalizationForm_C) == text)
                        continue;
                    QTest::addRow("%s, %s, %s", format, writer, name) << QString::fromLatin1(format)
                                                                      << QString::fromLatin1(writer) << text;
                }
            }
        }
    }

    void copiesOfAnyText()
    {
        QFETCH(QString, format);
        QFETCH(QString, writer);
        QFETCH(QString, text);
        QString const suffix = format.left(3);
        QString const path = _dir.filePath(QStringLiteral("any.") + suffix);
        TestSupport::writeFile(path, _audio.value(suffix));
        bool ok = false;
        TestSupport::pythonOutput(
            QStringLiteral(R"(
import sys, unicodedata, mutagen.id3 as m, mutagen.apev2 as ape
path, kind, writer, text = sys.argv[1:5]
def latin1(value, size):
    if writer == 'composed':
        value = unicodedata.normalize('NFC', value)
    if writer == 'per UTF-16 unit':
        value = ''.join(c if ord(c) <= 0xff else '?' * (2 if ord(c) > 0xffff else 1) for c in value)
    field = value.encode('latin1', 'replace')[:size]
    return field + b'\0' * (size - len(field))
if kind == 'tta with APE':
    tags = ape.APEv2()
    for key in ('Title', 'Artist', 'Album', 'Comment'):
        tags[key] = text
    tags.save(path)
else:
    tags = m.ID3()
    tags.add(m.TIT2(encoding=3, text=text))
    tags.add(m.TPE1(encoding=3, text=text))
    tags.add(m.TALB(encoding=3, text=text))
    tags.add(m.COMM(encoding=3, lang='eng', desc='note', text=text))
    tags.save(path, v1=0, v2_version=3 if kind.endswith('2.3') else 4)
# ID3v1 as mutagen writes it, with the comment it leaves out for a comment with a description.
block = (b'TAG' + latin1(text, 30) + latin1(text, 30) + latin1(text, 30) + b'\0' * 4 + latin1(text, 28)
         + b'\0\0' + b'\xff')
with open(path, 'ab') as f:
    f.write(block)
)"),
            {path, format, writer, text}, &ok);
        QVERIFY(ok);
        QString const value = text.trimmed();
        bool const ape = format.endsWith(QLatin1String("APE"));
        // The script gives the APE comment no description, whereas its ID3v2 comment has "note".
        QStringList const descriptor{ape ? QStringLiteral("/English") : QStringLiteral("note/English")};
        // Round 0 reads the file as the script left it, round 1 reads it after a save of ours.
        for (int round = 0; round < 2; ++round) {
            for (TagItemType type : {TagItemType::Title, TagItemType::Artist, TagItemType::Album, TagItemType::Comment})
                QCOMPARE(combined(path, type), QStringList{value});
            if (!ape || round == 0)
                QCOMPARE(commentDescriptors(path), descriptor);
            // The genre is none of the four compared types, so a title or comment that differs in
            // the next round was changed by loading and saving, not by the edit.
            edit(path, [&](AudioTag* tag) { set(tag, TagItemType::Genre, QStringLiteral("Edit %1").arg(round)); });
        }
    }

    void eachValueOnce_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        // Cut right before white space, which a reader trims.
        QString const beforeSpace = QString::fromUtf8("어иaвlÆйй\u00a0中中ε\u2009\u00a0😀Ende");
        // Letters Latin-1 lacks, which other writers store as "?".
        QString const japanese = QString::fromUtf8("東京の夜空");
        QString const longMixed = QString::fromUtf8("Ünter den Brücken von 東京 und anderswo, lange");
        for (QString const& suffix : {QStringLiteral("mp3"), QStringLiteral("tta")}) {
            for (QString const& writer : {QStringLiteral("mutagen"), QStringLiteral("this program")}) {
                QTest::addRow("%s by %s, cut before white space", qPrintable(suffix), qPrintable(writer))
                    << suffix << writer << beforeSpace << QStringLiteral("Ann Example");
                QTest::addRow("%s by %s, letters Latin-1 lacks", qPrintable(suffix), qPrintable(writer))
                    << suffix << writer << japanese << QString::fromUtf8("夜の楽団");
                QTest::addRow("%s by %s, long and mixed", qPrintable(suffix), qPrintable(writer))
                    << suffix << writer << longMixed << QString::fromUtf8("Ørjan Ünd Ψ");
                // Its Latin-1 bytes (C6 A0) read as UTF-8.
                QTest::addRow("%s by %s, Latin-1 that reads as UTF-8", qPrintable(suffix), qPrintable(writer))
                    << suffix << writer << QString::fromUtf8("Æ\u00a0😀€") << QStringLiteral("Ann Example");
            }
        }
    }

    void eachValueOnce()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, writer);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QString const path = _dir.filePath(QStringLiteral("copies.") + suffix);
        TestSupport::writeFile(path, _audio.value(suffix));
        if (writer == QLatin1String("mutagen")) {
            bool ok = false;
            // With v1=2 mutagen creates the ID3v1 block even where the file has none; its default
            // only updates an existing one.
            TestSupport::pythonOutput(QStringLiteral("import sys, mutagen.id3 as m\n"
                                                     "t = m.ID3()\n"
                                                     "t.add(m.TIT2(encoding=3, text=sys.argv[2]))\n"
                                                     "t.add(m.TPE1(encoding=3, text=sys.argv[3]))\n"
                                                     "t.save(sys.argv[1], v1=2)"),
                                      {path, title, artist}, &ok);
            QVERIFY(ok);
        } else {
            edit(path, [&](AudioTag* tag) {
                set(tag, TagItemType::Title, title);
                set(tag, TagItemType::Artist, artist);
            });
        }
        // What ID3v1 holds is Latin-1 with "?" for the rest, cut to its field, whoever wrote it.
        QByteArray const field = TestSupport::readFile(path).right(128).mid(3, 30);
        // The title is taken by code point, so "😀" counts as one "?" and not as two. The five
        // letters of "東京の夜空" give five "?" followed by 25 zero bytes.
        QByteArray expected;
        for (uint c : title.toUcs4())
            expected += c <= 0xff ? char(c) : '?';
        // leftJustified() fills up short text but does not shorten long text, so the cut to 30
        // comes first.
        QCOMPARE(field, expected.left(30).leftJustified(30, '\0'));

        // Title and artist are read before each edit, so a value that doubles or decays after
        // several saves shows in the round that follows. The album text also grows by a character
        // at round 10.
        for (int round = 0; round < 14; ++round) {
            QCOMPARE(combined(path, TagItemType::Title), QStringList{title});
            QCOMPARE(combined(path, TagItemType::Artist), QStringList{artist});
            edit(path, [&](AudioTag* tag) { set(tag, TagItemType::Album, QStringLiteral("Edit %1").arg(round)); });
        }
        // An unchanged save writes the same bytes, and mutagen reads one value of each.
        QByteArray const before = TestSupport::readFile(path);
        // The empty edit still loads and saves the tag, so equal bytes mean that a save alone
        // alters nothing.
        edit(path, [](AudioTag*) {});
        QCOMPARE(TestSupport::readFile(path), before);
        bool ok = false;
        // This read comes after the last save, whose title and artist the loop does not read back.
        QByteArray const peer = TestSupport::pythonOutput(
            QStringLiteral("import sys, json, mutagen.id3 as m\n"
                           "t = m.ID3(sys.argv[1])\n"
                           "print(json.dumps([t['TIT2'].text, t['TPE1'].text]))"),
            {path}, &ok);
        QVERIFY(ok);
        QJsonArray const values = QJsonDocument::fromJson(peer).array();
        // Comparing whole lists makes a second value in the frame fail just as a wrong one does.
        QCOMPARE(values.at(0).toArray().toVariantList(), QVariantList{title});
        QCOMPARE(values.at(1).toArray().toVariantList(), QVariantList{artist});
    }
};

// The class is defined in a source file, so the generated meta-object code has to be included
// after it.
BRINDLE_TEST(TestId3v1Copies)
#include "TestId3v1Copies.moc"
