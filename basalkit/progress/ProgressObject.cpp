/*
 * Holds the state, text and cancelable flag that progress objects share, under one mutex. Setters
 * drop an unchanged value, otherwise store it and emit progressUpdated with the lock held; the
 * mutex is recursive, so a slot run directly by that signal can call back in. finish() and
 * cancel() each end the object once, and whichever comes first wins.
 */
#include "basalkit/progress/ProgressObject.h"

#include <QtCore/QMutexLocker>

namespace {

// Whether QString::arg would find a placeholder ("%1" ... "%99", also "%L1") in text.
bool hasPlaceholder(QString const& text)
{
    int const size = text.size();
    // Stops before the last character, so a trailing "%" as in "50%" is no placeholder and
    // text.at(next) stays in range.
    for (int i = 0; i < size - 1; ++i) {
        if (text.at(i) != QLatin1Char('%'))
            continue;
        int next = i + 1;
        if (text.at(next) == QLatin1Char('L') && next + 1 < size)
            ++next;
        if (text.at(next).isDigit())
            return true;
    }
    return false;
}

} // namespace

ProgressObject::ProgressObject(QObject* parent) : QObject(parent) {}

ProgressObject::~ProgressObject() = default;

ProgressObject::State ProgressObject::state() const
{
    QMutexLocker locker(&_mutex);
    return _state;
}

bool ProgressObject::isCanceled() const
{
    QMutexLocker locker(&_mutex);
    return _state == Canceled;
}

bool ProgressObject::isCancelable() const
{
    QMutexLocker locker(&_mutex);
    return _cancelable;
}

void ProgressObject::setCancelable(bool cancelable)
{
    QMutexLocker locker(&_mutex);
    if (_cancelable == cancelable)
        return;
    _cancelable = cancelable;
    emit progressUpdated();
}

QString ProgressObject::text() const
{
    QMutexLocker locker(&_mutex);
    QString result = _text;
    // Each arg() fills the lowest-numbered placeholder left: "%1 of %2" with 3 and 10 becomes "3
    // of %2", then "3 of 10".
    for (QVariant const& argument : _textArguments) {
        // Without a placeholder left, arg() would only complain.
        if (!hasPlaceholder(result))
            break;
        result = result.arg(argument.toString());
    }
    return result;
}

QString ProgressObject::rawText() const
{
    QMutexLocker locker(&_mutex);
    return _text;
}

void ProgressObject::setText(QString const& text)
{
    QMutexLocker locker(&_mutex);
    if (_text == text)
        return;
    _text = text;
    emit progressUpdated();
}

QList<QVariant> ProgressObject::textArguments() const
{
    QMutexLocker locker(&_mutex);
    return _textArguments;
}

void ProgressObject::setTextArguments(QList<QVariant> const& arguments)
{
    QMutexLocker locker(&_mutex);
    if (_textArguments == arguments)
        return;
    _textArguments = arguments;
    emit progressUpdated();
}

void ProgressObject::finish()
{
    QMutexLocker locker(&_mutex);
    if (_state == Finished || _state == Canceled)
        return;
    // Set before the hook: a child finished in onFinish() may report back and call finish() here
    // again, which the check above then ends instead of recursing.
    _state = Finished;
    onFinish();
    emit progressUpdated();
    emit progressFinished();
}

void ProgressObject::cancel()
{
    QMutexLocker locker(&_mutex);
    // Only cancel() heeds the cancelable flag; finish() works regardless of it.
    if (_state == Finished || _state == Canceled || !_cancelable)
        return;
    _state = Canceled;
    onCancel();
    emit progressUpdated();
    emit progressCanceled();
}

void ProgressObject::onFinish() {}

void ProgressObject::onCancel() {}
