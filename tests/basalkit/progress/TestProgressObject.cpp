/*
 * Exercises the progress objects through their public calls and signals: a counter with a target,
 * a combined object that derives its fraction and state from weighted children, and one that
 * advances with time. Signal spies count the emissions, so a test notices an extra update as well
 * as a missing one. Children report to the combined object through signals, directly in the same
 * thread and through the event queue from another, so the tests with a worker must run the event
 * loop before they see the result. Canceling or finishing a combined object also acts on its
 * children.
 */
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/progress/TimeoutProgressObject.h"
#include "tests/basalkit/progress/Watchdog.h"
#include "tests/basalkit/progress/ThreadHelpers.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <atomic>
#include <climits>
#include <memory>

using namespace std::chrono_literals;

// QtTest runs the slots in the order declared here and feeds each one from the _data slot of the
// same name, if there is one. The slots build their own progress objects, so they do not depend on
// that order.
class TestProgressObject : public QObject
{
    Q_OBJECT

private slots:
    void linearCountsUpToTarget();
    void linearRaise_data();
    void linearRaise();
    void linearTargetOnlyWhileIdle();
    void finalStatesStay_data();
    void finalStatesStay();
    void text_data();
    void text();
    void settersEmitOnlyOnChange();

    void combinedFraction_data();
    void combinedFraction();
    void combinedWithoutChildren();
    void combinedChildrenOnlyWhileIdle();
    void combinedFinishesOnceWithLastChild();
    void combinedCancelSpreads();
    void combinedOwnership();
    void combinedForgetsDeletedChild();
    void combinedTakesWorkerUpdatesQueued();
    void combinedChildLockOrderHasNoDeadlock();

    void timeoutFraction();
    void timeoutTicksUntilFinished();
    void timeoutTimerFollowsObject();
};

void TestProgressObject::linearCountsUpToTarget()
{
    LinearProgressObject progress;
    progress.setTargetValue(10);
    // The spies are attached after the target is set, so they count only what the increases emit.
    QSignalSpy updated(&progress, &ProgressObject::progressUpdated);
    QSignalSpy finished(&progress, &ProgressObject::progressFinished);

    for (int i = 1; i <= 10; ++i) {
        progress.increaseCurrentValue();
        QCOMPARE(progress.currentValue(), i);
        QCOMPARE(progress.currentProgress(), i / 10.0);
        QCOMPARE(updated.count(), i);
        // The tenth step reaches the target and finishes the object without a call to finish(),
        // still with a single update for that step.
        QCOMPARE(finished.count(), i == 10 ? 1 : 0);
        QCOMPARE(progress.state(), i == 10 ? ProgressObject::Finished : ProgressObject::Running);
    }
}

void TestProgressObject::linearRaise_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<int>>("raises");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("updates");

    // The value stops at the target: 0 + 25 becomes 10, and the one raise both updates and
    // finishes.
    QTest::newRow("past the target") << 10 << QList<int>{25} << 10 << int(ProgressObject::Finished) << 1;
    // With a target of 0 there is nothing to count, so raises are ignored and the object neither
    // starts nor finishes.
    QTest::newRow("target 0") << 0 << QList<int>{1, 5} << 0 << int(ProgressObject::Idle) << 0;
    // Only the 3 counts. The value never goes down, and a raise of 0 or less emits nothing, hence
    // one update for three calls.
    QTest::newRow("zero and negative") << 10 << QList<int>{3, 0, -2} << 3 << int(ProgressObject::Running) << 1;
    // 5 + INT_MAX does not fit in an int, so the limit to the target has to be applied without
    // forming that sum.
    QTest::newRow("no overflow") << 10 << QList<int>{5, INT_MAX} << 10 << int(ProgressObject::Finished) << 2;
    QTest::newRow("negative target") << -5 << QList<int>{1} << 0 << int(ProgressObject::Idle) << 0;
}

void TestProgressObject::linearRaise()
{
    QFETCH(int, target);
    QFETCH(QList<int>, raises);
    LinearProgressObject progress;
    progress.setTargetValue(target);
    QSignalSpy updated(&progress, &ProgressObject::progressUpdated);
    for (int n : raises)
        progress.increaseCurrentValue(n);
    QTEST(progress.currentValue(), "current");
    QTEST(int(progress.state()), "state");
    QTEST(int(updated.count()), "updates");
    // The idle rows have targets of 0 and -5, where dividing the value by the target would give
    // 0/0 or a negative zero; the fraction must be a plain 0.
    if (progress.state() == ProgressObject::Idle)
        QCOMPARE(progress.currentProgress(), 0.0);
}

