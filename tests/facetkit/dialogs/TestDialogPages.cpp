/*
 * Checks the ready-made dialog pages for settings, layout, navigation, progress and errors, partly
 * inside a CommonDialog and partly alone. CountingEditor and CountingSettingsPage record how often
 * editors are built, read and written. GatedThread gives the progress page a worker that reports a
 * set value and then waits, so the test can look at the bar before it opens the gate and lets the
 * thread end. What that thread reports arrives through the event loop, hence the waiting
 * comparisons and the calls to processEvents().
 */
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/progress/ProgressThread.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/dialogs/CommonDialogErrorPage.h"
#include "facetkit/dialogs/CommonDialogLayoutPage.h"
#include "facetkit/dialogs/CommonDialogNavigationPage.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/dialogs/CommonDialogSettingsPage.h"
#include "facetkit/widgets/LogMessageWidget.h"
#include "facetkit/widgets/LogTableWidget.h"
#include "facetkit/widgets/SettingEditorWidget.h"
#include "facetkit/widgets/TaskWidget.h"
#include "tests/facetkit/dialogs/DialogTestHelpers.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QSemaphore>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// Counts how often it was read and written.
class CountingEditor : public SettingEditorWidget
{
public:
    explicit CountingEditor(QString const& key)
        : SettingEditorWidget(key)
    {
    }
    void readSetting() override { ++reads; }
    void writeSetting() const override { ++writes; }
    int reads = 0;
    mutable int writes = 0;
};

class CountingSettingsPage : public CommonDialogSettingsPage
{
public:
    CountingSettingsPage()
        : CommonDialogSettingsPage("group")
    {
    }
    void createSettingWidgets() override
    {
        ++creations;
        editor = new CountingEditor(keyPrefix + "/value");
        addSettingWidget(editor, "Title", "A <a href='other'>link</a> in the description");
    }
    int creations = 0;
    CountingEditor* editor = nullptr;
};

// Reports a given progress and ends when the test opens the gate.
class GatedThread : public ProgressThread
{
public:
    GatedThread()
    {
        step->setTargetValue(10000);
        progressObject()->addChildProgress(step, 1.0, true);
    }
    // run() uses step, report and gate, which are gone before the base class destructor starts, so
    // the thread has to be stopped here already.
    ~GatedThread() override { stop(); }
    LinearProgressObject* step = new LinearProgressObject();
    std::atomic<int> report{0};
    QSemaphore gate;

protected:
    void run() override
    {
        step->increaseCurrentValue(report);
        // Waits at most 5 ms at a time, so a cancel is noticed soon even if the gate stays shut; a
        // canceled run returns without finish().
        while (!gate.tryAcquire(1, 5)) {
            if (progressObject()->isCanceled())
                return;
        }
        progressObject()->finish();
    }
};

} // namespace

class TestDialogPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadEnglishTexts();
    }

    // A settings page builds and reads its editors on its first show only; never shown, it has
    // none to write.
    void settingsPageLoadsOnce()
    {
        CommonDialog dialog;
        auto* first = new StatusPage("first");
        auto* settings = new CountingSettingsPage();
        dialog.setTopLevelPages({first, settings});
        dialog.showPage(first, CommonDialogPage::Direct);
        QCOMPARE(settings->creations, 0);
        QVERIFY(!settings->isLoaded());
        QVERIFY(settings->settingEditors.isEmpty());
        CountingEditor dropped("dropped");
        // An editor offered before the page was loaded is not taken into the list, so no pointer
        // to this local object is left there.
        settings->addSettingWidget(&dropped, "", "");
        QVERIFY(settings->settingEditors.isEmpty());

        dialog.showPage(settings, CommonDialogPage::Direct);
        dialog.showPage(first, CommonDialogPage::Direct);
        dialog.showPage(settings, CommonDialogPage::Direct);
        QCOMPARE(settings->creations, 1);
        // Shown twice, read once: a second read on return would replace input not yet written.
        QCOMPARE(settings->editor->reads, 1);
        QCOMPARE(settings->settingEditors.size(), 1);
        settings->writeSettings();
        QCOMPARE(settings->editor->writes, 1);

        // A link in a description leads to the page it names.
        first->identifier = "other";
        auto* description = settings->findChild<QLabel*>();
        // findChild() may return another label, such as the title's, so the loop looks for the one
        // with the link.
        for (QLabel* label : settings->findChildren<QLabel*>()) {
            if (label->text().contains("link"))
                description = label;
        }
        // The page got this identifier after the dialog had taken the pages, so the link has to be
        // resolved at the time of the click.
        emit description->linkActivated("other");
        QCOMPARE(dialog.currentPage(), first);
    }

    // Empty texts and a null widget leave no item behind, so each block holds exactly one: the
    // bare widget in the first, the title label in the second.
    void blocks()
    {
        CommonDialogLayoutPage page;
        auto* widget = new QLabel("widget");
        page.addPageWidget(widget, "", "");
        page.addPageWidget(nullptr, "Only a title", "");
        QCOMPARE(page.pageLayout->count(), 4); // spacing, block, spacing, block
        auto* bare = qobject_cast<QVBoxLayout*>(page.pageLayout->itemAt(1)->layout());
        QCOMPARE(bare->count(), 1);
        QCOMPARE(bare->itemAt(0)->widget(), widget);
        auto* titled = qobject_cast<QVBoxLayout*>(page.pageLayout->itemAt(3)->layout());
        QCOMPARE(titled->count(), 1);
        QCOMPARE(qobject_cast<QLabel*>(titled->itemAt(0)->widget())->text(), QStringLiteral("Only a title"));
    }

    void navigationPage()
    {
        CommonDialog dialog;
        auto* navigation = new CommonDialogNavigationPage();
        navigation->setTitle("Group");
        QList<StatusPage*> children;
        for (char const* title : {"One", "Two", "Three"}) {
            children << new StatusPage(title);
            navigation->childPages << children.last();
        }
        dialog.setTopLevelPages({navigation});
        dialog.showPage(navigation, CommonDialogPage::Direct);
        QVERIFY(navigation->isLoaded());
        QCOMPARE(navigation->taskWidget->headerLabel->text(), QStringLiteral("Please select a subpage."));
        // One action for each child page, in the order of childPages, so index 2 is "Three" and
        // leads to children.at(2).
        QList<QAction*> const actions = navigation->taskWidget->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(2)->text(), QStringLiteral("Three"));
        actions.at(2)->trigger();
        QCOMPARE(dialog.currentPage(), children.at(2));
        QCOMPARE(children.at(2)->updates, QList<CommonDialogPage::UpdateReason>{CommonDialogPage::Direct});
        TaskWidget* tasks = navigation->taskWidget;
        navigation->load();
        QCOMPARE(navigation->taskWidget, tasks);
    }

    // The thread's target is 10000 and the bar counts thousandths, rounded down: 5000 gives 500,
    // and 9999 gives 999 and not 1000, so the bar does not look full before the end.
    void progressPage_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("bar");
        QTest::newRow("half") << 5000 << 500;
        QTest::newRow("almost all is not all") << 9999 << 999;
    }

    void progressPage()
    {
        QFETCH(int, report);
        QFETCH(int, bar);
        CommonDialogProgressPage page;
        GatedThread thread;
        thread.report = report;
        QSignalSpy completed(&page, &CommonDialogProgressPage::completed);
        page.startWorkerThread(&thread);
        // Binding the same thread twice must not connect its signals twice; completed would then
        // be sent two times at the end.
        page.startWorkerThread(&thread);
        QTRY_COMPARE(page.progressBar->value(), bar);
        // Opened only now: a thread that had ended could have moved the bar past the expected
        // value.
        thread.gate.release();
        // Both relays of one end would arrive in the same delivery.
        QTRY_COMPARE(completed.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(completed.count(), 1);
    }

    // Binding another thread cancels the one still running and cuts it off.
    void progressPageRebinding()
    {
        CommonDialogProgressPage page;
        GatedThread first;
        GatedThread second;
        QSignalSpy canceled(&page, &CommonDialogProgressPage::canceled);
        QSignalSpy completed(&page, &CommonDialogProgressPage::completed);
        page.startWorkerThread(&first);
        page.startWorkerThread(&second);
        QVERIFY(first.progressObject()->isCanceled());
        // Once the first thread has ended, whatever it sent to the page is queued; processEvents()
        // delivers it, so a count of 0 shows that the page no longer listens.
        QVERIFY(first.wait(5000));
        QCoreApplication::processEvents();
        QCOMPARE(canceled.count(), 0);
        QCOMPARE(page.workerThread.data(), &second);
        second.gate.release();
        QTRY_COMPARE(completed.count(), 1);
    }

    // Every show collapses the details and shows the newest error or warning.
    void errorPage()
    {
        BufferedLogger logger;
        CommonDialogErrorPage page(&logger);
        // Opens the table first so that the update has something to collapse.
        page.logMessageWidget->onLinkActivated(LogMessageWidget::toggleShowTableLink);
        QVERIFY(!page.logMessageWidget->table->isHidden());
        Logger::logError(0x7e57b001, {});
        // The info is newer than the error, so a page that simply showed the last message would
        // fail.
        Logger::logInfo(0x7e57b002, {});
        page.updatePage(CommonDialogPage::Back);
        QVERIFY(page.logMessageWidget->table->isHidden());
        QCOMPARE(page.logMessageWidget->message.id(), 0x7e57b001u);
        QVERIFY(page.logMessageWidget->messageLabel->text().contains(">Show details</a>"));
    }
};

BRINDLE_TEST(TestDialogPages)
#include "TestDialogPages.moc"
