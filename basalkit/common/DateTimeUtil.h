#pragma once

#include <QtCore/QtGlobal>

// Calendar helpers shared by the partial dates and the date editors, and the program's one clock:
// every rule that depends on "now" (request spacing, the version check, year marks) reads it here,
// so tests can pin it.
class DateTimeUtil
{
public:
    DateTimeUtil() = delete;

    // The number of days of the month in the year; -1 marks an unset year or month. An unset month
    // gives 31, an unset year the month's length in a leap year. Any other year and month go to QDate
    // as they are, so 0 comes back for a date QDate rejects (month outside 1 to 12, the year 0).
    static int maxDaysInMonth(int year, int month);

    // Milliseconds since the epoch (UTC): the system clock, or the pinned time.
    static qint64 currentMSecsSinceEpoch();
    // The current year in local time: the system clock's, or the pinned time's.
    static int currentYear();

    // Pins the clock at the given time (milliseconds since the epoch); the pinned clock does not run.
    static void pinClock(qint64 msecsSinceEpoch);
    // Moves a pinned clock on by the given milliseconds; does nothing while the clock is not pinned.
    static void advancePinnedClock(qint64 msecs);
    // Lets the clock follow the system clock again.
    static void unpinClock();
    static bool isClockPinned();
};
