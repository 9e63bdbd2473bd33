#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/FileActions.h"
#include <QtWidgets/QMainWindow>
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/platform/PlatformDesktop.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/AudioStream.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtGui/QDesktopServices>
#include <QtTest/QtTest>
#include <QtWidgets/QTableView>

#include <memory>

namespace {

QStringList shownPaths;

bool recordShow(QString const& path)
{
    shownPaths.append(path);
    return true;
}

bool failToShow(QString const& path)
{
    shownPaths.append(path);
    return false;
}

} // namespace

// Stands in for the desktop's handler of file URLs.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(QUrl const& url) { opened.append(url); }
};

// The file commands: their enabling, the remove questions and the removal, the dialogs' start
// folders and filter, and the "open in" commands, over the test double of the main window.
class TestFileActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestMainWindow> window;
    std::unique_ptr<ScriptedUserPrompt> prompt;
    std::unique_ptr<FileActions> actions;
    QList<AudioFile*> files;
    QString configFile;
    QTemporaryDir home;

    void load(int count)
    {
        QStringList specs;
        for (int i = 0; i < count; ++i)
            specs.append(QStringLiteral("Harbour Lights|Ola Brenner|Ola Brenner||Song %1").arg(i));
        files = AppTestUtil::taggedFiles(specs, nullptr);
        AppTestUtil::insertAudioFiles(window.get(), files);
    }

    // Selects the cells of the rows in the columns.
    void select(QList<int> const& rows, QList<int> const& columns)
    {
        QItemSelection selection;
        QAbstractItemModel* model = window->tableView()->model();
        for (int row : rows) {
            for (int column : columns)
                selection.select(model->index(row, column), model->index(row, column));
        }
        window->tableView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        actions->updateActions();
    }

