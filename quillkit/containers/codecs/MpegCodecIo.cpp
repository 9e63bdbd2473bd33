#include "quillkit/containers/codecs/MpegCodecIo.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/codecs/CodecHeader.h"

#include <algorithm>

namespace {

enum class Version { Mpeg1, Mpeg2, Mpeg25 };

// Bitrates in kbit/s by bitrate index (15 is never looked up): MPEG-1 per layer, and the lower
// sampling frequencies of MPEG-2 (used for MPEG-2.5 too), one table for Layer I and one shared by
// Layers II and III.
constexpr int mpeg1Bitrates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
constexpr int lowSampleRateBitrates[2][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

constexpr int sampleRates[3][3] = {
    {44100, 48000, 32000}, // MPEG-1
    {22050, 24000, 16000}, // MPEG-2
    {11025, 12000, 8000},  // MPEG-2.5
};

int const* bitrateTable(Version version, int layer)
{
    if (version == Version::Mpeg1)
        return mpeg1Bitrates[layer - 1];
    return lowSampleRateBitrates[layer == 1 ? 0 : 1];
}

int samplesPerFrame(Version version, int layer)
{
    if (layer == 1)
        return 384;
    if (layer == 2 || version == Version::Mpeg1)
        return 1152;
    return 576;
}

// Where a Xing or Info header starts, counted from the first byte of its frame: behind the side
// information, whose size depends on version and channel count.
int xingOffset(Version version, int channels)
{
    if (version == Version::Mpeg1)
        return channels == 1 ? 21 : 36;
    return channels == 1 ? 13 : 21;
}

constexpr int vbriOffset = 36;

bool isHeaderCandidate(unsigned char b0, unsigned char b1, unsigned char b2)
{
    return b0 == 0xff && (b1 & 0xe0) == 0xe0 && (b1 & 0x18) != 0x08 && (b1 & 0x06) != 0
           && (b2 & 0xf0) != 0xf0 && (b2 & 0x0c) != 0x0c;
}

// duration = frames * samples per frame / (sample rate / 1000), bitrate from size and duration.
void applyFrameCount(AudioAttributes& attributes, quint32 frames, int samplesPerFrame)
{
    CodecHeader::setDurationAndBitrate(attributes, double(frames) * samplesPerFrame);
}

} // namespace

MpegCodecIo const* MpegCodecIo::instance()
{
    static MpegCodecIo const object;
    return &object;
}

void MpegCodecIo::seekToMpegHeader_E(IoStream* stream, int) const
{
    QIODevice* device = stream->device();
    qint64 const limit = std::min(device->size(), device->pos() + searchWindow);
    for (;;) {
        qint64 const position = device->pos();
        if (limit - position <= 2)
            throw Exception(headerNotFoundId, {stream->identifier()});
        qint64 const count = std::min(limit - position, searchBlockSize);
        QByteArray const block = stream->read_E(count);
        auto const* bytes = reinterpret_cast<unsigned char const*>(block.constData());
        for (qint64 i = 0; i + 2 < count; ++i) {
            if (isHeaderCandidate(bytes[i], bytes[i + 1], bytes[i + 2])) {
                stream->seek_E(position + i);
                return;
            }
        }
        // A header starting in the last two bytes is tested with the next block.
        stream->seek_E(position + count - 2);
    }
}

AudioAttributes MpegCodecIo::readAudioAttributes_E(IoStream* stream, long long audioDataSize) const
{
    AudioAttributes result = CodecHeader::presetAttributes(stream, audioDataSize);
    result.codecType = 0;
    result.compression = CompressionType::Lossy;

    qint64 const audioStart = stream->device()->pos();
    seekToMpegHeader_E(stream);
    qint64 const framePosition = stream->device()->pos();
    QByteArray const header = stream->read_E(4);
    auto const b1 = static_cast<unsigned char>(header.at(1));
    auto const b2 = static_cast<unsigned char>(header.at(2));
    auto const b3 = static_cast<unsigned char>(header.at(3));

    Version version = Version::Mpeg1;
    switch ((b1 >> 3) & 3) {
    case 3:
        version = Version::Mpeg1;
        result.codecDescription = QStringLiteral("MPEG-1");
        break;
    case 2:
        version = Version::Mpeg2;
        result.codecDescription = QStringLiteral("MPEG-2");
        break;
    case 0:
        version = Version::Mpeg25;
        result.codecDescription = QStringLiteral("MPEG-2.5");
        break;
    default:
        throw Exception(invalidVersionId, {stream->identifier(), 1});
    }

    int const layerBits = (b1 >> 1) & 3;
    if (layerBits == 0)
        throw Exception(invalidLayerId, {stream->identifier(), 0});
    int const layer = 4 - layerBits;
    result.codecDescription += QStringLiteral(" Layer %1").arg(layer);
    result.codecName =
        version == Version::Mpeg25 ? result.codecDescription : QStringLiteral("MP%1").arg(layer);

    int const sampleRateIndex = (b2 >> 2) & 3;
    if (sampleRateIndex == 3)
        throw Exception(invalidSampleRateId, {stream->identifier(), 3});
    result.sampleRate = sampleRates[int(version)][sampleRateIndex];
    result.channels = (b3 >> 6) == 3 ? 1 : 2;
    int const frameSamples = samplesPerFrame(version, layer);
    int const slotSize = layer == 1 ? 4 : 1;

    // Xing (variable bitrate) or Info (constant bitrate) header in the first frame.
    result.bitrateMode = BitrateType::Constant;
    CodecHeader::seekInside_E(stream, framePosition + xingOffset(version, result.channels));
    {
        MemoryStream window(stream->read_E(16), QIODevice::ReadOnly);
        QByteArray const id = window.read_E(4);
        if (id == "Xing" || id == "Info") {
            quint32 const flags = window.readInt_E<quint32>(QSysInfo::BigEndian);
            quint32 const frames = (flags & 1) ? window.readInt_E<quint32>(QSysInfo::BigEndian) : 0;
            if (flags & 2) {
                quint32 const bytes = window.readInt_E<quint32>(QSysInfo::BigEndian);
                if (qint64(bytes) < result.audioDataSize)
                    result.audioDataSize = bytes;
            }
            if (id == "Xing")
                result.bitrateMode = BitrateType::Variable;
            if (frames != 0) {
                applyFrameCount(result, frames, frameSamples);
                return result;
            }
        }
    }

    // VBRI header, always 32 bytes behind the frame header.
    CodecHeader::seekInside_E(stream, framePosition + vbriOffset);
    {
        MemoryStream window(stream->read_E(18), QIODevice::ReadOnly);
        if (window.read_E(4) == "VBRI") {
            window.seekRelative_E(6); // version, delay, quality
            quint32 const bytes = window.readInt_E<quint32>(QSysInfo::BigEndian);
            quint32 const frames = window.readInt_E<quint32>(QSysInfo::BigEndian);
            if (qint64(bytes) < result.audioDataSize)
                result.audioDataSize = bytes;
            result.bitrateMode = BitrateType::Variable;
            if (frames != 0) {
                applyFrameCount(result, frames, frameSamples);
                return result;
            }
        }
    }

    // Frame walk. Only the bitrate index and the padding bit of later frames are looked at; the
    // frame length follows from them with the first frame's rate and layer. A header is read only
    // when all its four bytes lie inside the audio, and a search for the next header that finds
    // none ends the walk with the frames counted so far.
    int const* bitrates = bitrateTable(version, layer);
    result.bitrateMode = BitrateType::Constant;
    stream->seek_E(framePosition);
    quint32 count = 0;
    int previousBitrate = 0;
    int const threshold = result.sampleRate * 10 / frameSamples;
    qint64 const end = audioStart + audioDataSize;

    while (stream->device()->pos() + 4 <= end) {
        qint64 const position = stream->device()->pos();
        QByteArray const bytes = stream->read_E(4);
        int const bitrateIndex = (static_cast<unsigned char>(bytes.at(2)) >> 4) & 0xf;
        int const padding = (static_cast<unsigned char>(bytes.at(2)) >> 1) & 1;
        if (bitrateIndex == 0 || bitrateIndex == 15) {
            try {
                seekToMpegHeader_E(stream);
            } catch (Exception const&) {
                if (count == 0)
                    throw;
                break;
            }
            continue;
        }
        ++count;
        int const bitrate = bitrates[bitrateIndex] * 1000;
        if (previousBitrate == 0 || previousBitrate == bitrate) {
            if (int(count) == threshold && result.bitrateMode == BitrateType::Constant) {
                result.bitrate = bitrate;
                result.duration =
                    CodecHeader::truncatedInt(double(result.audioDataSize) * 8.0 / (bitrate / 1000.0));
                return result;
            }
        } else {
            result.bitrateMode = BitrateType::Variable;
        }
        qint64 const frameLength =
            (qint64(double(frameSamples) * bitrate / (double(result.sampleRate) * slotSize * 8)) + padding)
            * slotSize;
        previousBitrate = bitrate;
        // The last frame may be cut off by the end of the audio.
        if (position + frameLength > end)
            break;
        CodecHeader::seekInside_E(stream, position + frameLength);
    }
    applyFrameCount(result, count, frameSamples);
    return result;
}
