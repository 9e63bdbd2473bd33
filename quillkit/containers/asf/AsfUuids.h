#pragma once

#include <QtCore/QUuid>

// The GUIDs that name the ASF objects this library reads or writes, and the stream type of an
// audio stream. They are constants of the program, usable from any thread at any time.
class AsfUuids
{
public:
    AsfUuids() = delete;

    // 75B22630-668E-11CF-A6D9-00AA0062CE6C: the first object of every file; holds the others.
    static constexpr QUuid uuidHeader{0x75B22630, 0x668E, 0x11CF, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    // 8CABDCA1-A947-11CF-8EE4-00C00C205365: file size, play duration, preroll.
    static constexpr QUuid uuidFileProperties{0x8CABDCA1, 0xA947, 0x11CF, 0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    // B7DC0791-A9B7-11CF-8EE6-00C00C205365: stream type and the audio format.
    static constexpr QUuid uuidStreamProperties{0xB7DC0791, 0xA9B7, 0x11CF, 0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    // 7BF875CE-468D-11D1-8D82-006097C9A2B2: average bitrate per stream.
    static constexpr QUuid uuidBitrateProperties{0x7BF875CE, 0x468D, 0x11D1, 0x8D, 0x82, 0x00, 0x60, 0x97, 0xC9, 0xA2, 0xB2};
    // 5FBF03B5-A92E-11CF-8EE3-00C00C205365: the Header Extension, a container inside the Header.
    static constexpr QUuid uuidExtendedHeader{0x5FBF03B5, 0xA92E, 0x11CF, 0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    // 14E6A5CB-C672-4332-8399-A96952065B5A: start and end time of a stream.
    static constexpr QUuid uuidExtendedStreamProperties{0x14E6A5CB, 0xC672, 0x4332, 0x83, 0x99, 0xA9, 0x69, 0x52, 0x06, 0x5B, 0x5A};
    // 44231C94-9498-49D1-A141-1D134E457054: attributes of any size, language and stream.
    static constexpr QUuid uuidMetadataLibrary{0x44231C94, 0x9498, 0x49D1, 0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
    // C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA: attributes per stream.
    static constexpr QUuid uuidMetadata{0xC5F8CBEA, 0x5BAF, 0x4877, 0x84, 0x67, 0xAA, 0x8C, 0x44, 0xFA, 0x4C, 0xCA};
    // D2D0A440-E307-11D2-97F0-00A0C95EA850: the named attributes of the file.
    static constexpr QUuid uuidExtendedContentDescription{0xD2D0A440, 0xE307, 0x11D2, 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
    // 75B22633-668E-11CF-A6D9-00AA0062CE6C: title, author, copyright, description and rating.
    static constexpr QUuid uuidContentDescription{0x75B22633, 0x668E, 0x11CF, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    // 2211B3FA-BD23-11D2-B4B7-00A0C955FC6E: banner image and copyright URL.
    static constexpr QUuid uuidBranding{0x2211B3FA, 0xBD23, 0x11D2, 0xB4, 0xB7, 0x00, 0xA0, 0xC9, 0x55, 0xFC, 0x6E};
    // 1806D474-CADF-4509-A4BA-9AABCB96AAE8: free space.
    static constexpr QUuid uuidPadding{0x1806D474, 0xCADF, 0x4509, 0xA4, 0xBA, 0x9A, 0xAB, 0xCB, 0x96, 0xAA, 0xE8};
    // 75B22636-668E-11CF-A6D9-00AA0062CE6C: the audio packets.
    static constexpr QUuid uuidData{0x75B22636, 0x668E, 0x11CF, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    // F8699E40-5B4D-11CF-A8FD-00805F5C442B: no object; the stream type of an audio stream.
    static constexpr QUuid uuidAudioMedia{0xF8699E40, 0x5B4D, 0x11CF, 0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
};