void TestProgressObject::linearTargetOnlyWhileIdle()
{
    LinearProgressObject progress;
    progress.setTargetValue(4);
    progress.increaseCurrentValue();
    QSignalSpy updated(&progress, &ProgressObject::progressUpdated);
    // The target is fixed once counting has begun. Were the 2 accepted, the fraction would jump
    // from 1/4 to 1/2.
    progress.setTargetValue(2);
    QCOMPARE(progress.targetValue(), 4);
    QCOMPARE(updated.count(), 0);
    QCOMPARE(progress.currentProgress(), 0.25);
}

void TestProgressObject::finalStatesStay_data()
{
    QTest::addColumn<bool>("cancelFirst");
    QTest::newRow("canceled") << true;
    QTest::newRow("finished") << false;
}

// Canceled and Finished are both final: once in either, no call changes the state, the value or
// the target's effect, and nothing is emitted.
void TestProgressObject::finalStatesStay()
{
    QFETCH(bool, cancelFirst);
    LinearProgressObject progress;
    progress.setTargetValue(10);
    progress.increaseCurrentValue(3);
    if (cancelFirst)
        progress.cancel();
    else
        progress.finish();
    ProgressObject::State const final = progress.state();
    QCOMPARE(final, cancelFirst ? ProgressObject::Canceled : ProgressObject::Finished);
    QCOMPARE(progress.isCanceled(), cancelFirst);
    // The final state overrides the count: the value is 3 of 10 in both rows, yet the fraction is
    // 0 when canceled and 1 when finished.
    QCOMPARE(progress.currentProgress(), cancelFirst ? 0.0 : 1.0);

    QSignalSpy updated(&progress, &ProgressObject::progressUpdated);
    QSignalSpy finished(&progress, &ProgressObject::progressFinished);
    QSignalSpy canceled(&progress, &ProgressObject::progressCanceled);
    progress.increaseCurrentValue(2);
    // Both final calls are tried in both rows, so each row gets a repeat of its own state and an
    // attempt to switch to the other.
    progress.finish();
    progress.cancel();
    progress.setTargetValue(20);
    QCOMPARE(progress.state(), final);
    QCOMPARE(progress.currentValue(), 3);
    // Counts cannot be negative, so a sum of 0 means that none of the three signals came.
    QCOMPARE(updated.count() + finished.count() + canceled.count(), 0);
}

void TestProgressObject::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QVariant>>("arguments");
    QTest::addColumn<QString>("expected");

    QString const files = QStringLiteral("File %1 of %2");
    QTest::newRow("both") << files << QList<QVariant>{3, 10} << QStringLiteral("File 3 of 10");
    // A mark without an argument stays in the text as it is.
    QTest::newRow("one") << files << QList<QVariant>{3} << QStringLiteral("File 3 of %2");
    QTest::newRow("none") << files << QList<QVariant>{} << files;
    // The third argument finds no mark left and is dropped.
    QTest::newRow("too many") << files << QList<QVariant>{1, 2, 3} << QStringLiteral("File 1 of 2");
    // Arguments go to the marks by number and not by position: "a" replaces %1 at the end, "b"
    // replaces %2 at the start.
    QTest::newRow("lowest first") << QStringLiteral("%2 then %1") << QList<QVariant>{QStringLiteral("a"), QStringLiteral("b")}
                                  << QStringLiteral("b then a");
    // Arguments are put in one after another, and a mark inside an argument counts for the next.
    // "%1" first gives "File %1 of %2", then 7 takes the lowest mark, which is the inserted one.
    QTest::newRow("argument holds a mark") << files << QList<QVariant>{QStringLiteral("%1"), 7} << QStringLiteral("File 7 of %2");
    // A percent sign without a number after it is no mark.
    QTest::newRow("no marks") << QStringLiteral("100%") << QList<QVariant>{1} << QStringLiteral("100%");
}

void TestProgressObject::text()
{
    QFETCH(QString, text);
    QFETCH(QList<QVariant>, arguments);
    LinearProgressObject progress;
    progress.setText(text);
    progress.setTextArguments(arguments);
    QTEST(progress.text(), "expected");
    // The arguments never alter the stored text, so it can be filled again with new ones.
    QCOMPARE(progress.rawText(), text);
}

