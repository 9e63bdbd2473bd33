#include "quillkit/formats/id3v2/Id3v2ReadContext.h"

#include "basalkit/image/CodedImage.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/io/StreamBytes.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/LocaleUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/formats/id3v2/Id3v2Messages.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TimedTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <memory>

// Reading a block: the frame walk with its header flags, unsynchronisation and compression, and
// the frames with structured bodies. The text-bearing frames are in Id3v2TextFrameReader.cpp.

namespace {

using Id3v2TextFrames::readString_E;

qint64 remaining(IoStream* stream)
{
    return stream->device()->size() - stream->device()->pos();
}

// An unsigned big-endian number of byteCount bytes (up to 8).
quint64 readUnsigned_E(IoStream* stream, int byteCount)
{
    QByteArray const bytes = stream->read_E(byteCount);
    quint64 value = 0;
    for (char c : bytes)
        value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

unsigned char readUByte_E(IoStream* stream)
{
    return static_cast<unsigned char>(stream->readByte_E());
}

// The language of a 3-letter code; zero bytes and unknown codes give no language.
QLocale::Language readLanguage_E(IoStream* frame)
{
    return LocaleUtil::codeToLanguage(frame->readString_E(TextCodec::ascii, NoSizeField, 3, 3, false));
}

// The time stamp unit of a synchronised frame; a byte that names none counts as milliseconds.
TimeStampFormat timeStampFormat(unsigned char byte)
{
    return byte == 1 ? TimeStampFormat::MpegFrames : TimeStampFormat::Milliseconds;
}

// The zlib data of a compressed frame inflated, at most maximumInflatedFrameSize bytes; empty when
// the data is damaged, declares more or inflates to more. Inflated in steps rather than at the
// declared size in one allocation, so that a frame cannot claim memory it does not fill.
QByteArray inflateFrame(QByteArray const& data, unsigned int declaredSize)
{
    constexpr qint64 limit = Id3v2TagIo::maximumInflatedFrameSize;
    if (declaredSize > limit || data.isEmpty())
        return QByteArray();
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return QByteArray();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());

    // Deflate expands by at most about 1032 times: no reason to start larger than that.
    qint64 capacity = std::clamp<qint64>(std::min<qint64>(declaredSize, qint64(data.size()) * 1032), 256, limit);
    QByteArray out(int(capacity), Qt::Uninitialized);
    int result = Z_OK;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
        z.avail_out = uInt(out.size() - qint64(z.total_out));
        result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            break;
        if (result != Z_OK && result != Z_BUF_ERROR)
            break;
        if (z.avail_out == 0) {
            if (out.size() >= limit) {
                result = Z_MEM_ERROR;
                break;
            }
            out.resize(int(std::min<qint64>(qint64(out.size()) * 2, limit)));
        } else if (z.avail_in == 0) {
            // The data ends before the compressed stream does.
            result = Z_DATA_ERROR;
            break;
        }
    }
    qint64 const size = qint64(z.total_out);
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        return QByteArray();
    out.truncate(int(size));
    return out;
}

void warn(Id3v2ReadContext const& context, unsigned int id)
{
    Logger::logWarning(id, {context.identifier});
}

template <typename T>
T* appendNew(Id3v2ReadContext& context, T* item)
{
    context.tag->appendTagItem(item);
    return item;
}

// --- frames with structured bodies; false keeps the frame as an unknown frame ----------------

bool readPicture_E(Id3v2ReadContext& context, IoStream* frame)
{
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    QString const format = context.version == Id3v2Version::V22
                               ? frame->readString_E(TextCodec::ascii, NoSizeField, 3, 3, false)
                               : readString_E(frame, TextCodec::ascii);
    auto const type = ArtworkTagType(readUByte_E(frame));
    QString const description = readString_E(frame, codec);
    if (remaining(frame) <= 0) {
        warn(context, Id3v2Messages::pictureWithoutDataId);
        return false;
    }
    if (format == QLatin1String("-->")) {
        QString const link = FileSystem::toSlashSeparators(readString_E(frame, nullptr));
        // Without the audio file's path there is no folder the link could be resolved in.
        QString const basePath =
            context.relatedFilePath.isEmpty() ? QString() : FileSystem::absolutePath(context.relatedFilePath);
        appendNew(context, new ArtworkTagItem(basePath, link, type, description));
    } else {
        // The picture keeps a copy of the frame's bytes only when no equal picture is held already.
        QByteArray keeper;
        appendNew(context, new ArtworkTagItem(CodedImage(StreamBytes::view_E(frame, remaining(frame), keeper)), type,
                                              description));
    }
    return true;
}

