/*
 * Checks a wizard that leads through a list of pages by back and next buttons and has two further
 * pages outside that list, for progress and for errors. A small subclass fills the wizard with
 * numbered pages and shows the first; tests then click, press keys or set the current page and
 * compare buttons, page records and geometry. Button checks need a shown window, because
 * visibility is part of what they compare. A worker thread that ends only on cancellation serves
 * the progress page, and the size rules are checked from a table without a window.
 */
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/ProgressThread.h"
#include "facetkit/dialogs/CommonDialogErrorPage.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/dialogs/WizardDialog.h"
#include "tests/facetkit/dialogs/DialogTestHelpers.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// A wizard of numbered pages, opened on the first. The count must be at least 1, since the
// constructor takes the first page of the list.
class Wizard : public WizardDialog
{
public:
    explicit Wizard(int count)
    {
        // Titles count from 1 and the list from 0: "Page 1" is pages.at(0).
        for (int i = 0; i < count; ++i)
            pages << new StatusPage(QStringLiteral("Page %1").arg(i + 1));
        // A list of derived pointers does not convert to a list of base pointers, so a new list is
        // built and each pointer is converted on the way.
        setTopLevelPages(QList<CommonDialogPage*>(pages.begin(), pages.end()));
        showPage(pages.first(), CommonDialogPage::Direct);
    }
    // Keeps the pages' own type, so that tests can reach their status and their recorded updates
    // without a cast.
    QList<StatusPage*> pages;
};

// A worker that never finishes by itself, so its end in a test can only come from a cancellation.
class RunUntilCanceled : public ProgressThread
{
public:
    // The thread is stopped here and not left to the base class, because run() belongs to this
    // class and must not be active once this part of the object is gone.
    ~RunUntilCanceled() override { stop(); }

protected:
    void run() override
    {
        // Looks every 2 ms, so the thread ends soon after the cancellation without keeping a
        // processor busy.
        while (!progressObject()->isCanceled())
            msleep(2);
    }
};

// What the buttons show: visible and enabled, "b" for back, "n" next, "o" OK, "c" cancel, and the
// default button as "*" after its letter.
QString buttonState(WizardDialog const& wizard)
{
    // Letters appear in the fixed order b, n, o, c. A default back button beside a disabled next
    // button gives "b*N".
    QString state;
    QList<QPair<QChar, QPushButton*>> const buttons{{'b', wizard.backButton},
                                                    {'n', wizard.nextButton},
                                                    {'o', wizard.okButton},
                                                    {'c', wizard.cancelButton}};
    for (auto const& [letter, button] : buttons) {
        // A missing letter means a hidden button. In a window that is not shown every button
        // counts as invisible, so the wizard must be shown before this is called.
        if (!button->isVisible())
            continue;
        state += button->isEnabled() ? letter : letter.toUpper();
        if (button->isDefault())
            state += '*';
    }
    return state;
}

// A page of a given least height, which can grow by a row.
class TallPage : public CommonDialogPage
{
public:
    explicit TallPage(int height)
    {
        setTitle(QStringLiteral("Tall"));
        // Has to be set before the first addRow(), which adds to it. Inside this class the name
        // stands for the field and hides QWidget::layout().
        layout = new QVBoxLayout(this);
        addRow(height);
    }
    // Each row raises the page's least height by its own. When the page is already on the screen,
    // the layout shows the new row only from the event loop, so a test has to wait for the effect.
    void addRow(int height)
    {
        auto* row = new QWidget(this);
        row->setMinimumHeight(height);
        layout->addWidget(row);
    }
    QVBoxLayout* layout = nullptr;
};

// The scroll area that holds a wizard's page.
QScrollArea* scrollAreaOf(CommonDialogPage* page)
{
    // Climbs until it meets a scroll area, so tests need not know how many widgets lie between the
    // page and the area. Gives null when there is none.
    for (QWidget* ancestor = page->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor))
            return area;
    }
    return nullptr;
}

} // namespace

class TestWizardDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadEnglishTexts();
    }

    void buttons_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("page"); // a page number, "progress" or "error"
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<QString>("state"); // lower case: enabled, upper case: disabled
        // With a single page there is nowhere to go: only OK is shown, and it is the default
        // button. Cancel appears in no row but that of the progress page.
        QTest::newRow("one page") << 1 << "1" << true << "o*";
        QTest::newRow("first of three") << 3 << "1" << true << "n*";
        QTest::newRow("middle") << 3 << "2" << true << "bn*";
        QTest::newRow("last") << 3 << "3" << true << "bo*";
        // When the input is not acceptable, the default moves from the disabled next button to
        // back. On the first page there is no back button, so none is the default.
        QTest::newRow("middle, not acceptable") << 3 << "2" << false << "b*N";
        QTest::newRow("first, not acceptable") << 3 << "1" << false << "N";
        QTest::newRow("last, not acceptable") << 3 << "3" << false << "b*O";
        QTest::newRow("progress page") << 3 << "progress" << true << "c*";
        // The error page is not in the list, yet it offers the way back; next is visible but
        // disabled.
        QTest::newRow("error page") << 3 << "error" << true << "b*N";
    }

    void buttons()
    {
        QFETCH(int, count);
        QFETCH(QString, page);
        QFETCH(bool, acceptable);
        QFETCH(QString, state);
        Wizard wizard(count);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        // The casts give the branches a common type. Page numbers count from 1, so "2" leads to
        // pages.at(1).
        CommonDialogPage* target = page == "progress" ? static_cast<CommonDialogPage*>(wizard.progressPage)
                                 : page == "error"    ? static_cast<CommonDialogPage*>(wizard.errorPage)
                                                      : wizard.pages.at(page.toInt() - 1);
        // The progress and error pages are of other types, so the cast gives null and the row's
        // acceptable value plays no part for them.
        if (auto* status = dynamic_cast<StatusPage*>(target))
            status->status.acceptable = acceptable;
        // The status is set before this call, as the buttons follow from it. For "1" the page is
        // current already, and the call must still take up the changed status: the row "first, not
        // acceptable" expects "N".
        wizard.setCurrentPage(target);
        QCOMPARE(buttonState(wizard), state);
    }

    // Back and next walk the list; a page outside it is its own neighbour.
    void walking()
    {
        Wizard wizard(3);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QTest::mouseClick(wizard.nextButton, Qt::LeftButton);
        QCOMPARE(wizard.currentPage(), wizard.pages.at(1));
        QCOMPARE(wizard.pages.at(1)->updates.last(), CommonDialogPage::Next);
        QTest::mouseClick(wizard.backButton, Qt::LeftButton);
        QCOMPARE(wizard.currentPage(), wizard.pages.at(0));
        QCOMPARE(wizard.pages.at(0)->updates.last(), CommonDialogPage::Back);
        // The progress and error pages belong to the wizard but are not counted here.
        QCOMPARE(wizard.topLevelPages().size(), 3);
        QCOMPARE(wizard.nextPage(wizard.errorPage), wizard.errorPage);
        QCOMPARE(wizard.previousPage(wizard.pages.at(0)), wizard.pages.at(0));

        // Only the current page counts.
        wizard.pages.at(2)->status = {{{MessageType::Error, "elsewhere"}}, false};
        // Loaded by hand, so that the page's error cannot be ignored merely because the page was
        // never loaded.
        wizard.pages.at(2)->load();
        wizard.setCurrentPage(wizard.pages.at(0));
        QVERIFY(wizard.nextButton->isEnabled());
    }

    // Cancel on the progress page cancels the worker once and keeps the wizard open; the next
    // cancel closes it.
    void cancelOnProgressPage()
    {
        Wizard wizard(2);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        // Declared after the wizard and so destroyed before it: the worker is stopped while the
        // progress page still exists.
        RunUntilCanceled thread;
        QSignalSpy canceled(wizard.progressPage, &CommonDialogProgressPage::canceled);
        wizard.progressPage->startWorkerThread(&thread);
        wizard.setCurrentPage(wizard.progressPage);
        QTest::mouseClick(wizard.cancelButton, Qt::LeftButton);
        QCOMPARE(canceled.count(), 1);
        QVERIFY(wizard.isVisible());
        QVERIFY(thread.progressObject()->isCanceled());
        QVERIFY(thread.wait(5000));
        // Delivers whatever the ended thread has queued for this one. Without it the second count
        // would be compared before a late signal could arrive.
        QCoreApplication::processEvents();
        QCOMPARE(canceled.count(), 1); // the thread's own end no longer reaches the page
        QTest::keyClick(&wizard, Qt::Key_Escape);
        QVERIFY(!wizard.isVisible());
    }

    // The progress and error pages, wrapped again when the subclass sets its pages, show their
    // contents.
    void ownPagesShown()
    {
        // The subclass constructor has already set pages again, so both pages tested here have
        // been through a second wrapping.
        Wizard wizard(2);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        wizard.setCurrentPage(wizard.progressPage);
        // isVisible() is true only if every ancestor up to the window is visible too, so a wrapper
        // left hidden would be noticed.
        QVERIFY(wizard.progressPage->isVisible());
        QVERIFY(wizard.progressPage->progressBar->isVisible());
        wizard.setCurrentPage(wizard.errorPage);
        QVERIFY(wizard.errorPage->isVisible());
    }

    void heading()
    {
        Wizard wizard(2);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QWidget* entry = wizard.pageStack->currentWidget();
        auto* label = entry->findChild<QLabel*>();
        QCOMPARE(label->text(), QStringLiteral("Page 1"));
        // The label found before is read again without changing the page, so the new title must
        // reach the heading at once.
        wizard.pages.at(0)->setTitle("Renamed");
        QCOMPARE(label->text(), QStringLiteral("Renamed"));
    }

    // A page taller than the wizard opened: the wizard grows to it, also when a row is added,
    // within the screen (here the offscreen screen of 600 pixels); beyond that the page scrolls
    // and the buttons stay below it.
    void pagesFitTheScreen()
    {
        Wizard wizard(1);
        auto* tall = new TallPage(300);
        auto* taller = new TallPage(1000);
        wizard.setTopLevelPages({wizard.pages.first(), tall, taller});
        wizard.showPage(wizard.pages.first(), CommonDialogPage::Direct);
        // A height of 200 is too small for the page of 300, so the next page can only fit if the
        // wizard grows.
        wizard.resize(500, 200);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QRect const available = wizard.screen()->availableGeometry();
        // The area and the button have different parents, so both are mapped to the wizard's
        // coordinates before they are compared. The button must start at or below the area's end
        // and lie wholly inside the wizard.
        auto const buttonsBelow = [&wizard](QScrollArea const* area) {
            int const areaBottom = area->mapTo(&wizard, QPoint(0, area->height())).y();
            int const buttonsTop = wizard.nextButton->mapTo(&wizard, QPoint(0, 0)).y();
            return areaBottom <= buttonsTop && buttonsTop + wizard.nextButton->height() <= wizard.height();
        };

        wizard.nextButton->click();
        QScrollArea* area = scrollAreaOf(tall);
        QVERIFY(area);
        // A maximum of 0 means that there is nothing to scroll, so the page fits completely.
        QTRY_COMPARE(area->verticalScrollBar()->maximum(), 0);
        QVERIFY(area->viewport()->height() >= 300);
        QVERIFY(buttonsBelow(area));
        // The rows now need 300 + 150 = 450 pixels, which the screen can still hold, so the wizard
        // has to grow again and not scroll.
        tall->addRow(150);
        QTRY_COMPARE(area->verticalScrollBar()->maximum(), 0);
        QVERIFY(area->viewport()->height() >= 450);
        QVERIFY(available.contains(wizard.frameGeometry()));

        wizard.nextButton->click();
        area = scrollAreaOf(taller);
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY(wizard.frameGeometry().height() <= available.height());
        QVERIFY(available.contains(wizard.frameGeometry()));
        QVERIFY(buttonsBelow(area));
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    }

    // The wizard collects what is logged while it exists.
    void ownLog()
    {
        Wizard wizard(1);
        // Logged through the static function and not through the wizard, so the entry can be in
        // the wizard's logger only if that one listens to the general log.
        Logger::logError(0x7e57c001, {});
        QCOMPARE(wizard.logger->lastError().id(), 0x7e57c001u);
    }

    // The hints fit half the screen, but at least 1200 x 800. The opening sizes fit the hint cut
    // to three quarters of the available area: 1040 gives 780, below the hint's 800, while three
    // quarters of 1920 is 1440, so the width stays 1200. For 1366 the result 1024.5 is rounded up
    // to 1025.
    void size_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QSize>("opening");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1920, 1040) << QSize(1200, 800) << QSize(1200, 780);
        QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1366, 728) << QSize(1200, 800) << QSize(1025, 546);
        QTest::newRow("3840x2160") << QSize(3840, 2160) << QSize(3840, 2120) << QSize(1920, 1080) << QSize(1920, 1080);
    }

    void size()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, available);
        QFETCH(QSize, hint);
        QFETCH(QSize, opening);
        QCOMPARE(WizardDialog::sizeHintForScreen(screen), hint);
        QCOMPARE(CommonDialog::initialSize(hint, available), opening);
    }
};

BRINDLE_TEST(TestWizardDialog)
#include "TestWizardDialog.moc"