void TestProgressObject::settersEmitOnlyOnChange()
{
    LinearProgressObject progress;
    QSignalSpy updated(&progress, &ProgressObject::progressUpdated);
    // These four calls repeat the values a new object starts with: no text, no arguments, target
    // 0, cancelable. None of them is a change, so none emits.
    progress.setText(QString());
    progress.setTextArguments({});
    progress.setTargetValue(0);
    progress.setCancelable(true);
    QCOMPARE(updated.count(), 0);

    progress.setText(QStringLiteral("Reading %1"));
    progress.setText(QStringLiteral("Reading %1"));
    progress.setTextArguments({QStringLiteral("a.flac")});
    progress.setTextArguments({QStringLiteral("a.flac")});
    progress.setTextArguments({QStringLiteral("b.flac")});
    progress.setCancelable(false);
    // Six calls but four changes: the text once, the arguments twice (a.flac, then b.flac) and the
    // cancelable flag once.
    QCOMPARE(updated.count(), 4);

    // While the object is not cancelable, cancel() is ignored and emits nothing.
    progress.cancel();
    QVERIFY(!progress.isCanceled());
    QCOMPARE(updated.count(), 4);
}

void TestProgressObject::combinedFraction_data()
{
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<QList<int>>("counts"); // out of 10
    QTest::addColumn<double>("expected");

    // A single child passes its own fraction on, 4/10, even though its weight of 0 would otherwise
    // leave nothing to divide by.
    QTest::newRow("one child, weight 0") << QList<double>{0.0} << QList<int>{4} << 0.4;
    // The weighted mean of the children's fractions: (0.5 * 1.0 + 0.5 * 0.3) / 1.0 = 0.65.
    QTest::newRow("halves") << QList<double>{0.5, 0.5} << QList<int>{10, 3} << 0.65;
    // With several children and a weight sum of 0 the fraction is 0 and not a division by zero.
    QTest::newRow("weights 0 and 0") << QList<double>{0.0, 0.0} << QList<int>{10, 3} << 0.0;
    // The weight -1 is raised to 0, so the 9/10 of the first child drops out and 1.0 * 0.2 / 1.0
    // remains.
    QTest::newRow("negative weight counts 0") << QList<double>{-1.0, 1.0} << QList<int>{9, 2} << 0.2;
    // Weights need not add up to 1, because the sum is divided out: (1 * 0.2 + 3 * 0.6) / 4 = 0.5.
    QTest::newRow("uneven") << QList<double>{1.0, 3.0} << QList<int>{2, 6} << 0.5;
}

void TestProgressObject::combinedFraction()
{
    QFETCH(QList<double>, weights);
    QFETCH(QList<int>, counts);
    CombinedProgressObject combined;
    QList<LinearProgressObject*> children;
    for (double weight : weights) {
        auto* child = new LinearProgressObject;
        child->setTargetValue(10);
        // Passing true hands the child to the combined object, which deletes it, so the test does
        // not.
        combined.addChildProgress(child, weight, true);
        children.append(child);
    }
    // Negative weights are already stored as 0 and not merely treated so in the calculation.
    QCOMPARE(combined.childProgresses().last().weight, qMax(weights.last(), 0.0));
    QCOMPARE(combined.childProgresses().first().weight, qMax(weights.first(), 0.0));
    QCOMPARE(combined.currentProgress(), 0.0);
    // A child that finishes while the others run keeps the combined object running.
    for (int i = children.size() - 1; i >= 0; --i)
        children.at(i)->increaseCurrentValue(counts.at(i));
    QCOMPARE(combined.state(), ProgressObject::Running);
    QFETCH(double, expected);
    // Weighted sums of decimal fractions are not exact in binary, hence a tolerance instead of
    // equality.
    QVERIFY2(qAbs(combined.currentProgress() - expected) < 1e-12, qPrintable(QString::number(combined.currentProgress())));
}

void TestProgressObject::combinedWithoutChildren()
{
    CombinedProgressObject combined;
    QSignalSpy updated(&combined, &ProgressObject::progressUpdated);
    // The slot children normally trigger is called by hand. With no child to report, it still
    // emits one update, but the object must not count as running or finished.
    combined.onChildProgressUpdated();
    QCOMPARE(combined.state(), ProgressObject::Idle);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(combined.currentProgress(), 0.0);
    combined.finish();
    // There is no child to supply a fraction, so the 1 comes from the finished state itself.
    QCOMPARE(combined.currentProgress(), 1.0);
}

