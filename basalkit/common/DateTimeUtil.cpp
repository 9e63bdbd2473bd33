/*
 * Routes reads of the current time through one atomic value, which holds a pinned time or a marker
 * for none. Pinning, advancing and unpinning change that value for the whole process.
 */
#include "basalkit/common/DateTimeUtil.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>

#include <atomic>
#include <limits>

namespace {
// The pinned time, or this marker while the clock follows the system clock.
constexpr qint64 unpinnedClock = std::numeric_limits<qint64>::min();
std::atomic<qint64> pinnedClockMSecs{unpinnedClock};
}

int DateTimeUtil::maxDaysInMonth(int year, int month)
{
    if (month == -1)
        return 31;
    if (year == -1)
        year = 2000;
    return QDate(year, month, 1).daysInMonth();
}

qint64 DateTimeUtil::currentMSecsSinceEpoch()
{
    // Loaded once, so the test and the result agree even if another thread unpins in between.
    qint64 const pinned = pinnedClockMSecs.load();
    return pinned == unpinnedClock ? QDateTime::currentMSecsSinceEpoch() : pinned;
}

int DateTimeUtil::currentYear()
{
    return QDateTime::fromMSecsSinceEpoch(currentMSecsSinceEpoch()).date().year();
}

void DateTimeUtil::pinClock(qint64 msecsSinceEpoch)
{
    // The one time equal to the marker is moved by 1 ms, or pinning would unpin.
    pinnedClockMSecs.store(msecsSinceEpoch == unpinnedClock ? unpinnedClock + 1 : msecsSinceEpoch);
}

void DateTimeUtil::advancePinnedClock(qint64 msecs)
{
    qint64 current = pinnedClockMSecs.load();
    // A failed exchange reloads current, so a concurrent change is kept and unpinning ends the
    // loop.
    while (current != unpinnedClock && !pinnedClockMSecs.compare_exchange_weak(current, current + msecs)) {
    }
}

void DateTimeUtil::unpinClock()
{
    pinnedClockMSecs.store(unpinnedClock);
}

bool DateTimeUtil::isClockPinned()
{
    return pinnedClockMSecs.load() != unpinnedClock;
}
