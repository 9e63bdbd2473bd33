/*
 * Maps a capitalization choice to the message id of its display text; the switch has no default,
 * so a number outside the enumerators reaches the empty text.
 */
#include "app/script/CapitalizationStyle.h"

UiString toUiString(CapitalizationStyle style)
{
    switch (style) {
    case AutomaticCapitalization:
        return UiString(0xf2f0e411);
    case KeepCapitalization:
        return UiString(0xf28f9e6f);
    case AllLowerCase:
        return UiString(0x97c4fe14);
    case FirstLetterOnly:
        return UiString(0x469c459b);
    case FirstLetterOfEachWord:
        return UiString(0xe8fb1727);
    case AllUpperCase:
        return UiString(0xe198d24b);
    }
    return UiString();
}
