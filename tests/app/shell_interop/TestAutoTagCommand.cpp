/*
 * Runs the automatic tagging command on twelve generated audio files, with a loopback web service
 * answering its requests and a scripted prompt answering its dialogs. The one-time setup makes the
 * files and starts the server, and init() puts the service behaviour and the settings back before
 * each test, so that a test states just what differs. A test then loads and selects the files,
 * starts the command from the event loop, and compares prompts, requests, the undo stack and the
 * stored settings with what it expects.
 */
#include "tests/support/TestSupport.h"

#include "app/identification/AutoLookupApiCall.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/OperationQueue.h"
#include "app/server/ServerApiCall.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/CommonActionCode.h"
#include "app/shell/FileActions.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/DidYouKnowDialog.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

namespace {

// Malformed JSON gives an empty object here and no error, so a typing mistake in a test's literal
// reaches the server as an empty behaviour.
QJsonObject lookupBehaviour(QByteArray const& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// The automatic tagger's command over real files, the loopback web service and fpcalc: the
// internet-access test before its run and the hint after it (the run itself: TestIdAutoTaggerJob).
class TestAutoTagCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Kept apart from home, so that the search for audio files never walks through the settings
    // folder.
    QTemporaryDir folder;
    QStringList paths;
    LoopbackServer server;

    // Holds class names in the order of showing; init() empties it, so a test sees just its own
    // dialogs.
    QStringList shownDialogs;

    // Every dialog the command shows is named in shownDialogs and rejected.
    void recordDialogs(ScriptedUserPrompt& prompt)
    {
        prompt.dialogHandler = [this](QDialog* dialog) {
            shownDialogs << dialog->metaObject()->className();
            return int(QDialog::Rejected);
        };
    }

    // The window must exist first, because the row count is read through its model. The command
    // works on the selection, so loading alone would not be enough.
    void load(TestMainWindow& window)
    {
        AudioFileHandler::addAudioFiles(paths, QString());
        QCOMPARE(window.tableModel()->rowCount(), paths.size());
        window.selectAll();
    }

private slots:
    void initTestCase()
    {
        // HOME is set before configFile() is asked for, so that the settings land in the temporary
        // folder and not in those of the person running the tests.
        qputenv("HOME", home.path().toLocal8Bit());
        QVERIFY(QDir().mkpath(QFileInfo(BrindletuneApp::configFile()).path()));
        AppTestUtil::initProgram();
        // The texts compared below are English, so the translations and the model's locale are
        // fixed here and do not depend on the machine.
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        ModelDataProvider::setUiLocale(QLocale(QLocale::English));
        QString const failure = server.start();
        // start() gives back an error text, and an empty one means that the server runs.
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        QVERIFY(AppTestUtil::makeAudioFolder(folder.path(), {QStringLiteral("--seconds"), QStringLiteral("3")}));
        paths = AppTestUtil::audioFilesBelow(folder.path());
        // The count is tied to what the generator makes: adding a format there means changing the
        // number here.
        QCOMPARE(paths.size(), 12);
    }

    // Qt Test calls this before every test function. Both hints are turned off, so a test about a
    // hint has to turn its setting on again itself.
    void init()
    {
        server.resetApi();
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.https(QStringLiteral("/api.php")));
        Settings::setValue(BrindletuneApp::internetAccessSetting, true);
        Settings::setValue(AudioFileHandler::showAutoTaggerHintSetting, false);
        Settings::setValue(BrindletuneApp::showAddToLibraryHintSetting, false);
        shownDialogs.clear();
    }

    // With internet access off the command has to ask first. The answer Yes leads to the settings
    // page, and no request may reach the service in this run.
    void internetAccessOff()
    {
        Settings::setValue(BrindletuneApp::internetAccessSetting, false);
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        // Answers are queued before the command starts, since the question comes up while it is
        // running.
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        QString opened;
        CommonActionCode::internetAccessPageOpener = [&opened](QWidget*, QString const& page) { opened = page; };
        load(window);
        AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
        // The hook is static and its lambda refers to a local variable. It is cleared before the
        // first comparison, because a failing QCOMPARE returns at once and would leave the
        // reference dangling.
        CommonActionCode::internetAccessPageOpener = nullptr;
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).size(), 1);
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).first().text, UiString(0x76559428).toString(true));
        QCOMPARE(opened, QStringLiteral("internetAccess"));
        QVERIFY(server.apiRequests().isEmpty());
    }

    // The hint on the destination folders after a run; "don't show again" is stored.
    void addToLibraryHint()
    {
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, lookupBehaviour(R"({"mode": "lookup"})"));
        Settings::setValue(BrindletuneApp::showAddToLibraryHintSetting, true);
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        QString hint;
        prompt.dialogHandler = [&hint](QDialog* dialog) {
            // Other dialogs of the run are accepted unread; the cast gives null for them. For the
            // hint, the box is ticked before the dialog is accepted, as a user would do it.
            if (auto* did = qobject_cast<DidYouKnowDialog*>(dialog)) {
                hint = did->label->text();
                did->checkBox->setChecked(true);
            }
            return int(QDialog::Accepted);
        };
        load(window);
        // Taken after loading, so that just the entries made by the command count.
        int const history = window.operationQueue()->undoStack().size();
        AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
        // The whole run over twelve files is one step for undo.
        QCOMPARE(window.operationQueue()->undoStack().size(), history + 1);
        QVERIFY2(hint.contains(QStringLiteral("<b>organize, tag and rename</b>")), qPrintable(hint));
        // The label holds HTML, so the action's text has to be escaped in the same way before it
        // can be found there.
        QVERIFY(hint.contains(FileActions::moveToLibraryAction()->text().toHtmlEscaped()));
        QVERIFY(!Settings::boolValue(BrindletuneApp::showAddToLibraryHintSetting));
    }

    // A run that applies nothing shows its messages and no hint.
    void noHintAfterAFailedRun()
    {
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, lookupBehaviour(R"({"document": "status-rejected.xml"})"));
        Settings::setValue(BrindletuneApp::showAddToLibraryHintSetting, true);
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        recordDialogs(prompt);
        load(window);
        int const history = window.operationQueue()->undoStack().size();
        AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
        QCOMPARE(window.operationQueue()->undoStack().size(), history);
        // The whole list is compared, so a hint shown after the messages would fail as a second
        // entry.
        QCOMPARE(shownDialogs, QStringList{QStringLiteral("LogMessageDialog")});
        // The hint was not shown, so its setting must still be on for the next run.
        QVERIFY(Settings::boolValue(BrindletuneApp::showAddToLibraryHintSetting));
    }
};

// The class is declared in a source file, so its generated moc code has to be included after it.
BRINDLE_TEST(TestAutoTagCommand)
#include "TestAutoTagCommand.moc"
