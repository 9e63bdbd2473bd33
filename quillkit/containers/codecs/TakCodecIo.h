#pragma once

#include "quillkit/model/ICodecIo.h"

class IoStream;

// The audio properties of TAK ("tBaK"), from its stream information and encoder information
// metadata blocks.
// The header must start at the stream position; nothing is searched and no audio is decoded.
// Stateless.
class TakCodecIo : public ICodecIo
{
public:
    static TakCodecIo const* instance();

    // audioDataSize counts the bytes from the stream position up to the first trailing tag block
    // or the end of the stream.
    AudioAttributes readAudioAttributes_E(IoStream* stream, long long audioDataSize) const override;

private:
    TakCodecIo() = default;
};
