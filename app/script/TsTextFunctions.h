#pragma once

#include "app/script/TsFunction.h"

// The built-in functions of scripts that work on text: capitalisation, character codes,
// searching, substrings, editing, regular-expression replacement, splitting and the cleaning of
// text for file paths. Positions called pos count from 1, those of substr, split and find from 0,
// in UTF-16 code units.
class TsTextFunctions
{
public:
    TsTextFunctions() = delete;

    static void addFunctions(TsFunction::Table& table);
};