bool readComment_E(Id3v2ReadContext& context, IoStream* frame)
{
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    QLocale::Language const language = readLanguage_E(frame);
    QString const description = readString_E(frame, codec);
    QString const text = readString_E(frame, codec);
    if (text.trimmed().isEmpty())
        return true;
    QObject* const parent = context.tag->newItemParent();
    if (description.startsWith(QLatin1String("iTun")))
        appendNew(context, new UserDefinedTextTagItem(text, description, parent));
    else
        appendNew(context, new CommentTagItem(text, description, language, parent));
    return true;
}

bool readEventTiming_E(Id3v2ReadContext& context, IoStream* frame)
{
    auto item = std::make_unique<EventTimingTagItem>();
    item->timeStampFormat = timeStampFormat(readUByte_E(frame));
    while (remaining(frame) >= 5) {
        EventTimingEvent event;
        event.eventType = readUByte_E(frame);
        event.timeStamp = frame->readInt_E<quint32>(QSysInfo::BigEndian);
        item->events.append(event);
    }
    appendNew(context, item.release());
    return true;
}

bool readObject_E(Id3v2ReadContext& context, IoStream* frame)
{
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    auto item = std::make_unique<EncapsulatedObjectTagItem>();
    item->mimeType = readString_E(frame, TextCodec::ascii);
    item->fileName = readString_E(frame, codec);
    item->description = readString_E(frame, codec);
    item->data = frame->readAll_E();
    appendNew(context, item.release());
    return true;
}

bool readDiscToc_E(Id3v2ReadContext& context, QByteArray const& data)
{
    try {
        appendNew(context, DiscTocTagItem::fromBytes_E(StreamBytes::owned(data), nullptr));
    } catch (Exception const&) {
        warn(context, Id3v2Messages::discTocFailedId);
        return false;
    }
    return true;
}

bool readPlayCounter_E(Id3v2ReadContext& context, QByteArray const& data)
{
    if (data.size() > 8) {
        warn(context, Id3v2Messages::playCounterTooLongId);
        return false;
    }
    quint64 count = 0;
    for (char c : data)
        count = (count << 8) | static_cast<unsigned char>(c);
    // The item holds 32 bits.
    appendNew(context, new PlayCountTagItem(int(quint32(count))));
    return true;
}

bool readPopularimeter_E(Id3v2ReadContext& context, IoStream* frame)
{
    readString_E(frame, nullptr); // the e-mail address of the user who rated
    unsigned char const rating = readUByte_E(frame);
    if (rating != 0)
        appendNew(context, new RatingTagItem((rating - 1) / 254.0));
    qint64 const left = remaining(frame);
    if (left >= 1 && left <= 8) {
        quint64 const count = readUnsigned_E(frame, int(left));
        if (count != 0)
            appendNew(context, new PlayCountTagItem(int(quint32(count))));
    }
    return true;
}

bool readPrivate_E(Id3v2ReadContext& context, IoStream* frame)
{
    auto item = std::make_unique<PrivateTagItem>();
    item->owner = readString_E(frame, nullptr);
    item->data = frame->readAll_E();
    appendNew(context, item.release());
    return true;
}

// Track or album gain and peak, each set only while still unset, so that the first source wins.
void setVolume(Id3v2ReadContext& context, bool album, double gain, double peak)
{
    double& g = album ? context.albumGain : context.trackGain;
    double& p = album ? context.albumPeak : context.trackPeak;
    if (g == 0.0)
        g = gain;
    if (p == 0.0)
        p = peak;
}

bool readRelativeVolume2_E(Id3v2ReadContext& context, IoStream* frame)
{
    QString const identification = readString_E(frame, nullptr).trimmed().toLower();
    double gainSum = 0.0;
    double peakSum = 0.0;
    int channels = 0;
    while (remaining(frame) >= 4) {
        frame->readByte_E(); // channel type
        auto const adjustment = qint16(frame->readInt_E<quint16>(QSysInfo::BigEndian));
        gainSum += adjustment * 0.001953125;
        int bits = readUByte_E(frame);
        bits = (bits + 7) / 8 * 8;
        if (bits >= 1 && bits <= 64 && remaining(frame) >= bits / 8) {
            double const peak = double(readUnsigned_E(frame, bits / 8));
            peakSum += peak / (std::pow(2.0, bits) - 1.0);
        }
        ++channels;
    }
    if (channels == 0) {
        warn(context, Id3v2Messages::volumeWithoutChannelId);
        return false;
    }
    setVolume(context, identification == QLatin1String("album"), gainSum / channels, peakSum / channels);
    return true;
}

