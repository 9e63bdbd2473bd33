/*
 * Lets the native FLAC code work on FLAC carried in Ogg. Reading tags, writing tags and reading
 * attributes all pass the header packets through decodeOggHeaderPackets_E and hand the resulting
 * image to FlacStreamIo. Writing then puts the encoded blocks back into packets behind the old
 * mapping prefix, and deletion is a write with a null tag. The methods take and return packets;
 * cutting them into pages is left to the caller. Each image lives under a QObject on the stack, so
 * it is freed on return and on a throw.
 */
#include "quillkit/containers/ogg/OggFlacStreamIo.h"

#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/flac/FlacStreamIo.h"
#include "quillkit/containers/ogg/OggCommentPacket.h"
#include "quillkit/containers/ogg/OggPage.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"

#include <memory>

OggFlacStreamIo const* OggFlacStreamIo::instance()
{
    static OggFlacStreamIo const object;
    return &object;
}

MemoryStream* OggFlacStreamIo::decodeOggHeaderPackets_E(QList<QByteArray> const& packets, QObject* parent,
                                                        QString const& relatedFilePath) const
{
    // The unique_ptr frees the stream when a check below throws. With a null parent the caller
    // owns the result.
    auto stream = std::make_unique<MemoryStream>();
    stream->setRelatedFilePath(relatedFilePath);
    for (QByteArray const& packet : packets)
        stream->write_E(packet);
    // Writing leaves the position at the end, so the checks need it back at 0. An empty packet
    // list gives size 0 and throws just below.
    stream->seek_E(0);
    QString const id = stream->identifier();
    if (stream->device()->size() <= 8)
        throw Exception(0x4c257c9d, {id});
    if (quint8(stream->readByte_E()) != 0x7f)
        throw Exception(0x105f9ca5, {id});
    if (stream->read_E(4) != QByteArrayLiteral("FLAC"))
        throw Exception(0x7e3b3d45, {id});
    // This is byte 5, the major version. The minor version (byte 6) and the count (bytes 7 and 8)
    // are not checked, only removed with the prefix.
    if (quint8(stream->readByte_E()) != 1)
        throw Exception(0x9b281530, {id});
    stream->seek_E(0);
    stream->remove_E(mappingPrefixSize);
    stream->seek_E(0);
    stream->setParent(parent);
    return stream.release();
}

QList<AudioTag*> OggFlacStreamIo::readOggTags_E(IoStream const* stream, QList<QByteArray> const& packets,
                                                QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                                QObject* parent) const
{
    if (!OggCommentPacket::wantsVorbisComment(types))
        return {};
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    QObject owner;
    MemoryStream* image = decodeOggHeaderPackets_E(packets, &owner, stream->relatedFilePath());
    QList<AudioTag*> const tags = FlacStreamIo::instance()->readTags_E(image, types, options, &owner);
    for (AudioTag* tag : tags) {
        OggCommentPacket::dropPositions(tag);
        // Takes the tag away from owner, which would otherwise delete it on return.
        tag->setParent(parent);
    }
    return tags;
}

void OggFlacStreamIo::writeOggTags_E(IoStream const* stream, QList<QByteArray>& packets, AudioTag const* tag,
                                     QList<AudioTagType> const& types, AudioTaggingOptions const* options) const
{
    if (!OggCommentPacket::wantsVorbisComment(types))
        return;
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    QObject owner;
    // Decoding checks the packets joined together, so a prefix split over two packets passes it
    // and the first packet needs its own size check afterwards. Decoding also throws on an empty
    // list, which keeps packets.first() valid.
    MemoryStream* image = decodeOggHeaderPackets_E(packets, &owner, stream->relatedFilePath());
    // The prefix is rebuilt from the old first packet, which must hold it whole.
    if (packets.first().size() < firstPacketPrefixSize)
        throw Exception(0x4c257c9d, {stream->identifier()});
    FlacStreamIo const* flac = FlacStreamIo::instance();
    flac->verifyStream_E(image);
    // Nothing may move the image position between this call and the comparison below, which takes
    // it as the end of the blocks.
    QList<FlacStreamIo::FlacBlock> blocks = flac->decodeMetadataBlocks_E(image);
    // Bytes after the last metadata block would be audio on a header page, which the new header
    // pages would not carry.
    if (image->device()->pos() != image->device()->size())
        throw Exception(0x766f1e7a, {stream->identifier()});
    flac->writeTag_E(stream, blocks, tag, options);
    QList<QByteArray> const encoded = flac->encodeMetadataBlocks_E(stream, blocks);

    QByteArray first = packets.first();
    // The first encoded block shares the first packet with the prefix, so it is not counted. With
    // 301 blocks the count is 300, 0x012C, stored as 0x01 at offset 7 and 0x2C at offset 8.
    int const count = int(encoded.size()) - 1;
    first[packetCountOffset] = char((count >> 8) & 0xff);
    first[packetCountOffset + 1] = char(count & 0xff);
    QList<QByteArray> result;
    // Keeps the 9 prefix bytes and "fLaC" and drops the old STREAMINFO behind them, which the
    // newly encoded block replaces.
    result.append(first.left(firstPacketPrefixSize) + encoded.value(0));
    for (int i = 1; i < encoded.size(); ++i)
        result.append(encoded.at(i));
    // Assigned last, so a throw above leaves the caller's packets unchanged.
    packets = result;
}

void OggFlacStreamIo::deleteOggTags_E(IoStream const* stream, QList<QByteArray>& packets,
                                      QList<AudioTagType> const& types, AudioTaggingOptions const* options) const
{
    writeOggTags_E(stream, packets, nullptr, types, options);
}

AudioAttributes OggFlacStreamIo::readOggAudioAttributes_E(QList<QByteArray> const& packets, qint64 fileSize,
                                                          qint64 audioDataSize) const
{
    QObject owner;
    MemoryStream* image = decodeOggHeaderPackets_E(packets, &owner);
    FlacStreamIo const* flac = FlacStreamIo::instance();
    flac->verifyStream_E(image);
    QList<FlacStreamIo::FlacBlock> const blocks = flac->decodeMetadataBlocks_E(image);
    // The sizes come from the caller because the image holds only the header, not the audio.
    AudioAttributes attributes = flac->readAudioAttributes_E(blocks, fileSize, audioDataSize);
    attributes.containerType = AudioContainerType::Ogg;
    return attributes;
}

QList<TagItemType> OggFlacStreamIo::supportedOggTags() const
{
    return VorbisCommentTagIo::instance()->supportedTags();
}

QByteArray OggFlacStreamIo::oggStreamIdentifier() const
{
    // The literal is split because F is a hex digit: joined, the escape would run on into "FLAC".
    return QByteArrayLiteral("\x7f" "FLAC\x01");
}

// The page data must already be read, since a page with empty data counts as a header page. A
// continued page is accepted before its first byte is looked at, because that byte lies inside a
// packet and may be 0xFF by chance.
bool OggFlacStreamIo::isOggHeaderPage(int, OggPage const* page) const
{
    if ((page->headerType & OggPage::continuedPacket) || page->data.isEmpty())
        return true;
    return quint8(page->data.at(0)) != 0xff;
}
