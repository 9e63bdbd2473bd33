/*
 * Runs the automatic tagger from a selection of real audio files to its outcome, against a local
 * web service whose answer each test sets. A test loads the files into a test window, starts the
 * job inside the event loop, and then compares the outcome with the log, the undo stack, the
 * requests recorded by the window and the titles in the model. The temporary folders, the file
 * paths and the server are shared by all tests, while init puts the service and its address back
 * before each one. Success, a rejected lookup, cancelling and two kinds of unreachable server are
 * covered.
 */
#include "tests/support/TestSupport.h"

#include "app/identification/AutoLookupApiCall.h"
#include "app/identification/IdAutoTaggerJob.h"
#include "app/identification/IdMainHandlerThread.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestMainWindowServices.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>

namespace {

// Prints one JSON object from path to title. A file without tags or title gives null, which reads
// as an empty string on the C++ side and so fails the comparison there.
QString const readEasyTitles = QStringLiteral(R"(
import json, sys, mutagen
def title(path):
    f = mutagen.File(path, easy=True)
    if f is None or f.tags is None:
        return None
    value = f.tags.get('title')
    return str(value[0]) if value else None
print(json.dumps({p: title(p) for p in sys.argv[1:]}))
)");

QJsonObject lookupBehaviour(QByteArray const& json)
{
    // Text that is not valid JSON gives an empty object without any message, so a typing error in
    // a behaviour shows up as a lookup that acts differently.
    return QJsonDocument::fromJson(json).object();
}

// Looks the file up by path each time, and returns null when the model has no such file; titleText
// accepts that.
AudioFile const* loadedFile(TestMainWindowServices& window, QString const& path)
{
    for (AudioFile const* file : window.modelData()->audioFiles()) {
        if (file->path() == path)
            return file;
    }
    return nullptr;
}

// Several titles are joined with "|", so a check with contains passes if any one of them holds the
// text. A missing file or tag gives an empty string.
QString titleText(AudioFile const* file)
{
    if (!file)
        return QString();
    AudioTag const* tag = file->tag(AudioTagType::All);
    QStringList const titles = tag ? tag->tagStrings(TagItemType::Title, TagItem::dataFormat) : QStringList();
    return titles.join(QLatin1Char('|'));
}

} // namespace

// The automatic tagger's run without a window: real files, the loopback web service and fpcalc,
// over the test services, which record what the run shows.
class TestIdAutoTaggerJob : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QTemporaryDir folder;
    // Filled once in initTestCase; the tests rely on there being 12 files.
    QStringList paths;
    LoopbackServer server;

    // Comparing the row count ensures that all files have arrived before they are selected, since
    // the job works on the selection.
    void load(TestMainWindowServices& window)
    {
        AudioFileHandler::addAudioFiles(paths, QString());
        QCOMPARE(window.tableModel()->rowCount(), paths.size());
        window.selectAll();
    }

    // Runs the job over the window's selection from a slot of the event loop, as the command does.
    static IdAutoTaggerJob::Outcome runJob(TestMainWindowServices& window)
    {
        // The outcome is written from inside the event loop. Starting from Failed means that a run
        // which did not take place cannot pass for a success.
        IdAutoTaggerJob::Outcome outcome = IdAutoTaggerJob::Outcome::Failed;
        AppTestUtil::fromEventLoop([&] { outcome = IdAutoTaggerJob(&window, window.currentSelection()).run(); });
        return outcome;
    }

