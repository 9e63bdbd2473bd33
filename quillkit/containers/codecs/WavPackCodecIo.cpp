#include "quillkit/containers/codecs/WavPackCodecIo.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/codecs/CodecHeader.h"

#include <algorithm>

namespace {

constexpr unsigned int corruptedWavPackFileId = 0x2d7ce90b;
constexpr unsigned int corruptedBlockId = 0x14cd120a;
constexpr unsigned int invalidSampleCountId = 0xef622c0c;

constexpr int blockHeaderSize = 32;
constexpr quint32 unknownSamples = 0xffffffff;

constexpr quint32 monoFlag = 0x4;
constexpr quint32 hybridFlag = 0x8;
constexpr quint32 finalBlockFlag = 0x1000;
constexpr int rateShift = 23;
constexpr int customRateIndex = 15;

// Metadata sub-blocks: an id byte (bit 7: three length bytes follow instead of one; bit 6: the
// last data byte is padding) and the data length in 16-bit words.
constexpr int largeSubBlockFlag = 0x80;
constexpr int oddSizeFlag = 0x40;
constexpr int subBlockIdMask = 0x3f;
constexpr int sampleRateSubBlock = 0x27;

struct BlockHeader
{
    qint64 start = 0;
    qint64 end = 0; // start + 8 + the block size field
    quint32 totalSamples = 0;
    quint32 index = 0;
    quint32 samples = 0;
    quint32 flags = 0;

    int channels() const { return (flags & monoFlag) ? 1 : 2; }
};

// The header of the block at the stream position, whose "wvpk" has been checked.
BlockHeader readHeaderAfterId_E(IoStream* stream, qint64 start)
{
    constexpr auto le = QSysInfo::LittleEndian;
    BlockHeader header;
    header.start = start;
    header.end = start + 8 + qint64(stream->readInt_E<quint32>(le));
    CodecHeader::skip_E(stream, 4); // version, track and index numbers
    header.totalSamples = stream->readInt_E<quint32>(le);
    header.index = stream->readInt_E<quint32>(le);
    header.samples = stream->readInt_E<quint32>(le);
    header.flags = stream->readInt_E<quint32>(le);
    return header;
}

// The rate of the first sample-rate sub-block of the block, or 0. Sub-blocks that claim more than
// the block (or the stream) holds end the search.
int customSampleRate_E(IoStream* stream, BlockHeader const& block)
{
    qint64 const end = std::min(block.end, stream->device()->size());
    qint64 position = block.start + blockHeaderSize;
    while (position + 2 <= end) {
        stream->seek_E(position);
        int const id = static_cast<unsigned char>(stream->readByte_E());
        qint64 words = 0;
        if (id & largeSubBlockFlag) {
            if (position + 4 > end)
                return 0;
            words = qint64(stream->readInt_E<quint32>(QSysInfo::LittleEndian, 3));
        } else {
            words = static_cast<unsigned char>(stream->readByte_E());
        }
        qint64 const dataStart = stream->device()->pos();
        qint64 const dataEnd = dataStart + 2 * words;
        if (dataEnd > end)
            return 0;
        qint64 const length = 2 * words - ((id & oddSizeFlag) ? 1 : 0);
        if ((id & subBlockIdMask) == sampleRateSubBlock)
            return length >= 3 ? int(stream->readInt_E<quint32>(QSysInfo::LittleEndian, 3)) : 0;
        position = dataEnd;
    }
    return 0;
}

} // namespace

WavPackCodecIo const* WavPackCodecIo::instance()
{
    static WavPackCodecIo const object;
    return &object;
}

AudioAttributes WavPackCodecIo::readAudioAttributes_E(IoStream* stream, long long audioDataSize) const
{
    qint64 const start = stream->device()->pos();
    qint64 const audioEnd = start + audioDataSize;
    if (stream->read_E(4) != "wvpk")
        throw Exception(corruptedWavPackFileId, {stream->identifier()});
    BlockHeader const first = readHeaderAfterId_E(stream, start);

    AudioAttributes result = CodecHeader::presetAttributes(stream, audioDataSize);
    result.codecType = 10;
    result.codecName = QStringLiteral("WavPack");
    result.codecDescription = QStringLiteral("WavPack");
    result.bitrateMode = BitrateType::Constant;
    result.compression = (first.flags & hybridFlag) ? CompressionType::Lossy : CompressionType::Lossless;
    result.bitsPerSample = 8 * int((first.flags & 3) + 1);
    result.channels = first.channels();

    int const rateIndex = int((first.flags >> rateShift) & 0xf);
    if (rateIndex < customRateIndex)
        result.sampleRate = _sampleRates[rateIndex];
    else
        result.sampleRate = customSampleRate_E(stream, first);

    // Beyond two channels a stream stores one block per channel or channel pair for the same
    // samples, all with the same first-sample index; the last of them is flagged final. Such a
    // group counts its samples once and its channels together.
    bool const knownLength = first.index == 0 && first.totalSamples != unknownSamples;
    quint64 samples = first.samples;
    quint64 const firstIndex = first.index;
    quint32 groupIndex = first.index;
    bool inFirstGroup = !(first.flags & finalBlockFlag);
    // With the length given by the first block only the first group's channels are looked for,
    // and a damaged block just ends that search.
    qint64 position = first.end;
    while (position < audioEnd && (inFirstGroup || !knownLength)) {
        if (knownLength && position + blockHeaderSize > stream->device()->size())
            break;
        CodecHeader::seekInside_E(stream, position);
        if (stream->read_E(4) != "wvpk") {
            if (knownLength)
                break;
            throw Exception(corruptedBlockId, {stream->identifier()});
        }
        BlockHeader const block = readHeaderAfterId_E(stream, position);
        if (block.index == groupIndex) {
            if (inFirstGroup)
                result.channels += block.channels();
        } else if (quint64(block.index) == firstIndex + samples) {
            inFirstGroup = false;
            groupIndex = block.index;
            samples += block.samples;
        } else {
            if (knownLength)
                break;
            throw Exception(invalidSampleCountId, {stream->identifier(), samples});
        }
        if (block.flags & finalBlockFlag)
            inFirstGroup = false;
        position = block.end;
    }
    if (knownLength)
        samples = first.totalSamples;

    if (samples != 0 && result.sampleRate != 0)
        CodecHeader::setDurationAndBitrate(result, double(samples));
    return result;
}
