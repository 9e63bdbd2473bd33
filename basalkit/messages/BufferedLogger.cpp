#include "basalkit/messages/BufferedLogger.h"

#include "basalkit/platform/PlatformMemory.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QThread>
#include <QtCore/QTimer>

namespace {

// How long the events of other threads wait to be copied: a copy takes those of that time
// together (a file read logs two), so that what each copy costs beyond the events stays small.
constexpr int copyDelayMs = 50;

} // namespace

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
    if (_keepsEventsInOwnThread && QThread::currentThread() != thread()) {
        if (_firstOfOtherThread < 0)
            _firstOfOtherThread = _events.size() - 1;
        if (!_copyQueued) {
            _copyQueued = true;
            QMetaObject::invokeMethod(
                this, [this] { QTimer::singleShot(copyDelayMs, this, [this] { copyEventsOfOtherThreads(); }); },
                Qt::QueuedConnection);
        }
    }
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
    _firstOfOtherThread = -1;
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

bool BufferedLogger::keepsEventsInOwnThread() const
{
    QMutexLocker lock(&_mutex);
    return _keepsEventsInOwnThread;
}

void BufferedLogger::setKeepsEventsInOwnThread(bool keep)
{
    QMutexLocker lock(&_mutex);
    _keepsEventsInOwnThread = keep;
}

void BufferedLogger::applyLimit()
{
    while (_limit >= 0 && _events.size() > _limit) {
        _events.removeFirst();
        if (_firstOfOtherThread >= 0)
            _firstOfOtherThread = _events.isEmpty() ? -1 : qMax(0, _firstOfOtherThread - 1);
    }
}

void BufferedLogger::copyEventsOfOtherThreads()
{
    // Blocks of other threads freed in this one wait in its allocator cache, and the copies would
    // take them (and so stay in among those threads' blocks): the cache is refilled from this
    // thread's arena before the copies, and again once the originals are freed.
    PlatformMemory::refillThreadCacheFromOwnArena();
    {
        QMutexLocker lock(&_mutex);
        _copyQueued = false;
        if (_firstOfOtherThread < 0)
            return;
        int const first = _firstOfOtherThread;
        int const count = _events.size() - first;
        _firstOfOtherThread = -1;
        // The copies go after the kept events (new list nodes of this thread), then the originals go.
        QSet<QString> texts;
        QHash<QString, QList<QVariant>> argumentLists;
        for (int i = first; i < first + count; ++i)
            _events.append(_events.at(i).copyInOwnBlocks(texts, argumentLists));
        _events.erase(_events.begin() + first, _events.begin() + first + count);
    }
    PlatformMemory::refillThreadCacheFromOwnArena();
}
