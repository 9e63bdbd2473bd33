/*
 * Reads and rewrites the Vorbis comment inside the header packets of an Ogg stream and takes the
 * audio attributes from the identification packet. The packet work is left to OggCommentPacket and
 * the comment format to VorbisCommentTagIo; the code here supplies the packet count, the prefix
 * and the options. Writing changes the caller's packet list in place, and deleting is a write
 * without a tag.
 */
#include "quillkit/containers/ogg/VorbisStreamIo.h"

#include "basalkit/io/MemoryStream.h"
#include "quillkit/containers/ogg/OggCommentPacket.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"

#include <algorithm>

namespace {

// Packet type 3 and the codec name; its 7 bytes must stay as long as commentPrefixSize, which the
// writer skips.
QByteArray const vorbisCommentMagic = QByteArrayLiteral("\x03vorbis");

} // namespace

VorbisStreamIo const* VorbisStreamIo::instance()
{
    static VorbisStreamIo const object;
    return &object;
}

QList<AudioTag*> VorbisStreamIo::readOggTags_E(IoStream const* stream, QList<QByteArray> const& packets,
                                               QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                               QObject* parent) const
{
    if (!OggCommentPacket::wantsVorbisComment(types))
        return {};
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    return OggCommentPacket::readCommentPacket_E(stream, packets, headerPacketCount, vorbisCommentMagic, options, parent);
}

void VorbisStreamIo::writeOggTags_E(IoStream const* stream, QList<QByteArray>& packets, AudioTag const* tag,
                                    QList<AudioTagType> const& types, AudioTaggingOptions const* options) const
{
    if (!OggCommentPacket::wantsVorbisComment(types))
        return;
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    QString const vendor = OggCommentPacket::replacedVendor_E(stream, packets, headerPacketCount, vorbisCommentMagic);
    QByteArray const& old = packets.at(OggCommentPacket::commentPacketIndex);
    // A null tag is replaced by an empty one, so deleting leaves a comment packet without items
    // instead of dropping one of the required header packets.
    AudioTag empty;
    if (!tag)
        tag = &empty;
    TagWriteRequest const request =
        OggCommentPacket::commentRequest(vendor, VorbisCommentCoverArtType(options->vorbis.coverArtType), true);

    // The buffer starts as the old packet, so seeking past the 7 prefix bytes keeps them as they
    // are.
    MemoryStream packet(old, QIODevice::ReadWrite);
    packet.setRelatedFilePath(stream->relatedFilePath());
    packet.seek_E(commentPrefixSize);
    VorbisCommentTagIo::instance()->writeTag_E(&packet, tag, options, request);
    // Cuts what is left of a longer old comment: if the old packet had 200 bytes and writing ends
    // at 120, the last 80 would otherwise stay behind the new comment.
    packet.resize_E(packet.device()->pos());
    packets[OggCommentPacket::commentPacketIndex] = packet.data_E();
}

void VorbisStreamIo::deleteOggTags_E(IoStream const* stream, QList<QByteArray>& packets,
                                     QList<AudioTagType> const& types, AudioTaggingOptions const* options) const
{
    writeOggTags_E(stream, packets, nullptr, types, options);
}

AudioAttributes VorbisStreamIo::readOggAudioAttributes_E(QList<QByteArray> const& packets, qint64 fileSize,
                                                         qint64 audioDataSize) const
{
    MemoryStream header(packets.value(0), QIODevice::ReadOnly);
    // Fields after the 7-byte prefix: version at 7, channels at 11, sample rate at 12, upper
    // bitrate bound at 16, nominal bitrate at 20 (skipped), lower bound at 24.
    header.seek_E(7);
    quint32 const version = header.readInt_E<quint32>(QSysInfo::LittleEndian);
    AudioAttributes attributes;
    attributes.channels = header.readInt_E<quint8>(QSysInfo::LittleEndian);
    attributes.sampleRate = int(header.readInt_E<quint32>(QSysInfo::LittleEndian));
    // The bounds are signed; encoders store -1 (or 0) for a bound they do not set.
    qint32 const maximum = std::max<qint32>(0, header.readInt_E<qint32>(QSysInfo::LittleEndian));
    header.seekRelative_E(4);
    qint32 const minimum = std::max<qint32>(0, header.readInt_E<qint32>(QSysInfo::LittleEndian));
    // Bounds of 128000 and 128000 give Constant, 256000 and 0 give Variable; when neither is set,
    // the mode keeps its default.
    if (maximum != 0 || minimum != 0)
        attributes.bitrateMode = maximum == minimum ? BitrateType::Constant : BitrateType::Variable;
    attributes.valid = true;
    attributes.containerType = AudioContainerType::Ogg;
    attributes.codecType = 2;
    attributes.codecName = QStringLiteral("Vorbis");
    attributes.codecDescription = QStringLiteral("Vorbis version %1").arg(version);
    attributes.compression = CompressionType::Lossy;
    attributes.fileSize = fileSize;
    attributes.audioDataSize = audioDataSize;
    return attributes;
}

QList<TagItemType> VorbisStreamIo::supportedOggTags() const
{
    return VorbisCommentTagIo::instance()->supportedTags();
}

QByteArray VorbisStreamIo::oggStreamIdentifier() const
{
    return QByteArrayLiteral("\x01vorbis");
}

bool VorbisStreamIo::isOggHeaderPage(int completedPackets, OggPage const*) const
{
    return completedPackets < headerPacketCount;
}
