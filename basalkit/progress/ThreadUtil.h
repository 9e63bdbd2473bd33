#pragma once

#include <QtCore/QRecursiveMutex>
#include <QtCore/QString>

class QObject;

// Qt parent-child ownership across threads. Objects built in a worker thread are handed to objects
// of another thread (usually the GUI thread), and objects are deleted from threads they do not live
// in; both go through here.
class ThreadUtil
{
public:
    ThreadUtil() = delete;

    // Makes parent the Qt parent of object, moving object (and its children) into the parent's
    // thread where Qt allows it: when object lives in the current thread, or in none while the
    // parent lives in the current thread. Any other move is refused with a logged error, and the
    // object is left without a parent. Child events of a re-parenting across threads are posted
    // to the old and the new parent, never sent from the calling thread.
    static void setParent(QObject* object, QObject* parent);

    // Deletes object before returning, in its own thread. For an object of another thread the
    // caller runs a local event loop until that thread has deleted it, so that thread must process
    // events (or end). A null object is ignored.
    static void deleteNow(QObject* object);

    // Whether the object is told (QChildEvent) of the children it gains and loses, and whether
    // the object tells its parents (old and new) when it changes parent. Objects that nobody
    // watches this way (tags and their items, thousands of each over a load) are spared the events.
    static void setReceivesChildEvents(QObject* object, bool on);
    static void setSendsChildEvents(QObject* object, bool on);

    // "0x" and the address as 16 lower-case hexadecimal digits, as thread and object addresses
    // appear in log messages.
    static QString addressText(void const* address);

    // Serialises re-parenting and deletion.
    inline static QRecursiveMutex _mutex;

    inline static unsigned int const cantMoveObjectId = 0xa64b84a2;
};
