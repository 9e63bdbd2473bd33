/*
 * Keeps a count and its target under the inherited mutex and turns them into a fraction. The
 * target has to come first, since the first increase that counts leaves Idle and later targets are
 * ignored. Reaching the target goes through finish(), which emits the signals.
 */
#include "basalkit/progress/LinearProgressObject.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QtGlobal>

LinearProgressObject::LinearProgressObject(QObject* parent) : ProgressObject(parent) {}

int LinearProgressObject::currentValue() const
{
    QMutexLocker locker(&_mutex);
    return _currentValue;
}

int LinearProgressObject::targetValue() const
{
    QMutexLocker locker(&_mutex);
    return _targetValue;
}

void LinearProgressObject::setTargetValue(int target)
{
    QMutexLocker locker(&_mutex);
    if (state() != Idle || _targetValue == target)
        return;
    _targetValue = target;
    emit progressUpdated();
}

void LinearProgressObject::increaseCurrentValue(int amount)
{
    QMutexLocker locker(&_mutex);
    State const current = state();
    if (current == Finished || current == Canceled)
        return;
    // Summed in 64 bits so that a large amount cannot overflow before the cap: at 8 of 10, adding
    // 5 gives 13, stored as 10.
    qint64 const raised = qint64(_currentValue) + amount;
    int const capped = int(qMin<qint64>(raised, _targetValue));
    // A zero or negative amount, or a target still at 0, changes neither state nor count.
    if (capped <= _currentValue)
        return;
    setStateLocked(Running);
    _currentValue = capped;
    if (raised >= _targetValue && _targetValue != 0)
        finish();
    else
        emit progressUpdated();
}

double LinearProgressObject::currentProgress() const
{
    QMutexLocker locker(&_mutex);
    switch (state()) {
    case Running:
        if (_targetValue <= 0)
            return 0.0;
        return qBound(0.0, double(_currentValue) / double(_targetValue), 1.0);
    case Finished:
        return 1.0;
    case Idle:
    case Canceled:
        break;
    }
    return 0.0;
}
