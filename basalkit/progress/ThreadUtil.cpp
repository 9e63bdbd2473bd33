#include "basalkit/progress/ThreadUtil.h"

#include "basalkit/common/SpinningLocker.h"
#include "basalkit/messages/Logger.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/private/qobject_p.h>

namespace {

int const finishedThreadPollMs = 100;

bool sendsChildEvents(QObject* object)
{
    return QObjectPrivate::get(object)->sendChildEvents;
}


bool receivesChildEvents(QObject* object)
{
    return QObjectPrivate::get(object)->receiveChildEvents;
}

} // namespace

void ThreadUtil::setReceivesChildEvents(QObject* object, bool on)
{
    if (object)
        QObjectPrivate::get(object)->receiveChildEvents = on;
}

void ThreadUtil::setSendsChildEvents(QObject* object, bool on)
{
    if (object)
        QObjectPrivate::get(object)->sendChildEvents = on;
}

QString ThreadUtil::addressText(void const* address)
{
    return QStringLiteral("0x%1").arg(quintptr(address), 16, 16, QLatin1Char('0'));
}

void ThreadUtil::setParent(QObject* object, QObject* parent)
{
    if (!object || !parent)
        return;
    SpinningLocker<QRecursiveMutex> locker(&_mutex);
    if (object->parent() == parent)
        return;

    QThread* objectThread = object->thread();
    QThread* parentThread = parent->thread();
    QThread* currentThread = QThread::currentThread();
    if (objectThread == parentThread && parentThread == currentThread) {
        object->setParent(parent);
        return;
    }

    // Qt would send the child events synchronously from this thread to parents that may live in
    // another one; switch that off and post them instead.
    bool const sendChildEvents = sendsChildEvents(object);
    ThreadUtil::setSendsChildEvents(object, false);

    if (QObject* oldParent = object->parent()) {
        object->setParent(nullptr);
        if (sendChildEvents && receivesChildEvents(oldParent))
            QCoreApplication::postEvent(oldParent, new QChildEvent(QEvent::ChildRemoved, object));
    }

    if (objectThread == parentThread) {
        object->setParent(parent);
    } else if (objectThread == currentThread || (!objectThread && parentThread == currentThread)) {
        object->moveToThread(parentThread);
        object->setParent(parent);
    } else {
        ThreadUtil::setSendsChildEvents(object, sendChildEvents);
        Logger::logError(cantMoveObjectId,
                         {addressText(objectThread), addressText(parentThread), addressText(currentThread)});
        return;
    }

    if (sendChildEvents && receivesChildEvents(parent))
        QCoreApplication::postEvent(parent, new QChildEvent(QEvent::ChildAdded, object));
    ThreadUtil::setSendsChildEvents(object, sendChildEvents);
}

void ThreadUtil::deleteNow(QObject* object)
{
    if (!object)
        return;
    SpinningLocker<QRecursiveMutex> locker(&_mutex);
    QThread* objectThread = object->thread();
    // A thread that no longer runs will never process the deletion; nobody else can touch the
    // object any more, so it is deleted here.
    if (!objectThread || objectThread == QThread::currentThread() || objectThread->isFinished()
        || !objectThread->isRunning()) {
        delete object;
        return;
    }

    QEventLoop loop;
    QPointer<QObject> guard(object);
    QPointer<QThread> threadGuard(objectThread);
    QObject::connect(object, &QObject::destroyed, &loop, &QEventLoop::quit);
    object->deleteLater();
    // The other thread may need this mutex before it gets to the deletion: never wait holding it.
    locker.unlock();

    // A thread that ends just after the deletion was posted leaves it unprocessed; look now and
    // then whether the thread is gone while the object is still there.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (guard.isNull())
            return;
        if (threadGuard.isNull() || threadGuard->isFinished())
            delete guard.data();
    });
    poll.start(finishedThreadPollMs);
    loop.exec(QEventLoop::AllEvents);
}
