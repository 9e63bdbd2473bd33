#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/shell/ActionTree.h"
#include "app/shell/AppMenuActions.h"
#include "app/shell/EditActions.h"
#include "app/shell/AppMainWindow.h"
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
    std::unique_ptr<ScriptedUserPrompt> prompt;
    QTemporaryDir home;

    QList<AudioFile*> load(int count, QString const& album)
    {
        QList<AudioFile*> files;
        for (int i = 0; i < count; ++i)
            files.append(AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1/%2.mp3").arg(album).arg(i),
                                               QStringLiteral("%1|Ola Brenner|Ola Brenner||Song %2").arg(album).arg(i),
                                               nullptr));
        auto* operation = new ModelInsertOperation(AudioFileSelection(window->model()));
        operation->setAudioFiles(files);
        window->operationQueue()->apply(operation);
        return files;
    }

    void edit(AudioFile const* file, QString const& title)
    {
        auto* operation = new ModelUpdateOperation(AudioFileSelection(window->model()));
        operation->newAudioTag(file)->setTagValue(TagItemType::Title, title, 0);
        window->operationQueue()->apply(operation);
    }

    void removeAll()
    {
        FileActions::removeFiles(QList<AudioFile const*>(window->modelData()->audioFiles().begin(),
                                                         window->modelData()->audioFiles().end()));
        window->operationQueue()->clear();
    }

