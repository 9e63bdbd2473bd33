#pragma once

#include "quillkit/model/ICodecIo.h"

class IoStream;

// The audio properties of OptimFROG ("OFR "). A file with the suffix ofs is DualStream, which
// is lossy.
// The header must start at the stream position; nothing is searched and no audio is decoded.
// Stateless.
class OptimFrogCodecIo : public ICodecIo
{
public:
    static OptimFrogCodecIo const* instance();

    // audioDataSize counts the bytes from the stream position up to the first trailing tag block
    // or the end of the stream.
    AudioAttributes readAudioAttributes_E(IoStream* stream, long long audioDataSize) const override;

private:
    OptimFrogCodecIo() = default;
};
