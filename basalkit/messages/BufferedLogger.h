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

    // Whether events logged in other threads are copied, a moment later and in batches (by this
    // logger's thread running its event loop), into memory of that thread (off as constructed). A
    // logger that outlives the work of its worker threads sets it: the events it keeps from them
    // would otherwise hold small blocks in among the blocks of what those threads made (the files
    // they read), and keep those pages in the process after that is deleted. The kept events stay
    // equal, in their order.
    bool keepsEventsInOwnThread() const;
    void setKeepsEventsInOwnThread(bool keep);

signals:
    // After every kept event and after reset(); emitted in the logging thread with the logger
    // locks held.
    void changed();

private:
    void applyLimit();
    void copyEventsOfOtherThreads();

    QList<LogEvent> _events;
    int _limit = -1;
    bool _keepsEventsInOwnThread = false;
    // The first kept event logged in another thread since the last copy; -1 when none is.
    int _firstOfOtherThread = -1;
    bool _copyQueued = false;
};