void TestProgressObject::combinedChildrenOnlyWhileIdle()
{
    CombinedProgressObject combined;
    LinearProgressObject first;
    first.setTargetValue(2);
    combined.addChildProgress(&first, 1.0, false);
    first.increaseCurrentValue();
    // The first sign of progress from a child takes the combined object out of Idle, and from then
    // on its list of children is closed.
    QCOMPARE(combined.state(), ProgressObject::Running);

    LinearProgressObject late;
    QSignalSpy updated(&combined, &ProgressObject::progressUpdated);
    // The refused child is left untouched: it gets no parent although ownership was offered, so it
    // remains the caller's to destroy.
    combined.addChildProgress(&late, 1.0, true);
    QCOMPARE(combined.childProgresses().size(), 1);
    QCOMPARE(late.parent(), nullptr);
    QCOMPARE(updated.count(), 0);
    late.increaseCurrentValue();
    QCOMPARE(updated.count(), 0);
}

void TestProgressObject::combinedFinishesOnceWithLastChild()
{
    CombinedProgressObject combined;
    auto* a = new LinearProgressObject;
    auto* b = new LinearProgressObject;
    a->setTargetValue(1);
    b->setTargetValue(2);
    combined.addChildProgress(a, 1.0, true);
    combined.addChildProgress(b, 1.0, true);
    QSignalSpy finished(&combined, &ProgressObject::progressFinished);

    // Each child is at 1 after the first two steps, but that is 1 of 2 for b and 1 of 1 for a.
    // Only the last unfinished child may finish the combined object, which happens with b's second
    // step.
    b->increaseCurrentValue();
    a->increaseCurrentValue();
    QCOMPARE(a->state(), ProgressObject::Finished);
    QCOMPARE(combined.state(), ProgressObject::Running);
    QCOMPARE(finished.count(), 0);
    b->increaseCurrentValue();
    QCOMPARE(combined.state(), ProgressObject::Finished);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(combined.currentProgress(), 1.0);
}

void TestProgressObject::combinedCancelSpreads()
{
    CombinedProgressObject combined;
    // Locals are destroyed in reverse order, so the children, which are not owned here, go before
    // the combined object that lists them.
    LinearProgressObject running, idle, stubborn, done;
    for (LinearProgressObject* child : {&running, &idle, &stubborn, &done}) {
        child->setTargetValue(5);
        combined.addChildProgress(child, 1.0, false);
    }
    stubborn.setCancelable(false);
    running.increaseCurrentValue();
    done.increaseCurrentValue(5);
    QSignalSpy canceled(&combined, &ProgressObject::progressCanceled);
    QSignalSpy idleCanceled(&idle, &ProgressObject::progressCanceled);

    LinearProgressObject* trigger = &running;
    // Canceling one child cancels the combined object, which in turn cancels the others. It must
    // announce this once, although the children it cancels can report back to it.
    trigger->cancel();
    QCOMPARE(combined.state(), ProgressObject::Canceled);
    QCOMPARE(canceled.count(), 1);
    QCOMPARE(idle.state(), ProgressObject::Canceled);
    QCOMPARE(idleCanceled.count(), 1);
    // The spread respects each child's own rules: one that is not cancelable stays Idle, and one
    // that has finished stays Finished.
    QCOMPARE(stubborn.state(), ProgressObject::Idle);
    QCOMPARE(done.state(), ProgressObject::Finished);

    // Finishing the rest later changes nothing.
    stubborn.finish();
    QCOMPARE(combined.state(), ProgressObject::Canceled);
    QCOMPARE(canceled.count(), 1);

    // A combined object that may not be canceled stays running.
    CombinedProgressObject keep;
    keep.setCancelable(false);
    LinearProgressObject x, y;
    x.setTargetValue(2);
    y.setTargetValue(2);
    keep.addChildProgress(&x, 1.0, false);
    keep.addChildProgress(&y, 1.0, false);
    x.increaseCurrentValue();
    // The cancel stops at an object that refuses it, so x keeps running, unlike the siblings
    // above.
    y.cancel();
    QCOMPARE(keep.state(), ProgressObject::Running);
    QCOMPARE(x.state(), ProgressObject::Running);
}

