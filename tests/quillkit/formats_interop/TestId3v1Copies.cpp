#include "basalkit/io/FileStream.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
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
    QMap<QString, QByteArray> _audio; // suffix -> a file without tags

    static AudioTaggingOptions options()
    {
        AudioTaggingOptions options;
        options.updateTaggingDate = false;
        return options;
    }

    static void set(AudioTag* tag, TagItemType type, QString const& text)
    {
        tag->removeTagItems(type);
        TagItem* item = TagItem::create(type, nullptr);
        item->setValue(text);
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
        return tag ? tag->tagStrings(type) : QStringList();
    }

private slots:
    void initTestCase()
    {
        if (TestSupport::findProgram(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        bool ok = false;
        TestSupport::pythonOutput(QStringLiteral("import mutagen.id3"), {}, &ok);
        if (!ok)
            QSKIP("python3-mutagen is not installed");
        QVERIFY(_dir.isValid());
        for (QString const& suffix : {QStringLiteral("mp3"), QStringLiteral("tta")}) {
            QString const path = _dir.filePath(QStringLiteral("plain.") + suffix);
            QProcess ffmpeg;
            ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                    QStringLiteral("sine=frequency=440:duration=1"), path});
            QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
            _audio.insert(suffix, TestSupport::readFile(path));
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
        QByteArray expected;
        for (uint c : title.toUcs4())
            expected += c <= 0xff ? char(c) : '?';
        QCOMPARE(field, expected.left(30).leftJustified(30, '\0'));

        for (int round = 0; round < 14; ++round) {
            QCOMPARE(combined(path, TagItemType::Title), QStringList{title});
            QCOMPARE(combined(path, TagItemType::Artist), QStringList{artist});
            edit(path, [&](AudioTag* tag) { set(tag, TagItemType::Album, QStringLiteral("Edit %1").arg(round)); });
        }
        // An unchanged save writes the same bytes, and mutagen reads one value of each.
        QByteArray const before = TestSupport::readFile(path);
        edit(path, [](AudioTag*) {});
        QCOMPARE(TestSupport::readFile(path), before);
        bool ok = false;
        QByteArray const peer = TestSupport::pythonOutput(
            QStringLiteral("import sys, json, mutagen.id3 as m\n"
                           "t = m.ID3(sys.argv[1])\n"
                           "print(json.dumps([t['TIT2'].text, t['TPE1'].text]))"),
            {path}, &ok);
        QVERIFY(ok);
        QJsonArray const values = QJsonDocument::fromJson(peer).array();
        QCOMPARE(values.at(0).toArray().toVariantList(), QVariantList{title});
        QCOMPARE(values.at(1).toArray().toVariantList(), QVariantList{artist});
    }
};

BRINDLE_TEST(TestId3v1Copies)
#include "TestId3v1Copies.moc"
