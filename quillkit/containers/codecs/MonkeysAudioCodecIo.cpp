/*
 * Reads the format fields of a Monkey's Audio header and derives duration, bitrate and a
 * description from them. The version number picks one of two field layouts; both branches fill the
 * same level and frame counts, so the sample arithmetic after them is shared. Fields are read
 * strictly in stream order, and the skips between them keep the position aligned.
 */
#include "quillkit/containers/codecs/MonkeysAudioCodecIo.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/codecs/CodecHeader.h"

#include <algorithm>

namespace {

constexpr unsigned int corruptedFileId = 0x732a7cdd;
// The first version whose header follows a descriptor.
constexpr int descriptorVersion = 3980;
constexpr quint32 minimumDescriptorLength = 52;

// Matches exact values only: 2500, say, gives an empty string, and the caller then leaves the
// compression out of the description.
QString levelName(int level)
{
    switch (level) {
    case 1000:
        return QStringLiteral("fast");
    case 2000:
        return QStringLiteral("normal");
    case 3000:
        return QStringLiteral("high");
    case 4000:
        return QStringLiteral("extra high");
    case 5000:
        return QStringLiteral("insane");
    default:
        return QString();
    }
}

// Versions count in thousandths: 3990 is 3.99, 3800 is 3.8, 4000 is 4.0.
QString versionText(int version)
{
    // Padding to three digits keeps leading zeros: 3080 becomes "080", then "08", so the text is
    // 3.08 and not 3.8. The loop leaves at least one digit.
    QString fraction = QStringLiteral("%1").arg(version % 1000, 3, 10, QLatin1Char('0'));
    while (fraction.size() > 1 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return QStringLiteral("%1.%2").arg(version / 1000).arg(fraction);
}

} // namespace

MonkeysAudioCodecIo const* MonkeysAudioCodecIo::instance()
{
    static MonkeysAudioCodecIo const object;
    return &object;
}

AudioAttributes MonkeysAudioCodecIo::readAudioAttributes_E(IoStream* stream, long long audioDataSize) const
{
    constexpr auto le = QSysInfo::LittleEndian;
    // Taken before the signature is read, because the descriptor length counts from the
    // signature's first byte.
    qint64 const start = stream->device()->pos();
    if (stream->read_E(4) != "MAC ")
        throw Exception(corruptedFileId, {stream->identifier()});
    int const version = stream->readInt_E<quint16>(le);

    AudioAttributes result = CodecHeader::presetAttributes(stream, audioDataSize);
    result.codecType = 8;
    result.codecName = QStringLiteral("MAC");
    result.bitrateMode = BitrateType::Variable;
    result.compression = CompressionType::Lossless;

    int level = 0;
    quint32 blocksPerFrame = 0;
    quint32 finalFrameBlocks = 0;
    quint32 totalFrames = 0;
    if (version >= descriptorVersion) {
        CodecHeader::skip_E(stream, 2);
        // A length below 52 is raised to 52, so a header claiming 0 is still read from start + 52
        // and not from inside the descriptor.
        quint32 const descriptorLength = std::max(stream->readInt_E<quint32>(le), minimumDescriptorLength);
        CodecHeader::seekInside_E(stream, start + descriptorLength);
        level = stream->readInt_E<quint16>(le);
        CodecHeader::skip_E(stream, 2); // format flags
        blocksPerFrame = stream->readInt_E<quint32>(le);
        finalFrameBlocks = stream->readInt_E<quint32>(le);
        totalFrames = stream->readInt_E<quint32>(le);
        result.bitsPerSample = stream->readInt_E<quint16>(le);
        result.channels = stream->readInt_E<quint16>(le);
        // Capped before the conversion, since a larger unsigned value would not fit into int.
        result.sampleRate = int(std::min<quint32>(stream->readInt_E<quint32>(le), 0x7fffffff));
    } else {
        level = stream->readInt_E<quint16>(le);
        CodecHeader::skip_E(stream, 2); // format flags
        result.channels = stream->readInt_E<quint16>(le);
        result.sampleRate = int(std::min<quint32>(stream->readInt_E<quint32>(le), 0x7fffffff));
        CodecHeader::skip_E(stream, 8);
        totalFrames = stream->readInt_E<quint32>(le);
        finalFrameBlocks = stream->readInt_E<quint32>(le);
        // This layout is read without a blocks-per-frame field, so the value follows from version
        // and level: version 3800 gives 73728 at level 4000 but 9216 at level 2000.
        if (version >= 3950)
            blocksPerFrame = 294912;
        else if (version >= 3900 || (version >= 3800 && level == 4000))
            blocksPerFrame = 73728;
        else
            blocksPerFrame = 9216;
    }

    // All frames but the last are full: 3 frames of 73728 with 1000 in the last make 148456
    // samples. The test for 0 keeps totalFrames - 1 from wrapping around, and the product is
    // formed in 64 bits.
    quint64 const samples = totalFrames == 0 ? 0 : quint64(totalFrames - 1) * blocksPerFrame + finalFrameBlocks;
    CodecHeader::setDurationAndBitrate(result, double(samples));

    result.codecDescription = QStringLiteral("Monkey's Audio Codec %1").arg(versionText(version));
    QString const name = levelName(level);
    if (!name.isEmpty())
        result.codecDescription += QStringLiteral(" (%1 compression)").arg(name);
    return result;
}
