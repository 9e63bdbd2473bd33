#pragma once

#include "quillkit/model/ICodecIo.h"

class IoStream;

// The audio properties of Monkey's Audio ("MAC "): the descriptor-and-header layout of
// version 3.98 on and the single header of older versions.
// The header must start at the stream position; nothing is searched and no audio is decoded.
// Stateless.
class MonkeysAudioCodecIo : public ICodecIo
{
public:
    static MonkeysAudioCodecIo const* instance();

    // audioDataSize counts the bytes from the stream position up to the first trailing tag block
    // or the end of the stream.
    AudioAttributes readAudioAttributes_E(IoStream* stream, long long audioDataSize) const override;

private:
    MonkeysAudioCodecIo() = default;
};
