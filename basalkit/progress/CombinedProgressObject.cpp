#include "basalkit/progress/CombinedProgressObject.h"

#include "basalkit/progress/ThreadUtil.h"

#include <QtCore/QMetaObject>
#include <QtCore/QMutexLocker>
#include <QtCore/QScopeGuard>

CombinedProgressObject::CombinedProgressObject(QObject* parent) : ProgressObject(parent) {}

void CombinedProgressObject::addChildProgress(ProgressObject* child, double weight, bool takeOwnership)
{
    if (!child)
        return;
    QMutexLocker locker(&_mutex);
    if (state() != Idle)
        return;
    _children.append({child, weight >= 0.0 ? weight : 0.0});
    if (takeOwnership)
        ThreadUtil::setParent(child, this);
    connect(child, &ProgressObject::progressUpdated, this, &CombinedProgressObject::onChildProgressUpdated);
    // The list holds plain pointers: forget a child as soon as it is gone, in whichever thread it
    // is deleted.
    connect(child, &QObject::destroyed, this, [this, child] { removeChildProgress(child); }, Qt::DirectConnection);
    emit progressUpdated();
}

QList<CombinedProgressObject::ChildProgress> CombinedProgressObject::childProgresses() const
{
    QMutexLocker locker(&_mutex);
    return _children;
}

void CombinedProgressObject::removeChildProgress(QObject* child)
{
    QMutexLocker locker(&_mutex);
    for (int i = _children.size() - 1; i >= 0; --i) {
        if (_children.at(i).child == child)
            _children.removeAt(i);
    }
}

void CombinedProgressObject::onChildProgressUpdated()
{
    // Run directly inside a child's emission, this slot holds the child's lock. Waiting here for a
    // thread that holds this object's lock and wants the child's would deadlock, so a busy object
    // takes the update later from its event queue instead.
    if (!_mutex.tryLock()) {
        QMetaObject::invokeMethod(this, &CombinedProgressObject::onChildProgressUpdated, Qt::QueuedConnection);
        return;
    }
    auto const unlock = qScopeGuard([this] { _mutex.unlock(); });

    bool allFinished = !_children.isEmpty();
    bool anyCanceled = false;
    bool anyRunning = false;
    for (ChildProgress const& entry : qAsConst(_children)) {
        State const childState = entry.child->state();
        allFinished = allFinished && childState == Finished;
        anyCanceled = anyCanceled || childState == Canceled;
        anyRunning = anyRunning || childState == Running;
    }
    if (allFinished) {
        finish();
        return;
    }
    if (anyCanceled) {
        cancel();
        return;
    }
    if (anyRunning && state() == Idle)
        setStateLocked(Running);
    emit progressUpdated();
}

double CombinedProgressObject::currentProgress() const
{
    QMutexLocker locker(&_mutex);
    switch (state()) {
    case Running:
        break;
    case Finished:
        return 1.0;
    case Idle:
    case Canceled:
        return 0.0;
    }
    if (_children.isEmpty())
        return 0.0;
    if (_children.size() == 1)
        return _children.first().child->currentProgress();
    double totalWeight = 0.0;
    for (ChildProgress const& entry : _children)
        totalWeight += entry.weight;
    if (totalWeight == 0.0)
        return 0.0;
    double result = 0.0;
    for (ChildProgress const& entry : _children)
        result += entry.child->currentProgress() * entry.weight / totalWeight;
    return result;
}

void CombinedProgressObject::onFinish()
{
    // A child that finishes reports back into this object; iterate over a copy.
    QList<ChildProgress> const children = _children;
    for (ChildProgress const& entry : children)
        entry.child->finish();
}

void CombinedProgressObject::onCancel()
{
    QList<ChildProgress> const children = _children;
    for (ChildProgress const& entry : children)
        entry.child->cancel();
}
