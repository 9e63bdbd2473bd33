#pragma once

#include "basalkit/common/PartialDateTime.h"

namespace TestSupport {

// A date of which only the fields given are known; -1 leaves a field unknown.
inline PartialDateTime partialDate(int year, int month = -1, int day = -1, int hour = -1, int minute = -1,
                                   int second = -1, int msec = -1)
{
    PartialDateTime value;
    value.year = year;
    value.month = month;
    value.day = day;
    value.hour = hour;
    value.minute = minute;
    value.second = second;
    value.msec = msec;
    return value;
}

} // namespace TestSupport
