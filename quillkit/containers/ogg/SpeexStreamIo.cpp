/*
 * Handles Speex tags and attributes in two settings: a bare stream, where the comment follows the
 * 80-byte header in the file, and Ogg, where header and comment arrive as separate packets. Both
 * share the header parser and the request for the comment writer, and both leave the comment's
 * format to the Vorbis comment code. The bare-stream methods work relative to the position at
 * which the stream is handed over, so they save it before the magic check moves it. Deleting is
 * writing with a null tag, which leaves an empty comment in place.
 */
#include "quillkit/containers/ogg/SpeexStreamIo.h"

#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/containers/ogg/OggCommentPacket.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"

#include <algorithm>

namespace {

// Padded with three spaces to 8 bytes; the stream check reads as many bytes as this holds.
QByteArray const magic = QByteArrayLiteral("Speex   ");

} // namespace

SpeexStreamIo* SpeexStreamIo::instance()
{
    static SpeexStreamIo object;
    return &object;
}

void SpeexStreamIo::verifyStream_E(IoStream* stream) const
{
    if (stream->read_E(magic.size()) != magic)
        throw Exception(0x0a92342c, {stream->identifier()});
}

TagWriteRequest SpeexStreamIo::commentRequest(AudioTaggingOptions const* options, QString const& vendor,
                                              bool framingBit) const
{
    // Dereferences the options, so callers replace null with the defaults first.
    return OggCommentPacket::commentRequest(vendor, VorbisCommentCoverArtType(options->speex.coverArtType), framingBit);
}

QList<AudioTag*> SpeexStreamIo::readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                           AudioTaggingOptions const* options, QObject* parent) const
{
    if (!OggCommentPacket::wantsVorbisComment(types))
        return {};
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    qint64 const start = stream->device()->pos();
    verifyStream_E(stream);
    // The check has moved only 8 bytes on, so the seek is absolute: a stream that starts at 0 has
    // its comment at 80.
    stream->seek_E(start + headerSize);
    QObject owner;
    VorbisCommentTagIo const* io = VorbisCommentTagIo::instance();
    TagInfo* info = io->locateTag_E(stream, true, &owner);
    if (!info)
        return {};
    AudioTag* tag = io->readTag_E(stream, info, options, &owner);
    if (!tag)
        return {};
    // Until here the tag belongs to the local owner, which frees it if something throws. It must
    // change parent before the owner is destroyed, or the caller would receive a deleted object.
    tag->setParent(parent);
    return {tag};
}

// The new comment is built completely in memory and the stream is changed only by the last call,
// so an exception before that leaves the file as it was. The old size, the framing byte and the
// vendor must therefore all be read first.
void SpeexStreamIo::writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options) const
{
    if (!OggCommentPacket::wantsVorbisComment(types))
        return;
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    AudioTag empty;
    if (!tag)
        tag = &empty;
    qint64 const start = stream->device()->pos();
    verifyStream_E(stream);
    qint64 const commentStart = start + headerSize;
    stream->seek_E(commentStart);
    VorbisCommentTagIo const* io = VorbisCommentTagIo::instance();
    qint64 oldSize = io->vorbisCommentSize_E(stream, false);
    // The old comment's bytes are replaced: they must all be there.
    qint64 const size = stream->device()->size();
    // A comment that ends exactly at the end of the file passes; one whose stated lengths reach
    // beyond it is refused before anything is changed.
    if (commentStart + oldSize > size)
        throw Exception(0x565fb084, {stream->identifier()});
    // Nothing marks where the audio begins but the comment's end. A framing byte is replaced (and
    // written again) only where the byte after the comment is one: a
    // comment without it keeps the first audio byte, and an audio byte 0x01 taken for it is
    // written back as the same byte.
    bool framingByte = false;
    // With nothing after the comment there is no byte to examine, and the new comment gets no
    // framing byte.
    if (commentStart + oldSize < size) {
        stream->seek_E(commentStart + oldSize);
        framingByte = stream->readByte_E() == 0x01;
    }
    // The byte joins the replaced range because the writer puts it out again. With a start of 0
    // and a comment of 100 bytes, the byte at 180 is examined, and if it is 0x01, 101 bytes from
    // 80 on are replaced.
    if (framingByte)
        ++oldSize;
    stream->seek_E(commentStart);
    // A Vorbis comment opens with its vendor string, a 32-bit little-endian length followed by
    // UTF-8 text, so it can be read straight from the comment's start.
    QString const vendor = stream->readString_E(TextCodec::utf8, SizeFieldUInt32Le, -1, -1, false);

    MemoryStream comment;
    comment.setRelatedFilePath(stream->relatedFilePath());
    io->writeTag_E(&comment, tag, options, commentRequest(options, vendor, framingByte));
    // Reading the vendor moved the position; the replacement has to begin at the comment's first
    // byte.
    stream->seek_E(commentStart);
    stream->replace_E(oldSize, comment.data_E());
}

void SpeexStreamIo::deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                 AudioTaggingOptions const* options) const
{
    static_cast<IAudioStreamIo const*>(this)->writeTags_E(stream, nullptr, types, options);
}