void TestProgressObject::combinedOwnership()
{
    // Declared outside the block so that it outlives the combined object, whose destructor must
    // delete only the owned child. The QPointer turns null when that happens.
    LinearProgressObject notOwned;
    QPointer<LinearProgressObject> owned = new LinearProgressObject;
    {
        CombinedProgressObject combined;
        combined.addChildProgress(owned, 1.0, true);
        combined.addChildProgress(&notOwned, 1.0, false);
        QCOMPARE(owned->parent(), &combined);
        QCOMPARE(notOwned.parent(), nullptr);
    }
    QVERIFY(owned.isNull());
    notOwned.increaseCurrentValue();
}

void TestProgressObject::combinedForgetsDeletedChild()
{
    CombinedProgressObject combined;
    auto* gone = new LinearProgressObject;
    LinearProgressObject stays;
    stays.setTargetValue(4);
    combined.addChildProgress(gone, 1.0, false);
    combined.addChildProgress(&stays, 1.0, false);
    // The child was added without ownership, so the test may delete it. The combined object has to
    // drop its entry then, or it would keep a dangling pointer.
    delete gone;
    QCOMPARE(combined.childProgresses().size(), 1);
    stays.increaseCurrentValue();
    // 1/4 from the remaining child alone. If the deleted one still counted with its weight of 1,
    // the mean would be 0.125.
    QCOMPARE(combined.currentProgress(), 0.25);
    combined.finish();
    // Finishing the combined object finishes its children too, here one that stands at 1 of 4.
    QCOMPARE(stays.state(), ProgressObject::Finished);
}

void TestProgressObject::combinedTakesWorkerUpdatesQueued()
{
    EventThread worker;
    CombinedProgressObject combined;
    LinearProgressObject* child = nullptr;
    runIn(&worker.thread, [&] {
        child = new LinearProgressObject;
        child->setTargetValue(2);
        // Qt lets an object be moved only from the thread it lives in, so the child is added in
        // the worker that created it. Adding it moves it to the combined object's thread, which a
        // parent and its child must share.
        combined.addChildProgress(child, 1.0, true);
    });
    QCOMPARE(child->thread(), combined.thread());
    QCOMPARE(child->parent(), &combined);

    QSignalSpy updated(&combined, &ProgressObject::progressUpdated);
    QThread* updateThread = nullptr;
    connect(&combined, &ProgressObject::progressUpdated, this, [&] { updateThread = QThread::currentThread(); });
    runIn(&worker.thread, [&] { child->increaseCurrentValue(); });
    // Reported in the worker, taken in the combined object's thread through its queue.
    QCOMPARE(combined.state(), ProgressObject::Idle);
    // Waiting runs this thread's event loop, which is what delivers the child's queued report.
    // Nothing can be delivered before the wait begins, so the spy cannot miss it.
    QVERIFY(updated.wait(2000));
    QCOMPARE(combined.state(), ProgressObject::Running);
    QCOMPARE(updateThread, QThread::currentThread());

    runIn(&worker.thread, [&] { child->increaseCurrentValue(); });
    // The child reaches 2 of 2 in the worker, but the combined object finishes only once this
    // thread has processed the report, so the comparison is retried while events run.
    QTRY_COMPARE(combined.state(), ProgressObject::Finished);
}

void TestProgressObject::combinedChildLockOrderHasNoDeadlock()
{
    // The child reports in the combined object's own thread, so the combined object's slot runs
    // inside the child's locked emission, while another thread reads the combined object, which
    // asks the child.
    CombinedProgressObject combined;
    LinearProgressObject child;
    // Large enough that the child does not finish while the loop below raises it by one at a time;
    // a finished child would stop reporting and end the contention.
    child.setTargetValue(1 << 30);
    combined.addChildProgress(&child, 1.0, false);
    child.increaseCurrentValue();

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop) {
            combined.currentProgress();
            ++reads;
        }
    });
    {
        // A deadlock would hang either the loop or the join, so the watchdog's scope covers both.
        Watchdog watchdog("combinedChildLockOrderHasNoDeadlock", 20s);
        QElapsedTimer clock;
        clock.start();
        // Runs until 300 ms have passed and the reader has made 1000 reads. The second condition
        // makes sure the two threads really overlapped, even if the reader was slow to start.
        while (clock.elapsed() < 300 || reads < 1000)
            child.increaseCurrentValue();
        // Must come before the join, as the reader loops until it sees the flag.
        stop = true;
        reader.join();
    }
    QCoreApplication::processEvents();
    QCOMPARE(combined.state(), ProgressObject::Running);
}

