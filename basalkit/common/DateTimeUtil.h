#pragma once

// Calendar helpers shared by the partial dates and the date editors.
class DateTimeUtil
{
public:
    DateTimeUtil() = delete;

    // The number of days of the month in the year; -1 marks an unset year or month. An unset month
    // gives 31, an unset year the month's length in a leap year. Any other year and month go to QDate
    // as they are, so 0 comes back for a date QDate rejects (month outside 1 to 12, the year 0).
    static int maxDaysInMonth(int year, int month);
};
