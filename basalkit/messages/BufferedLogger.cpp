#include "basalkit/messages/BufferedLogger.h"

#include <QtCore/QMutexLocker>

BufferedLogger::BufferedLogger(QObject* parent)
    : Logger(parent)
{
    setEnabled(true);
}

BufferedLogger::~BufferedLogger()
{
    setEnabled(false);
}

void BufferedLogger::log(LogEvent const* event)
{
    QMutexLocker lock(&_mutex);
    _events.append(*event);
    applyLimit();
    emit changed();
}

QList<LogEvent> BufferedLogger::events() const
{
    QMutexLocker lock(&_mutex);
    return _events;
}

void BufferedLogger::reset()
{
    QMutexLocker lock(&_mutex);
    _events.clear();
    emit changed();
}

LogEvent BufferedLogger::lastOfType(QList<MessageType> const& types) const
{
    QMutexLocker lock(&_mutex);
    for (int i = _events.size() - 1; i >= 0; --i) {
        if (types.contains(_events.at(i).type()))
            return _events.at(i);
    }
    return LogEvent();
}

LogEvent BufferedLogger::lastError() const
{
    QMutexLocker lock(&_mutex);
    return lastOfType({MessageType::Error});
}

LogEvent BufferedLogger::lastErrorOrWarning() const
{
    QMutexLocker lock(&_mutex);
    return lastOfType({MessageType::Error, MessageType::Warning});
}

bool BufferedLogger::containsId(unsigned int id) const
{
    QMutexLocker lock(&_mutex);
    for (LogEvent const& event : _events) {
        if (event.id() == id)
            return true;
    }
    return false;
}

int BufferedLogger::limit() const
{
    QMutexLocker lock(&_mutex);
    return _limit;
}

void BufferedLogger::setLimit(int limit)
{
    QMutexLocker lock(&_mutex);
    _limit = limit;
    int const before = _events.size();
    applyLimit();
    if (_events.size() != before)
        emit changed();
}

void BufferedLogger::applyLimit()
{
    while (_limit >= 0 && _events.size() > _limit)
        _events.removeFirst();
}
