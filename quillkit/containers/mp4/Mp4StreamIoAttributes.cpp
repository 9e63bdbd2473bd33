// How Mp4StreamIo reads the audio attributes of MP4 files: from the first audio track's sample
// entry, its elementary stream descriptor and its media header.

#include "quillkit/containers/mp4/Mp4StreamIo.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/IoStream.h"
#include "basalkit/io/MemoryStream.h"
#include "quillkit/containers/mp4/Mp4BoxReader.h"

#include <QtCore/QSet>
#include <cmath>

namespace {

// Fills an AudioAttributes value from a box tree whose small leaves are already in memory. The
// overload that takes a tree walks the tracks in order until one has an "mp4a", "drms" or "alac"
// sample entry, and small helpers each decode the payload of one box for it. The order of the
// steps matters: the sample entry sets channels and sample rate first, then the elementary stream
// descriptor may overwrite them with its own. The duration comes from the edit list, else the
// media header, else the time-to-sample table, which needs the sample rate found before. The
// bitrate is estimated last, from duration and media size, when no descriptor gave one.
constexpr QSysInfo::Endian bigEndian = QSysInfo::BigEndian;

// The audio object types of the AAC family, which are lossy.
bool isAacObjectType(int type)
{
    // These are exactly the indexes at which audioCodecShortNames() says "AAC", so a change to
    // that list needs a matching change here.
    static QSet<int> const& types = Static::constant([] { return QSet<int>{1, 2, 3, 4, 5, 6, 17, 18, 19, 20, 23, 39}; });
    return types.contains(type);
}

// The size of an MPEG-4 descriptor: 1 to 4 bytes of 7 bits each, the top bit telling that another
// byte follows.
quint32 readDescriptorSize_E(IoStream& stream)
{
    // Four bytes of 7 bits give at most 28 bits, so the shift cannot overflow. For example 0x81
    // 0x00 gives (1 << 7) | 0 = 128, and the padded form 0x80 0x80 0x80 0x22 gives 34.
    quint32 size = 0;
    for (int i = 0; i < 4; ++i) {
        quint8 const byte = quint8(stream.readByte_E());
        size = (size << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    return size;
}

// Sets bitrate, its mode, and from the audio specific configuration the sample rate, channels and
// codec of the "esds" box's elementary stream descriptor.
void readElementaryStreamDescriptor_E(QByteArray const& esds, AudioAttributes& attributes)
{
    MemoryStream stream(esds, QIODevice::ReadOnly);
    // Version and flags, then the ES descriptor's tag.
    stream.seek_E(5);
    // The size itself is not used. The call is there to move the stream past its 1 to 4 bytes,
    // whose number is known only by reading them.
    readDescriptorSize_E(stream);
    stream.seekRelative_E(2); // ES id
    // Three bits of this byte each announce an optional field. The fields follow in the order
    // tested here, and each must be skipped when present, or every later read lands on the wrong
    // bytes.
    quint8 const flags = quint8(stream.readByte_E());
    if (flags & 0x80)
        stream.seekRelative_E(2); // the stream it depends on
    // The URL is preceded by its length in one byte: that byte is read first, then as many bytes
    // are skipped.
    if (flags & 0x40)
        stream.seekRelative_E(quint8(stream.readByte_E())); // URL
    if (flags & 0x20)
        stream.seekRelative_E(2); // OCR stream

    // Decoder config descriptor: tag, size, object type, stream type, buffer size.
    stream.seekRelative_E(1);
    readDescriptorSize_E(stream);
    // One byte of object type, one with the stream type and three of buffer size, which brings the
    // stream to the two bitrates, maximum before average.
    stream.seekRelative_E(5);
    quint32 const maxBitrate = stream.readInt_E<quint32>(bigEndian);
    quint32 const avgBitrate = stream.readInt_E<quint32>(bigEndian);
    // The field is unsigned with 32 bits, so a value above INT_MAX is capped rather than turned
    // negative.
    attributes.bitrate = int(std::min<quint32>(avgBitrate, INT_MAX));
    // Equal rates such as 128000 and 128000 mean constant. An average of 0 means variable and
    // leaves the bitrate at 0, so that readAudioAttributes_E estimates it. A maximum of 160000
    // with an average of 128000 meets neither test and keeps the mode the caller set, Unknown.
    if (maxBitrate != 0 && maxBitrate == avgBitrate)
        attributes.bitrateMode = BitrateType::Constant;
    else if (avgBitrate == 0)
        attributes.bitrateMode = BitrateType::Variable;

    // The audio specific configuration is optional. Without its tag 0x05 the channels and sample
    // rate of the sample entry stand and the codec names stay empty. The position is tested first
    // so that nothing is read past the end.
    QIODevice* const device = stream.device();
    if (device->pos() >= device->size() || quint8(stream.readByte_E()) != 0x05)
        return;
    readDescriptorSize_E(stream);
    // From here on fields are counted in bits, with one running position shared by the calls. The
    // bytes 0x12 0x10 are 00010 0100 0010 000: object type 2, frequency index 4 (44100 Hz),
    // channel configuration 2.
    qint64 bit = device->pos() * 8;
    int objectType = int(stream.readUInt_E(&bit, 5, bigEndian));
    // 31 is the escape value for types that do not fit into 5 bits: six more bits follow, so 31
    // and then 7 give type 39.
    if (objectType == 31)
        objectType = 32 + int(stream.readUInt_E(&bit, 6, bigEndian));
    // Index 15 says that the rate itself follows in 24 bits. 0 to 12 select from _sampleRates. 13
    // and 14 match neither branch, so the rate of the sample entry is kept.
    int const frequencyIndex = int(stream.readUInt_E(&bit, 4, bigEndian));
    if (frequencyIndex == 15)
        attributes.sampleRate = int(stream.readUInt_E(&bit, 24, bigEndian));
    else if (frequencyIndex < Mp4StreamIo::_sampleRates.size())
        attributes.sampleRate = Mp4StreamIo::_sampleRates.at(frequencyIndex);
    // Configuration 7 stands for eight channels; the other values are taken as the count itself.
    int const channelConfiguration = int(stream.readUInt_E(&bit, 4, bigEndian));
    attributes.channels = channelConfiguration == 7 ? 8 : channelConfiguration;
    // An escaped object type can reach 95 while the lists end at 45, so the bound is needed. It is
    // checked against the short names alone, which is why both lists must have the same length.
    if (objectType < Mp4StreamIo::audioCodecShortNames().size()) {
        attributes.codecName = Mp4StreamIo::audioCodecShortNames().at(objectType);
        attributes.codecDescription = Mp4StreamIo::audioCodecFullNames().at(objectType);
    }
    // Types outside the AAC family, such as 34 (MP3), get their names above but keep the codec
    // type and the Unknown compression that the caller set before.
    if (isAacObjectType(objectType)) {
        attributes.codecType = 5;
        attributes.compression = CompressionType::Lossy;
    }
}

// The channel count and sample rate of an audio sample entry.
void readSampleEntry_E(Mp4StreamIo::Box const& entry, AudioAttributes& attributes)
{
    // Offsets count from the end of the 8-byte box header. The channel count is at 16. The rate at
    // 24 is a 16.16 fixed-point number of which only the integer half is read: AC 44 00 00 gives
    // 0xAC44 = 44100.
    MemoryStream stream(entry.data, QIODevice::ReadOnly);
    stream.seek_E(16);
    attributes.channels = stream.readInt_E<quint16>(bigEndian);
    stream.seek_E(24);
    attributes.sampleRate = stream.readInt_E<quint16>(bigEndian);
}

// Rounds down: 480500 units at 48000 per second are 480500 / 48 = 10010.4, so 10010 ms. The
// callers must rule out a rate of 0, and each does so before calling.
int milliseconds(double units, double unitsPerSecond)
{
    // The limit is tested on the double, because converting a double that does not fit into an int
    // is undefined.
    double const ms = std::floor(units / (unitsPerSecond / 1000.0));
    return ms >= double(INT_MAX) ? INT_MAX : int(ms);
}

// The duration of the track from its media header; 0 when it has none or names none.
int mediaHeaderDuration_E(Mp4StreamIo::Box const* mdhd)
{
    MemoryStream stream(mdhd->data, QIODevice::ReadOnly);
    // The version sets the width of the two time stamps before the time scale: 4 + 4 + 4 = 12
    // bytes in version 0, 4 + 8 + 8 = 20 in version 1, where the duration has 64 bits as well. For
    // another version the time scale stays 0 and so does the result.
    quint8 const version = quint8(stream.readByte_E());
    quint32 timeScale = 0;
    quint64 duration = 0;
    if (version == 0) {
        stream.seek_E(12);
        timeScale = stream.readInt_E<quint32>(bigEndian);
        duration = stream.readInt_E<quint32>(bigEndian);
    } else if (version == 1) {
        stream.seek_E(20);
        timeScale = stream.readInt_E<quint32>(bigEndian);
        duration = stream.readInt_E<quint64>(bigEndian);
    }
    // A result of 0 makes the caller go on to the time-to-sample table.
    return timeScale == 0 ? 0 : milliseconds(double(duration), double(timeScale));
}

// The duration from the time-to-sample table, counted in samples at the sample rate.
int timeToSampleDuration_E(Mp4StreamIo::Box const* stts, int sampleRate)
{
    // Version, flags and entry count take 8 bytes, so a shorter payload has no table to read.
    QByteArray const& data = stts->data;
    if (sampleRate == 0 || data.size() < 8)
        return 0;
    MemoryStream stream(data, QIODevice::ReadOnly);
    stream.seek_E(4);
    quint32 const count = stream.readInt_E<quint32>(bigEndian);
    // The product is taken in 64 bits. In 32 bits a damaged count of 0x20000000 would give 0 and
    // pass the test.
    if (8 + qint64(count) * 8 > data.size())
        return 0;
    // Each entry is a number of samples and the duration of each. One entry of 430 samples of 1024
    // gives 440320, at 44100 Hz 9984 ms. A delta of 0 is counted as 1.
    quint64 total = 0;
    for (quint32 i = 0; i < count; ++i) {
        quint64 const samples = stream.readInt_E<quint32>(bigEndian);
        quint64 const delta = stream.readInt_E<quint32>(bigEndian);
        total += delta == 0 ? samples : samples * delta;
    }
    return milliseconds(double(total), double(sampleRate));
}

// The time scale of the movie header (units per second); 0 when there is none.
quint32 movieTimeScale_E(Mp4StreamIo::Box const* mvhd)
{
    MemoryStream stream(mvhd->data, QIODevice::ReadOnly);
    // The time scale stands at the same offsets as in the media header, after two time stamps of 4
    // or 8 bytes.
    quint8 const version = quint8(stream.readByte_E());
    stream.seek_E(version == 1 ? 20 : 12);
    return stream.readInt_E<quint32>(bigEndian);
}

// The presented duration of a track in movie time units from the edit list in its "edts" box:
// the sum of the edits that show media (an empty edit, media time -1, only delays). Encoders
// state the priming samples of AAC this way, so that the media duration is longer than what is
// played. -1 when the track has no edit list.
qint64 editListDuration_E(Mp4StreamIo::Box const* edts)
{
    // The payload of "edts" is itself a row of boxes, which are walked by hand here until an
    // "elst" turns up.
    MemoryStream stream(edts->data, QIODevice::ReadOnly);
    QIODevice* const device = stream.device();
    while (device->size() - device->pos() >= 8) {
        qint64 const start = device->pos();
        quint32 const size = stream.readInt_E<quint32>(bigEndian);
        QByteArray const type = stream.read_E(4);
        // A box cannot be smaller than its own header or reach past the payload. Without this test
        // a size of 0 would seek back to the same start and the loop would never end.
        if (size < 8 || size > device->size() - start)
            return -1;
        if (type != "elst") {
            // The size counts the 8 header bytes, so the next box begins at start + size, not at
            // the current position plus size.
            stream.seek_E(start + size);
            continue;
        }
        quint8 const version = quint8(stream.readByte_E());
        stream.seekRelative_E(3);
        quint32 const count = stream.readInt_E<quint32>(bigEndian);
        qint64 total = 0;
        for (quint32 i = 0; i < count; ++i) {
            // Clearing the top bit keeps a 64-bit segment from turning negative as qint64.
            qint64 const segment = version == 1 ? qint64(stream.readInt_E<quint64>(bigEndian) & 0x7fffffffffffffffULL)
                                                : qint64(stream.readInt_E<quint32>(bigEndian));
            // The media time is read as signed, so that FF FF FF FF in version 0 becomes -1, the
            // mark of an empty edit. Edits of (1000, -1) and (60000, 1024) add up to 60000.
            qint64 const mediaTime = version == 1 ? stream.readInt_E<qint64>(bigEndian)
                                                  : qint64(stream.readInt_E<qint32>(bigEndian));
            stream.seekRelative_E(4); // media rate
            if (mediaTime != -1)
                total += segment;
        }
        return total;
    }
    // The caller uses only a positive result, so a missing or damaged list and an empty sum lead
    // alike to the media header.
    return -1;
}

} // namespace

// The position in the list is the audio object type. The empty strings at 0, 10, 11, 31 and 44
// hold places; taking one out would shift the name of every type after it.
QStringList const& Mp4StreamIo::audioCodecShortNames()
{
    return Static::constant([] {
        return QStringList{
            QString(), QStringLiteral("AAC"), QStringLiteral("AAC"), QStringLiteral("AAC"), QStringLiteral("AAC"),
            QStringLiteral("AAC"), QStringLiteral("AAC"), QStringLiteral("TwinVQ"), QStringLiteral("CELP"),
            QStringLiteral("HVXC"), QString(), QString(), QStringLiteral("TTSI"), QStringLiteral("Main Synthesis"),
            QStringLiteral("Wavetable Synthesis"), QStringLiteral("General MIDI"),
            QStringLiteral("Algorithmic Synthesis and Audio Effects"), QStringLiteral("AAC"), QStringLiteral("AAC"),
            QStringLiteral("AAC"), QStringLiteral("AAC"), QStringLiteral("TwinVQ"), QStringLiteral("BSAC"),
            QStringLiteral("AAC"), QStringLiteral("CELP"), QStringLiteral("HVXC"), QStringLiteral("HILN"),
            QStringLiteral("Parametric"), QStringLiteral("SSC"), QStringLiteral("PS"), QStringLiteral("SAC"),
            QString(), QStringLiteral("MP1"), QStringLiteral("MP2"), QStringLiteral("MP3"), QStringLiteral("DST"),
            QStringLiteral("ALS"), QStringLiteral("SLS"), QStringLiteral("SLS"), QStringLiteral("AAC"),
            QStringLiteral("SMR"), QStringLiteral("SMR"), QStringLiteral("USAC"), QStringLiteral("SAOC"), QString(),
            QStringLiteral("USAC")};
    });
}

// Runs parallel to the short names, entry by entry, 46 in both. Object type 2, for instance, is
// "AAC" there and "Advanced Audio Coding Low Complexity" here.
QStringList const& Mp4StreamIo::audioCodecFullNames()
{
    return Static::constant([] {
        return QStringList{QString(),
                           QStringLiteral("Advanced Audio Coding Main"),
                           QStringLiteral("Advanced Audio Coding Low Complexity"),
                           QStringLiteral("Advanced Audio Coding Scalable Sample Rate"),
                           QStringLiteral("Advanced Audio Coding Long Term Prediction"),
                           QStringLiteral("Advanced Audio Coding High Efficiency"),
                           QStringLiteral("Advanced Audio Coding Scalable"),
                           QStringLiteral("Transform-domain Weighted Interleaved Vector Quantization"),
                           QStringLiteral("Code Excited Linear Prediction"),
                           QStringLiteral("Harmonic Vector Excitation Coding"),
                           QString(),
                           QString(),
                           QStringLiteral("Text To Speech Interface"),
                           QStringLiteral("Main Synthesis"),
                           QStringLiteral("Wavetable Synthesis"),
                           QStringLiteral("General Musical Instrument Digital Interface"),
                           QStringLiteral("Algorithmic Synthesis and Audio Effects"),
                           QStringLiteral("Error Resilient Advanced Audio Coding Low Complexity"),
                           QStringLiteral("Error Resilient Advanced Audio Coding Scalable Sample Rate"),
                           QStringLiteral("Error Resilient Advanced Audio Coding Long Term Prediction"),
                           QStringLiteral("Error Resilient Advanced Audio Coding Scalable"),
                           QStringLiteral("Error Resilient Transform-domain Weighted Interleaved Vector Quantization"),
                           QStringLiteral("Error Resilient Bit Sliced Arithmetic Coding"),
                           QStringLiteral("Error Resilient Advanced Audio Coding Low Delay"),
                           QStringLiteral("Error Resilient Code Excited Linear Prediction"),
                           QStringLiteral("Error Resilient Harmonic Vector Excitation Coding"),
                           QStringLiteral("Error Resilient Harmonic and Individual Lines and Noise"),
                           QStringLiteral("Error Resilient Parametric"),
                           QStringLiteral("Sinusoidal Coding"),
                           QStringLiteral("Parametric Stereo"),
                           QStringLiteral("Spatial Audio Coding"),
                           QString(),
                           QStringLiteral("MPEG-1 Layer 1"),
                           QStringLiteral("MPEG-1 Layer 2"),
                           QStringLiteral("MPEG-1 Layer 3"),
                           QStringLiteral("Direct Stream Transfer"),
                           QStringLiteral("Audio Lossless Coding"),
                           QStringLiteral("Scalable Lossless Coding"),
                           QStringLiteral("Scalable Lossless Coding non-core"),
                           QStringLiteral("Error Resilient Advanced Audio Coding Enhanced Low Delay"),
                           QStringLiteral("Symbolic Music Representation Simple"),
                           QStringLiteral("Symbolic Music Representation Main"),
                           QStringLiteral("Unified Speech and Audio Coding"),
                           QStringLiteral("Spatial Audio Object Coding"),
                           QString(),
                           QStringLiteral("Unified Speech and Audio Coding")};
    });
}

AudioAttributes Mp4StreamIo::readAudioAttributes_E(IoStream* stream, ICodecIo const*) const
{
    // The work is done on the tree in the overload below, so a tree that is already in memory
    // needs no second read of the file.
    return readAudioAttributes_E(stream, Mp4BoxReader::readValueTree_E(stream));
}

AudioAttributes Mp4StreamIo::readAudioAttributes_E(IoStream* stream, Box const& root) const
{
    AudioAttributes attributes;
    // These values stand when no track has a known sample entry: the result is still valid, with
    // file and media sizes but no codec name, channels or duration.
    attributes.valid = true;
    attributes.containerType = AudioContainerType::Mp4;
    attributes.codecType = 15;
    attributes.bitrateMode = BitrateType::Unknown;
    attributes.compression = CompressionType::Unknown;

    // The first track with an audio sample entry: "moov.trak.mdia" in tree order.
    std::vector<std::pair<Box const*, Box const*>> tracks; // (trak, mdia)
    // Both boxes are kept because the edit list is a child of "trak", while the sample
    // descriptions and media header are below "mdia".
    for (Box const* trak : Mp4BoxReader::findBoxes(root, QStringLiteral("moov.trak"))) {
        for (Box const* mdia : Mp4BoxReader::findBoxes(*trak, QStringLiteral("mdia")))
            tracks.emplace_back(trak, mdia);
    }
    for (auto const& [trak, mdia] : tracks) {
        std::vector<Box const*> const descriptions = Mp4BoxReader::findBoxes(*mdia, QStringLiteral("minf.stbl.stsd"));
        // A track without sample descriptions cannot be told to be audio and is passed over.
        if (descriptions.empty())
            continue;
        bool audio = false;
        for (Box const& entry : descriptions.front()->children) {
            if (entry.name == QLatin1String("mp4a") || entry.name == QLatin1String("drms")) {
                // The sample entry must be read before the descriptor: its rate has only 16
                // integer bits, and where the descriptor has an audio specific configuration, the
                // values from there replace it.
                readSampleEntry_E(entry, attributes);
                if (!entry.children.empty() && entry.children.front().name == QLatin1String("esds"))
                    readElementaryStreamDescriptor_E(entry.children.front().data, attributes);
                audio = true;
                break;
            }
            // This branch sets no bitrate, so the estimate at the end supplies it.
            if (entry.name == QLatin1String("alac")) {
                readSampleEntry_E(entry, attributes);
                attributes.codecName = QStringLiteral("ALAC");
                attributes.codecDescription = QStringLiteral("Apple Lossless Audio Codec");
                attributes.codecType = 6;
                attributes.compression = CompressionType::Lossless;
                audio = true;
                break;
            }
        }
        if (!audio)
            continue;

        // What is played: the edit list of the track, else the whole media.
        std::vector<Box const*> const movieHeaders = Mp4BoxReader::findBoxes(root, QStringLiteral("moov.mvhd"));
        std::vector<Box const*> const edits = Mp4BoxReader::findBoxes(*trak, QStringLiteral("edts"));
        // Edits are measured in the time scale of the movie header, not that of the track's media
        // header, so both boxes are needed. Edits totalling 180000 at a scale of 1000 give 180000
        // ms.
        if (!movieHeaders.empty() && !edits.empty()) {
            quint32 const timeScale = movieTimeScale_E(movieHeaders.front());
            qint64 const edited = editListDuration_E(edits.front());
            if (timeScale != 0 && edited > 0)
                attributes.duration = milliseconds(double(edited), double(timeScale));
        }
        if (attributes.duration != 0)
            break;

        // Reached when there is no usable edit list, or when its edits come to less than a
        // millisecond.
        std::vector<Box const*> const headers = Mp4BoxReader::findBoxes(*mdia, QStringLiteral("mdhd"));
        if (!headers.empty())
            attributes.duration = mediaHeaderDuration_E(headers.front());
        if (attributes.duration == 0) {
            std::vector<Box const*> const tables = Mp4BoxReader::findBoxes(*mdia, QStringLiteral("minf.stbl.stts"));
            if (!tables.empty())
                attributes.duration = timeToSampleDuration_E(tables.front(), attributes.sampleRate);
        }
        // The first audio track decides, even when its duration is still 0; going on would mix
        // values of two tracks.
        break;
    }

    attributes.fileSize = stream->device()->size();
    // The sizes of all top-level "mdat" boxes are added up, whichever track the data belongs to.
    for (Box const* mdat : Mp4BoxReader::findBoxes(root, QStringLiteral("mdat")))
        attributes.audioDataSize += mdat->size;
    // A bitrate from the descriptor takes precedence, and a duration of 0 would divide by zero.
    // For example 4800000 bytes over 300000 ms give 38400000 bits / 300 s = 128000.
    if (attributes.bitrate == 0 && attributes.duration != 0) {
        double const bits = std::floor(double(attributes.audioDataSize) * 8.0 / (attributes.duration / 1000.0));
        attributes.bitrate = bits >= double(INT_MAX) ? INT_MAX : int(bits);
    }
    return attributes;
}
