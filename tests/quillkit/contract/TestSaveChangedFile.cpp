/*
 * Checks that a save refuses to write once the file on disk has changed since its tags were read.
 * initTestCase encodes and tags one MP3 and one FLAC file and keeps their bytes; a data row writes
 * them to a folder of its own, reads the tag, edits it and saves. The change comes either before
 * saveTag_E or from inside it, through the step hook of StagedFileCommit. Afterwards the error id,
 * the file's bytes and the folder's listing are compared with what the change left.
 */
#include "tests/support/TestSupport.h"

#include "basalkit/io/FileIdentity.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/io/StagedFileCommit.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>
#include <optional>

// A save writes only into the file whose tags were read: a file deleted, cut short, replaced by
// another one or re-tagged by another program since then (or while the save is built) is not
// written, no other file is, and the save says why.
class TestSaveChangedFile : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // Filled once in initTestCase and then only read by the rows, which write the bytes to fresh
    // files. The key is the suffix without its dot, such as mp3.
    QMap<QString, QByteArray> _fixtures; // suffix -> a tagged file with room in its tag

    bool run(QString const& program, QStringList const& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // waitForFinished is also false when the program cannot be started or runs longer than two
        // minutes; a crash counts as a failure whatever the exit code reads.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            qWarning("%s failed: %s", qPrintable(program), process.readAll().constData());
            return false;
        }
        return true;
    }

    static void setItem(AudioStream* stream, TagItemType type, QString const& text)
    {
        AudioTag* tag = stream->tag(AudioTagType::All);
        if (!tag) {
            tag = new AudioTag;
            stream->setTag(tag, AudioTagType::All);
        }
        // Removing the kind first makes this a replacement: setting Title a second time leaves one
        // title, not two.
        tag->removeTagItems(type);
        TagItem* item = TagItem::create(type, nullptr);
        item->setValue(text);
        tag->appendTagItem(item);
    }

    static AudioTaggingOptions options()
    {
        AudioTaggingOptions options;
        options.updateTaggingDate = false;
        return options;
    }

    // The change another program makes to the file; empty when it cannot be made.
    bool change(QString const& kind, QString const& path)
    {
        if (kind == QLatin1String("deleted"))
            return QFile::remove(path);
        // The cut takes the last 1000 bytes, so the path still exists and the start of the file
        // reads as before.
        if (kind == QLatin1String("truncated"))
            return QFile::resize(path, QFileInfo(path).size() - 1000);
        if (kind == QLatin1String("replaced by rename")) {
            // As a sync tool does: a new file with the same bytes renamed over the old one.
            QString const other = path + QStringLiteral(".sync");
            // POSIX rename replaces an existing target in one step, which QFile::rename refuses to
            // do. As the bytes are equal, comparing contents could not reveal this change.
            return QFile::copy(path, other) && ::rename(QFile::encodeName(other).constData(),
                                                         QFile::encodeName(path).constData()) == 0;
        }
        // Reached for "re-tagged", the one remaining kind the rows pass in. The easy mode of
        // mutagen takes the key title for MP3 and FLAC alike, so one script serves both.
        return run(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import sys, mutagen\n"
                                   "f = mutagen.File(sys.argv[1], easy=True)\n"
                                   "f['title'] = ['Other Program']\n"
                                   "f.save()"),
                    path});
    }

