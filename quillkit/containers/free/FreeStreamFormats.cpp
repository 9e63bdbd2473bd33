/*
 * Maps a tag type to its format's instance through one stateless switch, for locating, reading and
 * writing blocks.
 */
#include "quillkit/containers/free/FreeStreamFormats.h"

#include "quillkit/formats/ape/ApeTagIo.h"
#include "quillkit/formats/id3v1/Id3v1TagIo.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/formats/lyrics3/Lyrics3TagIo.h"

namespace FreeStreamFormats {

ITagIo const* tagIo(AudioTagType type)
{
    switch (type) {
    case AudioTagType::Id3v1:
        return Id3v1TagIo::instance();
    case AudioTagType::Id3v2:
        return Id3v2TagIo::instance();
    case AudioTagType::Lyrics3:
        return Lyrics3TagIo::instance();
    case AudioTagType::Ape:
        return ApeTagIo::instance();
    // A type added to writeOrder needs its own case above, since FreeStreamIo::writeTags_E
    // dereferences the result directly.
    default:
        return nullptr;
    }
}

} // namespace FreeStreamFormats
