/*
 * Drives the real main window through its docks, table, command bars and closing question. The
 * window is created once in initTestCase() and shared, so the tests put back the settings they
 * change and show the window again after closing it. load() and edit() go through the operation
 * queue and therefore add undo steps, which several tests count. cleanup() removes the files and
 * empties the queue after each test. Much of the window reacts with a delay, so QTRY_COMPARE waits
 * for selection, status and dock changes. ScriptedUserPrompt answers the questions and dialogs.
 */
#include "tests/support/TestSupport.h"

#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/MultiTagEditorDockWidget.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/TagEditorDockWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "app/editors/TagEditorWidgetEventFilter.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/shell/common/ActionTree.h"
#include "app/shell/AppMenuActions.h"
#include "app/shell/EditActions.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/shell/AppMainWindowDocks.h"
#include "app/shell/AppMainWindowCommandBars.h"
#include "app/script/AppModel.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/FileActions.h"
#include "app/shell/ViewActions.h"
#include <QtWidgets/QDockWidget>
#include "basalkit/xml/Settings.h"
#include "facetkit/ribbon/RibbonBar.h"
#include "facetkit/ribbon/RibbonPage.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemType.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

// The main window of the program (one per process): what it holds, its reactions to the
// selection, the queue and the settings, and the closing question.
class TestAppMainWindow : public QObject
{
    Q_OBJECT

    AppMainWindow* window = nullptr;
    // Exists from before the window is created until the last cleanup. Tests queue their answers
    // in it and read back what was asked.
    std::unique_ptr<ScriptedUserPrompt> prompt;
    // Serves as the home directory for the whole run and is removed with the test object.
    QTemporaryDir home;

    // Files come in through an insert operation, so a load is itself one undo step; tests that
    // count steps take the size of the stack afterwards. The returned pointers are not owned by
    // the caller and can die once a file is removed and its operation is dropped.
    QList<AudioFile*> load(int count, QString const& album)
    {
        QList<AudioFile*> files;
        for (int i = 0; i < count; ++i)
            files.append(AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1/%2.mp3").arg(album).arg(i),
                                               QStringLiteral("%1|Ola Brenner|Ola Brenner||Song %2").arg(album).arg(i),
                                               nullptr));
        auto* operation = new ModelInsertOperation(AudioFileSelection(window->appModel()->model()));
        operation->setAudioFiles(files);
        window->services()->operationQueue()->apply(operation);
        return files;
    }

    // Each call is one undo step. The operation starts with no cells; newAudioTag() brings in the
    // file.
    void edit(AudioFile const* file, QString const& title)
    {
        auto* operation = new ModelUpdateOperation(AudioFileSelection(window->appModel()->model()));
        operation->newAudioTag(file)->setTagValue(TagItemType::Title, title, 0);
        window->services()->operationQueue()->apply(operation);
    }

    // The line of the field's editor in the tag editor dock.
    QLineEdit* dockLine(TagItemType type)
    {
        // Returns the first line of the field, or null when the dock has no line editor with a
        // line for it. Call it again after a change rather than keep the pointer, since a reload
        // of the dock can remove lines.
        auto* dock = qobject_cast<MultiTagEditorDockWidget*>(window->docks()->tagEditorDock());
        for (TagEditorWidget* editor : dock->editorWidget()->tagEditorWidgets()) {
            auto* lines = qobject_cast<LineTagEditorWidget*>(editor);
            if (lines && editor->tagItemType() == type && !lines->inputLines().isEmpty())
                return qobject_cast<QLineEdit*>(lines->inputLines().first()->editor);
        }
        return nullptr;
    }

    void selectTitle(int row)
    {
        QAbstractItemModel* model = window->services()->tableView()->model();
        // The column is looked up by its type because its position depends on the column settings.
        int const column = window->appModel()->model()->columns().indexOf(ModelDataType::tagItem(int(TagItemType::Title)));
        window->services()->tableView()->selectionModel()->setCurrentIndex(model->index(row, column),
                                                               QItemSelectionModel::ClearAndSelect);
        // The services learn of the new selection with a delay. When this wait fails it records
        // the failure and leaves just this helper, and the calling test runs on.
        QTRY_COMPARE(window->services()->currentSelection().cellCount(), 1);
    }

    // Removing alone would leave the files held by the undo step. Clearing the queue afterwards
    // drops that step and the history, so the next test starts with an empty stack.
    void removeAll()
    {
        FileActions::removeFiles(QList<AudioFile const*>(window->services()->modelData()->audioFiles().begin(),
                                                         window->services()->modelData()->audioFiles().end()));
        window->services()->operationQueue()->clear();
    }