private slots:
    void initTestCase()
    {
        for (char const* tool : {"ffmpeg", "lame", "flac"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        QVERIFY(_dir.isValid());
        QString const wave = _dir.filePath(QStringLiteral("source.wav"));
        QVERIFY(run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                                               QStringLiteral("sine=frequency=330:duration=2"), QStringLiteral("-ac"),
                                               QStringLiteral("2"), wave}));
        QString const mp3 = _dir.filePath(QStringLiteral("fixture.mp3"));
        QString const flac = _dir.filePath(QStringLiteral("fixture.flac"));
        QVERIFY(run(QStringLiteral("lame"), {QStringLiteral("--silent"), wave, mp3}));
        QVERIFY(run(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), flac, wave}));
        for (QString const& path : {mp3, flac}) {
            AudioStream stream(new FileStream(path));
            stream.setOptions(options());
            stream.readTag_E();
            setItem(&stream, TagItemType::Title, QStringLiteral("Lantern Walk"));
            setItem(&stream, TagItemType::Artist, QStringLiteral("Harbour Lights"));
            stream.saveTag_E();
            _fixtures.insert(QFileInfo(path).suffix(), TestSupport::readFile(path));
        }
    }

    // Runs after each row, also when a failed check ended it early; a hook left behind would refer
    // to locals of a finished function.
    void cleanup() { StagedFileCommit::setStepHookForTests(nullptr); }

    // When: after the tags were read, once the save is built, once the copy that is to replace the
    // file is written. A title of the same length fits the tag's room (written in place); a long
    // comment does not (a new file replaces the old one).
    void changedFileIsNotWritten_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("grows");
        for (QString const& suffix : {QStringLiteral("mp3"), QStringLiteral("flac")}) {
            for (QString const& kind : {QStringLiteral("unchanged"), QStringLiteral("deleted"), QStringLiteral("truncated"),
                                       QStringLiteral("replaced by rename"), QStringLiteral("re-tagged")}) {
                for (bool grows : {false, true}) {
                    QStringList whens = {QStringLiteral("before the save"), QStringLiteral("once built")};
                    if (grows)
                        whens.append(QStringLiteral("once copied"));
                    // An unchanged file has no moment of change, so one row per size is enough.
                    // For one suffix that gives 2 rows, plus 4 kinds times 2 + 3 moments: 22 in
                    // all.
                    if (kind == QLatin1String("unchanged"))
                        whens = QStringList{QStringLiteral("before the save")};
                    for (QString const& when : whens) {
                        QTest::addRow("%s %s %s%s", qPrintable(suffix), qPrintable(kind), qPrintable(when),
                                      grows ? ", growing" : "")
                            << suffix << kind << when << grows;
                    }
                }
            }
        }
    }

    void changedFileIsNotWritten()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, kind);
        QFETCH(QString, when);
        QFETCH(bool, grows);
        // The row has this folder to itself, so the listing at the end shows the song and whatever
        // the save left behind, nothing from other rows.
        QTemporaryDir folder(_dir.filePath(QStringLiteral("case-XXXXXX")));
        QString const path = folder.filePath(QStringLiteral("song.") + suffix);
        TestSupport::writeFile(path, _fixtures.value(suffix));

        AudioStream stream(new FileStream(path));
        stream.setOptions(options());
        stream.readTag_E();
        // Twelve characters, as many as in the fixture's "Lantern Walk", so the tag does not grow
        // unless the comment is added.
        setItem(&stream, TagItemType::Title, QStringLiteral("Lantern Talk"));
        if (grows)
            setItem(&stream, TagItemType::Comment, QString(20000, QLatin1Char('n')));

        bool const changing = kind != QLatin1String("unchanged");
        // Stays unset when the change removed the file. The folder is then expected to be empty,
        // so a save that brings a deleted file back fails the row.
        std::optional<QByteArray> afterChange;
        bool changed = false;
        auto makeChange = [&] {
            changed = change(kind, path);
            if (QFileInfo::exists(path))
                afterChange = TestSupport::readFile(path);
        };
        if (changing && when == QLatin1String("before the save")) {
            makeChange();
        } else if (changing) {
            StagedFileCommit::Step const step = when == QLatin1String("once built") ? StagedFileCommit::Step::Built
                                                                                    : StagedFileCommit::Step::Copied;
            // step is captured by value because it goes out of scope at the end of this block,
            // before saveTag_E calls the hook. Testing changed keeps the change from being made
            // again if the step is reported twice.
            StagedFileCommit::setStepHookForTests([&, step](StagedFileCommit::Step at, QString const&) {
                if (at == step && !changed)
                    makeChange();
            });
        }

        std::optional<unsigned int> failure;
        try {
            stream.saveTag_E();
        } catch (Exception const& e) {
            failure = e.id();
        }
        // Cleared before the checks, as a failing one returns at once while the hook still refers
        // to these locals.
        StagedFileCommit::setStepHookForTests(nullptr);

        if (!changing) {
            QVERIFY(!failure);
            // The file as saved is the one the stream knows: the next save goes through.
            QCOMPARE(stream.fileIdentity(), FileIdentity::ofPath(path));
            setItem(&stream, TagItemType::Title, QStringLiteral("Lantern Walk"));
            stream.saveTag_E();
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
            return;
        }
        // Tells a change that failed, or a step that was not reached, apart from a save that
        // behaved wrongly.
        QVERIFY2(changed, "the change could not be made");
        QVERIFY(failure.has_value());
        // A file gone before saveTag_E starts gives an id of its own; one deleted during the save
        // gives changedOnDiskId like the other changes.
        if (kind == QLatin1String("deleted") && when == QLatin1String("before the save"))
            QCOMPARE(*failure, 0x378c0c4bu);
        else
            QCOMPARE(*failure, FileIdentity::changedOnDiskId);
        // The file is as the change left it, and nothing else is in the folder.
        QStringList const expected =
            afterChange ? QStringList{QFileInfo(path).fileName()} : QStringList();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), expected);
        if (afterChange)
            QVERIFY(TestSupport::readFile(path) == *afterChange);
    }
};

BRINDLE_TEST(TestSaveChangedFile)
#include "TestSaveChangedFile.moc"
