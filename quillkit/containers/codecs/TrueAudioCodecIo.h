#pragma once

#include "quillkit/model/ICodecIo.h"

class IoStream;

// The audio properties of True Audio ("TTA1").
// The header must start at the stream position; nothing is searched and no audio is decoded.
// Stateless.
class TrueAudioCodecIo : public ICodecIo
{
public:
    static TrueAudioCodecIo const* instance();

    // audioDataSize counts the bytes from the stream position up to the first trailing tag block
    // or the end of the stream.
    AudioAttributes readAudioAttributes_E(IoStream* stream, long long audioDataSize) const override;

private:
    TrueAudioCodecIo() = default;
};
