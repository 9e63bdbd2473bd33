/*
 * Maps each container or codec kind to the one object that handles it, through two independent
 * switches that keep no state of their own. The objects belong to their classes, so a caller must
 * not delete what it gets. A kind without a case gives null, which the caller has to expect.
 */
#include "quillkit/containers/BuiltInStreamIos.h"

#include "quillkit/containers/asf/AsfStreamIo.h"
#include "quillkit/containers/flac/FlacStreamIo.h"
#include "quillkit/containers/riff/AiffStreamIo.h"
#include "quillkit/containers/riff/RiffStreamIo.h"
#include "quillkit/containers/codecs/MonkeysAudioCodecIo.h"
#include "quillkit/containers/codecs/MpegCodecIo.h"
#include "quillkit/containers/codecs/MusePackCodecIo.h"
#include "quillkit/containers/codecs/OptimFrogCodecIo.h"
#include "quillkit/containers/codecs/TakCodecIo.h"
#include "quillkit/containers/codecs/TrueAudioCodecIo.h"
#include "quillkit/containers/codecs/WavPackCodecIo.h"
#include "quillkit/containers/free/FreeStreamIo.h"
#include "quillkit/containers/ogg/OggStreamIo.h"
#include "quillkit/containers/ogg/SpeexStreamIo.h"

// One case per container and codec; each returns the class's instance(). The registry keeps
// plain pointers, while the singletons are const objects: they are only used through their const
// members.
#include "quillkit/containers/mp4/Mp4StreamIo.h"

// One case per container and codec; each returns the class's instance().

IAudioStreamIo* builtInStreamIo(AudioStreamIoKind kind)
{
    switch (kind) {
    case AudioStreamIoKind::Free:
        return const_cast<FreeStreamIo*>(FreeStreamIo::instance());
    case AudioStreamIoKind::Asf:
        // AsfStreamIo::instance() hands out a static const object, so changing it through this
        // pointer would be undefined behaviour; the cast only fits the return type.
        return const_cast<AsfStreamIo*>(AsfStreamIo::instance());
    case AudioStreamIoKind::Flac:
        return FlacStreamIo::instance();
    case AudioStreamIoKind::Riff:
        return RiffStreamIo::instance();
    case AudioStreamIoKind::Aiff:
        return AiffStreamIo::instance();
    case AudioStreamIoKind::Ogg:
        return OggStreamIo::instance();
    case AudioStreamIoKind::Speex:
        return SpeexStreamIo::instance();
    case AudioStreamIoKind::Mp4:
        return const_cast<Mp4StreamIo*>(Mp4StreamIo::instance());
    // This branch also takes any enumerator added later: until it gets a case of its own, its kind
    // yields null, and the default keeps compilers from warning about the gap.
    default:
        return nullptr;
    }
}

// Codecs follow the same scheme, but here each instance() result needs the cast to lose its const.
ICodecIo* builtInCodecIo(AudioCodecIoKind kind)
{
    switch (kind) {
    case AudioCodecIoKind::Mpeg:
        return const_cast<MpegCodecIo*>(MpegCodecIo::instance());
    case AudioCodecIoKind::MonkeysAudio:
        return const_cast<MonkeysAudioCodecIo*>(MonkeysAudioCodecIo::instance());
    case AudioCodecIoKind::MusePack:
        return const_cast<MusePackCodecIo*>(MusePackCodecIo::instance());
    case AudioCodecIoKind::WavPack:
        return const_cast<WavPackCodecIo*>(WavPackCodecIo::instance());
    case AudioCodecIoKind::OptimFrog:
        return const_cast<OptimFrogCodecIo*>(OptimFrogCodecIo::instance());
    case AudioCodecIoKind::Tak:
        return const_cast<TakCodecIo*>(TakCodecIo::instance());
    case AudioCodecIoKind::TrueAudio:
        return const_cast<TrueAudioCodecIo*>(TrueAudioCodecIo::instance());
    default:
        return nullptr;
    }
}
