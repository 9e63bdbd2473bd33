/*
 * Checks how ThreadUtil re-parents and deletes objects when object, parent and caller sit in
 * different threads. The tests create objects inside a worker through runIn, call ThreadUtil from
 * the main thread or from the worker, and then look at parent links, thread affinity, logged
 * errors and child events. Parent notes the receiving thread of its child events, which shows
 * where they were handled and whether they were sent at once or posted. Objects that stay in an
 * EventThread are deleted there through runIn before its event loop ends.
 */
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/progress/ThreadUtil.h"
#include "tests/basalkit/progress/Watchdog.h"
#include "tests/basalkit/progress/ThreadHelpers.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtTest/QtTest>
#include <atomic>

using namespace std::chrono_literals;

namespace {

// Records the child events it receives and the thread it receives them in.
class Parent : public QObject
{
public:
    struct Received
    {
        QEvent::Type type;
        // Only compared as an address, never dereferenced.
        QObject* child;
        QThread* thread;
    };
    QList<Received> received;

protected:
    // Qt calls this in the thread that delivers the event, so currentThread() tells the delivering
    // thread, whichever thread caused the event.
    void childEvent(QChildEvent* event) override
    {
        received.append({event->type(), event->child(), QThread::currentThread()});
    }
};

} // namespace

class TestThreadUtil : public QObject
{
    Q_OBJECT

private slots:
    void sameThreadIsPlainSetParent();
    void sameParentDoesNothing();
    void workerObjectMovesToParentThread();
    void threadlessObjectIsPulledIn();
    void refusedMoveLogsError();
    void deleteNowInCurrentThread();
    void deleteNowInOtherThread();
    void deleteNowInEndedThread();
    void deleteNowLetsOtherThreadReparent();
};

void TestThreadUtil::sameThreadIsPlainSetParent()
{
    Parent parent;
    auto* object = new QObject;
    // From here on parent owns object and deletes it at the end of the scope.
    ThreadUtil::setParent(object, &parent);
    QCOMPARE(object->parent(), &parent);
    // Qt delivers the event at once, as for any setParent in one thread.
    QCOMPARE(parent.received.size(), 1);
    QCOMPARE(parent.received.first().type, QEvent::ChildAdded);
}

// The caller's thread owns neither object nor parent. Since the parent already matches, the call
// must return without moving, sending or posting anything.
void TestThreadUtil::sameParentDoesNothing()
{
    EventThread worker;
    Parent parent;
    auto* object = new QObject(&parent);
    // Drops the ChildAdded event that the construction with a parent has just caused.
    parent.received.clear();
    runIn(&worker.thread, [&] { ThreadUtil::setParent(object, &parent); });
    // Flushes the queue, so an event that was posted instead of sent would be counted too.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(object->parent(), &parent);
    QCOMPARE(parent.received.size(), 0);
}

void TestThreadUtil::workerObjectMovesToParentThread()
{
    EventThread worker;
    Parent parent;
    Parent* oldParent = nullptr;
    QObject* object = nullptr;
    QObject* grandChild = nullptr;
    // runIn blocks the main thread, so the worker may write these locals and work with parent
    // without a lock.
    runIn(&worker.thread, [&] {
        oldParent = new Parent;
        object = new QObject(oldParent);
        grandChild = new QObject(object);
        oldParent->received.clear();
        // Called in the object's own thread, the one from which Qt allows an object with a thread
        // to be moved elsewhere.
        ThreadUtil::setParent(object, &parent);
        // Nothing was sent from here: the events are posted.
        QCOMPARE(parent.received.size(), 0);
        QCOMPARE(oldParent->received.size(), 0);
    });
    QCOMPARE(object->parent(), &parent);
    QCOMPARE(object->thread(), QThread::currentThread());
    // moveToThread() takes the whole subtree along, so the grandchild has to follow without a call
    // of its own.
    QCOMPARE(grandChild->thread(), QThread::currentThread());
    QVERIFY(!oldParent->children().contains(object));

    QCoreApplication::sendPostedEvents();
    QCOMPARE(parent.received.size(), 1);
    QCOMPARE(parent.received.first().type, QEvent::ChildAdded);
    QCOMPARE(parent.received.first().child, object);
    QCOMPARE(parent.received.first().thread, QThread::currentThread());

    // oldParent still lives in the worker, so its ChildRemoved event waits in that thread's queue
    // and can only be flushed there.
    runIn(&worker.thread, [&] {
        QCoreApplication::sendPostedEvents();
        QCOMPARE(oldParent->received.size(), 1);
        QCOMPARE(oldParent->received.first().type, QEvent::ChildRemoved);
        QCOMPARE(oldParent->received.first().thread, &worker.thread);
        delete oldParent;
    });
}

void TestThreadUtil::threadlessObjectIsPulledIn()
{
    Parent parent;
    auto* object = new QObject;
    // Without a thread affinity the object may be pulled in by any thread; Qt makes this exception
    // to the rule that objects are only pushed away by their own thread.
    object->moveToThread(nullptr);
    QCOMPARE(object->thread(), nullptr);
    ThreadUtil::setParent(object, &parent);
    QCOMPARE(object->thread(), QThread::currentThread());
    QCOMPARE(object->parent(), &parent);
    // Makes the count hold whether the event was sent at once or posted.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(parent.received.size(), 1);
    QCOMPARE(parent.received.first().type, QEvent::ChildAdded);
}

