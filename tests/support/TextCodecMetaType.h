#pragma once

// Lets test data columns hold a codec. Tests include this instead of declaring the meta type
// themselves: the files of one test area may be compiled together as one translation unit.

#include "basalkit/text/TextCodec.h"

#include <QtCore/QMetaType>

Q_DECLARE_METATYPE(TextCodec const*)
