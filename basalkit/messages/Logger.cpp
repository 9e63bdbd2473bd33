#include "basalkit/messages/Logger.h"

#include <QtCore/QMutexLocker>

Logger::Logger(QObject* parent)
    : QObject(parent)
{
}

Logger::~Logger()
{
    // The subclasses unregister first thing in their own destructors; this is the safety net.
    setEnabled(false);
}

void Logger::logInfo(unsigned int id, QList<QVariant> const& arguments)
{
    dispatch(id, MessageType::Info, arguments);
}

void Logger::logWarning(unsigned int id, QList<QVariant> const& arguments)
{
    dispatch(id, MessageType::Warning, arguments);
}

void Logger::logError(unsigned int id, QList<QVariant> const& arguments)
{
    dispatch(id, MessageType::Error, arguments);
}

void Logger::setEnabled(bool enabled)
{
    QMutexLocker lock(&_staticMutex);
    if (enabled) {
        if (!isEnabled())
            _loggers.append(this);
    } else {
        _loggers.removeAll(this);
    }
}

bool Logger::isEnabled() const
{
    QMutexLocker lock(&_staticMutex);
    return _loggers.contains(const_cast<Logger*>(this));
}

void Logger::dispatch(unsigned int id, MessageType type, QList<QVariant> const& arguments)
{
    bool const nested = arguments.size() == 1 && arguments.first().userType() == QMetaType::QVariantList;
    LogEvent const event(id, type, nested ? arguments.first().toList() : arguments);
    QMutexLocker lock(&_staticMutex);
    // A copy, so that a logger may register or unregister loggers while it logs; one removed
    // meanwhile gets nothing more.
    QList<Logger*> const loggers = _loggers;
    for (Logger* logger : loggers) {
        if (_loggers.contains(logger))
            logger->log(&event);
    }
}
