#pragma once

#include <QtCore/QHash>

// The kinds of audio stream the library reads and writes tags of; the key of the written tag
// types of the tagging options and of their settings text. 15 is not used.
enum class AudioStreamType : int {
    Other = 0, // further listed formats: free tag blocks only
    Mpeg = 1,
    Ogg = 2,
    Flac = 3,
    Speex = 4,
    Asf = 5,
    Mp4 = 6,
    MonkeysAudio = 7,
    MusePack = 8,
    WavPack = 9,
    OptimFrog = 10,
    Tak = 11,
    TrueAudio = 12,
    Riff = 13,
    Aiff = 14,
    RawAac = 16,
};

inline uint qHash(AudioStreamType type, uint seed = 0)
{
    return ::qHash(static_cast<int>(type), seed);
}