// Three threads take part: the object lives in first, the parent in second, and the main thread
// makes the call. Qt refuses a move requested from outside the object's thread, so setParent has
// to report the failure.
void TestThreadUtil::refusedMoveLogsError()
{
    EventThread first, second;
    BufferedLogger logger;
    QObject* oldParent = nullptr;
    QObject* object = nullptr;
    QObject* parent = nullptr;
    runIn(&first.thread, [&] {
        oldParent = new QObject;
        object = new QObject(oldParent);
    });
    runIn(&second.thread, [&] { parent = new QObject; });

    ThreadUtil::setParent(object, parent);
    // A refused move still leaves the object detached from its old parent. It stays in its own
    // thread and nobody owns it, which is why it gets a delete of its own below.
    QCOMPARE(object->parent(), nullptr);
    QCOMPARE(object->thread(), &first.thread);
    QCOMPARE(parent->children().size(), 0);

    QList<LogEvent> const events = logger.events();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().id(), ThreadUtil::cantMoveObjectId);
    QCOMPARE(events.first().type(), MessageType::Error);
    QList<QVariant> const args = events.first().arguments();
    QCOMPARE(args.size(), 3);
    QRegularExpression const address(QStringLiteral("^0x[0-9a-f]{16}$"));
    for (QVariant const& arg : args)
        QVERIFY2(address.match(arg.toString()).hasMatch(), qPrintable(arg.toString()));
    // The order of the arguments is the object's thread, the parent's thread, then the calling
    // thread.
    QCOMPARE(args.at(0).toString(), ThreadUtil::addressText(&first.thread));
    QCOMPARE(args.at(1).toString(), ThreadUtil::addressText(&second.thread));
    QCOMPARE(args.at(2).toString(), ThreadUtil::addressText(QThread::currentThread()));

    runIn(&first.thread, [&] {
        delete object;
        delete oldParent;
    });
    runIn(&second.thread, [&] { delete parent; });
}

void TestThreadUtil::deleteNowInCurrentThread()
{
    // Null is accepted and does nothing.
    ThreadUtil::deleteNow(nullptr);
    // QPointer turns null when its object dies, so isNull() proves that the deletion was over when
    // deleteNow returned, unlike with deleteLater().
    QPointer<QObject> object = new QObject;
    ThreadUtil::deleteNow(object);
    QVERIFY(object.isNull());

    // An object without a thread has no event loop to wait for and must be deleted by the caller.
    QPointer<QObject> threadless = new QObject;
    threadless->moveToThread(nullptr);
    ThreadUtil::deleteNow(threadless);
    QVERIFY(threadless.isNull());
}

void TestThreadUtil::deleteNowInOtherThread()
{
    EventThread worker;
    QObject* object = nullptr;
    runIn(&worker.thread, [&] { object = new QObject; });
    QPointer<QObject> guard(object);
    QThread* deletedIn = nullptr;
    // The direct connection runs the lambda in the thread that executes the destructor, which is
    // the thread to be found out. Reading deletedIn later needs no lock, as deleteNow returns
    // after the deletion.
    connect(object, &QObject::destroyed, object, [&] { deletedIn = QThread::currentThread(); }, Qt::DirectConnection);
    ThreadUtil::deleteNow(object);
    QVERIFY(guard.isNull());
    QCOMPARE(deletedIn, &worker.thread);
}

void TestThreadUtil::deleteNowInEndedThread()
{
    QThread ended;
    ended.start();
    auto* object = new QObject;
    object->moveToThread(&ended);
    ended.quit();
    // Once the thread has ended, no event loop is left to carry out a posted deletion. A deleteNow
    // that posted one and waited would hang, which the watchdog turns into a failure.
    QVERIFY(ended.wait(5000));
    QPointer<QObject> guard(object);
    Watchdog watchdog("deleteNowInEndedThread", 10s);
    ThreadUtil::deleteNow(object);
    QVERIFY(guard.isNull());
}

void TestThreadUtil::deleteNowLetsOtherThreadReparent()
{
    // The worker re-parents something before it gets to the deletion; deleteNow must not keep
    // ThreadUtil locked while it waits for that.
    EventThread worker;
    QObject* doomed = nullptr;
    QObject* parent = nullptr;
    QObject* child = nullptr;
    QObject* context = nullptr;
    runIn(&worker.thread, [&] {
        doomed = new QObject;
        parent = new QObject;
        child = new QObject;
        context = new QObject;
    });
    QPointer<QObject> guard(doomed);
    std::atomic<bool> reparented{false};
    // context lives in the worker, so the call is queued and returns at once. It stands in the
    // queue ahead of anything deleteNow posts there afterwards.
    QMetaObject::invokeMethod(context, [&] {
        // Gives the main thread time to get into deleteNow and wait there before setParent needs
        // ThreadUtil.
        QThread::msleep(200);
        ThreadUtil::setParent(child, parent);
        reparented = true;
    });
    {
        Watchdog watchdog("deleteNowLetsOtherThreadReparent", 20s);
        ThreadUtil::deleteNow(doomed);
    }
    QVERIFY(guard.isNull());
    // Events are handled in the order of posting, so the re-parenting is done before the deletion
    // that deleteNow waited for.
    QVERIFY(reparented);
    runIn(&worker.thread, [&] {
        QCOMPARE(child->parent(), parent);
        // Takes child along, which it owns since the re-parenting.
        delete parent;
        delete context;
    });
}

BRINDLE_TEST(TestThreadUtil)
#include "TestThreadUtil.moc"
