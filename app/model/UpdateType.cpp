/*
 * Gives each named update type its display text through a fixed text id.
 */
#include "app/model/UpdateType.h"

UiString toUiString(UpdateType type)
{
    switch (type) {
    case UpdateType::UpdateAlways:
        return UiString(0x7c8c0b53);
    case UpdateType::UpdateIfBetter:
        return UiString(0x5b184706);
    case UpdateType::UpdateIfEmpty:
        return UiString(0xdb372b1c);
    case UpdateType::KeepExistingAddNew:
        return UiString(0xd93af745);
    // Reached also by out-of-range numbers, which UpdateSet::readUpdateTypes() keeps.
    default:
        return UiString();
    }
}
