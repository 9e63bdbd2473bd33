#pragma once

#include "quillkit/model/ICodecIo.h"

class IoStream;

// The audio properties of Musepack stream version 7 ("MP+") and version 8 ("MPCK", a
// sequence of packets of which the stream header counts).
// The header must start at the stream position; nothing is searched and no audio is decoded.
// Stateless.
class MusePackCodecIo : public ICodecIo
{
public:
    static MusePackCodecIo const* instance();

    // audioDataSize counts the bytes from the stream position up to the first trailing tag block
    // or the end of the stream.
    AudioAttributes readAudioAttributes_E(IoStream* stream, long long audioDataSize) const override;

    // Sample rates by the header's index.
    inline static int const _sampleRates[4] = {44100, 48000, 37800, 32000};

private:
    MusePackCodecIo() = default;
};
