/*
 * Walks the metadata blocks behind the marker, each a type byte, a three-byte size and its data,
 * until an end block or the end of the audio data. The stream information block gives the sample
 * rate, sample size, channels and length, unpacked by bitField; the encoder information block only
 * adds a version to the description. Other blocks are skipped by their size. A stream without
 * stream information is an error, since nothing else supplies those values.
 */
#include "quillkit/containers/codecs/TakCodecIo.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/codecs/CodecHeader.h"

namespace {

constexpr unsigned int corruptedTakFileId = 0x691e8bf8;
constexpr unsigned int invalidStreamInfoSizeId = 0xcbeae4ad;
constexpr unsigned int invalidEncoderInfoSizeId = 0x271ddb7c;
constexpr unsigned int noStreamInfoId = 0x757f0aca;

enum BlockType { EndBlock = 0, StreamInfoBlock = 1, EncoderInfoBlock = 4 };
constexpr int streamInfoSize = 10;
constexpr int encoderInfoSize = 3;

// count bits from bit first of the data, bit n being bit n % 8 of byte n / 8 (least significant
// bit first), assembled with the first bit as the least significant.
quint64 bitField(QByteArray const& data, int first, int count)
{
    // The caller keeps first + count within the data and count at most 64. Fields may cross bytes:
    // first 14, count 35 runs from bit 6 of byte 1 to bit 0 of byte 6.
    quint64 value = 0;
    for (int i = 0; i < count; ++i) {
        int const bit = first + i;
        if ((static_cast<unsigned char>(data.at(bit / 8)) >> (bit % 8)) & 1)
            value |= quint64(1) << i;
    }
    return value;
}

} // namespace

TakCodecIo const* TakCodecIo::instance()
{
    static TakCodecIo const object;
    return &object;
}

AudioAttributes TakCodecIo::readAudioAttributes_E(IoStream* stream, long long audioDataSize) const
{
    // Taken before the marker is read, because audioDataSize counts from there.
    qint64 const start = stream->device()->pos();
    if (stream->read_E(4) != "tBaK")
        throw Exception(corruptedTakFileId, {stream->identifier()});

    AudioAttributes result = CodecHeader::presetAttributes(stream, audioDataSize);
    result.codecType = 12;
    result.codecName = QStringLiteral("TAK");
    result.codecDescription = QStringLiteral("Tom's lossless audio compressor");
    result.bitrateMode = BitrateType::Variable;
    result.compression = CompressionType::Lossless;

    bool streamInfoFound = false;
    qint64 const end = start + audioDataSize;
    while (stream->device()->pos() < end) {
        // The top bit is no part of the type and is masked off before the comparisons.
        int const type = static_cast<unsigned char>(stream->readByte_E()) & 0x7f;
        int const size = int(stream->readInt_E<quint32>(QSysInfo::LittleEndian, 3));
        qint64 const dataStart = stream->device()->pos();
        if (type == EndBlock)
            break;
        if (type == StreamInfoBlock) {
            if (size < streamInfoSize)
                throw Exception(invalidStreamInfoSizeId, {stream->identifier(), size, int(StreamInfoBlock)});
            // The last field read below ends at bit 79, the top bit of byte 9, so these ten bytes
            // are enough even when the block is longer.
            QByteArray const data = stream->read_E(streamInfoSize);
            quint64 const samples = bitField(data, 14, 35);
            // The fields are stored less their smallest value: 38100 stands for 44100 Hz, 8 for 16
            // bits and 1 for two channels.
            result.sampleRate = int(bitField(data, 52, 18)) + 6000;
            result.bitsPerSample = int(bitField(data, 70, 5)) + 8;
            result.channels = int(bitField(data, 75, 5)) + 1;
            result.duration = 0;
            result.bitrate = 0;
            CodecHeader::setDurationAndBitrate(result, double(samples));
            streamInfoFound = true;
        } else if (type == EncoderInfoBlock) {
            if (size < encoderInfoSize)
                throw Exception(invalidEncoderInfoSizeId, {stream->identifier(), size, int(EncoderInfoBlock)});
            QByteArray const data = stream->read_E(encoderInfoSize);
            // The version is stored with its last part first: bytes 1, 3, 2 give " 2.3.1".
            result.codecDescription += QStringLiteral(" %1.%2.%3")
                                           .arg(static_cast<unsigned char>(data.at(2)))
                                           .arg(static_cast<unsigned char>(data.at(1)))
                                           .arg(static_cast<unsigned char>(data.at(0)));
        }
        // Seeks from the start of the data, not from the current position, so a block read in
        // part, in full or not at all leads to the next header alike.
        CodecHeader::seekInside_E(stream, dataStart + size);
    }
    if (!streamInfoFound)
        throw Exception(noStreamInfoId, {stream->identifier()});
    return result;
}
