#include "quillkit/containers/BuiltInStreamIos.h"

// One case per container and codec; each returns the class's instance().

IAudioStreamIo* builtInStreamIo(AudioStreamIoKind kind)
{
    switch (kind) {
    default:
        return nullptr;
    }
}

ICodecIo* builtInCodecIo(AudioCodecIoKind kind)
{
    switch (kind) {
    default:
        return nullptr;
    }
}