void TestProgressObject::timeoutFraction()
{
    TimeoutProgressObject unlimited;
    // A negative timeout means no limit: the object runs, but has no end to measure a fraction
    // against, so it stays at 0.
    unlimited.start(-1);
    QCOMPARE(unlimited.state(), ProgressObject::Running);
    QCOMPARE(unlimited.currentProgress(), 0.0);

    TimeoutProgressObject progress;
    QCOMPARE(progress.currentProgress(), 0.0);
    QElapsedTimer clock;
    // The clock starts before the object and is read after the fraction, so its time is an upper
    // bound for the object's own. 100 of 400 ms would be 0.25; the lower bound of 0.2 leaves room
    // for a timer that fires slightly early.
    clock.start();
    progress.start(400);
    QTest::qWait(100);
    double const early = progress.currentProgress();
    qint64 const elapsed = clock.elapsed();
    QVERIFY2(early >= 0.2 && early <= elapsed / 400.0, qPrintable(QString::number(early)));

    // A second start changes nothing.
    progress.start(100000);
    QCOMPARE(progress.timeoutMs(), 400);
    QTest::qWait(400);
    // About 500 ms have passed, more than the 400 allowed, and the fraction stops at 1. Running
    // out of time does not finish the object; that is left to its user.
    QCOMPARE(progress.currentProgress(), 1.0);
    QCOMPARE(progress.state(), ProgressObject::Running);
    progress.cancel();
    QCOMPARE(progress.currentProgress(), 0.0);
}

void TestProgressObject::timeoutTicksUntilFinished()
{
    TimeoutProgressObject progress;
    QSignalSpy updated(&progress, &ProgressObject::progressUpdated);
    progress.start(10000);
    // Starting emits one update at once, before any event is processed. The three more awaited
    // below can come only from the timer.
    QCOMPARE(updated.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(updated.count() >= 4, 2000);
    progress.finish();
    // Read after finish(), so that an update emitted by finishing itself is not taken for a late
    // tick.
    int const count = updated.count();
    QTest::qWait(3 * TimeoutProgressObject::tickIntervalMs);
    QCOMPARE(updated.count(), count);
}

namespace {

// A message handler is a plain function without a context argument, so what it collects has to
// live outside the test.
QStringList timerWarnings;

// Qt reports a timer started or stopped from the wrong thread only as a warning, so the messages
// are the evidence. Both spellings are looked for because contains() is case sensitive by default.
void collectTimerWarnings(QtMsgType, QMessageLogContext const&, QString const& message)
{
    if (message.contains(QLatin1String("Timer")) || message.contains(QLatin1String("timer")))
        timerWarnings.append(message);
}

} // namespace

void TestProgressObject::timeoutTimerFollowsObject()
{
    // Built in a worker and handed to a combined object of this thread: it ticks here, although
    // the worker starts and finishes it.
    EventThread worker;
    CombinedProgressObject combined;
    TimeoutProgressObject* child = nullptr;
    runIn(&worker.thread, [&] {
        child = new TimeoutProgressObject;
        combined.addChildProgress(child, 1.0, true);
    });
    // The timer object has moved to this thread on being added, so its ticks depend on this
    // thread's event loop and not on the worker's.
    QCOMPARE(child->thread(), QThread::currentThread());

    timerWarnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(collectTimerWarnings);
    QSignalSpy ticks(child, &ProgressObject::progressUpdated);
    // Called from a thread the object does not live in. Starting its timer directly there would
    // make Qt warn and the ticks would not come.
    runIn(&worker.thread, [&] { child->start(60000); });
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, 2000);
    QCOMPARE(combined.state(), ProgressObject::Running);
    runIn(&worker.thread, [&] { child->finish(); });
    QTRY_COMPARE(combined.state(), ProgressObject::Finished);
    // Taken only after the combined object has seen the finish, so updates sent before that are
    // included. The wait of three intervals then shows that the timer has stopped.
    int const count = ticks.count();
    QTest::qWait(3 * TimeoutProgressObject::tickIntervalMs);
    qInstallMessageHandler(previous);
    QCOMPARE(ticks.count(), count);
    QCOMPARE(timerWarnings, QStringList());
}

BRINDLE_TEST(TestProgressObject)
#include "TestProgressObject.moc"
