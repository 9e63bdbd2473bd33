#pragma once

#include "basalkit/messages/UiString.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

// The audio properties a file's attributes are shown by.
enum class AudioAttributeType : int {
    Channels = 0,
    Bitrate = 1,
    BitrateMode = 2,
    SampleRate = 3,
    BitsPerSample = 4,
    Duration = 5,
    AudioDataSize = 6,
    MetaDataSize = 7, // file size minus audio data size
    ContainerType = 8,
    CodecName = 9,
    CodecDescription = 10,
    Compression = 11,
};

enum class AudioContainerType : int {
    None = 0,
    Ogg = 1,
    Mp4 = 2,
    Asf = 3,
    Riff = 4,
    Aiff = 5,
    Matroska = 6,
    Unknown = 7,
};

enum class BitrateType : int {
    Constant = 0,
    Variable = 1,
    Unknown = 2,
};

enum class CompressionType : int {
    Lossy = 0,
    Lossless = 1,
    Unknown = 2,
};

// The audio properties of one file, filled by the container and codec readers.
struct AudioAttributes
{
    bool valid = false;
    int channels = 0;
    int bitrate = 0;       // bits per second
    int sampleRate = 0;    // Hz
    int bitsPerSample = 0;
    int duration = 0;      // milliseconds
    qint64 fileSize = 0;
    qint64 audioDataSize = 0;
    AudioContainerType containerType = AudioContainerType::Unknown;
    int codecType = 15;
    QString codecName;
    QString codecDescription;
    BitrateType bitrateMode = BitrateType::Unknown;
    CompressionType compression = CompressionType::Unknown;
};

// Display names; empty for a value outside the enumeration.
UiString toUiString(AudioAttributeType type);
UiString toUiString(AudioContainerType type);
UiString toUiString(BitrateType type);
UiString toUiString(CompressionType type);
