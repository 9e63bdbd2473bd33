#include "quillkit/containers/codecs/MusePackCodecIo.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/codecs/CodecHeader.h"

#include <algorithm>

namespace {

constexpr unsigned int unknownStreamId = 0x1a2260ff;
constexpr unsigned int unsupportedVersionId = 0x5eab6855;
constexpr int samplesPerMusePackFrame = 1152;
// Samples the decoder of stream version 7 drops at the start.
constexpr quint64 version7Delay = 481;
constexpr int maxVarIntBytes = 10;

// A number of stream version 8: seven bits per byte, most significant group first, ended by the
// first byte with bit 7 clear; *byteCount receives the bytes read.
quint64 readVarInt_E(IoStream* stream, int* byteCount = nullptr)
{
    quint64 value = 0;
    int count = 0;
    for (; count < maxVarIntBytes; ++count) {
        auto const byte = static_cast<unsigned char>(stream->readByte_E());
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80)) {
            ++count;
            break;
        }
    }
    if (byteCount)
        *byteCount = count;
    return value;
}

void readVersion7_E(IoStream* stream, AudioAttributes& result)
{
    constexpr auto le = QSysInfo::LittleEndian;
    int const version = static_cast<unsigned char>(stream->readByte_E()) & 0x0f;
    if (version != 7)
        throw Exception(unsupportedVersionId, {stream->identifier(), version});
    quint32 const frames = stream->readInt_E<quint32>(le);
    CodecHeader::skip_E(stream, 2);
    int const rateIndex = static_cast<unsigned char>(stream->readByte_E()) & 0x03;
    CodecHeader::skip_E(stream, 10);
    auto const low = static_cast<unsigned char>(stream->readByte_E());
    auto const high = static_cast<unsigned char>(stream->readByte_E());
    quint64 const lastFrameSamples = quint64((high & 0x7f) << 4 | (low >> 4));

    result.sampleRate = MusePackCodecIo::_sampleRates[rateIndex];
    result.channels = 2;
    quint64 samples = 0;
    if (frames != 0) {
        samples = std::max(quint64(frames - 1) * samplesPerMusePackFrame + lastFrameSamples, version7Delay);
        samples -= version7Delay;
    }
    CodecHeader::setDurationAndBitrate(result, double(samples));
}

// Packets: a two-letter key, the packet's size (counting from the key) and the data. Only the
// stream header "SH" is read; a packet too small to hold its own key and size ends the walk, as
// does one that reaches beyond the audio.
void readVersion8_E(IoStream* stream, qint64 end, AudioAttributes& result)
{
    while (stream->device()->pos() < end) {
        qint64 const packetStart = stream->device()->pos();
        QByteArray const key = stream->read_E(2);
        int sizeBytes = 0;
        quint64 const size = readVarInt_E(stream, &sizeBytes);
        if (key == "SH") {
            CodecHeader::skip_E(stream, 5); // CRC and stream version
            quint64 const samples = readVarInt_E(stream);
            readVarInt_E(stream); // beginning silence
            int const rateIndex = static_cast<unsigned char>(stream->readByte_E()) >> 5;
            result.channels = (static_cast<unsigned char>(stream->readByte_E()) >> 4) + 1;
            if (rateIndex < 4)
                result.sampleRate = MusePackCodecIo::_sampleRates[rateIndex];
            CodecHeader::setDurationAndBitrate(result, double(samples));
            return;
        }
        if (size < quint64(2 + sizeBytes) || size >= quint64(end - packetStart))
            return;
        CodecHeader::seekInside_E(stream, packetStart + qint64(size));
    }
}

} // namespace

MusePackCodecIo const* MusePackCodecIo::instance()
{
    static MusePackCodecIo const object;
    return &object;
}

AudioAttributes MusePackCodecIo::readAudioAttributes_E(IoStream* stream, long long audioDataSize) const
{
    qint64 const start = stream->device()->pos();
    bool const version8 = stream->read_E(4) == "MPCK";
    if (!version8) {
        stream->seek_E(start);
        if (stream->read_E(3) != "MP+")
            throw Exception(unknownStreamId, {stream->identifier(), -1});
    }

    AudioAttributes result = CodecHeader::presetAttributes(stream, audioDataSize);
    result.codecType = 9;
    result.codecName = QStringLiteral("MusePack");
    result.codecDescription = QStringLiteral("MusePack");
    result.bitrateMode = BitrateType::Variable;
    result.compression = CompressionType::Lossy;
    if (version8)
        readVersion8_E(stream, start + audioDataSize, result);
    else
        readVersion7_E(stream, result);
    return result;
}
