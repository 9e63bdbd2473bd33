#pragma once

#include "quillkit/model/AudioStream.h"

class IAudioStreamIo;
class ICodecIo;

// The library's own container and codec singletons, which the stream type registry starts with;
// null for a kind the library has no object for. Registrations made later replace them.
IAudioStreamIo* builtInStreamIo(AudioStreamIoKind kind);
ICodecIo* builtInCodecIo(AudioCodecIoKind kind);
