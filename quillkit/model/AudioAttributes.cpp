#include "quillkit/model/AudioAttributes.h"

namespace {

template <size_t N>
UiString nameOf(unsigned int const (&ids)[N], int value)
{
    if (value < 0 || value >= static_cast<int>(N))
        return UiString();
    return UiString(ids[value]);
}

} // namespace

UiString toUiString(AudioAttributeType type)
{
    static unsigned int const ids[] = {
        0x5bb57bc4, // channels
        0xd27ab81a, // bitrate
        0x405bab9f, // bitrate type
        0x4f0e7263, // sample rate
        0xede0a3fa, // bits per sample
        0xf7258b92, // duration
        0x2c2b95ec, // audio size
        0x5c55258f, // meta data size
        0x7ee6c836, // audio container format
        0x0cfccd8c, // audio codec
        0x980017b7, // audio codec full name
        0x587b7e88, // is lossy
    };
    return nameOf(ids, static_cast<int>(type));
}

UiString toUiString(AudioContainerType type)
{
    static unsigned int const ids[] = {
        0x17fe2e04, // none
        0x59a45b22, // Ogg
        0x51a49c36, // MP4
        0xc05e54ae, // ASF
        0xb9131cc7, // RIFF
        0x8bed42d5, // AIFF
        0x43d82680, // Matroska
        0x017dc67b, // unknown
    };
    return nameOf(ids, static_cast<int>(type));
}

UiString toUiString(BitrateType type)
{
    static unsigned int const ids[] = {
        0x5242ac3e, // constant
        0xbd7a825b, // variable
        0x017dc67b, // unknown
    };
    return nameOf(ids, static_cast<int>(type));
}

UiString toUiString(CompressionType type)
{
    static unsigned int const ids[] = {
        0x7294e32c, // lossy
        0x300832b9, // lossless
        0x017dc67b, // unknown
    };
    return nameOf(ids, static_cast<int>(type));
}
