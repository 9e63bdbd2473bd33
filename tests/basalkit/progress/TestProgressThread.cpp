/*
 * Runs ProgressThread subclasses to their various ends and checks which signal, log event and
 * progress value come out. Worker takes the body of run() as a lambda, so a test scripts the
 * thread's work and shares local variables with it by reference; semaphores and atomics fix the
 * order of steps between the two threads. Two tests cover ordinary ends and live progress, two
 * delete a thread that is still running and compare the events a BufferedLogger has caught. The
 * deletions run under a Watchdog, so a destructor that hangs ends the test run.
 */
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/progress/ProgressThread.h"
#include "basalkit/progress/ThreadUtil.h"
#include "tests/basalkit/progress/Watchdog.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QSemaphore>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <atomic>
#include <functional>

using namespace std::chrono_literals;

namespace {

class Worker : public ProgressThread
{
public:
    explicit Worker(std::function<void(Worker*)> job) : _job(std::move(job)) {}
    // Stopping has to happen here and not in the base destructor: _job is destroyed right after
    // this body, while run() may still be executing inside it.
    ~Worker() override { stop(); }

protected:
    void run() override { _job(this); }

private:
    std::function<void(Worker*)> _job;
};

// Ignores cancellation. Killed threads leave poisoned stack frames behind under the address
// sanitizer, so run() keeps only uninstrumented frames on the stack.
class StubbornWorker : public ProgressThread
{
public:
    // Set by run() itself, so the test can hold back the deletion until the thread is surely
    // inside run().
    std::atomic<bool> started{false};

protected:
#if defined(__SANITIZE_ADDRESS__)
    __attribute__((no_sanitize("address")))
#endif
    void run() override
    {
        started = true;
        for (;;)
            QThread::msleep(5);
    }
};

// Keeps the order of logging, so comparing the list checks sequence and number of events as well
// as the ids.
QList<unsigned int> loggedIds(BufferedLogger const& logger)
{
    QList<unsigned int> ids;
    for (LogEvent const& event : logger.events())
        ids.append(event.id());
    return ids;
}

} // namespace

class TestProgressThread : public QObject
{
    Q_OBJECT

private slots:
    void endSignal_data();
    void endSignal();
    void forwardsProgress();
    void deletingRunningThreadCancelsAndWaits();
    void deletingStubbornThreadTerminates();
};

void TestProgressThread::endSignal_data()
{
    QTest::addColumn<int>("ending"); // what run() leaves behind
    QTest::addColumn<QString>("expected");

    QTest::newRow("finished") << int(ProgressObject::Finished) << QStringLiteral("completed");
    // All 3 of 3 steps are counted, but after the cancel; the cancel must win over the full count.
    QTest::newRow("canceled after all steps") << int(ProgressObject::Canceled) << QStringLiteral("canceled");
    QTest::newRow("left idle") << int(ProgressObject::Idle) << QStringLiteral("failed");
    QTest::newRow("left running") << int(ProgressObject::Running) << QStringLiteral("failed");
}

void TestProgressThread::endSignal()
{
    QFETCH(int, ending);
    // Declared before the thread because the lambda holds a reference to it: locals die in reverse
    // order, so ~Worker() has stopped the thread before the semaphore goes.
    QSemaphore canceledByDialog;
    Worker thread([&](Worker* self) {
        auto* step = new LinearProgressObject;
        step->setTargetValue(3);
        self->progressObject()->addChildProgress(step, 1.0, true);
        // Parks the worker until the main thread has called cancel(), so the steps below are
        // surely counted afterwards.
        if (ending == ProgressObject::Canceled)
            canceledByDialog.acquire();
        // Finished and Canceled count 3 of 3 steps, Running stops at 1 of 3, and Idle never
        // touches the step.
        if (ending != ProgressObject::Idle)
            step->increaseCurrentValue(ending == ProgressObject::Running ? 1 : 3);
    });
    // The spies are connected before start(), otherwise a quick run() could end unseen.
    QSignalSpy completed(&thread, &ProgressThread::completed);
    QSignalSpy canceled(&thread, &ProgressThread::canceled);
    QSignalSpy failed(&thread, &ProgressThread::failed);
    thread.start();
    if (ending == ProgressObject::Canceled) {
        // Waits until run() has added its step, so that the cancel arrives in the middle of the
        // job and not before it.
        QTRY_COMPARE(thread.progressObject()->childProgresses().size(), 1);
        thread.progressObject()->cancel();
        canceledByDialog.release();
    }
    QVERIFY(thread.wait(5000));
    // The thread's end does not mean that its signal has been delivered here; QTRY_COMPARE keeps
    // processing events until one shows up.
    QTRY_COMPARE(completed.count() + canceled.count() + failed.count(), 1);
    // One more round of events gives a surplus second end signal the chance to arrive before the
    // count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(completed.count() + canceled.count() + failed.count(), 1);
    QFETCH(QString, expected);
    QSignalSpy* spies[] = {&completed, &canceled, &failed};
    QString const names[] = {QStringLiteral("completed"), QStringLiteral("canceled"), QStringLiteral("failed")};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(spies[i]->count(), names[i] == expected ? 1 : 0);
}

