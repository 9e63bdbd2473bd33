/*
 * Reads, rewrites and empties the tags of an Opus stream on header packets already taken out of
 * their Ogg pages, and derives the audio attributes from the first packet. A write replaces one
 * element of the caller's packet list, and cutting the list into pages again is left to the
 * caller. The comment itself goes through the Vorbis comment reader and writer, which start behind
 * the 8-byte prefix.
 */
#include "quillkit/containers/ogg/OpusStreamIo.h"

#include "basalkit/io/MemoryStream.h"
#include "quillkit/containers/ogg/OggCommentPacket.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagPadding.h"

#include <algorithm>
#include <memory>

namespace {

QByteArray const commentMagic = QByteArrayLiteral("OpusTags");

} // namespace

OpusStreamIo const* OpusStreamIo::instance()
{
    static OpusStreamIo const object;
    return &object;
}

QList<AudioTag*> OpusStreamIo::readOggTags_E(IoStream const* stream, QList<QByteArray> const& packets,
                                             QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                             QObject* parent) const
{
    if (!OggCommentPacket::wantsVorbisComment(types))
        return {};
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    return OggCommentPacket::readCommentPacket_E(stream, packets, headerPacketCount, commentMagic, options, parent);
}

void OpusStreamIo::writeOggTags_E(IoStream const* stream, QList<QByteArray>& packets, AudioTag const* tag,
                                  QList<AudioTagType> const& types, AudioTaggingOptions const* options) const
{
    if (!OggCommentPacket::wantsVorbisComment(types))
        return;
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    // Read while the packet list still holds the old comment, so that the rewritten one names the
    // same vendor.
    QString const vendor = OggCommentPacket::replacedVendor_E(stream, packets, headerPacketCount, commentMagic);
    QByteArray const& old = packets.at(OggCommentPacket::commentPacketIndex);
    AudioTag empty;
    if (!tag)
        tag = &empty;
    TagWriteRequest const request =
        OggCommentPacket::commentRequest(vendor, VorbisCommentCoverArtType::MetadataBlockPicture, false);

    // Owns the located tag info until the method returns.
    QObject owner;
    MemoryStream packet(old, QIODevice::ReadWrite);
    packet.setRelatedFilePath(stream->relatedFilePath());
    VorbisCommentTagIo const* io = VorbisCommentTagIo::instance();
    // The old comment has to be measured before the new one is written over it in the same buffer.
    // What follows it is copied out here, and stays empty when no comment is located.
    packet.seek_E(commentPrefixSize);
    QByteArray trailing;
    if (TagInfo const* info = io->locateTag_E(&packet, true, &owner))
        trailing = old.mid(int(commentPrefixSize + qint64(info->size())));

    packet.seek_E(commentPrefixSize);
    io->writeTag_E(&packet, tag, options, request);
    // Bit 0 of the first trailing byte decides: 0x01 or 0x03 keeps the bytes as they are, while
    // 0x00 marks old padding, which is dropped and sized afresh below.
    if (!trailing.isEmpty() && (trailing.at(0) & 0x01)) {
        // Binary data that other programs keep after the comment.
        packet.write_E(trailing);
    } else {
        // The position counts from the packet start, prefix included, so it compares directly with
        // the old packet size. If the old packet had 1000 bytes and the new comment ends at 900,
        // 100 zero bytes restore the length, provided the limits allow it. Being zero, the padding
        // is recognised as such by the next write.
        qint64 const position = packet.device()->pos();
        // Settings are read without a range check, so negative sizes become 0 here.
        int const maximum = std::max(0, options->opus.maximumPaddingSize);
        int const preferred = std::max(0, options->opus.preferredPaddingSize);
        packet.write_E('\0', TagPadding::size(old.size(), position, preferred, maximum));
    }
    // The buffer began as a copy of the old packet; without the cut, a shorter result would keep
    // old bytes at its end.
    packet.resize_E(packet.device()->pos());
    packets[OggCommentPacket::commentPacketIndex] = packet.data_E();
}

void OpusStreamIo::deleteOggTags_E(IoStream const* stream, QList<QByteArray>& packets,
                                   QList<AudioTagType> const& types, AudioTaggingOptions const* options) const
{
    writeOggTags_E(stream, packets, nullptr, types, options);
}

// The fixed fields follow the 8-byte magic: version at 8, channels at 9, two bytes of pre-skip at
// 10, which are stepped over, and the input sample rate at 12. An empty packet list yields empty
// header bytes instead of an invalid index.
AudioAttributes OpusStreamIo::readOggAudioAttributes_E(QList<QByteArray> const& packets, qint64 fileSize,
                                                       qint64 audioDataSize) const
{
    MemoryStream header(packets.value(0), QIODevice::ReadOnly);
    header.seek_E(8);
    int const version = header.readInt_E<quint8>(QSysInfo::LittleEndian);
    AudioAttributes attributes;
    attributes.channels = header.readInt_E<quint8>(QSysInfo::LittleEndian);
    header.seekRelative_E(2);
    attributes.sampleRate = int(header.readInt_E<quint32>(QSysInfo::LittleEndian));
    attributes.valid = true;
    attributes.containerType = AudioContainerType::Ogg;
    attributes.codecType = 1;
    attributes.codecName = QStringLiteral("Opus");
    attributes.codecDescription = QStringLiteral("Opus version %1").arg(version);
    attributes.compression = CompressionType::Lossy;
    attributes.bitrateMode = BitrateType::Unknown;
    attributes.fileSize = fileSize;
    attributes.audioDataSize = audioDataSize;
    return attributes;
}

int OpusStreamIo::preSkip_E(IoStream const* stream, QList<QByteArray> const& packets)
{
    OggCommentPacket::requirePackets_E(stream, packets, 1);
    MemoryStream header(packets.at(0), QIODevice::ReadOnly);
    // Offset 10 is the magic (8), version (1) and channel count (1). The bytes 38 01 give 0x0138,
    // or 312 samples.
    header.seek_E(10);
    return header.readInt_E<quint16>(QSysInfo::LittleEndian);
}

QList<TagItemType> OpusStreamIo::supportedOggTags() const
{
    return VorbisCommentTagIo::instance()->supportedTags();
}

QByteArray OpusStreamIo::oggStreamIdentifier() const
{
    return QByteArrayLiteral("OpusHead");
}

bool OpusStreamIo::isOggHeaderPage(int completedPackets, OggPage const*) const
{
    // True for 0 and 1 completed packets, so a comment packet that spans several pages keeps them
    // all header pages until it ends.
    return completedPackets < headerPacketCount;
}