private slots:
    void initTestCase()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        AppTestUtil::initProgram();
        configFile = BrindletuneApp::configFile();
        QVERIFY(QDir().mkpath(QFileInfo(configFile).path()));
        PlatformDesktop::setShowInFileManager(&recordShow);
    }
    void cleanupTestCase()
    {
        PlatformDesktop::setShowInFileManager(nullptr);
    }

    void init()
    {
        Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        Settings::_cache.clear();
        window.reset(new TestMainWindow);
        prompt.reset(new ScriptedUserPrompt);
        actions.reset(new FileActions(window->window()));
        shownPaths.clear();
    }
    void cleanup()
    {
        actions.reset();
        prompt.reset();
        window.reset();
    }

    void enablingWithoutFiles()
    {
        actions->updateActions();
        for (QAction* action : {FileActions::saveAction(), FileActions::saveAllAction(), FileActions::removeAction(),
                                FileActions::removeAllAction(), FileActions::openInFileManagerAction(),
                                FileActions::openInMusicPlayerAction(), FileActions::autoTaggerAction(),
                                FileActions::moveToLibraryAction(), FileActions::copyToLibraryAction()})
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        for (QAction* action : {FileActions::addFileAction(), FileActions::addFolderAction(), FileActions::addSubfolderAction()})
            QVERIFY(action->isEnabled());
    }

    void enablingBySelection_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("one");
        QTest::newRow("nothing") << QList<int>{} << QList<int>{} << false << false;
        QTest::newRow("one cell") << QList<int>{1} << QList<int>{2} << true << true;
        QTest::newRow("one file, two columns") << QList<int>{1} << QList<int>{0, 3} << true << true;
        QTest::newRow("two files, one column") << QList<int>{0, 2} << QList<int>{1} << true << false;
    }
    void enablingBySelection()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QList<int>, columns);
        QFETCH(bool, selected);
        QFETCH(bool, one);
        load(3);
        select(rows, columns);
        QCOMPARE(FileActions::saveAction()->isEnabled(), selected);
        QCOMPARE(FileActions::removeAction()->isEnabled(), selected);
        QVERIFY(FileActions::saveAllAction()->isEnabled());
        QVERIFY(FileActions::removeAllAction()->isEnabled());
        QCOMPARE(FileActions::openInFileManagerAction()->isEnabled(), one);
        QCOMPARE(FileActions::openInMusicPlayerAction()->isEnabled(), one);
        QCOMPARE(FileActions::showPropertiesAction()->isEnabled(), selected);
        QCOMPARE(FileActions::autoTaggerAction()->isEnabled(), selected);
        QCOMPARE(FileActions::moveToLibraryAction()->isEnabled(), selected);
        QCOMPARE(FileActions::copyToLibraryAction()->isEnabled(), selected);
    }

    void removeAsksFirst()
    {
        load(3);
        select({0, 2}, {1});
        prompt->buttonAnswers.enqueue(QMessageBox::No);
        FileActions::removeAction()->trigger();
        QCOMPARE(prompt->requestsOf(QStringLiteral("message")).size(), 1);
        QCOMPARE(prompt->requests.last().text,
                 QStringLiteral("Do you really want to remove the 2 selected files from the program?"));
        QCOMPARE(window->tableModel()->rowCount(), 3);

        prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        FileActions::removeAction()->trigger();
        QCOMPARE(window->tableModel()->rowCount(), 1);
        QCOMPARE(window->operationQueue()->undoStack().last()->description(), QStringLiteral("remove 2 files from the program"));
        window->operationQueue()->undo();
        QCOMPARE(window->tableModel()->rowCount(), 3);
    }

    void removeAllCountsTheModel()
    {
        load(3);
        prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        FileActions::removeAllAction()->trigger();
        QCOMPARE(prompt->requests.last().text, QStringLiteral("Do you really want to remove all 3 files from the program?"));
        QCOMPARE(window->tableModel()->rowCount(), 0);
    }

    void removeFilesDescribesAndLogs_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("logged");
        QTest::newRow("one") << 1 << "remove file 0.mp3 from the program" << "Successfully removed 1 file.";
        QTest::newRow("twelve") << 12 << "remove 12 files from the program" << "Successfully removed 12 files.";
    }
    void removeFilesDescribesAndLogs()
    {
        QFETCH(int, count);
        QFETCH(QString, description);
        load(12);
        BufferedLogger logger;
        QList<AudioFile const*> removed;
        for (int i = 0; i < count; ++i)
            removed.append(files.at(i));
        FileActions::removeFiles(removed);
        QCOMPARE(window->operationQueue()->undoStack().last()->description(), description);
        QCOMPARE(window->tableModel()->rowCount(), 12 - count);
        QFETCH(QString, logged);
        QCOMPARE(logger.events().last().message(), logged);
    }

    void pickFolderRemembersTheFolder()
    {
        QTemporaryDir dir;
        QString const music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        QVERIFY(QDir().mkpath(music));
        prompt->pathAnswers.enqueue({dir.path()});
        QCOMPARE(FileActions::pickFolder(QStringLiteral("Add folder")), dir.path());
        QCOMPARE(prompt->requests.last().kind, QStringLiteral("existingDirectory"));
        QCOMPARE(prompt->requests.last().dir, music);
        // Stored and saved: a restart reads it from the file.
        QCOMPARE(Settings::stringValue(BrindletuneApp::lastBrowsingPathSetting), dir.path());
        Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        Settings::_cache.clear();
        Settings::load_E(configFile);
        // Cancelling keeps the folder; the next dialog starts there.
        QCOMPARE(FileActions::pickFolder(QStringLiteral("Add folder")), QString());
        QCOMPARE(prompt->requests.last().dir, dir.path());
        QCOMPARE(Settings::stringValue(BrindletuneApp::lastBrowsingPathSetting), dir.path());
    }

    // A backslash is a name character here, not a separator.
    void backslashStaysInNames()
    {
        QTemporaryDir dir;
        QString const odd = dir.path() + QStringLiteral("/a\\b");
        QVERIFY(QDir().mkpath(odd));
        prompt->pathAnswers.enqueue({odd});
        QCOMPARE(FileActions::pickFolder(QStringLiteral("Add folder")), odd);
    }

    void addFilesFilterAndFolder()
    {
        QString const filter = FileActions::audioFileFilter();
        QVERIFY(filter.startsWith(QStringLiteral("Audio files (*.")));
        for (AudioStream::Description const& description : AudioStream::streamDescriptions()) {
            for (QString const& suffix : description.suffixes)
                QVERIFY2(filter.contains(QStringLiteral("*.%1 ").arg(suffix)) || filter.contains(QStringLiteral("*.%1)").arg(suffix)),
                         qPrintable(suffix));
        }
        QTemporaryDir dir;
        prompt->pathAnswers.enqueue({dir.path() + QStringLiteral("/missing.mp3")});
        FileActions::addFileAction()->trigger();
        QCOMPARE(prompt->requestsOf(QStringLiteral("openFileNames")).first().filter, filter);
        QCOMPARE(Settings::stringValue(BrindletuneApp::lastBrowsingPathSetting), dir.path());
        FileActions::addFileAction()->trigger();
        QCOMPARE(prompt->requestsOf(QStringLiteral("openFileNames")).last().dir, dir.path());
    }

    void openIn()
    {
        load(2);
        UrlRecorder handler;
        QList<QUrl> const& opened = handler.opened;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
        select({1}, {0});
        QString const path = window->fileModel()->rows().at(1)->path();
        FileActions::openInMusicPlayerAction()->trigger();
        FileActions::openInFileManagerAction()->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QCOMPARE(shownPaths, QStringList{QDir::toNativeSeparators(path)});
        // Two files: nothing happens.
        select({0, 1}, {0});
        FileActions::openInFileManagerAction()->trigger();
        QCOMPARE(shownPaths.size(), 1);
        QVERIFY(prompt->requestsOf(QStringLiteral("message")).isEmpty());
    }

    // When the desktop does not open the file, the user is told why and the log has a line.
    void openInReportsFailures_data()
    {
        QTest::addColumn<bool>("player");
        QTest::newRow("music player") << true;
        QTest::newRow("file manager") << false;
    }

    void openInReportsFailures()
    {
        QFETCH(bool, player);
        load(1);
        select({0}, {0});
        QString const path = QDir::toNativeSeparators(window->fileModel()->rows().at(0)->path());
        PlatformDesktop::setShowInFileManager(&failToShow);
        PlatformDesktop::setOpenFile(&failToShow);
        BufferedLogger logger;
        (player ? FileActions::openInMusicPlayerAction() : FileActions::openInFileManagerAction())->trigger();
        PlatformDesktop::setShowInFileManager(&recordShow);
        PlatformDesktop::setOpenFile(nullptr);
        QCOMPARE(shownPaths, QStringList{path});
        QList<ScriptedUserPrompt::Request> const messages = prompt->requestsOf(QStringLiteral("message"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Warning);
        QString const what = player ? QStringLiteral("in the music player") : QStringLiteral("in the file manager");
        QVERIFY2(messages.first().text.contains(path) && messages.first().text.contains(what), qPrintable(messages.first().text));
        // The reason follows the colon.
        QVERIFY(messages.first().text.section(QStringLiteral(": "), 1).size() > 10);
        QCOMPARE(logger.lastErrorOrWarning().type(), MessageType::Warning);
        QCOMPARE(logger.lastErrorOrWarning().message(), messages.first().text);
    }
};

BRINDLE_TEST(TestFileActions)
#include "TestFileActions.moc"