bool readRelativeVolume_E(Id3v2ReadContext& context, IoStream* frame)
{
    unsigned char const increments = readUByte_E(frame);
    int bits = readUByte_E(frame);
    bits = (bits + 7) / 8 * 8;
    if (bits == 0 || bits > 64) {
        warn(context, Id3v2Messages::volumeBitWidthId);
        return false;
    }
    int const bytes = bits / 8;
    double const full = std::pow(2.0, bits) - 1.0;
    double const right = double(readUnsigned_E(frame, bytes));
    double const left = double(readUnsigned_E(frame, bytes));
    if (context.trackGain == 0.0) {
        double const rightFactor = 1.0 + ((increments & 0x01) ? 1.0 : -1.0) * right / full;
        double const leftFactor = 1.0 + ((increments & 0x02) ? 1.0 : -1.0) * left / full;
        context.trackGain = rightFactor < 0.001 || leftFactor < 0.001 ? -60.0
                                                                      : 10.0 * std::log10(leftFactor * rightFactor);
    }
    if (remaining(frame) >= 2 * bytes) {
        double const rightPeak = double(readUnsigned_E(frame, bytes));
        double const leftPeak = double(readUnsigned_E(frame, bytes));
        if (context.trackPeak == 0.0)
            context.trackPeak = std::max(rightPeak, leftPeak) / full;
    }
    return true;
}

bool readSynchronizedLyrics_E(Id3v2ReadContext& context, IoStream* frame)
{
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    auto item = std::make_unique<SynchronizedLyricsTagItem>();
    item->language = readLanguage_E(frame);
    item->timeStampFormat = timeStampFormat(readUByte_E(frame));
    item->contentType = readUByte_E(frame);
    item->description = readString_E(frame, codec);
    while (remaining(frame) > 0) {
        QString const text = readString_E(frame, codec);
        if (remaining(frame) < 4)
            break;
        item->phrases.append({text, int(frame->readInt_E<quint32>(QSysInfo::BigEndian))});
    }
    // Stable, so that phrases of one time stamp keep the order the file gives them.
    std::stable_sort(item->phrases.begin(), item->phrases.end());
    appendNew(context, item.release());
    return true;
}

bool readFileIdentifier_E(Id3v2ReadContext& context, IoStream* frame)
{
    QString const owner = readString_E(frame, TextCodec::latin1);
    QByteArray const identifier = frame->readAll_E();
    if (owner == Id3v2TagIo::musicBrainzOwner || owner == Id3v2TagIo::musicBrainzSecureOwner)
        appendNew(context, new RecordingMbidTagItem(
                               TextCodec::ascii->decode_E(identifier, -1, true, TextCodec::DropInvalid)));
    else
        appendNew(context, new FileIdentifierTagItem(owner, identifier));
    return true;
}

bool readTermsOfUse_E(Id3v2ReadContext& context, IoStream* frame)
{
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    frame->read_E(3); // language
    appendNew(context, new LicenseTagItem(readString_E(frame, codec)));
    return true;
}

bool readLyrics_E(Id3v2ReadContext& context, IoStream* frame)
{
    TextCodec const* codec = context.io->encodingFromByte(frame->readByte_E());
    QLocale::Language const language = readLanguage_E(frame);
    QString const description = readString_E(frame, codec);
    QString const text = readString_E(frame, codec);
    appendNew(context, new LyricsTagItem(text, description, language));
    return true;
}