private slots:
    void initTestCase()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        AppTestUtil::initProgram();
        qApp->setQuitOnLastWindowClosed(false);
        QCoreApplication::setApplicationName(BrindletuneApp::appName);
        QVERIFY(QDir().mkpath(QFileInfo(BrindletuneApp::configFile()).path()));
        prompt.reset(new ScriptedUserPrompt);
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
        prompt->requests.clear();
    }

    void construction()
    {
        QCOMPARE(AppMainWindow::instance(), window);
        QCOMPARE(IMainWindowServices::instance(), static_cast<IMainWindowServices*>(window));
        QCOMPARE(window->windowTitle(), BrindletuneApp::appName);
        QCOMPARE(window->centralWidget(), window->tableView());
        QCOMPARE(window->tableView()->model(), window->model()->itemModel());
        QCOMPARE(window->model()->columns().size(), 14);
        QCOMPARE(window->model()->itemModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File name"));
        // Ribbon by default: the pages in the order of the command trees, no menu bar.
        QVERIFY(window->ribbonBar());
        QVERIFY(!window->classicMenuBar());
        QVERIFY(window->toolBars().isEmpty());
        QCOMPARE(window->ribbonBar()->appButtonText(), BrindletuneApp::appName);
        QStringList pages;
        for (int i = 0; i < window->ribbonBar()->pageCount(); ++i)
            pages.append(window->ribbonBar()->page(i)->title());
        QCOMPARE(pages, (QStringList{"File", "Edit", "Tools", "View"}));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("0 out of 0 audio files selected"));
        QCOMPARE(window->operationQueue()->maximumSize(), 10);
        // On a first start the log dock is hidden; the file browser stands on the left.
        QVERIFY(window->displayFilterDock());
        QVERIFY(window->logDock());
        QCOMPARE(window->dockWidgetArea(window->displayFilterDock()), Qt::LeftDockWidgetArea);
        QCOMPARE(window->dockWidgetArea(window->logDock()), Qt::BottomDockWidgetArea);
        QVERIFY(window->displayFilterDock()->isVisible());
        QVERIFY(!window->logDock()->isVisible());
        QVERIFY(ViewActions::showDisplayFilterDockAction()->isChecked());
        QVERIFY(!ViewActions::showLoggingDockAction()->isChecked());
        QVERIFY(!ViewActions::showTagEditorDockAction()->isEnabled());
        ViewActions::showLoggingDockAction()->trigger();
        QVERIFY(window->logDock()->isVisible());
        QVERIFY(ViewActions::showLoggingDockAction()->isChecked());
        window->logDock()->close();
        QVERIFY(!ViewActions::showLoggingDockAction()->isChecked());
    }

    void selectionMessageCountsShownRows()
    {
        load(3, QStringLiteral("North"));
        load(2, QStringLiteral("South"));
        // The inserted files come selected.
        QTRY_COMPARE(window->statusBar()->currentMessage(), QStringLiteral("2 out of 5 audio files selected"));
        window->tableView()->clearSelection();
        QTRY_COMPARE(window->statusBar()->currentMessage(), QStringLiteral("0 out of 5 audio files selected"));
        QAbstractItemModel* model = window->tableView()->model();
        QItemSelection selection(model->index(0, 1), model->index(2, 2));
        window->tableView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        QTRY_COMPARE(window->statusBar()->currentMessage(), QStringLiteral("3 out of 5 audio files selected"));
        QCOMPARE(window->currentSelection().cellCount(), 6);
        QVERIFY(FileActions::removeAction()->isEnabled());
        window->tableView()->clearSelection();
        QTRY_COMPARE(window->statusBar()->currentMessage(), QStringLiteral("0 out of 5 audio files selected"));
        QVERIFY(!FileActions::removeAction()->isEnabled());
    }

    // A removed file lives as long as an operation can bring it back.
    void removedFileDiesOffTheUndoStack()
    {
        QList<AudioFile*> const files = load(2, QStringLiteral("East"));
        QPointer<AudioFile> removed(files.first());
        qRegisterMetaType<AudioFile*>();
        QSignalSpy announced(window->modelData(), &AudioFileModelData::audioFileAboutToBeDeleted);
        FileActions::removeFiles({files.first()});
        for (int i = 0; i < 9; ++i)
            edit(files.last(), QStringLiteral("Take %1").arg(i));
        QVERIFY(removed);
        QCOMPARE(announced.count(), 0);
        window->operationQueue()->undo();
        window->operationQueue()->redo();
        edit(files.last(), QStringLiteral("Last take"));
        QVERIFY(!removed);
        QCOMPARE(announced.count(), 1);
    }

    void columnsFromTheSettings()
    {
        Settings::removeChilds(QStringLiteral("appMainWindow/columns"));
        Settings::setValue(AppMainWindow::userInterfaceColumnsSetting, QStringLiteral("ARTIST"), 0);
        Settings::setValue(AppMainWindow::userInterfaceColumnsSetting, QStringLiteral("noSuchField"), 1);
        Settings::setValue(AppMainWindow::userInterfaceColumnsSetting, QStringLiteral("title"), 2);
        window->onSettingsChanged();
        QList<ModelDataType> const columns = window->model()->columns();
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns.at(0), ModelDataType::tagItem(int(TagItemType::Artist)));
        QCOMPARE(int(columns.at(1).category), int(ModelDataTypeCategory::InvalidTypeCategory));
        QCOMPARE(columns.at(2), ModelDataType::tagItem(int(TagItemType::Title)));
        Settings::remove(QStringLiteral("appMainWindow/columns"));
        window->onSettingsChanged();
        QCOMPARE(window->model()->columns().size(), 14);
    }

    // The bars are rebuilt only when their kind changes; the actions keep their state.
    void commandBarKind()
    {
        RibbonBar* ribbon = window->ribbonBar();
        window->onSettingsChanged();
        QCOMPARE(window->ribbonBar(), ribbon);

        FileActions::saveAction()->setEnabled(false);
        Settings::setValue(AppMainWindow::useRibbonBarSetting, false);
        window->onSettingsChanged();
        QVERIFY(!window->ribbonBar());
        QVERIFY(window->classicMenuBar());
        QCOMPARE(window->menuBar(), window->classicMenuBar());
        QStringList bars;
        for (QToolBar* bar : window->toolBars())
            bars.append(bar->objectName());
        QCOMPARE(bars, (QStringList{"FileActionsToolbar", "EditActionsToolbar", "ToolsActionsToolbar"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
        QMenuBar* menus = window->classicMenuBar();
        window->onSettingsChanged();
        QCOMPARE(window->classicMenuBar(), menus);
        QCOMPARE(menus->actions().first()->text(), BrindletuneApp::appName);
        QVERIFY(!FileActions::saveAction()->isEnabled());

        Settings::setValue(AppMainWindow::useRibbonBarSetting, true);
        window->onSettingsChanged();
        QVERIFY(window->ribbonBar());
        QVERIFY(!window->classicMenuBar());
        QVERIFY(window->toolBars().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
    }

    void applicationMenuAndExit()
    {
        // The application button: six commands in four sections, in order.
        QStringList entries;
        for (QAction const* action : window->ribbonBar()->appButtonMenu()->actions())
            entries.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(entries, (QStringList{AppMenuActions::editLibrariesAction()->text(),
                                       AppMenuActions::showSettingsAction()->text(), "|",
                                       AppMenuActions::startupWizardAction()->text(), "|",
                                       AppMenuActions::aboutAction()->text(),
                                       AppMenuActions::checkForUpdatesAction()->text(), "|",
                                       AppMenuActions::exitAction()->text()}));
        // Undo and redo stand in the quick-access bar.
        QList<QAction*> quickAccess;
        for (QToolButton const* button : window->ribbonBar()->quickAccessToolBar()->findChildren<QToolButton*>())
            quickAccess.append(button->defaultAction());
        QVERIFY(quickAccess.contains(EditActions::undoAction()));
        QVERIFY(quickAccess.contains(EditActions::redoAction()));

        // In menu mode the settings, about and exit commands keep their roles.
        Settings::setValue(AppMainWindow::useRibbonBarSetting, false);
        window->onSettingsChanged();
        QCOMPARE(AppMenuActions::showSettingsAction()->menuRole(), QAction::PreferencesRole);
        QCOMPARE(AppMenuActions::aboutAction()->menuRole(), QAction::AboutRole);
        QCOMPARE(AppMenuActions::exitAction()->menuRole(), QAction::QuitRole);
        QCOMPARE(AppMenuActions::startupWizardAction()->menuRole(), QAction::ApplicationSpecificRole);
        Settings::setValue(AppMainWindow::useRibbonBarSetting, true);
        window->onSettingsChanged();

        // Exit with unsaved changes asks the closing question; Cancel keeps the program running.
        QList<AudioFile*> const files = load(1, QStringLiteral("Exit"));
        edit(files.at(0), QStringLiteral("Unsaved"));
        prompt->buttonAnswers.enqueue(QMessageBox::Cancel);
        AppMenuActions::exitAction()->trigger();
        QCOMPARE(prompt->requests.size(), 1);
        QCOMPARE(prompt->requests.last().buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QVERIFY(window->isVisible());
    }

    void closingWithoutChangesAsksNothing()
    {
        load(2, QStringLiteral("West"));
        Settings::remove(AppMainWindow::windowGeometrySetting);
        QVERIFY(window->close());
        QVERIFY(prompt->requests.isEmpty());
        QVERIFY(!Settings::stringValue(AppMainWindow::windowGeometrySetting).isEmpty());
        QVERIFY(!Settings::stringValue(AppMainWindow::windowStateSetting).isEmpty());
        QVERIFY(QFile::exists(BrindletuneApp::configFile()));
        window->show();
    }

    void closingWithChanges()
    {
        QList<AudioFile*> const files = load(3, QStringLiteral("Hill"));
        edit(files.at(0), QStringLiteral("Changed"));
        edit(files.at(1), QStringLiteral("Changed too"));
        QCOMPARE(window->unsavedAudioFiles().size(), 2);
        // A modified file since removed does not count.
        FileActions::removeFiles({files.at(1)});
        QCOMPARE(window->unsavedAudioFiles().size(), 1);

        Settings::remove(AppMainWindow::windowGeometrySetting);
        prompt->buttonAnswers.enqueue(QMessageBox::Cancel);
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(prompt->requests.size(), 1);
        QCOMPARE(prompt->requests.last().text,
                 QStringLiteral("There are 1 audio files with unsaved changes. Do you want to save or discard these "
                                "changes before closing?"));
        QCOMPARE(prompt->requests.last().buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QVERIFY(Settings::stringValue(AppMainWindow::windowGeometrySetting).isEmpty());

        // The box closed without a choice is a cancel too.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());

        prompt->buttonAnswers.enqueue(QMessageBox::Discard);
        QVERIFY(window->close());
        QVERIFY(!Settings::stringValue(AppMainWindow::windowGeometrySetting).isEmpty());
        window->show();
    }
};

BRINDLE_TEST(TestAppMainWindow)
#include "TestAppMainWindow.moc"
