#include "tests/support/TestSupport.h"

#include "app/identification/AutoLookupApiCall.h"
#include "app/identification/IdMainHandlerThread.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "app/server/ServerApiCall.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/CommonActionCode.h"
#include "app/shell/FileActions.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/DidYouKnowDialog.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QDirIterator>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>

namespace {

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
    return QJsonDocument::fromJson(json).object();
}

int autoTagCountOf(BufferedLogger const& logger, unsigned int id)
{
    int count = 0;
    for (LogEvent const& event : logger.events())
        count += event.id() == id ? 1 : 0;
    return count;
}

AudioFile const* fileOf(TestMainWindow& window, QString const& path)
{
    for (AudioFile const* file : window.modelData()->audioFiles()) {
        if (file->path() == path)
            return file;
    }
    return nullptr;
}

QString titleOf(AudioFile const* file)
{
    if (!file)
        return QString();
    AudioTag const* tag = file->tag(AudioTagType::All);
    QStringList const titles = tag ? tag->tagStrings(TagItemType::Title, TagItem::dataFormat) : QStringList();
    return titles.join(QLatin1Char('|'));
}

} // namespace

// The automatic tagger's command over real files, the loopback web service and fpcalc.
class TestAutoTagCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QTemporaryDir folder;
    QStringList paths;
    LoopbackServer server;

    QStringList shownDialogs;

    // Every dialog the command shows is named in shownDialogs and rejected.
    void recordDialogs(ScriptedUserPrompt& prompt)
    {
        prompt.dialogHandler = [this](QDialog* dialog) {
            shownDialogs << dialog->metaObject()->className();
            return int(QDialog::Rejected);
        };
    }

    void load(TestMainWindow& window)
    {
        AudioFileHandler::addAudioFiles(paths, QString());
        QCOMPARE(window.tableModel()->rowCount(), paths.size());
        window.selectAll();
    }

