/*
 * Ties a worker thread to its embedded progress object: updates reported there go out as the
 * thread's own signal, and the state it is left in decides which end signal follows. Stopping
 * cancels first, waits for a limited time and kills the thread only after that.
 */
#include "basalkit/progress/ProgressThread.h"

#include "basalkit/messages/Logger.h"
#include "basalkit/progress/ThreadUtil.h"

#include <QtCore/QDeadlineTimer>

ProgressThread::ProgressThread(QObject* parent) : QThread(parent)
{
    connect(&_progressObject, &ProgressObject::progressUpdated, this, &ProgressThread::progressUpdated);
    // finished() is emitted in the worker, so the automatic connection queues onFinished() into
    // the thread this object lives in.
    connect(this, &QThread::finished, this, &ProgressThread::onFinished);
}

ProgressThread::~ProgressThread()
{
    stop();
}

CombinedProgressObject* ProgressThread::progressObject()
{
    return &_progressObject;
}

CombinedProgressObject const* ProgressThread::progressObject() const
{
    return &_progressObject;
}

int ProgressThread::stopTimeoutMs() const
{
    return _stopTimeoutMs;
}

void ProgressThread::setStopTimeoutMs(int milliseconds)
{
    _stopTimeoutMs = milliseconds;
}

void ProgressThread::stop()
{
    // A thread cannot wait for its own end, so a call from inside run() does nothing.
    if (!isRunning() || QThread::currentThread() == this)
        return;
    Logger::logWarning(canceledWhileRunningId, {ThreadUtil::addressText(this)});
    _progressObject.cancel();
    requestInterruption();
    if (wait(QDeadlineTimer(_stopTimeoutMs)))
        return;
    // Killing the thread may leave a file half rewritten or a lock held: only when it does not
    // react to the cancellation at all.
    Logger::logWarning(terminatedWhileRunningId, {ThreadUtil::addressText(this)});
    terminate();
    // terminate() may take effect only later; this waits without limit for the real end.
    wait();
}

void ProgressThread::onFinished()
{
    switch (_progressObject.state()) {
    case ProgressObject::Finished:
        emit completed();
        break;
    case ProgressObject::Canceled:
        emit canceled();
        break;
    // run() ended without finishing or canceling its progress object.
    case ProgressObject::Idle:
    case ProgressObject::Running:
        emit failed();
        break;
    }
}
