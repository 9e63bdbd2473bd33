#pragma once

// The ids of the messages of the ID3v2 reader and writer: the exceptions they throw and the
// warnings they log about frames they keep as they came.
struct Id3v2Messages
{
    Id3v2Messages() = delete;

    static constexpr unsigned int unknownWriteVersionId = 0xd16ba235;
    static constexpr unsigned int unknownTextEncodingId = 0xf2e6467b;
    static constexpr unsigned int syncSafeRangeId = 0xf963008d;
    static constexpr unsigned int unsupportedEncodingId = 0xe4e1b57f;
    static constexpr unsigned int invalidTagInfoId = 0x32a64625;
    static constexpr unsigned int unknownReadVersionId = 0xb4e614b8;
    static constexpr unsigned int invalidExtendedHeaderId = 0x8ce404ae;
    static constexpr unsigned int syncSafeStatusId = 0x949cac14;
    static constexpr unsigned int compressedWithoutLengthId = 0xd93e9a85;
    static constexpr unsigned int inflateFailedId = 0x3fb6d4e6;
    static constexpr unsigned int pictureWithoutDataId = 0x77191a90;
    static constexpr unsigned int discTocFailedId = 0x0d26c06e;
    static constexpr unsigned int playCounterTooLongId = 0x6ada7b28;
    static constexpr unsigned int volumeWithoutChannelId = 0x1d0d855c;
    static constexpr unsigned int volumeBitWidthId = 0xc07bdbe4;
};
