#pragma once

#include <QtGlobal>

// How much padding a rewritten tag region gets, the one rule of every format and container that
// pads: a region that replaces oldSize bytes with newSize bytes of content keeps the room it
// leaves (so that the audio after it stays where it is) when that room is no more than maximum and
// can hold a padding block of at least minimum bytes (its header); a region that leaves no room
// gets none; any other gets the preferred size. Callers check or round the result as their format
// needs (a padding block's header, an even size).
namespace TagPadding {

qint64 size(qint64 oldSize, qint64 newSize, qint64 preferred, qint64 maximum, qint64 minimum = 0);

} // namespace TagPadding
