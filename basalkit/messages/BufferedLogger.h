#pragma once

#include "basalkit/messages/Logger.h"

// Keeps every event logged in the process while it exists (from all threads), to be shown after
// a user operation. Registers itself when made.
class BufferedLogger : public Logger
{
    Q_OBJECT

public:
    explicit BufferedLogger(QObject* parent = nullptr);
    ~BufferedLogger() override;

    void log(LogEvent const* event) override;

    // Copy of the kept events, oldest first.
    QList<LogEvent> events() const;
    // Drops all kept events, then emits changed().
    void reset();

    // The newest kept event whose type is in the list; the empty event (type None) when none is.
    LogEvent lastOfType(QList<MessageType> const& types) const;
    LogEvent lastError() const;
    LogEvent lastErrorOrWarning() const;
    bool containsId(unsigned int id) const;

    // The most events kept (the oldest are dropped); -1, as constructed, keeps all.
    int limit() const;
    void setLimit(int limit);

signals:
    // After every kept event and after reset(); emitted in the logging thread with the logger
    // locks held.
    void changed();

private:
    void applyLimit();

    QList<LogEvent> _events;
    int _limit = -1;
};