private slots:
    void initTestCase()
    {
        // Set before the program is initialised, so paths taken from HOME lead into the temporary
        // directory and not to the user's own settings.
        qputenv("HOME", home.path().toLocal8Bit());
        AppTestUtil::initProgram();
        // Several tests close the window, which is the last one open. Without this line Qt would
        // quit the application at that point.
        qApp->setQuitOnLastWindowClosed(false);
        QCoreApplication::setApplicationName(BrindletuneApp::appName);
        // The directory must exist for the configuration file to be written;
        // closingWithoutChangesAsksNothing() looks for that file.
        QVERIFY(QDir().mkpath(QFileInfo(BrindletuneApp::configFile()).path()));
        // In place before the window is built, so a question asked during start-up would reach the
        // script as well.
        prompt.reset(new ScriptedUserPrompt);
        // closingFinishesThePendingDockEdit() asks this filter which editor is being edited.
        TagEditorWidgetEventFilter::instance()->install();
        window = AppMainWindow::instance();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanupTestCase()
    {
        removeAll();
        prompt.reset();
    }
    void cleanup()
    {
        removeAll();
        // Tests compare the number of requests with exact values, so the list has to start empty
        // for each.
        prompt->requests.clear();
    }

    void construction()
    {
        QCOMPARE(AppMainWindow::instance(), window);
        // The cast gives both sides the same pointer type, and with it the right base class
        // address, for the comparison.
        QCOMPARE(IMainWindowServices::instance(), static_cast<IMainWindowServices*>(window->services()));
        QCOMPARE(window->windowTitle(), BrindletuneApp::appName);
        QCOMPARE(window->centralWidget(), window->services()->tableView());
        QCOMPARE(window->services()->tableView()->model(), window->appModel()->model()->itemModel());
        // Fourteen is the number of default columns. columnsFromTheSettings() expects the same
        // number after it has removed its own setting.
        QCOMPARE(window->appModel()->model()->columns().size(), 14);
        QCOMPARE(window->appModel()->model()->itemModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File name"));
        // Ribbon by default: the pages in the order of the command trees, no menu bar.
        QVERIFY(window->commandBars()->ribbonBar());
        QVERIFY(!window->commandBars()->classicMenuBar());
        QVERIFY(window->commandBars()->toolBars().isEmpty());
        // The application tree appears as this button, so it is missing from the page titles
        // collected below.
        QCOMPARE(window->commandBars()->ribbonBar()->appButtonText(), BrindletuneApp::appName);
        QStringList pages;
        for (int i = 0; i < window->commandBars()->ribbonBar()->pageCount(); ++i)
            pages.append(window->commandBars()->ribbonBar()->page(i)->title());
        // The album cover editor's commands follow the edit commands.
        QCOMPARE(pages, (QStringList{"File", "Edit", "Album cover", "Tools", "View"}));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("0 out of 0 audio files selected"));
        // removedFileDiesOffTheUndoStack() is built on this limit of ten steps.
        QCOMPARE(window->services()->operationQueue()->maximumSize(), 10);
        // On a first start the log dock is hidden; the file browser stands on the left.
        QVERIFY(window->docks()->displayFilterDock());
        QVERIFY(window->docks()->logDock());
        QCOMPARE(window->dockWidgetArea(window->docks()->displayFilterDock()), Qt::LeftDockWidgetArea);
        QCOMPARE(window->dockWidgetArea(window->docks()->logDock()), Qt::BottomDockWidgetArea);
        QVERIFY(window->docks()->displayFilterDock()->isVisible());
        QVERIFY(!window->docks()->logDock()->isVisible());
        QVERIFY(ViewActions::showDisplayFilterDockAction()->isChecked());
        QVERIFY(!ViewActions::showLoggingDockAction()->isChecked());
        QVERIFY(ViewActions::showTagEditorDockAction()->isEnabled());
        QVERIFY(ViewActions::showTagEditorDockAction()->isChecked());
        // Action and dock are tied in both directions: triggering the action shows the dock, and
        // closing the dock unchecks the action. The dock ends up hidden again, as it was at the
        // start.
        ViewActions::showLoggingDockAction()->trigger();
        QVERIFY(window->docks()->logDock()->isVisible());
        QVERIFY(ViewActions::showLoggingDockAction()->isChecked());
        window->docks()->logDock()->close();
        QVERIFY(!ViewActions::showLoggingDockAction()->isChecked());
    }

    // The tag editor dock with the file browser behind it, the album cover dock below; the editors
    // follow the selection and every update.
    void editorDocks()
    {
        auto* tagEditor = qobject_cast<MultiTagEditorDockWidget*>(window->docks()->tagEditorDock());
        auto* artwork = qobject_cast<TagEditorDockWidget*>(window->docks()->artworkDock());
        QVERIFY(tagEditor);
        QVERIFY(artwork);
        // QMainWindow finds docks by object name when it restores a saved state, so a changed name
        // would lose the user's saved layout for that dock.
        QCOMPARE(tagEditor->objectName(), QStringLiteral("MultiTagEditorDockWidget"));
        QCOMPARE(artwork->objectName(), QStringLiteral("TagEditorDockWidget"));
        QCOMPARE(tagEditor->windowTitle(), QStringLiteral("Tag editor"));
        QCOMPARE(artwork->windowTitle(), QStringLiteral("Album cover"));
        QCOMPARE(window->dockWidgetArea(tagEditor), Qt::LeftDockWidgetArea);
        QCOMPARE(window->dockWidgetArea(artwork), Qt::LeftDockWidgetArea);
        QVERIFY(window->tabifiedDockWidgets(tagEditor).contains(window->docks()->displayFilterDock()));
        QVERIFY(!window->tabifiedDockWidgets(artwork).contains(tagEditor));
        QCOMPARE(tagEditor->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
        // The cover dock holds the album cover editor once one is registered.
        QCOMPARE(artwork->editor() != nullptr, TagEditorWidget::findFactory(TagItemType::Artwork) != nullptr);

        load(2, QStringLiteral("Dock"));
        selectTitle(0);
        QLineEdit* line = dockLine(TagItemType::Title);
        QVERIFY(line);
        QTRY_COMPARE(line->text(), QStringLiteral("Song 0"));
        selectTitle(1);
        // QTRY_COMPARE evaluates its expression on each attempt, so the line is looked up again
        // each time and a replaced line does no harm.
        QTRY_COMPARE(dockLine(TagItemType::Title)->text(), QStringLiteral("Song 1"));
        edit(window->appModel()->model()->rows().at(1), QStringLiteral("Renamed"));
        QTRY_COMPARE(dockLine(TagItemType::Title)->text(), QStringLiteral("Renamed"));

        // Behind the file browser's tab the dock does not load the selection; raised, it does.
        window->docks()->displayFilterDock()->raise();
        selectTitle(0);
        // That nothing changes cannot be waited for. A few rounds of event handling give a wrongly
        // queued reload the chance to run before the comparison. The expected "Renamed" belongs to
        // row 1, while row 0 is selected.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(dockLine(TagItemType::Title)->text(), QStringLiteral("Renamed"));
        // Raising the dock must make up for the selection it skipped, without a new selection
        // being made.
        tagEditor->raise();
        QTRY_COMPARE(dockLine(TagItemType::Title)->text(), QStringLiteral("Song 0"));

        ViewActions::showTagEditorDockAction()->trigger();
        QVERIFY(!tagEditor->isVisible());
        QVERIFY(!ViewActions::showTagEditorDockAction()->isChecked());
        ViewActions::showTagEditorDockAction()->trigger();
        QVERIFY(tagEditor->isVisible());
    }

    // An edit typed into the dock and not yet finished counts when the window closes: it is
    // applied first, so the closing question knows the file is modified.
    void closingFinishesThePendingDockEdit()
    {
        load(1, QStringLiteral("Pending"));
        selectTitle(0);
        QLineEdit* line = dockLine(TagItemType::Title);
        QVERIFY(line);
        QTRY_COMPARE(line->text(), QStringLiteral("Song 0"));
        // Taken after load(), which has added its own step, so the later "+ 1" stands for the
        // typed edit alone.
        int const history = window->services()->operationQueue()->undoStack().size();
        // The click makes this the current editor. The typing that follows is not finished by
        // Return or a change of focus, which leaves the edit pending.
        QTest::mouseClick(line, Qt::LeftButton);
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("Typed"));
        QCOMPARE(TagEditorWidgetEventFilter::instance()->currentEditor()->tagItemType(), TagItemType::Title);
        // F2 typed in the dock stays there: the table's "edit currently selected tags" does not start.
        QCOMPARE(window->services()->editSelectionAction(), EditActions::editSelectionAction());
        QCOMPARE(window->services()->editSelectionAction()->shortcut(), QKeySequence(Qt::Key_F2));
        QTest::keyClick(line, Qt::Key_F2);
        QCoreApplication::processEvents();
        // An in-place editor would be the index widget of the current cell, so none there means
        // that the table did not start editing.
        QVERIFY(!window->services()->tableView()->indexWidget(window->services()->tableView()->currentIndex()));
        QVERIFY(prompt->requests.isEmpty());

        // Cancel keeps the window open, so the effects of the attempt to close can be examined.
        prompt->buttonAnswers.enqueue(QMessageBox::Cancel);
        QVERIFY(!window->close());
        // The pending text became exactly one undo step, although closing was cancelled.
        QCOMPARE(window->services()->operationQueue()->undoStack().size(), history + 1);
        QCOMPARE(window->appModel()->model()->rows().first()->tag(AudioTagType::All)->tagString(TagItemType::Title),
                 QStringLiteral("Typed"));
        QCOMPARE(prompt->requests.size(), 1);
        QVERIFY(prompt->requests.last().text.startsWith(QStringLiteral("There is 1 audio file with unsaved changes")));
    }

    // Return in a dock line whose value was emptied: the edit is applied and the dock, reloaded
    // from the files, loses that line while the line edit is still handling the key.
    void emptiedDockLineFinishedWithReturn()
    {
        QList<AudioFile*> const files = load(1, QStringLiteral("Duo"));
        auto* operation = new ModelUpdateOperation(AudioFileSelection(window->appModel()->model()));
        // Two values give the artist editor two lines. The second one is emptied below.
        operation->newAudioTag(files.first())->setTagValues(TagItemType::Artist, {"Ola Brenner", "Guest"});
        window->services()->operationQueue()->apply(operation);
        selectTitle(0);
        auto* dock = qobject_cast<MultiTagEditorDockWidget*>(window->docks()->tagEditorDock());
        LineTagEditorWidget* artists = nullptr;
        // Searched for by hand because dockLine() returns just the first line of a field, and this
        // test needs the second.
        for (TagEditorWidget* editor : dock->editorWidget()->tagEditorWidgets()) {
            if (editor->tagItemType() == TagItemType::Artist)
                artists = qobject_cast<LineTagEditorWidget*>(editor);
        }
        QVERIFY(artists);
        QTRY_COMPARE(artists->inputLines().size(), 2);
        auto* second = qobject_cast<QLineEdit*>(artists->inputLines().at(1)->editor);
        QCOMPARE(second->text(), QStringLiteral("Guest"));
        QTest::mouseClick(second, Qt::LeftButton);
        second->clear();
        // The second line may be destroyed as a result of this key, so the pointer is not used
        // after it. The checks go through the file and the artist editor instead.
        QTest::keyClick(second, Qt::Key_Return);
        QTRY_COMPARE(files.first()->tag(AudioTagType::All)->tagStrings(TagItemType::Artist),
                     QStringList{"Ola Brenner"});
        QTRY_COMPARE(artists->inputLines().size(), 1);
    }

    // Return over several cells of one column opens the single-column editor, over several
    // columns "edit entire tags"; the single-column editor's OK is one undo step.
    void tableOpensTheEditorDialogs()
    {
        QList<AudioFile*> const files = load(2, QStringLiteral("Dialogs"));
        QTableView* view = window->services()->tableView();
        QAbstractItemModel* model = view->model();
        int const title = window->appModel()->model()->columns().indexOf(ModelDataType::tagItem(int(TagItemType::Title)));
        // NoUpdate moves the current cell without touching the selection; the next call selects
        // the two title cells.
        view->selectionModel()->setCurrentIndex(model->index(0, title), QItemSelectionModel::NoUpdate);
        view->selectionModel()->select(QItemSelection(model->index(0, title), model->index(1, title)),
                                       QItemSelectionModel::ClearAndSelect);
        int const history = window->services()->operationQueue()->undoStack().size();
        // Starts as false, so the check below also fails if the handler never runs.
        bool firstLineOpen = false;
        // Runs in place of the dialog's own event loop and captures locals by reference, so it is
        // taken out again as soon as the first dialog is done.
        prompt->dialogHandler = [&](QDialog* dialog) {
            // The titles differ: the first value is opened for typing at once.
            auto* line = dialog->findChild<QLineEdit*>();
            // An empty text is expected because the two titles, "Song 0" and "Song 1", have no
            // common value to show.
            firstLineOpen = line && line->isEnabled() && line->text().isEmpty();
            if (line)
                line->setText(QStringLiteral("Both"));
            dialog->accept();
            return int(dialog->result());
        };
        QTest::keyClick(view, Qt::Key_Return);
        prompt->dialogHandler = nullptr;
        QCOMPARE(prompt->requestsOf(QStringLiteral("exec")).size(), 1);
        QCOMPARE(prompt->requests.last().dialogClass, QStringLiteral("SingleTagEditorDialog"));
        QCOMPARE(prompt->requests.last().title, QStringLiteral("Edit title"));
        QVERIFY(firstLineOpen);
        // Two files were changed by one OK, and the history must grow by one and not by two.
        QCOMPARE(window->services()->operationQueue()->undoStack().size(), history + 1);
        for (AudioFile const* file : files)
            QCOMPARE(file->tag(AudioTagType::All)->tagString(TagItemType::Title), QStringLiteral("Both"));

        // One row but two neighbouring columns: the number of columns decides which dialog opens.
        // With no handler set, this dialog ends as cancelled.
        view->selectionModel()->select(QItemSelection(model->index(0, title), model->index(0, title + 1)),
                                       QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(prompt->requests.last().dialogClass, QStringLiteral("MultiTagEditorDialog"));
        // Cancelled: nothing recorded.
        QCOMPARE(window->services()->operationQueue()->undoStack().size(), history + 1);
    }

    void selectionMessageCountsShownRows()
    {
        // The second load replaces the selection of the first, hence two selected out of 3 + 2 = 5
        // files.
        load(3, QStringLiteral("North"));
        load(2, QStringLiteral("South"));
        // The inserted files come selected.
        QTRY_COMPARE(window->statusBar()->currentMessage(), QStringLiteral("2 out of 5 audio files selected"));
        window->services()->tableView()->clearSelection();
        QTRY_COMPARE(window->statusBar()->currentMessage(), QStringLiteral("0 out of 5 audio files selected"));
        QAbstractItemModel* model = window->services()->tableView()->model();
        // Rows 0 to 2 in columns 1 and 2 are six cells but three files. The message counts the
        // files, cellCount() the cells.
        QItemSelection selection(model->index(0, 1), model->index(2, 2));
        window->services()->tableView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // The selection is passed on with a delay. Once the message is right, the cell count and
        // the state of the remove command are read directly.
        QTRY_COMPARE(window->statusBar()->currentMessage(), QStringLiteral("3 out of 5 audio files selected"));
        QCOMPARE(window->services()->currentSelection().cellCount(), 6);
        QVERIFY(FileActions::removeAction()->isEnabled());
        window->services()->tableView()->clearSelection();
        QTRY_COMPARE(window->statusBar()->currentMessage(), QStringLiteral("0 out of 5 audio files selected"));
        QVERIFY(!FileActions::removeAction()->isEnabled());
    }

    // A removed file lives as long as an operation can bring it back.
    void removedFileDiesOffTheUndoStack()
    {
        QList<AudioFile*> const files = load(2, QStringLiteral("East"));
        // A QPointer turns null when its object is deleted, which lets the test ask about the file
        // without touching it.
        QPointer<AudioFile> removed(files.first());
        // QSignalSpy stores signal arguments as QVariants and needs the pointer type registered
        // for that.
        qRegisterMetaType<AudioFile*>();
        QSignalSpy announced(window->services()->modelData(), &AudioFileModelData::audioFileAboutToBeDeleted);
        FileActions::removeFiles({files.first()});
        // The load, the removal and these nine edits make eleven steps. The limit of ten pushes
        // out the load, and the removal becomes the oldest step still held.
        for (int i = 0; i < 9; ++i)
            edit(files.last(), QStringLiteral("Take %1").arg(i));
        QVERIFY(removed);
        QCOMPARE(announced.count(), 0);
        // Moving the newest edit to the redo side and back must not release the file; the stack
        // holds ten steps again afterwards.
        window->services()->operationQueue()->undo();
        window->services()->operationQueue()->redo();
        // One more step pushes out the removal, the last thing that could bring the file back. The
        // file is now deleted and announced once.
        edit(files.last(), QStringLiteral("Last take"));
        QVERIFY(!removed);
        QCOMPARE(announced.count(), 1);
    }

    void columnsFromTheSettings()
    {
        // Old entries go first, since leftovers at higher positions would add columns to the three
        // set here.
        Settings::removeChilds(QStringLiteral("appMainWindow/columns"));
        // Written in upper case while the title below is in lower case; both are recognised, so
        // case does not matter.
        Settings::setValue(AppMainWindow::userInterfaceColumnsSetting, QStringLiteral("ARTIST"), 0);
        // An unknown name keeps its place as an invalid column instead of being dropped, so the
        // title stays at position 2.
        Settings::setValue(AppMainWindow::userInterfaceColumnsSetting, QStringLiteral("noSuchField"), 1);
        Settings::setValue(AppMainWindow::userInterfaceColumnsSetting, QStringLiteral("title"), 2);
        window->onSettingsChanged();
        QList<ModelDataType> const columns = window->appModel()->model()->columns();
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns.at(0), ModelDataType::tagItem(int(TagItemType::Artist)));
        QCOMPARE(int(columns.at(1).category), int(ModelDataTypeCategory::InvalidTypeCategory));
        QCOMPARE(columns.at(2), ModelDataType::tagItem(int(TagItemType::Title)));
        // Without the setting the window goes back to its default columns, which other tests work
        // with.
        Settings::remove(QStringLiteral("appMainWindow/columns"));
        window->onSettingsChanged();
        QCOMPARE(window->appModel()->model()->columns().size(), 14);
    }

    // The bars are rebuilt only when their kind changes; the actions keep their state.
    void commandBarKind()
    {
        // Comparing the pointers shows that the ribbon was kept. A rebuilt one would look the same
        // but be another object.
        RibbonBar* ribbon = window->commandBars()->ribbonBar();
        window->onSettingsChanged();
        QCOMPARE(window->commandBars()->ribbonBar(), ribbon);

        // Serves as a marker: the action is shared between the bars, so it must still be disabled
        // after they have been rebuilt.
        FileActions::saveAction()->setEnabled(false);
        Settings::setValue(AppMainWindow::useRibbonBarSetting, false);
        window->onSettingsChanged();
        QVERIFY(!window->commandBars()->ribbonBar());
        QVERIFY(window->commandBars()->classicMenuBar());
        QCOMPARE(window->menuBar(), window->commandBars()->classicMenuBar());
        QStringList bars;
        for (QToolBar* bar : window->commandBars()->toolBars())
            bars.append(bar->objectName());
        // The names come from the command tree classes. The view and album cover pages of the
        // ribbon have no tool bar here.
        QCOMPARE(bars, (QStringList{"FileActionsToolbar", "EditActionsToolbar", "ToolsActionsToolbar"}));
        // An object given to deleteLater() lives until its DeferredDelete event is handled.
        // Sending these events here keeps discarded bars out of the count below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
        QMenuBar* menus = window->commandBars()->classicMenuBar();
        window->onSettingsChanged();
        QCOMPARE(window->commandBars()->classicMenuBar(), menus);
        QCOMPARE(menus->actions().first()->text(), BrindletuneApp::appName);
        QVERIFY(!FileActions::saveAction()->isEnabled());

        // Back to the ribbon, which the next test uses without asking whether it exists.
        Settings::setValue(AppMainWindow::useRibbonBarSetting, true);
        window->onSettingsChanged();
        QVERIFY(window->commandBars()->ribbonBar());
        QVERIFY(!window->commandBars()->classicMenuBar());
        QVERIFY(window->commandBars()->toolBars().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
    }

    void applicationMenuAndExit()
    {
        // The application button: six commands in four sections, in order.
        QStringList entries;
        // Separators become "|", so the order of the commands and the division into sections are
        // checked with one list: 2, 1, 2 and 1 commands.
        for (QAction const* action : window->commandBars()->ribbonBar()->appButtonMenu()->actions())
            entries.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(entries, (QStringList{AppMenuActions::editLibrariesAction()->text(),
                                       AppMenuActions::showSettingsAction()->text(), "|",
                                       AppMenuActions::startupWizardAction()->text(), "|",
                                       AppMenuActions::aboutAction()->text(),
                                       AppMenuActions::checkForUpdatesAction()->text(), "|",
                                       AppMenuActions::exitAction()->text()}));
        // Undo and redo stand in the quick-access bar.
        QList<QAction*> quickAccess;
        for (QToolButton const* button : window->commandBars()->ribbonBar()->quickAccessToolBar()->findChildren<QToolButton*>())
            quickAccess.append(button->defaultAction());
        QVERIFY(quickAccess.contains(EditActions::undoAction()));
        QVERIFY(quickAccess.contains(EditActions::redoAction()));

        // In menu mode the settings, about and exit commands keep their roles.
        Settings::setValue(AppMainWindow::useRibbonBarSetting, false);
        window->onSettingsChanged();
        QCOMPARE(AppMenuActions::showSettingsAction()->menuRole(), QAction::PreferencesRole);
        QCOMPARE(AppMenuActions::aboutAction()->menuRole(), QAction::AboutRole);
        QCOMPARE(AppMenuActions::exitAction()->menuRole(), QAction::QuitRole);
        // The wizard has no special role of its own, so it gets the one that the menu bar gives to
        // other commands of the application menu.
        QCOMPARE(AppMenuActions::startupWizardAction()->menuRole(), QAction::ApplicationSpecificRole);
        Settings::setValue(AppMainWindow::useRibbonBarSetting, true);
        window->onSettingsChanged();

        // Exit with unsaved changes asks the closing question; Cancel keeps the program running.
        QList<AudioFile*> const files = load(1, QStringLiteral("Exit"));
        edit(files.at(0), QStringLiteral("Unsaved"));
        // Queued before the trigger because the question is asked and answered while trigger() is
        // still running.
        prompt->buttonAnswers.enqueue(QMessageBox::Cancel);
        AppMenuActions::exitAction()->trigger();
        QCOMPARE(prompt->requests.size(), 1);
        QCOMPARE(prompt->requests.last().buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QVERIFY(window->isVisible());
    }

    void closingWithoutChangesAsksNothing()
    {
        load(2, QStringLiteral("West"));
        // Removed first, so that a value found after closing must have been written by this close.
        Settings::remove(AppMainWindow::windowGeometrySetting);
        QVERIFY(window->close());
        QVERIFY(prompt->requests.isEmpty());
        QVERIFY(!Settings::stringValue(AppMainWindow::windowGeometrySetting).isEmpty());
        QVERIFY(!Settings::stringValue(AppMainWindow::windowStateSetting).isEmpty());
        QVERIFY(QFile::exists(BrindletuneApp::configFile()));
        // Closing has hidden the one shared window, and later tests need it visible again.
        window->show();
    }

    void closingWithChanges()
    {
        QList<AudioFile*> const files = load(3, QStringLiteral("Hill"));
        edit(files.at(0), QStringLiteral("Changed"));
        edit(files.at(1), QStringLiteral("Changed too"));
        // Counted before the removal: two edited files are unsaved. After the second is removed
        // one remains, and the text below has to use the singular.
        QCOMPARE(window->appModel()->unsavedAudioFiles().size(), 2);
        // A modified file since removed does not count.
        FileActions::removeFiles({files.at(1)});
        QCOMPARE(window->appModel()->unsavedAudioFiles().size(), 1);

        // Still missing after the cancelled close below, which shows that Cancel leaves the
        // window's geometry unsaved.
        Settings::remove(AppMainWindow::windowGeometrySetting);
        prompt->buttonAnswers.enqueue(QMessageBox::Cancel);
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(prompt->requests.size(), 1);
        QCOMPARE(prompt->requests.last().text,
                 QStringLiteral("There is 1 audio file with unsaved changes. Do you want to save or discard its "
                                "changes before closing?"));
        QCOMPARE(prompt->requests.last().buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QVERIFY(Settings::stringValue(AppMainWindow::windowGeometrySetting).isEmpty());

        // The box closed without a choice is a cancel too.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());

        // Discard lets the window close despite the unsaved file, and this time the geometry is
        // written.
        prompt->buttonAnswers.enqueue(QMessageBox::Discard);
        QVERIFY(window->close());
        QVERIFY(!Settings::stringValue(AppMainWindow::windowGeometrySetting).isEmpty());
        window->show();
    }
};

BRINDLE_TEST(TestAppMainWindow)
#include "TestAppMainWindow.moc"
