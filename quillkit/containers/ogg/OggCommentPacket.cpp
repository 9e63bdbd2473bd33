/*
 * Reads the Vorbis comment in the second header packet of an Ogg stream and prepares its
 * replacement. Reading checks the packet count, then the magic, then parses the packet through a
 * memory stream and strips the positions from the resulting tag. Before a rewrite,
 * replacedVendor_E makes stricter checks and returns the old vendor string, which commentRequest
 * can take for the new comment. No state is kept between calls.
 */
#include "quillkit/containers/ogg/OggCommentPacket.h"

#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"

#include <QtCore/QObject>

namespace OggCommentPacket {

void requirePackets_E(IoStream const* file, QList<QByteArray> const& packets, int count)
{
    if (packets.size() < count)
        throw Exception(0x144cc2d7, {file->identifier()});
}

QList<AudioTag*> readComment_E(IoStream const* file, QByteArray const& packet, int prefixSize,
                               AudioTaggingOptions const* options, QObject* parent)
{
    // A packet of 5 bytes with a prefix of 8 gives an empty list here instead of a seek beyond its
    // end.
    if (packet.size() < prefixSize)
        return {};
    // Temporary parent: an early return or an exception deletes whatever was created under it. The
    // finished tag must move to the caller's parent before this object goes out of scope.
    QObject owner;
    // Read-only, so that no length from the packet can move the stream past its end.
    MemoryStream stream(packet, QIODevice::ReadOnly);
    stream.setRelatedFilePath(file->relatedFilePath());
    stream.seek_E(prefixSize);
    VorbisCommentTagIo const* io = VorbisCommentTagIo::instance();
    TagInfo* info = io->locateTag_E(&stream, true, &owner);
    if (!info)
        return {};
    AudioTag* tag = io->readTag_E(&stream, info, options, &owner);
    if (!tag)
        return {};
    dropPositions(tag);
    tag->setParent(parent);
    return {tag};
}

QString readVendor_E(IoStream const* file, QByteArray const& packet, int prefixSize)
{
    MemoryStream stream(packet, QIODevice::ReadOnly);
    stream.setRelatedFilePath(file->relatedFilePath());
    stream.seek_E(prefixSize);
    // The string follows its own 32-bit little-endian length: the bytes 05 00 00 00 announce five
    // bytes of UTF-8.
    return stream.readString_E(TextCodec::utf8, SizeFieldUInt32Le, -1, -1, false);
}

QList<AudioTag*> readCommentPacket_E(IoStream const* file, QList<QByteArray> const& packets, int count,
                                     QByteArray const& magic, AudioTaggingOptions const* options,
                                     QObject* parent)
{
    // Must come before the access to index 1, and protects it only if count is at least 2.
    requirePackets_E(file, packets, count);
    QByteArray const& packet = packets.at(commentPacketIndex);
    if (!packet.startsWith(magic))
        return {};
    return readComment_E(file, packet, magic.size(), options, parent);
}

QString replacedVendor_E(IoStream const* file, QList<QByteArray> const& packets, int count,
                         QByteArray const& magic)
{
    requirePackets_E(file, packets, count);
    if (packets.size() > count)
        throw Exception(0x766f1e7a, {file->identifier()});
    QByteArray const& old = packets.at(commentPacketIndex);
    if (!old.startsWith(magic))
        throw Exception(0x1423d138, {file->identifier()});
    return readVendor_E(file, old, magic.size());
}

void dropPositions(AudioTag* tag)
{
    TagInfo const* old = tag->info();
    if (!old)
        return;
    // The other entries are copied into a new description, so the map is not changed while it is
    // iterated.
    auto* kept = new TagInfo();
    for (auto it = old->infoMap().constBegin(); it != old->infoMap().constEnd(); ++it) {
        if (it.key() != TagInfoType::Offset && it.key() != TagInfoType::DataOffset)
            kept->setInfo(it.key(), it.value());
    }
    tag->setInfo(kept);
}

TagWriteRequest commentRequest(QString const& vendor, VorbisCommentCoverArtType coverArtType, bool framingBit)
{
    TagWriteRequest request;
    request.vendor = vendor;
    request.coverArtType = coverArtType;
    request.framingBit = framingBit;
    return request;
}

bool wantsVorbisComment(QList<AudioTagType> const& types)
{
    return types.isEmpty() || types.contains(AudioTagType::VorbisComment);
}

} // namespace OggCommentPacket