private slots:
    void initTestCase()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        QVERIFY(QDir().mkpath(QFileInfo(BrindletuneApp::configFile()).path()));
        AppTestUtil::initProgram();
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        ModelDataProvider::setUiLocale(QLocale(QLocale::English));
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        QVERIFY(AppTestUtil::makeAudioFolder(folder.path(), {QStringLiteral("--seconds"), QStringLiteral("3")}));
        QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString const path = it.next();
            if (AudioFile::isSupportedFilePath(path))
                paths.append(path);
        }
        paths.sort();
        QCOMPARE(paths.size(), 12);
    }

    void init()
    {
        server.resetApi();
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.https(QStringLiteral("/api.php")));
        Settings::setValue(BrindletuneApp::internetAccessSetting, true);
        Settings::setValue(AudioFileHandler::showAutoTaggerHintSetting, false);
        Settings::setValue(BrindletuneApp::showAddToLibraryHintSetting, false);
        shownDialogs.clear();
    }

    // One undoable step that the table shows and selects; undo restores; the save reaches mutagen.
    void tagsAndSaves()
    {
        server.setBehaviour(AutoLookupApiCall::commandIdentifier,
                            lookupBehaviour(R"({"mode": "lookup", "ownValues": false, "fileValues": [["140", "Tidewater"]]})"));
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        recordDialogs(prompt);
        load(window);
        int const history = window.operationQueue()->undoStack().size();
        BufferedLogger logger;
        FileActions::autoTaggerAction()->setEnabled(true);
        AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
        QCOMPARE(autoTagCountOf(logger, 0x1089c226), 1);
        QCOMPARE(window.operationQueue()->undoStack().size(), history + 1);
        QCOMPARE(window.operationQueue()->lastUndoOperation()->description(),
                 QStringLiteral("automatically identify 12 files"));
        QVERIFY2(shownDialogs.isEmpty(), qPrintable(shownDialogs.join(',')));
        QList<AudioFile const*> files;
        for (QString const& path : qAsConst(paths)) {
            AudioFile const* file = fileOf(window, path);
            QVERIFY(file);
            QVERIFY2(titleOf(file).contains(QLatin1String("Tidewater")), qPrintable(titleOf(file)));
            files << file;
        }
        // The changed cells became the selection.
        QVERIFY(!window.currentSelection().isEmpty());
        QVERIFY(window.currentSelection().contains(files.first(), ModelDataType::tagItem(int(TagItemType::Title))));

        window.operationQueue()->undo();
        QVERIFY(!titleOf(files.first()).contains(QLatin1String("Tidewater")));
        window.operationQueue()->redo();
        QVERIFY(AppTestUtil::saveFromEventLoop(files, false));
        QJsonObject const titles = QJsonDocument::fromJson(TestSupport::pythonOutput(readEasyTitles, paths)).object();
        for (QString const& path : qAsConst(paths)) {
            // mutagen's common keys cover these formats.
            QString const suffix = QFileInfo(path).suffix();
            if (!QStringList{"mp3", "flac", "ogg", "opus", "m4a", "wv"}.contains(suffix))
                continue;
            QVERIFY2(titles.value(path).toString().contains(QLatin1String("Tidewater")), qPrintable(path));
        }
    }

    // A rejected lookup fails the run: its messages are shown, nothing is applied.
    void failureShowsTheLog()
    {
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, lookupBehaviour(R"({"document": "status-rejected.xml"})"));
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        recordDialogs(prompt);
        load(window);
        int const history = window.operationQueue()->undoStack().size();
        BufferedLogger logger;
        AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
        QCOMPARE(window.operationQueue()->undoStack().size(), history);
        QCOMPARE(autoTagCountOf(logger, IdMainHandlerThread::failedId), 1);
        QCOMPARE(shownDialogs, QStringList{QStringLiteral("LogMessageDialog")});
    }

    // Cancel in a slow answer: the command waits for the worker, then the files may go.
    void cancelLeavesTheTable()
    {
        server.setBehaviour(AutoLookupApiCall::commandIdentifier,
                            lookupBehaviour(R"({"mode": "lookup", "delay": 1500, "fileValues": [["140", "Late"]]})"));
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        load(window);
        int const history = window.operationQueue()->undoStack().size();
        BufferedLogger logger;
        QTimer::singleShot(300, [&window] { window.cancelNextProgress(); });
        AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
        QCOMPARE(autoTagCountOf(logger, 0x37efbad2), 1);
        QCOMPARE(window.operationQueue()->undoStack().size(), history);
        for (QString const& path : qAsConst(paths))
            QVERIFY(!titleOf(fileOf(window, path)).contains(QLatin1String("Late")));
        FileActions::removeFiles(FileActions::allFiles());
        QTRY_COMPARE(window.tableModel()->rowCount(), 0);
    }

    void internetAccessOff()
    {
        Settings::setValue(BrindletuneApp::internetAccessSetting, false);
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        QString opened;
        CommonActionCode::internetAccessPageOpener = [&opened](QWidget*, QString const& page) { opened = page; };
        load(window);
        AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
        CommonActionCode::internetAccessPageOpener = nullptr;
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).size(), 1);
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).first().text, UiString(0x76559428).toString(true));
        QCOMPARE(opened, QStringLiteral("internetAccess"));
        QVERIFY(server.apiRequests().isEmpty());
    }

    // A server whose certificate nobody trusts fails the check before any work.
    void untrustedServer()
    {
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.untrusted(QStringLiteral("/api.php")));
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        recordDialogs(prompt);
        load(window);
        BufferedLogger logger;
        AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
        QCOMPARE(autoTagCountOf(logger, 0x83e8d6ee), 1);
        bool linked = false;
        for (LogEvent const& event : logger.events())
            linked = linked || (event.id() == 0x83e8d6ee && event.message().contains(QLatin1String("help/server-access-error-")));
        QVERIFY(linked);
        QCOMPARE(shownDialogs, QStringList{QStringLiteral("LogMessageDialog")});
        QVERIFY(autoTagCountOf(logger, IdMainHandlerThread::failedId) == 0);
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
            if (auto* did = qobject_cast<DidYouKnowDialog*>(dialog)) {
                hint = did->label->text();
                did->checkBox->setChecked(true);
            }
            return int(QDialog::Accepted);
        };
        load(window);
        AppTestUtil::fromEventLoop([] { CommonActionCode::autoTagSelectedFiles(); });
        QVERIFY2(hint.contains(QStringLiteral("<b>organize, tag and rename</b>")), qPrintable(hint));
        QVERIFY(hint.contains(FileActions::moveToLibraryAction()->text().toHtmlEscaped()));
        QVERIFY(!Settings::boolValue(BrindletuneApp::showAddToLibraryHintSetting));
    }
};

BRINDLE_TEST(TestAutoTagCommand)
#include "TestAutoTagCommand.moc"
