/*
 * Drives the loading flows of AudioFileHandler and judges them from outside, by the prompts, the
 * log events, the undo stack and the table rows they leave. The handler's calls are static and are
 * not given the window, the scripted prompt or the logger, so a test creates these on its stack
 * before it starts a flow. Answers and cancels have to be queued beforehand too, because a flow
 * does not return until it is over. The override of the thread count outlives a test and is reset
 * in cleanup.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/BufferedLogger.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtTest/QtTest>

namespace {

// The names have a supported ending but lie in a folder that does not exist, so they pass the
// filter by name and then fail to load. Numbers are padded to five digits, 7 becoming 00007.mp3,
// which keeps the names the same length for the 5001 paths used below.
QStringList fakePaths(int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("/nonexistent/brindletune/%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
    return paths;
}

// An operation in the history: an insert of one file that needs no disk.
void addHistory(TestMainWindow& window)
{
    AppTestUtil::insertAudioFiles(&window,
                                  AppTestUtil::taggedFiles({QStringLiteral("||Ola Brenner||Night Train")}, nullptr));
}

} // namespace

// The limits, the worker split, cancelling and the refusals of the loading flows, and the box of a
// folder without audio files; with paths that need no real audio.
class TestAudioFileHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
    }

    void cleanup()
    {
        // Runs after a failed test as well, so the single worker asked for in refusedWhileBusy
        // cannot carry over into another test.
        AudioFileHandler::overrideIdealThreadCount(-1);
    }

    void workerSplit_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("ideal");
        QTest::addColumn<QList<int>>("sizes");
        // The rows fit one worker plus one more for every 20 entries, held between 1 and the ideal
        // count. So 19 entries give 1, 20 give 2, and 40 give 1 + 40 / 20 = 3 although 4 would be
        // allowed; 1000 entries are held at 8.
        QTest::newRow("19 in one") << 19 << 8 << QList<int>{19};
        QTest::newRow("20 in two") << 20 << 8 << QList<int>{10, 10};
        QTest::newRow("40 at ideal 4") << 40 << 4 << QList<int>{14, 13, 13};
        QTest::newRow("1000 at ideal 8") << 1000 << 8 << QList<int>{125, 125, 125, 125, 125, 125, 125, 125};
        QTest::newRow("ideal 0") << 100 << 0 << QList<int>{100};
        QTest::newRow("ideal negative") << 100 << -1 << QList<int>{100};
        // No entries still give one list, an empty one, rather than no list at all.
        QTest::newRow("nothing") << 0 << 4 << QList<int>{0};
    }

    void workerSplit()
    {
        QFETCH(int, entries);
        QFETCH(int, ideal);
        QFETCH(QList<int>, sizes);
        QList<int> list;
        // Each value equals its index, so the check below can compute which value belongs at which
        // place.
        for (int i = 0; i < entries; ++i)
            list.append(i);
        QList<QList<int>> const lists = AudioFileHandler::splitForWorkers(list, ideal);
        QList<int> actual;
        for (QList<int> const& part : lists)
            actual.append(part.size());
        QCOMPARE(actual, sizes);
        // Dealt out in turn, in order.
        for (int t = 0; t < lists.size(); ++t) {
            // With 3 lists, list 1 holds 1, 4, 7 and so on: place i of list t has the value t + i
            // * 3. This is also why the first lists are the longer ones when the division leaves a
            // rest, as in 14, 13, 13.
            for (int i = 0; i < lists.at(t).size(); ++i)
                QCOMPARE(lists.at(t).at(i), t + i * lists.size());
        }
    }

    void limits_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("historyAfter");
        // Both limits are inclusive: 250 files still keep the history and 5000 still raise no
        // question, and one file more crosses the limit.
        QTest::newRow("250 keep the history") << 250 << false << 1;
        QTest::newRow("251 drop it, also when cancelled") << 251 << false << 0;
        QTest::newRow("5000 are not asked about") << 5000 << false << 0;
        // The question comes before the history is dropped, so answering No leaves the earlier
        // operation there to undo.
        QTest::newRow("5001 are, and No changes nothing") << 5001 << true << 1;
    }

    void limits()
    {
        QFETCH(int, files);
        QFETCH(bool, asked);
        QFETCH(int, historyAfter);
        TestMainWindow window;
        addHistory(window);
        ScriptedUserPrompt prompt;
        // Queued for every row but used only by the one with 5001 files, as the others ask
        // nothing.
        prompt.buttonAnswers.enqueue(QMessageBox::No);
        // Ends the other rows at their progress display. With 251 files the history is gone by
        // then, and the cancel does not bring it back.
        window.cancelNextProgress();
        AudioFileHandler::addAudioFiles(fakePaths(files), QString());
        QList<ScriptedUserPrompt::Request> const questions = prompt.requestsOf(QStringLiteral("message"));
        QCOMPARE(questions.size(), asked ? 1 : 0);
        if (asked) {
            QVERIFY(questions.first().text.startsWith(QStringLiteral("You're trying to add 5001 audio files")));
            QCOMPARE(questions.first().title, window.dialogTitle());
        }
        QCOMPARE(window.operationQueue()->undoStack().size(), historyAfter);
        // The one row is the file from addHistory: dropping the history leaves the table alone,
        // and none of the fake paths adds a row.
        QCOMPARE(window.tableModel()->rowCount(), 1);
    }

    void nothingToLoad()
    {
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        BufferedLogger logger;
        // Only the last ending of a name counts, so b.flac.bak is no audio file. With nothing left
        // after the filter, the flow ends without a box or a log entry.
        AudioFileHandler::addAudioFiles({QStringLiteral("/nonexistent/a.txt"), QStringLiteral("/nonexistent/b.flac.bak")}, QString());
        QVERIFY(prompt.requests.isEmpty());
        QVERIFY(logger.events().isEmpty());
    }

    void failuresOnly()
    {
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        BufferedLogger logger;
        AudioFileHandler::addAudioFiles(fakePaths(3), QString());
        // No file was loaded, so there is no insert to undo.
        QCOMPARE(window.operationQueue()->undoStack().size(), 0);
        QCOMPARE(logger.lastErrorOrWarning().id(), 0xaba815f2u);
        QCOMPARE(logger.lastErrorOrWarning().arguments(), (QList<QVariant>{3, 3}));
        // Three failures are shown in one log dialog, not in one dialog each.
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
    }

    // A flow started from the event loop of a running one is refused, and the running one goes on.
    void refusedWhileBusy()
    {
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        BufferedLogger logger;
        AudioFileHandler::overrideIdealThreadCount(1);
        bool refused = false;
        // A zero timer fires only once an event loop runs, and the next one to run is inside the
        // addAudioFiles call below. The lambda therefore executes in the middle of that flow,
        // which is where the second call has to be refused.
        QTimer::singleShot(0, [&] {
            // A failing QVERIFY returns from the lambda only. The variable refused then stays
            // false, and the check after the flow stops the test.
            QVERIFY(AudioFileHandler::isBusy());
            AudioFileHandler::addAudioFiles({QStringLiteral("/nonexistent/other.mp3")}, QString());
            refused = logger.containsId(AudioFileHandler::busyId);
        });
        AudioFileHandler::addAudioFiles(fakePaths(400), QString());
        QVERIFY(refused);
        // The busy state has to end with the flow, or later loads in the same process would be
        // refused too.
        QVERIFY(!AudioFileHandler::isBusy());
    }

    void folderWithoutAudioFiles()
    {
        QTemporaryDir dir;
        TestSupport::writeFile(dir.filePath(QStringLiteral("notes.txt")), "x");
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        // The second argument asks for subfolders. Only the search without them adds the hint
        // about subfolders to its box.
        AudioFileHandler::addAudioFilesInFolders({dir.path()}, false);
        AudioFileHandler::addAudioFilesInFolders({dir.path()}, true);
        QList<ScriptedUserPrompt::Request> const boxes = prompt.requestsOf(QStringLiteral("message"));
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0).text,
                 QStringLiteral("The specified folder doesn't contain any supported audio files.\n\nNote that subfolders "
                                "haven't been searched. Use the \"Add folder incl. subfolders\" toolbar button if you want "
                                "to include subfolders as well."));
        QCOMPARE(boxes.at(1).text, QStringLiteral("The specified folder doesn't contain any supported audio files."));
        QCOMPARE(boxes.at(1).icon, QMessageBox::Information);

        // A folder that cannot be listed is reported in the log dialog instead.
        AudioFileHandler::addAudioFilesInFolders({dir.filePath(QStringLiteral("gone"))}, true);
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        // A drop of unsupported files only shows nothing.
        AudioFileHandler::addAudioFilesFromPaths({dir.filePath(QStringLiteral("notes.txt")), dir.path()});
        // These are the two boxes and the one log dialog from above; the drop added none.
        QCOMPARE(prompt.requests.size(), 3);
    }

    void cancelledSearchAddsNothing()
    {
        QTemporaryDir dir;
        // Gives the search 500 folders with one file each to walk through, so there is work left
        // to cancel.
        for (int i = 0; i < 500; ++i) {
            QDir().mkpath(dir.filePath(QStringLiteral("%1").arg(i)));
            TestSupport::writeFile(dir.filePath(QStringLiteral("%1/a.mp3").arg(i)), "x");
        }
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        BufferedLogger logger;
        window.cancelNextProgress();
        // The second path names a file directly and needs no search, yet it must not be loaded
        // either once the search is cancelled.
        AudioFileHandler::addAudioFilesFromPaths({dir.path(), dir.filePath(QStringLiteral("0/a.mp3"))});
        QVERIFY(prompt.requests.isEmpty());
        QVERIFY(!logger.containsId(0x37d51645));
        QCOMPARE(window.operationQueue()->undoStack().size(), 0);
    }
};

BRINDLE_TEST(TestAudioFileHandler)
#include "TestAudioFileHandler.moc"
