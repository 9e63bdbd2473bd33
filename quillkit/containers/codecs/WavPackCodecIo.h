#pragma once

#include "quillkit/model/ICodecIo.h"

class IoStream;

// The audio properties of WavPack: the first "wvpk" block header, and a walk over the block
// headers when the stream does not give its length.
// The header must start at the stream position; nothing is searched and no audio is decoded.
// Stateless.
class WavPackCodecIo : public ICodecIo
{
public:
    static WavPackCodecIo const* instance();

    // audioDataSize counts the bytes from the stream position up to the first trailing tag block
    // or the end of the stream.
    AudioAttributes readAudioAttributes_E(IoStream* stream, long long audioDataSize) const override;

    // Sample rates by the header's index; 15 stands for a rate stored in a metadata sub-block.
    inline static int const _sampleRates[15] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                                32000, 44100, 48000, 64000, 88200, 96000, 192000};

private:
    WavPackCodecIo() = default;
};
