#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/progress/ProgressThread.h"
#include "facetkit/dialogs/ProgressDialog.h"
#include "tests/facetkit/dialogs/DialogTestHelpers.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSemaphore>
#include <QtTest/QSpontaneKeyEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <atomic>
#include <functional>

namespace {

// A worker that runs a job given by the test.
class Worker : public ProgressThread
{
public:
    explicit Worker(std::function<void(Worker*)> job, QObject* parent = nullptr)
        : ProgressThread(parent)
        , job(std::move(job))
    {
    }
    ~Worker() override { stop(); }

    // Waits until the test opens the gate or the job is canceled. A gate never opened ends the
    // job after a while, so that a failing test fails instead of hanging.
    void waitForGate()
    {
        QElapsedTimer clock;
        clock.start();
        while (!gate.tryAcquire(1, 5)) {
            if (progressObject()->isCanceled())
                return;
            if (clock.elapsed() > 30000) {
                progressObject()->cancel();
                progressObject()->finish();
                return;
            }
        }
    }

    QSemaphore gate;

protected:
    void run() override { job(this); }

private:
    std::function<void(Worker*)> job;
};

// Counts the progress windows that were shown.
class ShowCounter : public QObject
{
public:
    ShowCounter() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<ProgressDialog*>(watched))
            ++shows;
        return false;
    }
    int shows = 0;
};

// Runs a check from inside the progress loop, once the progress window is shown.
void whenShown(std::function<void(ProgressDialog*)> check)
{
    auto* timer = new QTimer();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        if (ProgressDialog* dialog = visibleWindow<ProgressDialog>()) {
            timer->stop();
            timer->deleteLater();
            check(dialog);
        }
    });
    timer->start();
}

void finishJob(Worker* worker)
{
    worker->progressObject()->finish();
}

} // namespace

class TestProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadEnglishTexts();
    }

    void quickJobShowsNothing()
    {
        ShowCounter counter;
        QObject owner;
        auto* worker = new Worker(finishJob, &owner);
        QVERIFY(ProgressDialog::executeProgressThread(worker, true));
        QVERIFY(worker->isFinished());
        QCOMPARE(worker->parent(), &owner);
        QCOMPARE(counter.shows, 0);

        QVERIFY(ProgressDialog::executeProgressThreads({}, "nothing", true));
        QCOMPARE(counter.shows, 0);
    }

    // A job that fails (its run ends with the progress neither finished nor canceled) ends the
    // wait as well, alone or among others, and is not the caller's to clean up any more than a
    // finished one.
    void failedJobEndsTheWait()
    {
        QObject owner;
        auto* failing = new Worker([](Worker*) {}, &owner);
        QVERIFY(!ProgressDialog::executeProgressThread(failing, true));
        QVERIFY(failing->isFinished());
        QCOMPARE(failing->parent(), &owner);

        auto* done = new Worker(finishJob, &owner);
        auto* failed = new Worker([](Worker*) {}, &owner);
        QVERIFY(!ProgressDialog::executeProgressThreads({done, failed}, "two", true));
        QVERIFY(done->isFinished() && failed->isFinished());
    }

    // A longer job shows its window after the delay, with its text and its progress.
    void showsTextAndProgress()
    {
        QObject owner;
        auto* step = new LinearProgressObject();
        step->setTargetValue(2);
        auto* worker = new Worker(
            [step](Worker* w) {
                step->increaseCurrentValue(1);
                w->progressObject()->setText("Reading files");
                w->waitForGate();
                step->increaseCurrentValue(1);
            },
            &owner);
        worker->progressObject()->addChildProgress(step, 1.0, true);
        int bar = -1;
        QString text;
        bool cancelVisible = false;
        QString title;
        whenShown([&](ProgressDialog* dialog) {
            QTRY_VERIFY(dialog->findChild<QProgressBar*>()->value() > 0);
            bar = dialog->findChild<QProgressBar*>()->value();
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label != dialog->notificationLabel)
                    text = label->text();
            }
            cancelVisible = dialog->cancelButton->isVisible();
            title = dialog->windowTitle();
            // Hiding from outside does nothing while the job runs.
            dialog->hide();
            QVERIFY(dialog->isVisible());
            worker->gate.release();
        });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(ProgressDialog::executeProgressThread(worker, true));
        QVERIFY(clock.elapsed() >= ProgressDialog::showDelayMs);
        QCOMPARE(bar, 500);
        QCOMPARE(text, QStringLiteral("Reading files"));
        QVERIFY(cancelVisible);
        QCOMPARE(title, QStringLiteral("Operation in progress..."));
    }

    // Cancelling a job of three threads returns at once; the canceled threads delete themselves
    // when they end, a thread that had finished is waited for and stays the caller's.
    void cancelThreeThreads()
    {
        QObject owner;
        std::atomic<bool> mayEnd{false};
        auto busyUntilCanceled = [&mayEnd](Worker* w) {
            w->waitForGate();
            // Still busy with the current step for a while after the cancellation.
            while (!mayEnd)
                QThread::msleep(2);
        };
        QPointer<Worker> done = new Worker(finishJob, &owner);
        QPointer<Worker> first = new Worker(busyUntilCanceled, &owner);
        QPointer<Worker> second = new Worker(busyUntilCanceled, &owner);
        whenShown([](ProgressDialog* dialog) { QTest::mouseClick(dialog->cancelButton, Qt::LeftButton); });
        bool const result = ProgressDialog::executeProgressThreads({done, first, second}, "three", true);
        QVERIFY(!result);
        QVERIFY(first && first->isRunning());
        QVERIFY(second && second->isRunning());
        QCOMPARE(first->parent(), nullptr);
        QVERIFY(first->progressObject()->isCanceled());
        QVERIFY(done->isFinished());
        QCOMPARE(done->parent(), &owner);

        mayEnd = true;
        QTRY_VERIFY(!first);
        QTRY_VERIFY(!second);
        QVERIFY(done);
    }

    // Without a cancelable job there is no cancel button, and Escape or the close button leave
    // the window up until the job ends.
    void notCancelable()
    {
        QObject owner;
        auto* worker = new Worker(
            [](Worker* w) {
                w->waitForGate();
                w->progressObject()->finish();
            },
            &owner);
        worker->progressObject()->setCancelable(false);
        bool cancelShown = true;
        bool stayedOpen = false;
        whenShown([&](ProgressDialog* dialog) {
            cancelShown = dialog->cancelButton->isVisible();
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialog->close();
            stayedOpen = dialog->isVisible();
            worker->gate.release();
        });
        QVERIFY(ProgressDialog::executeProgressThread(worker, false));
        QVERIFY(!cancelShown);
        QVERIFY(stayedOpen);
        QVERIFY(!worker->progressObject()->isCanceled());
    }

    // Enter, typed while the window is up (say, meant for the table below), leaves the job running;
    // Escape cancels it.
    void enterKeepsTheJob()
    {
        QObject owner;
        auto* worker = new Worker(
            [](Worker* w) {
                w->waitForGate();
                while (!w->progressObject()->isCanceled())
                    QThread::msleep(2);
            },
            &owner);
        bool cancelShown = false;
        bool canceledByEnter = true;
        bool canceledByEscape = false;
        whenShown([&](ProgressDialog* dialog) {
            cancelShown = dialog->cancelButton->isVisible();
            dialog->cancelButton->setFocus();
            QTest::keyClick(dialog, Qt::Key_Return);
            QTest::keyClick(dialog, Qt::Key_Enter);
            canceledByEnter = worker->progressObject()->isCanceled() || !dialog->isVisible();
            worker->gate.release();
            QTest::keyClick(dialog, Qt::Key_Escape);
            canceledByEscape = worker->progressObject()->isCanceled();
        });
        // The canceled worker deletes itself once it ends: it is not touched after this.
        QVERIFY(!ProgressDialog::executeProgressThread(worker, true));
        QVERIFY(cancelShown);
        QVERIFY(!canceledByEnter);
        QVERIFY(canceledByEscape);
    }

    // While the job runs and its window is not yet up, clicks and the window manager's close
    // requests do not reach the program's windows.
    void inputHeldBackBeforeShow()
    {
        QWidget window;
        auto* button = new QPushButton("Save", &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        bool closeAccepted = true;

        QObject owner;
        auto* worker = new Worker([](Worker* w) {
            w->waitForGate();
            w->progressObject()->finish();
        }, &owner);
        QTimer::singleShot(10, [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(button, Qt::Key_Space);
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(&window, &close);
            closeAccepted = close.isAccepted();
            worker->gate.release();
        });
        QVERIFY(ProgressDialog::executeProgressThread(worker, true));
        QCOMPARE(clicks, 0);
        QVERIFY(!closeAccepted);
        QVERIFY(window.isVisible());

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    void labelWidth_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("width");
        QTest::newRow("1366") << 1366 << 683;
        QTest::newRow("1367") << 1367 << 683;
        QTest::newRow("800") << 800 << 500;
        QTest::newRow("2560") << 2560 << 1000;
    }

    void labelWidth()
    {
        QFETCH(int, available);
        QFETCH(int, width);
        QCOMPARE(ProgressDialog::labelWidth(available), width);
    }
};

BRINDLE_TEST(TestProgressDialog)
#include "TestProgressDialog.moc"
