/*
 * Gives the codec readers a common start record, the arithmetic from sample count to duration and
 * bitrate, and bounded seeks. The bitrate is worked out from the duration, so sampleRate and
 * audioDataSize must be set before setDurationAndBitrate is called.
 */
#include "quillkit/containers/codecs/CodecHeader.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"

#include <cmath>
#include <limits>

namespace CodecHeader {

AudioAttributes presetAttributes(IoStream* stream, qint64 audioDataSize)
{
    AudioAttributes attributes;
    attributes.valid = true;
    attributes.fileSize = stream->device()->size();
    attributes.audioDataSize = audioDataSize;
    attributes.containerType = AudioContainerType::None;
    return attributes;
}

int truncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

void setDurationAndBitrate(AudioAttributes& attributes, double sampleCount)
{
    if (attributes.sampleRate == 0)
        return;
    // With 480000 samples at 48000 Hz this gives 480000 / 48 = 10000 ms; 160000 bytes of audio
    // then make 128000 bit/s.
    attributes.duration = truncatedInt(sampleCount / (attributes.sampleRate / 1000.0));
    setBitrateFromDuration(attributes);
}

void setBitrateFromDuration(AudioAttributes& attributes)
{
    // Audio shorter than 1 ms truncates to duration 0; the bitrate then keeps its earlier value
    // instead of being divided by zero.
    if (attributes.duration == 0)
        return;
    attributes.bitrate = truncatedInt(double(attributes.audioDataSize) * 8.0 / (attributes.duration / 1000.0));
}

void seekInside_E(IoStream* stream, qint64 offset)
{
    qint64 const size = stream->device()->size();
    // An offset equal to the size passes, so a reader may stand exactly at the end.
    if (offset > size) {
        QString const details = UiString(0x071f1774).arg(QString::number(size)).toString(true);
        throw Exception(0x1bf792a2, {offset, stream->identifier(), details});
    }
    stream->seek_E(offset);
}

void skip_E(IoStream* stream, qint64 count)
{
    seekInside_E(stream, stream->device()->pos() + count);
}

} // namespace CodecHeader