// Freezes the worker halfway: reported tells the test that step 1 of 2 is counted, and seen lets
// the worker go on, so the checks in between race with nothing.
void TestProgressThread::forwardsProgress()
{
    QSemaphore reported, seen;
    Worker thread([&](Worker* self) {
        auto* step = new LinearProgressObject;
        step->setTargetValue(2);
        self->progressObject()->addChildProgress(step, 1.0, true);
        step->increaseCurrentValue();
        reported.release();
        seen.acquire();
        step->increaseCurrentValue();
    });
    QSignalSpy updated(&thread, &ProgressThread::progressUpdated);
    QSignalSpy completed(&thread, &ProgressThread::completed);
    thread.start();
    QVERIFY(reported.tryAcquire(1, 5000));
    QTRY_COMPARE(thread.progressObject()->state(), ProgressObject::Running);
    QVERIFY(updated.count() >= 1);
    // One of two steps in a single child of weight 1.0 makes 0.5.
    QCOMPARE(thread.progressObject()->currentProgress(), 0.5);
    seen.release();
    QVERIFY(completed.wait(5000));
    QCOMPARE(thread.progressObject()->currentProgress(), 1.0);
}

void TestProgressThread::deletingRunningThreadCancelsAndWaits()
{
    BufferedLogger logger;
    std::atomic<bool> started{false};
    // Set only behind the loop, so finding it true after the delete proves that run() returned by
    // itself and was waited for.
    std::atomic<bool> ranToEnd{false};
    auto* thread = new Worker([&](Worker* self) {
        started = true;
        while (!self->progressObject()->isCanceled())
            QThread::msleep(5);
        ranToEnd = true;
    });
    // Taken while the object is alive, since the log argument is compared after the delete.
    QString const address = ThreadUtil::addressText(thread);
    thread->start();
    QTRY_VERIFY(started);
    {
        // The inner scope limits the watchdog to the delete alone; the checks below are not timed.
        Watchdog watchdog("deletingRunningThreadCancelsAndWaits", 20s);
        delete thread;
    }
    QVERIFY(ranToEnd);
    // Exactly one event: the cancel was enough, so no termination may be logged.
    QCOMPARE(loggedIds(logger), QList<unsigned int>{ProgressThread::canceledWhileRunningId});
    QCOMPARE(logger.events().first().type(), MessageType::Warning);
    QCOMPARE(logger.events().first().arguments(), QList<QVariant>{address});
    QVERIFY(QRegularExpression(QStringLiteral("^0x[0-9a-f]{16}$")).match(address).hasMatch());
}

void TestProgressThread::deletingStubbornThreadTerminates()
{
    BufferedLogger logger;
    auto* thread = new StubbornWorker;
    // Kept short because this run() never returns and the destructor sits out the whole time.
    thread->setStopTimeoutMs(200);
    QString const address = ThreadUtil::addressText(thread);
    thread->start();
    QTRY_VERIFY(thread->started);
    QElapsedTimer clock;
    clock.start();
    {
        Watchdog watchdog("deletingStubbornThreadTerminates", 20s);
        delete thread;
    }
    // The clock starts before the delete, so a smaller value would mean that the thread was killed
    // without its full grace time.
    QVERIFY(clock.elapsed() >= 200);
    QCOMPARE(loggedIds(logger),
             (QList<unsigned int>{ProgressThread::canceledWhileRunningId, ProgressThread::terminatedWhileRunningId}));
    QCOMPARE(logger.events().last().arguments(), QList<QVariant>{address});
}

BRINDLE_TEST(TestProgressThread)
#include "TestProgressThread.moc"
