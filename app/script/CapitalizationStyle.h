#pragma once

#include "basalkit/messages/UiString.h"

// The capitalisation choices a user picks from; the settings store the number.
enum CapitalizationStyle : int {
    AutomaticCapitalization = 0,
    KeepCapitalization = 1,
    AllLowerCase = 2,
    FirstLetterOnly = 3,
    FirstLetterOfEachWord = 4,
    AllUpperCase = 5,
};

// The display text of a style; empty for a value outside 0..5.
UiString toUiString(CapitalizationStyle style);
