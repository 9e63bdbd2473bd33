/*
 * Builds a small tree of real files in a temporary folder once, then searches it in each test
 * through a fresh AudioFileSearcherThread. The helper run() starts the thread, waits for its end
 * and returns the paths found; relative() makes such a list comparable with the expected names.
 * The tests that need the thread object itself, for cancelling or for the progress text, repeat
 * the same start and wait by hand. Results are read only after wait(), so the search has ended by
 * then.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFileSearcherThread.h"
#include "basalkit/messages/BufferedLogger.h"
#include "tests/support/AppTestUtil.h"

#include <QtTest/QtTest>

namespace {

QStringList run(QStringList const& folders, bool includeSubfolders)
{
    AudioFileSearcherThread thread(folders, includeSubfolders, nullptr);
    thread.start();
    // Without this wait the list could be read while the search is still filling it.
    thread.wait();
    return thread.foundFiles();
}

QStringList relative(QString const& base, QStringList const& paths)
{
    // Sorting makes the comparison independent of the order of the search, which
    // orderAndReporting() checks on the unsorted list.
    QStringList result;
    for (QString const& path : paths)
        result.append(QDir(base).relativeFilePath(path));
    result.sort();
    return result;
}

} // namespace

// The search of folders for files of the supported suffixes.
class TestAudioFileSearcherThread : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

    void touch(QString const& relativePath)
    {
        QString const path = _dir.filePath(relativePath);
        // Writing the file needs its folder, and mkpath makes the missing parents too, as for
        // "a/sub/deeper".
        QDir().mkpath(QFileInfo(path).path());
        TestSupport::writeFile(path, QByteArray("x"));
    }

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        QVERIFY(_dir.isValid());
        // The names cover the edge cases of the suffix test: further dots in the name, a suffix in
        // capitals, and "old.flac.bak", where only the last suffix counts, so it must not be
        // found.
        touch(QStringLiteral("a/01. Night.Train.mp3"));
        touch(QStringLiteral("a/02 Copper River.FLAC"));
        touch(QStringLiteral("a/cover.jpg"));
        touch(QStringLiteral("a/notes.txt"));
        touch(QStringLiteral("a/old.flac.bak"));
        touch(QStringLiteral("a/sub/03 Glass Morning.ogg"));
        touch(QStringLiteral("a/sub/deeper/04 Quiet Echo.opus"));
        touch(QStringLiteral("b/05 Amber Wire.m4a"));
        // A link back to an ancestor must not make the search go round for ever.
        QVERIFY(QFile::link(_dir.filePath(QStringLiteral("a")), _dir.filePath(QStringLiteral("a/sub/loop"))));
    }

    void search_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("includeSubfolders");
        QTest::addColumn<QStringList>("found");

        QTest::newRow("one folder") << QStringList{QStringLiteral("a")} << false
                                    << QStringList{QStringLiteral("a/01. Night.Train.mp3"), QStringLiteral("a/02 Copper River.FLAC")};
        QTest::newRow("with subfolders")
            << QStringList{QStringLiteral("a")} << true
            << QStringList{QStringLiteral("a/01. Night.Train.mp3"), QStringLiteral("a/02 Copper River.FLAC"),
                           QStringLiteral("a/sub/03 Glass Morning.ogg"), QStringLiteral("a/sub/deeper/04 Quiet Echo.opus")};
        // "gone" is never created, and the search must still go on to "b".
        QTest::newRow("a vanished folder is skipped")
            << QStringList{QStringLiteral("gone"), QStringLiteral("b")} << true << QStringList{QStringLiteral("b/05 Amber Wire.m4a")};
    }

    void search()
    {
        QFETCH(QStringList, folders);
        QFETCH(bool, includeSubfolders);
        QFETCH(QStringList, found);
        QStringList absolute;
        for (QString const& folder : folders)
            absolute.append(_dir.filePath(folder));
        QStringList const result = run(absolute, includeSubfolders);
        QCOMPARE(relative(_dir.path(), result), found);
        for (QString const& path : result)
            QVERIFY2(QFileInfo(path).isAbsolute(), qPrintable(path));
    }

    void orderAndReporting()
    {
        // The logger has to exist before the search starts, or it would miss what the search
        // reports.
        BufferedLogger logger;
        QStringList const result = run({_dir.filePath(QStringLiteral("b")), _dir.filePath(QStringLiteral("gone")),
                                        _dir.filePath(QStringLiteral("a"))},
                                       true);
        // The folders in the order given; within one, its own files before its subfolders'.
        QCOMPARE(QDir(_dir.path()).relativeFilePath(result.first()), QStringLiteral("b/05 Amber Wire.m4a"));
        // One file from "b" and four from "a" and its subfolders; "gone" adds none, and the link
        // in "a/sub" adds no duplicates.
        QCOMPARE(result.size(), 5);
        QCOMPARE(QFileInfo(result.last()).fileName(), QStringLiteral("04 Quiet Echo.opus"));
        QVERIFY(logger.containsId(0xd4a59819));
    }

    void cancelFindsNothing()
    {
        AudioFileSearcherThread thread({_dir.filePath(QStringLiteral("a"))}, true, nullptr);
        // Cancelling before the start keeps the test free of a race: the search cannot find a file
        // before it sees the request.
        thread.progressObject()->cancel();
        thread.start();
        thread.wait();
        QVERIFY(thread.foundFiles().isEmpty());
        QVERIFY(thread.progressObject()->isCanceled());
    }

    void progressText()
    {
        AudioFileSearcherThread thread({_dir.filePath(QStringLiteral("b"))}, false, nullptr);
        thread.start();
        thread.wait();
        // QTRY_VERIFY processes events while it retries, so a text that reaches the progress
        // object through the event loop after the thread's end is still seen.
        QTRY_VERIFY(thread.progressObject()->text().contains(QStringLiteral("Audio files found so far: 1")));
        QVERIFY(thread.progressObject()->text().contains(QDir::toNativeSeparators(_dir.filePath(QStringLiteral("b")))));
        QCOMPARE(thread.progressObject()->state(), ProgressObject::Finished);
    }
};

BRINDLE_TEST(TestAudioFileSearcherThread)
#include "TestAudioFileSearcherThread.moc"