// Reads one frame by its identifier (in its version 2.3 spelling) into the context's frame
// items; false when the frame is to be kept as it came. SEEK is read as nothing. The frame's bytes
// are data, and f a stream standing at the start of them.
bool readFrame_E(Id3v2ReadContext& context, QString const& id, QByteArray const& data, IoStream* f)
{
    using namespace Id3v2TextFrames;
    if (id.isEmpty())
        return false;
    auto const is = [&id](char const* name) { return id == QLatin1String(name); };
    // By the first letter, each letter's identifiers in the order of the checks they stand for.
    switch (id.at(0).unicode()) {
    case 'A':
        if (is("APIC"))
            return readPicture_E(context, f);
        break;
    case 'C':
        if (is("COMM"))
            return readComment_E(context, f);
        break;
    case 'E':
        if (is("ETCO"))
            return readEventTiming_E(context, f);
        break;
    case 'G':
        if (is("GEOB"))
            return readObject_E(context, f);
        if (is("GRP1")) {
            readPlainTextFrame_E(context, id, f);
            return true;
        }
        break;
    case 'I':
        if (is("IPLS")) {
            readPeopleListFrame_E(context, false, f);
            return true;
        }
        break;
    case 'M':
        if (is("MCDI"))
            return readDiscToc_E(context, data);
        if (is("MVIN") || is("MVNM")) {
            readPlainTextFrame_E(context, id, f);
            return true;
        }
        break;
    case 'P':
        if (is("PCNT"))
            return readPlayCounter_E(context, data);
        if (is("PCST")) {
            appendNew(context, new IsPodcastTagItem(true));
            return true;
        }
        if (is("POPM"))
            return readPopularimeter_E(context, f);
        if (is("PRIV"))
            return readPrivate_E(context, f);
        break;
    case 'R':
        if (is("RVA2"))
            return readRelativeVolume2_E(context, f);
        if (is("RVAD"))
            return readRelativeVolume_E(context, f);
        break;
    case 'S':
        if (is("SYLT"))
            return readSynchronizedLyrics_E(context, f);
        if (is("SEEK"))
            return true;
        break;
    case 'T':
        if (is("TMCL")) {
            readPeopleListFrame_E(context, true, f);
            return true;
        }
        if (is("TXXX")) {
            readUserDefinedTextFrame_E(context, f);
            return true;
        }
        readTextFrame_E(context, id, f);
        return true;
    case 'U':
        if (is("UFID"))
            return readFileIdentifier_E(context, f);
        if (is("USER"))
            return readTermsOfUse_E(context, f);
        if (is("USLT"))
            return readLyrics_E(context, f);
        break;
    case 'W':
        if (is("WXXX"))
            readUserDefinedLinkFrame_E(context, f);
        else
            readLinkFrame_E(context, id, f);
        return true;
    case 'X':
        if (is("XRVA") || is("XRV"))
            return readRelativeVolume2_E(context, f);
        if (is("XDOR") || is("XSOA") || is("XSOP") || is("XSOT")) {
            readTextFrame_E(context, id, f);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// The items of a frame that has been read, from the given position of the tag on, stay. A field
// that the format stores under two names (the artists in TPE1 and in the user-defined text
// "Artists", the release country under two descriptions) arrives twice; a value already in the
// tag is not taken again, so that saving what was read does not multiply it.
void keepFrameItems(AudioTag* tag, int frameStart)
{
    QList<TagItem*> const& items = tag->tagItems();
    QList<TagItem*> repeated;
    for (int i = frameStart; i < items.size(); ++i) {
        TagItem const* item = items[i];
        TagItemType const type = item->type();
        if (type != TagItemType::Artist && type != TagItemType::ReleaseCountry)
            continue;
        bool duplicate = false;
        for (int j = 0; j < i && !duplicate; ++j) {
            TagItem* other = items[j];
            duplicate = other->type() == type && !repeated.contains(other) && item->isEqual(other);
        }
        if (duplicate)
            repeated.append(items[i]);
    }
    tag->deleteTagItems(repeated);
}

// Fills the flag record from the 2.3 or 2.4 status and format bytes; tells whether the frame
// data is unsynchronised (2.4 only).
bool decodeFrameFlags(Id3v2Version version, unsigned char status, unsigned char format,
                      Id3v2FrameHeaderFlagData& flags)
{
    if (version == Id3v2Version::V23) {
        flags.tagAlterPreservation = status & 0x80;
        flags.fileAlterPreservation = status & 0x40;
        flags.readOnly = status & 0x20;
        flags.compression = format & 0x80;
        flags.encryption = format & 0x40;
        flags.groupingIdentity = format & 0x20;
        flags.dataLengthIndicator = flags.compression;
        return false;
    }
    flags.tagAlterPreservation = status & 0x40;
    flags.fileAlterPreservation = status & 0x20;
    flags.readOnly = status & 0x10;
    flags.groupingIdentity = format & 0x40;
    flags.compression = format & 0x08;
    flags.encryption = format & 0x04;
    flags.dataLengthIndicator = format & 0x01;
    return format & 0x02;
}

// Takes the extra header fields off the start of the frame data into the flag record. A field
// cut off by the end of the frame is a damaged block and throws the stream's read error.
void readExtraFields_E(Id3v2TagIo const* io, Id3v2Version version, QByteArray& data,
                       Id3v2FrameHeaderFlagData& flags)
{
    if (!flags.compression && !flags.encryption && !flags.groupingIdentity && !flags.dataLengthIndicator)
        return;
    MemoryStream extra(data, QIODevice::ReadOnly);
    if (version == Id3v2Version::V23) {
        if (flags.compression)
            flags.dataLength = extra.readInt_E<quint32>(QSysInfo::BigEndian);
        if (flags.encryption)
            flags.encryptionMethod = readUByte_E(&extra);
        if (flags.groupingIdentity)
            flags.groupId = readUByte_E(&extra);
    } else {
        if (flags.groupingIdentity)
            flags.groupId = readUByte_E(&extra);
        auto const readLength = [&] { flags.dataLength = io->fromSyncSafeInt(extra.readInt_E<quint32>(QSysInfo::BigEndian)); };
        if (flags.encryption && flags.dataLengthIndicator) {
            // Writers disagree on the order of the two; a data length starts with a clear bit 7.
            QByteArray const next = extra.read_E(1);
            extra.seekRelative_E(-1);
            if (next.at(0) & 0x80) {
                flags.encryptionMethod = readUByte_E(&extra);
                readLength();
            } else {
                readLength();
                flags.encryptionMethod = readUByte_E(&extra);
            }
        } else if (flags.encryption) {
            flags.encryptionMethod = readUByte_E(&extra);
        } else if (flags.dataLengthIndicator) {
            readLength();
        }
    }
    data = data.mid(int(extra.device()->pos()));
}

} // namespace

TextCodec const* Id3v2TagIo::encodingFromByte(char encoding) const
{
    switch (encoding) {
    case 1:
        return TextCodec::utf16;
    case 2:
        return TextCodec::utf16Be;
    case 3:
        return TextCodec::utf8;
    default:
        return TextCodec::latin1;
    }
}

void Id3v2TagIo::addUnknownFrame(AudioTag* tag, QString const& id, Id3v2FrameHeaderFlagData flags,
                                 QByteArray const& data) const
{
    if (data.isEmpty())
        return;
    auto* item = new UnknownId3v2DataTagItem(id, StreamBytes::owned(data));
    flags.unsynchronisation = false;
    item->flags = flags;
    tag->appendTagItem(item);
}

AudioTag* Id3v2TagIo::readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const* options,
                                QObject* parent) const
{
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    if (!info || info->tagType() != AudioTagType::Id3v2) {
        delete info;
        throw Exception(Id3v2Messages::invalidTagInfoId, {stream->identifier()});
    }
    int const major = info->version();
    if (major < 2 || major > 4) {
        delete info;
        throw Exception(Id3v2Messages::unknownReadVersionId, {stream->identifier(), major});
    }
    auto const version = Id3v2Version(major);

    // Everything made during the read belongs to the scratch owner until the tag is complete.
    QObject scratch;
    auto* tag = new AudioTag(&scratch);
    tag->setInfo(info);

    // The payload, and each frame's bytes, point into the stream's buffer where it has one (see
    // StreamBytes::view_E): what an item keeps of them is copied.
    QByteArray keeper;
    QByteArray bytes = StreamBytes::view_E(stream, info->dataSize(), keeper);
    if (version != Id3v2Version::V24 && info->info(TagInfoType::IsUnsynchronized).toBool())
        deUnsynchronize(bytes);
    MemoryStream payload(bytes, QIODevice::ReadOnly);

    if (version != Id3v2Version::V22 && info->info(TagInfoType::HasExtendedHeader).toBool()) {
        unsigned int const raw = payload.readInt_E<quint32>(QSysInfo::BigEndian);
        if (version == Id3v2Version::V23) {
            payload.seekRelative_E(qint64(raw));
        } else {
            // The 2.4 size counts itself.
            auto const size = qint32(fromSyncSafeInt(raw));
            if (size < 4)
                throw Exception(Id3v2Messages::invalidExtendedHeaderId, {stream->identifier(), size});
            payload.seekRelative_E(size - 4);
        }
    }
    bool const syncSafeSizes = version == Id3v2Version::V24 && isSyncSafeVersion4Tag_E(&payload);

    Id3v2ReadContext context;
    context.io = this;
    context.options = options;
    context.identifier = stream->identifier();
    context.relatedFilePath = stream->relatedFilePath();
    context.version = version;
    context.splitValues = options->id3v2.version == 2 || options->id3v2.version == 3;

    // One stream over each frame's bytes in turn. The frames put their items into the tag, where
    // they are made (so that taking them is no re-parenting); what a frame that fails gave goes
    // again.
    MemoryStream frameStream(QByteArray(), QIODevice::ReadOnly);
    context.tag = tag;

    // The frame headers are taken from the payload's bytes; every read below stays inside them.
    char const* const payloadBytes = bytes.constData();
    qint64 const payloadSize = bytes.size();
    qint64 at = payload.device()->pos();
    auto const byteAt = [payloadBytes](qint64 i) { return static_cast<unsigned char>(payloadBytes[i]); };
    int const idSize = version == Id3v2Version::V22 ? 3 : 4;
    int const frameHeaderSize = version == Id3v2Version::V22 ? 6 : 10;
    while (payloadSize - at >= frameHeaderSize) {
        QString const rawId = QString::fromLatin1(payloadBytes + at, idSize);
        // Padding, or garbage after the last frame.
        if (!isValidFrameId(rawId, version))
            break;
        Id3v2FrameHeaderFlagData flags;
        flags.sourceVersion = major;
        bool unsynchronised = false;
        quint32 size = 0;
        if (version == Id3v2Version::V22) {
            size = quint32(byteAt(at + 3)) << 16 | quint32(byteAt(at + 4)) << 8 | byteAt(at + 5);
        } else {
            size = quint32(byteAt(at + 4)) << 24 | quint32(byteAt(at + 5)) << 16 | quint32(byteAt(at + 6)) << 8
                   | byteAt(at + 7);
            if (syncSafeSizes)
                size = fromSyncSafeInt(size);
            unsynchronised = decodeFrameFlags(version, byteAt(at + 8), byteAt(at + 9), flags);
        }
        at += frameHeaderSize;
        // A frame that claims more than is left is read with what is left.
        int const dataSize = int(std::min<qint64>(size, payloadSize - at));
        QByteArray data = QByteArray::fromRawData(payloadBytes + at, dataSize);
        at += dataSize;
        if (unsynchronised)
            deUnsynchronize(data);
        readExtraFields_E(this, version, data, flags);

        QString const id = Id3v2FrameIdentifiers::readIdentifier(rawId);
        if (flags.encryption) {
            addUnknownFrame(tag, id, flags, data);
            continue;
        }
        bool read = false;
        int const frameStart = tag->tagItems().size();
        try {
            if (flags.compression) {
                if (!flags.dataLengthIndicator) {
                    warn(context, Id3v2Messages::compressedWithoutLengthId);
                    addUnknownFrame(tag, id, flags, data);
                    continue;
                }
                if (!data.isEmpty()) {
                    QByteArray inflated = inflateFrame(data, flags.dataLength);
                    if (inflated.isEmpty()) {
                        warn(context, Id3v2Messages::inflateFailedId);
                        addUnknownFrame(tag, id, flags, data);
                        continue;
                    }
                    data = inflated;
                    flags.compression = false;
                }
            }
            if (data.isEmpty())
                continue;
            frameStream.setData_E(data);
            read = readFrame_E(context, id, data, &frameStream);
        } catch (Exception const&) {
            read = false;
        }
        if (read) {
            keepFrameItems(tag, frameStart);
        } else {
            // What the frame gave before it failed goes.
            tag->deleteTagItemsFrom(frameStart);
            addUnknownFrame(tag, id, flags, data);
        }
    }

    if (context.releaseDate.year != -1)
        tag->appendTagItem(new ReleaseDateTagItem(context.releaseDate));
    if (context.originalReleaseDate.year != -1)
        tag->appendTagItem(new OriginalReleaseDateTagItem(context.originalReleaseDate));
    if (context.trackGain != 0.0 || context.trackPeak != 0.0 || context.albumGain != 0.0
        || context.albumPeak != 0.0) {
        auto* volume = new VolumeAdjustmentTagItem();
        volume->trackGain = context.trackGain;
        volume->trackPeak = context.trackPeak;
        volume->albumGain = context.albumGain;
        volume->albumPeak = context.albumPeak;
        tag->appendTagItem(volume);
    }
    // The podcast flag means nothing without the feed it belongs to.
    if (tag->contains(TagItemType::IsPodcast) && tag->tagString(TagItemType::PodcastUrl).trimmed().isEmpty())
        tag->removeTagItems(TagItemType::IsPodcast);

    tag->setParent(parent);
    return tag;
}
