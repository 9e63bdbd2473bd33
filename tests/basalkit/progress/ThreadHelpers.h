#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QThread>

// Runs fn in thread's context and waits for it.
template <typename F>
void runIn(QThread* thread, F fn)
{
    QObject context;
    context.moveToThread(thread);
    QMetaObject::invokeMethod(&context, fn, Qt::BlockingQueuedConnection);
}

// A running thread with an event loop, stopped and joined at the end of its scope.
struct EventThread
{
    QThread thread;
    EventThread() { thread.start(); }
    ~EventThread()
    {
        thread.quit();
        thread.wait();
    }
};
