#pragma once

#include "quillkit/model/AudioAttributes.h"

class IoStream;

// Reader of a raw codec header. Implementations are stateless singletons reached through their
// instance().
class ICodecIo
{
public:
    // The attributes of the codec header at the stream position; audioDataSize is the byte count
    // of the audio data the header belongs to.
    virtual AudioAttributes readAudioAttributes_E(IoStream* stream, long long audioDataSize) const = 0;

protected:
    ICodecIo() = default;
    ~ICodecIo() = default;
};
