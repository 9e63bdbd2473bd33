#include "quillkit/containers/BuiltInStreamIos.h"

#include "quillkit/containers/asf/AsfStreamIo.h"
#include "quillkit/containers/flac/FlacStreamIo.h"

// One case per container and codec; each returns the class's instance().

IAudioStreamIo* builtInStreamIo(AudioStreamIoKind kind)
{
    switch (kind) {
    case AudioStreamIoKind::Asf:
        return const_cast<AsfStreamIo*>(AsfStreamIo::instance());
    case AudioStreamIoKind::Flac:
        return FlacStreamIo::instance();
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
