#pragma once

#include "basalkit/messages/UiString.h"

#include <QtCore/QMetaType>

// How an automatic update treats the values of one data type. Stored as its number in the
// settings.
enum class UpdateType : int {
    None = 0,               // given for sets used only for the data types they list
    UpdateAlways = 1,       // the value of the new tag
    UpdateIfBetter = 2,     // pictures only: per picture type the side with the larger picture
    UpdateIfEmpty = 3,      // the old value unless it is missing or empty
    KeepExistingAddNew = 4, // pictures only: per picture type the old pictures, then the new ones
};

Q_DECLARE_METATYPE(UpdateType)

// The display name; empty for None and values outside the enumeration.
UiString toUiString(UpdateType type);
