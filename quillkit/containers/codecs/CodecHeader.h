#pragma once

#include "quillkit/model/AudioAttributes.h"

#include <QtCore/QtGlobal>

class IoStream;

// Helpers shared by the raw codec header readers.
namespace CodecHeader {

// A record for a reader that found its header: valid, the whole stream's size as the file size,
// the given audio size, no container; every other field keeps its default until the reader sets it.
AudioAttributes presetAttributes(IoStream* stream, qint64 audioDataSize);

// A double truncated towards zero and clamped to the range of int; NaN gives 0. Header fields
// can claim absurd sample counts, and converting such a value to int unchecked is undefined.
int truncatedInt(double value);

// duration (ms) = samples / (sampleRate / 1000), when sampleRate is not 0, and then
// bitrate (bit/s) = audioDataSize * 8 / (duration / 1000), when the duration is not 0.
void setDurationAndBitrate(AudioAttributes& attributes, double sampleCount);
// Only the bitrate, from the duration already set.
void setBitrateFromDuration(AudioAttributes& attributes);

// Seeks to an offset that must lie inside the stream. A read-write stream would grow with zero
// bytes when seeking past its end; for a reader an offset beyond the end is a damaged header, and
// it is refused with the stream's own seek error, whatever the stream's open mode.
void seekInside_E(IoStream* stream, qint64 offset);
// Moves the position on by count bytes, inside the stream as above.
void skip_E(IoStream* stream, qint64 count);

} // namespace CodecHeader
