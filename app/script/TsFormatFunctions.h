#pragma once

#include "app/script/TsFunction.h"

// The built-in functions of scripts that format numbers, sizes, durations and dates, give the
// current time, a time stamp or a random number, and read the environment.
class TsFormatFunctions
{
public:
    TsFormatFunctions() = delete;

    static void addFunctions(TsFunction::Table& table);
};
