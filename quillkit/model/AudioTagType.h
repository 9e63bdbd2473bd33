#pragma once

#include "basalkit/messages/UiString.h"

#include <QtCore/QHash>

// The tag block formats. All stands for the combined tag of a file, and for every format where an
// operation takes one.
enum class AudioTagType : int {
    All = 0,
    Unknown = 1,
    Id3v1 = 2,
    Id3v2 = 3,
    Lyrics3 = 4,
    Ape = 5,
    VorbisComment = 6,
    Asf = 7,
    Mp4 = 8,
    Riff = 9,
    Aiff = 10,
    // Named only: nothing reads or writes it.
    Matroska = 11,
};

inline uint qHash(AudioTagType type, uint seed = 0)
{
    return ::qHash(static_cast<int>(type), seed);
}

// The display name of the format; empty for a value outside the enumeration.
UiString toUiString(AudioTagType type);
