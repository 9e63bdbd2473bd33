#include "quillkit/containers/BuiltInStreamIos.h"

#include "quillkit/containers/mp4/Mp4StreamIo.h"

// One case per container and codec; each returns the class's instance().

IAudioStreamIo* builtInStreamIo(AudioStreamIoKind kind)
{
    switch (kind) {
    case AudioStreamIoKind::Mp4:
        return const_cast<Mp4StreamIo*>(Mp4StreamIo::instance());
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
