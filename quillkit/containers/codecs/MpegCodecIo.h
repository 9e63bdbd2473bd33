#pragma once

#include "quillkit/model/ICodecIo.h"

class IoStream;

// The audio properties of raw MPEG audio (MPEG-1, MPEG-2 and MPEG-2.5, Layers I to III): version,
// layer, sample rate and channels from the first frame header; frame and byte counts from a
// Xing/Info or VBRI header inside that frame; otherwise a walk over the frame headers, which stops
// after ten seconds of frames of one bitrate and reports a constant bitrate then. No audio is
// decoded. Stateless.
class MpegCodecIo : public ICodecIo
{
public:
    static MpegCodecIo const* instance();

    // The stream stands at the first audio byte; audioDataSize counts the bytes up to the first
    // trailing tag block or the end of the stream.
    AudioAttributes readAudioAttributes_E(IoStream* stream, long long audioDataSize) const override;

    // Moves the stream to the next byte at or after its position where a plausible frame header
    // starts (sync, version, layer, bitrate index and sample-rate index not reserved), looking at
    // most 16 KiB ahead. The int is kept for the callers' form and changes nothing.
    void seekToMpegHeader_E(IoStream* stream, int = 0) const;

    static constexpr qint64 searchWindow = 0x4000;
    static constexpr qint64 searchBlockSize = 0x400;

    static constexpr unsigned int headerNotFoundId = 0x3af077d2;
    static constexpr unsigned int invalidVersionId = 0xd0e71e6a;
    static constexpr unsigned int invalidLayerId = 0x726bd875;
    static constexpr unsigned int invalidSampleRateId = 0x00a07248;

private:
    MpegCodecIo() = default;
};
