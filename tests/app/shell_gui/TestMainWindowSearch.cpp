/*
 * Drives the program's real main window through its search features and checks what the user would
 * see: highlighted cells, open docks and dialogs, the current row. The window is the single
 * AppMainWindow instance, set up once in initTestCase and shared by the tests, so cleanup resets
 * query, table, queue and recorded prompts after each of them. A test fills the table through
 * load, hands a query from titleQuery to the search handler or types one into the dialog, and
 * reads the result back through highlighted.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/SearchHandler.h"
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/shell/AppMainWindowDocks.h"
#include "app/script/AppModel.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/EditActions.h"
#include "app/shell/FileActions.h"
#include "app/shell/FindReplaceDockWidget.h"
#include "app/shell/ViewActions.h"
#include "app/tools/FindReplaceDialog.h"
#include "basalkit/messages/BufferedLogger.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemType.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <memory>

// The search of the program's main window: its search handler over the table, the highlight of
// the matches of a find-all, and the find commands.
class TestMainWindowSearch : public QObject
{
    Q_OBJECT

    AppMainWindow* window = nullptr;
    std::unique_ptr<ScriptedUserPrompt> prompt;
    // Serves as HOME. QTemporaryDir deletes its folder when destroyed, so as a member it outlasts
    // all the tests.
    QTemporaryDir home;

    static ModelDataType title() { return ModelDataType::tagItem(int(TagItemType::Title)); }
    static ModelDataType artist() { return ModelDataType::tagItem(int(TagItemType::Artist)); }

    // Files "/nonexistent/<n>.mp3" titled "Song <n>" by Ola Brenner, inserted in one operation.
    QList<AudioFile*> load(int count)
    {
        // Numbers start at 0: load(3) gives "Song 0" to "Song 2", and files.at(n) is the file
        // titled "Song n".
        QList<AudioFile*> files;
        for (int i = 0; i < count; ++i)
            files.append(AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(i),
                                                 QStringLiteral("Shore|Ola Brenner|Ola Brenner||Song %1").arg(i),
                                                 nullptr));
        AppTestUtil::insertAudioFiles(window->services(), files);
        return files;
    }

    void setTitle(AudioFile const* file, QString const& title)
    {
        // The edit goes through the operation queue, so the table reports it like a user's edit;
        // the title changes only when the queue applies the operation.
        auto* operation = new ModelUpdateOperation(AudioFileSelection(window->appModel()->model()));
        operation->newAudioTag(file)->setTagValue(TagItemType::Title, title, 0);
        window->services()->operationQueue()->apply(operation);
    }

    SearchQuery* titleQuery(QString const& pattern)
    {
        // The scope covers the title column of all files and nothing else, so a pattern cannot
        // match an artist. With Contains, the pattern may match anywhere in the title.
        SearchScope scope(window->appModel()->model());
        scope.setScopeToAllFiles({title()});
        scope.refresh();
        return new SearchQuery(QRegularExpression(pattern), scope, SearchQueryComparisonOperator::Contains);
    }

    bool highlighted(AudioFile const* file, ModelDataType const& type) const
    {
        // Asks for the search highlight alone; another kind of highlight on the cell does not
        // count.
        return window->services()->tableModel()->isHighlighted(AudioFileHighlightType::SearchResult, file, type);
    }

private slots:
    void initTestCase()
    {
        // HOME has to point to the temporary folder before anything derives a path from it, or the
        // run would use the user's own settings.
        qputenv("HOME", home.path().toLocal8Bit());
        AppTestUtil::initProgram();
        // By default Qt quits the application when its last visible window closes, which would end
        // the run early.
        qApp->setQuitOnLastWindowClosed(false);
        QCoreApplication::setApplicationName(BrindletuneApp::appName);
        // Installed before the window is created, so that a dialog raised during its construction
        // already meets the script.
        prompt.reset(new ScriptedUserPrompt);
        window = AppMainWindow::instance();
        window->show();
        // A dock's isVisible is true only while the window around it is visible, so the dock
        // checks need the window on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanupTestCase() { prompt.reset(); }

    void cleanup()
    {
        // The query goes first, so that the handler has no result to update while the files leave
        // the table.
        window->services()->searchHandler()->setQuery(nullptr);
        // The files are copied into a list of their own before the removal starts, so the list
        // does not shrink along with the model.
        FileActions::removeFiles(QList<AudioFile const*>(window->services()->modelData()->audioFiles().begin(),
                                                         window->services()->modelData()->audioFiles().end()));
        // Cleared after the removal, so that nothing it leaves on the queue or among the requests
        // reaches the next test.
        window->services()->operationQueue()->clear();
        prompt->requests.clear();
    }

    // The handler works on the table the window shows, through its queue.
    void handlerOverTheTable()
    {
        SearchHandler* handler = window->services()->searchHandler();
        QVERIFY(handler);
        // These compare pointers: an equal but separate model or queue would mean searching a
        // table the window does not show.
        QCOMPARE(handler->model, window->appModel()->model());
        QCOMPARE(handler->operationQueue, window->services()->operationQueue());
        QCOMPARE(IMainWindowServices::instance()->searchHandler(), handler);
    }

    // The search results stand at the bottom with the log as a second tab, hidden on a first start;
    // the view command shows them and follows their visibility.
    void searchResultsDock()
    {
        auto* dock = qobject_cast<FindReplaceDockWidget*>(window->docks()->findReplaceDock());
        QVERIFY(dock);
        QCOMPARE(dock->searchHandler, window->services()->searchHandler());
        QCOMPARE(window->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        // Holds only as long as no earlier test has opened the dock; Qt Test runs the slots in the
        // order of their declaration.
        QVERIFY(!dock->isVisible());
        QVERIFY(!ViewActions::showFindReplaceDockAction()->isChecked());
        ViewActions::showFindReplaceDockAction()->trigger();
        QVERIFY(dock->isVisible());
        QVERIFY(ViewActions::showFindReplaceDockAction()->isChecked());
        window->docks()->logDock()->show();
        QVERIFY(window->tabifiedDockWidgets(dock).contains(window->docks()->logDock()));
        window->docks()->logDock()->close();
        // Closed directly and not through the command, to show that the action's check mark
        // follows the dock and not just its own clicks.
        dock->close();
        QVERIFY(!ViewActions::showFindReplaceDockAction()->isChecked());
    }

    // Only the cells a find-all listed are highlighted; a stepping search, a new search and the end
    // of the search clear the highlight.
    void findAllHighlightsTheMatches()
    {
        QList<AudioFile*> const files = load(3);
        SearchHandler* handler = window->services()->searchHandler();
        // Of "Song 0", "Song 1" and "Song 2" only the second matches. Setting the query alone
        // highlights nothing; that takes findAll.
        handler->setQuery(titleQuery(QStringLiteral("Song 1")));
        QVERIFY(!highlighted(files.at(1), title()));
        QCOMPARE(handler->findAll(), 1);
        QVERIFY(highlighted(files.at(1), title()));
        QVERIFY(!highlighted(files.at(0), title()));
        // The highlight belongs to a cell, not to a row: the artist of the matching file stays
        // plain.
        QVERIFY(!highlighted(files.at(1), artist()));
        handler->setQuery(titleQuery(QStringLiteral("Song")));
        // The new query matches this title too, yet the old highlight is gone until the next
        // findAll.
        QVERIFY(!highlighted(files.at(1), title()));
        QCOMPARE(handler->findAll(), 3);
        for (AudioFile const* file : files)
            QVERIFY(highlighted(file, title()));
        handler->setQuery(nullptr);
        for (AudioFile const* file : files)
            QVERIFY(!highlighted(file, title()));
    }

    // A change of the table reaches the handler once: its result is brought up to date and the
    // highlight follows; removed matches lose theirs.
    void tableChangesReachTheHandlerOnce()
    {
        QList<AudioFile*> const files = load(3);
        SearchHandler* handler = window->services()->searchHandler();
        // Matches files 0 and 2, which become results 0 and 1.
        handler->setQuery(titleQuery(QStringLiteral("Song [02]")));
        QCOMPARE(handler->findAll(), 2);
        // The spy starts after the find-all, so it counts only the signals caused by the edit.
        QSignalSpy changed(handler, &SearchHandler::queryChanged);
        // The new title still contains "Song 0", so the file stays a match and must keep its
        // highlight after the update.
        setTitle(files.at(0), QStringLiteral("Song 0, live"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(highlighted(files.at(0), title()));
        // The number is a position in the result list, not a table row: result 0 is file 0, and
        // file 2 keeps its highlight.
        handler->removeResults({0});
        QVERIFY(!highlighted(files.at(0), title()));
        QVERIFY(highlighted(files.at(2), title()));
    }

    // The find and replace commands open the window's one dialog in their mode; its find-all
    // lists the matches in the dock, which the window shows and highlights; find next and find
    // previous step through that list.
    void findCommands()
    {
        QList<AudioFile*> const files = load(3);
        auto* edit = window->findChild<EditActions*>();
        QVERIFY(edit);
        FindReplaceDialog* dialog = window->findReplaceDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), window);
        edit->onReplace();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->findMode());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Replace"));
        // Called while the dialog is still open for replacing: the same dialog has to switch its
        // mode.
        edit->onFind();
        QVERIFY(dialog->findMode());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Find"));
        // isHidden tells that the field itself was hidden; a negated isVisible would also hold if
        // merely the dialog were closed.
        QVERIFY(dialog->widgets().replaceField->isHidden());

        dialog->widgets().findField->setText(QStringLiteral("Song [12]"));
        // Without the regular expression option the brackets would be plain text and match no
        // title. The click toggles the box, so it relies on the box being off at first.
        dialog->widgets().regexBox->click();
        dialog->widgets().findAllButton->click();
        QVERIFY(!dialog->isVisible());
        QVERIFY(window->docks()->findReplaceDock()->isVisible());
        QCOMPARE(window->docks()->findReplaceDock()->windowTitle(), QStringLiteral("Search result for 'Song [12]' (2 matches)"));
        QVERIFY(highlighted(files.at(1), title()));
        QVERIFY(highlighted(files.at(2), title()));
        QVERIFY(!highlighted(files.at(0), title()));
        QVERIFY(window->programLogger()->containsId(0xc5c24c24));

        // The list holds "Song 1" and "Song 2": the first step lands on file 1, the second on file
        // 2, and the step back returns to file 1.
        edit->onNextMatch();
        edit->onNextMatch();
        QModelIndex current = window->services()->tableView()->currentIndex();
        QCOMPARE(window->appModel()->model()->audioFile(current), files.at(2));
        edit->onPreviousMatch();
        current = window->services()->tableView()->currentIndex();
        QCOMPARE(window->appModel()->model()->audioFile(current), files.at(1));
        // Stepping selects the matching cell, not just its row.
        QCOMPARE(window->appModel()->model()->dataType(current), title());
        QVERIFY(prompt->requests.isEmpty());
        window->docks()->findReplaceDock()->close();
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included here; without
// it the program would not link.
BRINDLE_TEST(TestMainWindowSearch)
#include "TestMainWindowSearch.moc"
