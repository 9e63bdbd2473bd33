/*
 * Checks the marker and the header size, then reads the fields in stored order; each read moves
 * the stream on, so the order of the reads is the layout. Whether the stream is lossy comes from
 * the file suffix, not from the header. Duration and bitrate come last, since they need the
 * channel count and the sample rate.
 */
#include "quillkit/containers/codecs/OptimFrogCodecIo.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/codecs/CodecHeader.h"

#include <algorithm>

namespace {

constexpr unsigned int corruptedOptimFrogFileId = 0x4fc0f8ac;
constexpr unsigned int invalidHeaderSizeId = 0xc95ec11b;
// The fields read after the size take 6 + 1 + 1 + 4 + 2 = 14 bytes, so a header of this size holds
// them.
constexpr quint32 minimumHeaderSize = 15;

// Types 6 to 10 give 32 bits, for example; a type above 10 gives 0 rather than an error.
int bitsPerSample(int sampleType)
{
    if (sampleType <= 1)
        return 8;
    if (sampleType <= 3)
        return 16;
    if (sampleType <= 5)
        return 24;
    if (sampleType <= 10)
        return 32;
    return 0;
}

} // namespace

OptimFrogCodecIo const* OptimFrogCodecIo::instance()
{
    static OptimFrogCodecIo const object;
    return &object;
}

AudioAttributes OptimFrogCodecIo::readAudioAttributes_E(IoStream* stream, long long audioDataSize) const
{
    constexpr auto le = QSysInfo::LittleEndian;
    if (stream->read_E(4) != "OFR ")
        throw Exception(corruptedOptimFrogFileId, {stream->identifier()});
    quint32 const headerSize = stream->readInt_E<quint32>(le);
    if (headerSize < minimumHeaderSize)
        throw Exception(invalidHeaderSizeId, {stream->identifier(), headerSize});

    AudioAttributes result = CodecHeader::presetAttributes(stream, audioDataSize);
    result.codecType = 11;
    result.codecName = QStringLiteral("OptimFROG");
    result.codecDescription = QStringLiteral("OptimFROG");
    result.bitrateMode = BitrateType::Variable;
    bool const dualStream =
        FileSystem::fileSuffix(stream->relatedFilePath()).compare(QLatin1String("ofs"), Qt::CaseInsensitive) == 0;
    if (dualStream) {
        result.codecDescription += QStringLiteral(" DualStream");
        result.compression = CompressionType::Lossy;
    } else {
        result.compression = CompressionType::Lossless;
    }

    quint64 const totalSamples = stream->readInt_E<quint64>(le, 6);
    result.bitsPerSample = bitsPerSample(static_cast<unsigned char>(stream->readByte_E()));
    result.channels = static_cast<unsigned char>(stream->readByte_E()) + 1;
    // Capped at the largest int, so that a huge stored rate cannot turn negative.
    result.sampleRate = int(std::min<quint32>(stream->readInt_E<quint32>(le), 0x7fffffff));
    // The low four bits are dropped: a stored 0x0090 gives 9, hence 4509.
    int const version = (stream->readInt_E<quint16>(le) >> 4) + 4500;
    // Thousandths, as the encoder shows them: 4509 is 4.509, 5100 is 5.100.
    result.codecDescription +=
        QStringLiteral(" %1.%2").arg(version / 1000).arg(version % 1000, 3, 10, QLatin1Char('0'));

    // The stored count covers all channels: 882000 samples in two channels are 441000 for each.
    // The divisor is at least 1, as channels is a byte plus 1.
    CodecHeader::setDurationAndBitrate(result, double(totalSamples / quint64(result.channels)));
    return result;
}
