/*
 * Reads the fixed header behind the marker field by field, in stored order, and takes the format's
 * constant properties, such as lossless compression, as given. The sample rate must be in the
 * result before the duration and bitrate are worked out from the sample count.
 */
#include "quillkit/containers/codecs/TrueAudioCodecIo.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/codecs/CodecHeader.h"

#include <algorithm>

namespace {

constexpr unsigned int corruptedTrueAudioFileId = 0xd577d3be;

} // namespace

TrueAudioCodecIo const* TrueAudioCodecIo::instance()
{
    static TrueAudioCodecIo const object;
    return &object;
}

AudioAttributes TrueAudioCodecIo::readAudioAttributes_E(IoStream* stream, long long audioDataSize) const
{
    constexpr auto le = QSysInfo::LittleEndian;
    if (stream->read_E(4) != "TTA1")
        throw Exception(corruptedTrueAudioFileId, {stream->identifier()});

    AudioAttributes result = CodecHeader::presetAttributes(stream, audioDataSize);
    result.codecType = 13;
    result.codecName = QStringLiteral("True Audio");
    result.codecDescription = QStringLiteral("True Audio");
    result.bitrateMode = BitrateType::Variable;
    result.compression = CompressionType::Lossless;

    CodecHeader::skip_E(stream, 2); // audio format
    result.channels = stream->readInt_E<quint16>(le);
    result.bitsPerSample = stream->readInt_E<quint16>(le);
    // An unsigned 32-bit rate may exceed int; the cap keeps it from turning negative.
    result.sampleRate = int(std::min<quint32>(stream->readInt_E<quint32>(le), 0x7fffffff));
    // Used as it stands, without dividing by the channels: 441000 at 44100 Hz is ten seconds, in
    // mono or stereo.
    quint32 const samples = stream->readInt_E<quint32>(le);
    CodecHeader::setDurationAndBitrate(result, double(samples));
    return result;
}
