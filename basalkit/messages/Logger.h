#pragma once

#include "basalkit/messages/LogEvent.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRecursiveMutex>
#include <QtCore/QVariant>

// Base of all loggers. Logging is static: every event goes to every registered logger, in the
// order of registration, under one process-wide lock, so that all loggers see one global order.
// Lock order: _staticMutex, then a logger's own _mutex.
class Logger : public QObject
{
    Q_OBJECT

public:
    explicit Logger(QObject* parent = nullptr);
    ~Logger() override;

    // One argument that is itself a QVariantList stands for its elements.
    static void logInfo(unsigned int id, QList<QVariant> const& arguments = QList<QVariant>());
    static void logWarning(unsigned int id, QList<QVariant> const& arguments = QList<QVariant>());
    static void logError(unsigned int id, QList<QVariant> const& arguments = QList<QVariant>());

    // Registers this logger (once) or removes it.
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Receives every event while the logger is registered.
    virtual void log(LogEvent const* event) = 0;

    // The parts of a log line; all shown as constructed. Set them before registering.
    bool showTime() const { return _showTime; }
    bool showId() const { return _showId; }
    bool showType() const { return _showType; }
    void setShowTime(bool show) { _showTime = show; }
    void setShowId(bool show) { _showId = show; }
    void setShowType(bool show) { _showType = show; }

protected:
    mutable QRecursiveMutex _mutex;
    bool _showTime = true;
    bool _showId = true;
    bool _showType = true;

    inline static QList<Logger*> _loggers;
    inline static QRecursiveMutex _staticMutex;

private:
    static void dispatch(unsigned int id, MessageType type, QList<QVariant> const& arguments);
};