private slots:
    void initTestCase()
    {
        // Has to come before the path of the configuration file is asked for and before the
        // program is set up, so that settings land in the temporary folder and not in the user's
        // own.
        qputenv("HOME", home.path().toLocal8Bit());
        QVERIFY(QDir().mkpath(QFileInfo(BrindletuneAppSettings::configFile()).path()));
        AppTestUtil::initProgram();
        // Both the message language and the locale for numbers are fixed, because tagsAndSaves
        // compares an English description word for word.
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        ModelDataProvider::setUiLocale(QLocale(QLocale::English));
        // The server returns a text describing the problem, and an empty one when it has started.
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        // Three seconds of sound per file keep the files small but give the fingerprint program
        // something to read.
        QVERIFY(AppTestUtil::makeAudioFolder(folder.path(), {QStringLiteral("--seconds"), QStringLiteral("3")}));
        paths = AppTestUtil::audioFilesBelow(folder.path());
        QCOMPARE(paths.size(), 12);
    }

    void init()
    {
        // QtTest calls this before each test. Two of the tests change the address of the service,
        // so it is set again here instead of in initTestCase.
        server.resetApi();
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.https(QStringLiteral("/api.php")));
        Settings::setValue(AudioFileHandler::showAutoTaggerHintSetting, false);
    }

    // One undoable step that the table shows and selects; undo restores; the save reaches mutagen.
    void tagsAndSaves()
    {
        server.setBehaviour(AutoLookupApiCall::commandIdentifier,
                            lookupBehaviour(R"({"mode": "lookup", "ownValues": false, "fileValues": [["140", "Tidewater"]]})"));
        TestMainWindowServices window;
        load(window);
        // Read after loading, so that steps which loading may have put on the stack are not
        // counted as the job's.
        int const history = window.operationQueue()->undoStack().size();
        // Created after loading as well, so that the counts below concern the run alone.
        BufferedLogger logger;
        QCOMPARE(runJob(window), IdAutoTaggerJob::Outcome::Applied);
        QCOMPARE(AppTestUtil::loggedCount(logger, IdAutoTaggerJob::startedId), 1);
        // The run ends with one summary: with a warning when it skipped errors (fpcalc may fail on
        // a format its decoders lack).
        QList<LogEvent> const events = logger.events();
        // Any error event decides which of the two summaries is expected; exactly one of them must
        // appear, and the other not at all.
        bool const skippedErrors = std::any_of(events.begin(), events.end(),
                                               [](LogEvent const& event) { return event.type() == MessageType::Error; });
        QCOMPARE(AppTestUtil::loggedCount(logger, IdAutoTaggerJob::completedId), skippedErrors ? 0 : 1);
        QCOMPARE(AppTestUtil::loggedCount(logger, IdAutoTaggerJob::completedWithErrorsId), skippedErrors ? 1 : 0);
        // All twelve files are changed in a single step, so one undo takes the whole run back.
        QCOMPARE(window.operationQueue()->undoStack().size(), history + 1);
        QCOMPARE(window.operationQueue()->lastUndoOperation()->description(),
                 QStringLiteral("automatically identify 12 files"));
        QVERIFY(window.requests.isEmpty());
        QList<AudioFile const*> files;
        for (QString const& path : qAsConst(paths)) {
            AudioFile const* file = loadedFile(window, path);
            QVERIFY(file);
            // The new value need not be the whole title text, so it is searched for, and the
            // actual text is printed on failure.
            QVERIFY2(titleText(file).contains(QLatin1String("Tidewater")), qPrintable(titleText(file)));
            files << file;
        }
        // The changed cells became the selection.
        QVERIFY(!window.currentSelection().isEmpty());
        QVERIFY(window.currentSelection().contains(files.first(), ModelDataType::tagItem(int(TagItemType::Title))));

        window.operationQueue()->undo();
        QVERIFY(!titleText(files.first()).contains(QLatin1String("Tidewater")));
        // The change has to be in place again before saving, or the old titles would be written.
        window.operationQueue()->redo();
        QVERIFY(AppTestUtil::saveFromEventLoop(files, false));
        // Reading the files back with another library shows that the titles reached the disk in a
        // form other programs understand, and not just the model.
        QJsonObject const titles = QJsonDocument::fromJson(TestSupport::pythonOutput(readEasyTitles, paths)).object();
        for (QString const& path : qAsConst(paths)) {
            // mutagen's common keys cover these formats.
            QString const suffix = QFileInfo(path).suffix();
            // Other formats are saved too, but they are left out of this comparison.
            if (!QStringList{"mp3", "flac", "ogg", "opus", "m4a", "wv"}.contains(suffix))
                continue;
            // A path missing from the result gives an empty string, so it fails here instead of
            // being passed over.
            QVERIFY2(titles.value(path).toString().contains(QLatin1String("Tidewater")), qPrintable(path));
        }
    }

    // A rejected lookup fails the run: its messages are shown, nothing is applied.
    void failureShowsTheLog()
    {
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, lookupBehaviour(R"({"document": "status-rejected.xml"})"));
        TestMainWindowServices window;
        load(window);
        int const history = window.operationQueue()->undoStack().size();
        BufferedLogger logger;
        QCOMPARE(runJob(window), IdAutoTaggerJob::Outcome::Failed);
        QCOMPARE(window.operationQueue()->undoStack().size(), history);
        QCOMPARE(AppTestUtil::loggedCount(logger, IdMainHandlerThread::failedId), 1);
        // Exactly one thing is shown, and it is the log; no further question or message
        // accompanies it.
        QCOMPARE(window.requests.size(), 1);
        QCOMPARE(window.requests.first().kind, QStringLiteral("log"));
        QList<LogEvent> const shown = window.requests.first().events;
        // The events handed to the window are searched as well, since a message in the logger does
        // not prove that the user got to see it.
        bool const failureShown = std::any_of(shown.begin(), shown.end(),
                                              [](LogEvent const& event) { return event.id() == IdMainHandlerThread::failedId; });
        QVERIFY(failureShown);
    }

    // Cancel while the service takes its time to answer: the run waits for the worker, then the
    // files may go. A cancel is no error: the log says it was canceled and nothing else.
    void cancelLeavesTheTable()
    {
        // The answer is held back for 1500 ms and the timer below looks every 50 ms, which leaves
        // ample time to cancel while the lookup is still open.
        server.setBehaviour(AutoLookupApiCall::commandIdentifier,
                            lookupBehaviour(R"({"mode": "lookup", "delay": 1500, "fileValues": [["140", "Late"]]})"));
        TestMainWindowServices window;
        load(window);
        int const history = window.operationQueue()->undoStack().size();
        BufferedLogger logger;
        // Canceled once the lookup waits for its answer.
        QTimer asked;
        asked.setInterval(50);
        // Polls the requests the server has received. Waiting for the lookup command itself makes
        // sure that the cancel falls into the network wait and not into the work before it.
        connect(&asked, &QTimer::timeout, this, [this, &window, &asked] {
            for (QJsonValue const& request : server.apiRequests()) {
                if (request[QStringLiteral("command")].toString() == AutoLookupApiCall::commandIdentifier) {
                    // Stopped first, so that a later tick cannot cancel a second time.
                    asked.stop();
                    window.cancelNextProgress();
                    return;
                }
            }
        });
        asked.start();
        QCOMPARE(runJob(window), IdAutoTaggerJob::Outcome::Canceled);
        // The timer stops itself when it cancels, so a timer still running would mean that the
        // lookup was not seen.
        QVERIFY(!asked.isActive());
        QCOMPARE(AppTestUtil::loggedCount(logger, IdAutoTaggerJob::canceledId), 1);
        // This one check covers both kinds: the last error or warning has no type when there was
        // neither. The message is printed if there was one.
        QVERIFY2(logger.lastErrorOrWarning().type() == MessageType::None,
                 qPrintable(logger.lastErrorOrWarning().message()));
        QCOMPARE(window.operationQueue()->undoStack().size(), history);
        QVERIFY(window.requests.isEmpty());
        for (QString const& path : qAsConst(paths))
            QVERIFY(!titleText(loadedFile(window, path)).contains(QLatin1String("Late")));
        // Removing the files right after the cancel tests that nothing from the run still holds on
        // to them.
        QList<AudioFile*> all;
        for (AudioFile const* file : window.modelData()->audioFiles())
            all << const_cast<AudioFile*>(file); // the model data owns them
        auto* remove = new ModelRemoveOperation(window.currentSelection());
        remove->setAudioFiles(all);
        window.operationQueue()->apply(remove);
        // The rows may disappear with a delay, so this keeps processing events and checking until
        // the table is empty or the time allowed by QtTest runs out.
        QTRY_COMPARE(window.tableModel()->rowCount(), 0);
    }

    // Without an address of the service (the built-in placeholder) the run says so, and where to
    // set it, instead of pointing at a server that did not answer; nothing is sent.
    void noAddressSet()
    {
        // Overrides the address that init has just set; an empty value stands for no address.
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
        TestMainWindowServices window;
        load(window);
        BufferedLogger logger;
        QCOMPARE(runJob(window), IdAutoTaggerJob::Outcome::ServerUnreachable);
        QCOMPARE(AppTestUtil::loggedCount(logger, ServerApiCall::noApiUrlErrorId), 1);
        // The general message about a failed connection must not appear next to the specific one,
        // so that the user gets a single explanation.
        QCOMPARE(AppTestUtil::loggedCount(logger, IdAutoTaggerJob::serverAccessFailedId), 0);
        QCOMPARE(logger.lastError().id(), ServerApiCall::noApiUrlErrorId);
        // The message has to name the setting, quotes included, and the help text is checked
        // separately. Renaming the setting means changing this line too.
        QVERIFY(logger.lastError().message().contains(QStringLiteral("\"server/liveApiUrl\"")));
        QVERIFY(logger.lastError().message().contains(AudioFileHandler::serverAccessErrorHelp()));
        QCOMPARE(window.requestsOf(QStringLiteral("log")).size(), 1);
        QVERIFY(server.apiRequests().isEmpty());
    }

    // A server whose certificate nobody trusts fails the check before any work.
    void untrustedServer()
    {
        // The same local server, reached at an address where its certificate is not accepted, so
        // the connection is refused although a server is running.
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.untrusted(QStringLiteral("/api.php")));
        TestMainWindowServices window;
        load(window);
        // Taken before the run, as the comparison further down asks whether the run added a
        // progress display of its own.
        int const jobs = window.progressRunCount();
        BufferedLogger logger;
        QCOMPARE(runJob(window), IdAutoTaggerJob::Outcome::ServerUnreachable);
        QCOMPARE(AppTestUtil::loggedCount(logger, IdAutoTaggerJob::serverAccessFailedId), 1);
        bool linked = false;
        for (LogEvent const& event : logger.events()) {
            // Collected over all events, since it is enough for one message with this id to
            // contain the help link.
            linked = linked
                || (event.id() == IdAutoTaggerJob::serverAccessFailedId
                    && event.message().contains(QLatin1String("help/server-access-error-")));
        }
        QVERIFY(linked);
        QCOMPARE(window.requestsOf(QStringLiteral("log")).size(), 1);
        // No worker ran; the wait cursor is gone.
        QCOMPARE(window.progressRunCount(), jobs);
        QVERIFY(AppTestUtil::loggedCount(logger, IdMainHandlerThread::failedId) == 0);
        // The busy state has to be undone on this early way out too, not just after a complete
        // run.
        QVERIFY(!window.isBusy());
    }
};

BRINDLE_TEST(TestIdAutoTaggerJob)
#include "TestIdAutoTaggerJob.moc"
