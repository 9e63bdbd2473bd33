#include "quillkit/model/AudioTagType.h"

UiString toUiString(AudioTagType type)
{
    static unsigned int const ids[] = {
        0x8a100e66, // all
        0x017dc67b, // unknown
        0x3357e1ca, // ID3 version 1
        0xe12b72f5, // ID3 version 2
        0xf65f5b9b, // Lyrics3
        0x039775fd, // APE
        0x26556bf6, // Vorbis Comment
        0x224909b1, // ASF metadata
        0xf60dcb76, // MP4 metadata
        0x5ffd43da, // RIFF metadata
        0x9e49bb33, // AIFF metadata
        0x7b491c4f, // Matroska metadata
    };
    int const index = static_cast<int>(type);
    if (index < 0 || index >= int(sizeof(ids) / sizeof(ids[0])))
        return UiString();
    return UiString(ids[index]);
}
