#include "basalkit/progress/TimeoutProgressObject.h"

#include <QtCore/QMetaObject>
#include <QtCore/QMutexLocker>
#include <QtCore/QtGlobal>

TimeoutProgressObject::TimeoutProgressObject(QObject* parent) : ProgressObject(parent), _tickTimer(this)
{
    _tickTimer.setInterval(tickIntervalMs);
    connect(&_tickTimer, &QTimer::timeout, this, &TimeoutProgressObject::onProgressUpdated);
}

void TimeoutProgressObject::start(int timeoutMs)
{
    QMutexLocker locker(&_mutex);
    if (state() != Idle)
        return;
    setStateLocked(Running);
    _timeoutMs = timeoutMs;
    _clock.start();
    // Timers only start in their own thread; the call is queued when this object lives in another
    // one. By the time it arrives the object may have stopped running.
    QMetaObject::invokeMethod(this, [this] {
        QMutexLocker locker(&_mutex);
        if (state() == Running)
            _tickTimer.start();
    });
    emit progressUpdated();
}

int TimeoutProgressObject::timeoutMs() const
{
    QMutexLocker locker(&_mutex);
    return _timeoutMs;
}

double TimeoutProgressObject::currentProgress() const
{
    QMutexLocker locker(&_mutex);
    switch (state()) {
    case Running:
        if (_timeoutMs <= 0 || !_clock.isValid())
            return 0.0;
        return qBound(0.0, double(_clock.elapsed()) / double(_timeoutMs), 1.0);
    case Finished:
        return 1.0;
    case Idle:
    case Canceled:
        break;
    }
    return 0.0;
}

void TimeoutProgressObject::onProgressUpdated()
{
    QMutexLocker locker(&_mutex);
    if (state() != Running) {
        // A stop queued from another thread has not arrived yet.
        _tickTimer.stop();
        return;
    }
    emit progressUpdated();
}

void TimeoutProgressObject::onFinish()
{
    stop();
}

void TimeoutProgressObject::onCancel()
{
    stop();
}

void TimeoutProgressObject::stop()
{
    _clock.invalidate();
    QMetaObject::invokeMethod(this, [this] { _tickTimer.stop(); });
}