AudioAttributes SpeexStreamIo::readAudioAttributes_E(IoStream* stream, ICodecIo const*) const
{
    qint64 const start = stream->device()->pos();
    verifyStream_E(stream);
    // The field offsets count from the start of the header, so the magic is read again as part of
    // the 80 bytes. That read also leaves the stream at the comment, where its size is measured
    // next.
    stream->seek_E(start);
    QByteArray const header = stream->read_E(headerSize);
    qint64 const commentSize = VorbisCommentTagIo::instance()->vorbisCommentSize_E(stream, true);
    qint64 const size = stream->device()->size();
    AudioAttributes attributes = headerAttributes_E(header);
    attributes.containerType = AudioContainerType::None;
    attributes.fileSize = size;
    // What remains after header and comment counts as audio: 10000 bytes with a start of 0 and a
    // comment of 120 leave 9800. A comment size that reaches past the end gives 0, not a negative
    // size.
    attributes.audioDataSize = std::max<qint64>(0, size - (start + headerSize + commentSize));
    return attributes;
}

QList<TagItemType> SpeexStreamIo::supportedTags() const
{
    return VorbisCommentTagIo::instance()->supportedTags();
}

QList<AudioTag*> SpeexStreamIo::readOggTags_E(IoStream const* stream, QList<QByteArray> const& packets,
                                              QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                              QObject* parent) const
{
    if (!OggCommentPacket::wantsVorbisComment(types))
        return {};
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    // The comment packet is the Vorbis comment alone.
    return OggCommentPacket::readCommentPacket_E(stream, packets, headerPacketCount, QByteArray(), options, parent);
}

void SpeexStreamIo::writeOggTags_E(IoStream const* stream, QList<QByteArray>& packets, AudioTag const* tag,
                                   QList<AudioTagType> const& types, AudioTaggingOptions const* options) const
{
    if (!OggCommentPacket::wantsVorbisComment(types))
        return;
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    QString const vendor = OggCommentPacket::replacedVendor_E(stream, packets, headerPacketCount, QByteArray());
    AudioTag empty;
    if (!tag)
        tag = &empty;
    MemoryStream comment;
    comment.setRelatedFilePath(stream->relatedFilePath());
    // The packet has its own boundary, so the framing byte is requested without looking at the old
    // one, unlike in the bare stream, where it could be confused with audio. No padding is added,
    // so the packet's length follows the comment.
    VorbisCommentTagIo::instance()->writeTag_E(&comment, tag, options, commentRequest(options, vendor, true));
    packets[OggCommentPacket::commentPacketIndex] = comment.data_E();
}

void SpeexStreamIo::deleteOggTags_E(IoStream const* stream, QList<QByteArray>& packets,
                                    QList<AudioTagType> const& types, AudioTaggingOptions const* options) const
{
    writeOggTags_E(stream, packets, nullptr, types, options);
}

AudioAttributes SpeexStreamIo::readOggAudioAttributes_E(QList<QByteArray> const& packets, qint64 fileSize,
                                                        qint64 audioDataSize) const
{
    // An empty packet list hands empty bytes to the header parser instead of indexing out of
    // range.
    AudioAttributes attributes = headerAttributes_E(packets.value(0));
    attributes.containerType = AudioContainerType::Ogg;
    attributes.fileSize = fileSize;
    attributes.audioDataSize = audioDataSize;
    return attributes;
}

// Fills in what both forms of the stream share; the callers add container type and sizes. The
// fields are 32-bit little-endian at fixed offsets: sample rate at 36, channels at 48, bitrate at
// 52 and the variable bitrate flag at 60.
AudioAttributes SpeexStreamIo::headerAttributes_E(QByteArray const& bytes) const
{
    MemoryStream header(bytes, QIODevice::ReadOnly);
    header.seek_E(36);
    AudioAttributes attributes;
    attributes.sampleRate = int(header.readInt_E<quint32>(QSysInfo::LittleEndian));
    header.seek_E(48);
    attributes.channels = int(header.readInt_E<quint32>(QSysInfo::LittleEndian));
    // -1 stands for a bitrate the encoder did not state.
    attributes.bitrate = std::max(0, header.readInt_E<qint32>(QSysInfo::LittleEndian));
    header.seek_E(60);
    quint32 const vbr = header.readInt_E<quint32>(QSysInfo::LittleEndian);
    attributes.valid = true;
    attributes.codecType = 4;
    attributes.codecName = QStringLiteral("Speex");
    attributes.codecDescription = QStringLiteral("Speex");
    attributes.compression = CompressionType::Lossy;
    // Any nonzero flag counts as variable.
    attributes.bitrateMode = vbr != 0 ? BitrateType::Variable : BitrateType::Constant;
    return attributes;
}

QList<TagItemType> SpeexStreamIo::supportedOggTags() const
{
    return VorbisCommentTagIo::instance()->supportedTags();
}

QByteArray SpeexStreamIo::oggStreamIdentifier() const
{
    return magic;
}

bool SpeexStreamIo::isOggHeaderPage(int completedPackets, OggPage const*) const
{
    // A page is still a header page with 0 or 1 packets completed; once the comment packet has
    // ended, the count is 2 and audio follows.
    return completedPackets < headerPacketCount;
}
