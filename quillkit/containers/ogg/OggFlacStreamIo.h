#pragma once

#include "quillkit/containers/ogg/IOggAudioStreamIo.h"

#include <QtCore/QString>

class MemoryStream;

// FLAC in Ogg. The first header packet is 0x7F "FLAC", the mapping version (major 1, minor),
// the number of header packets that follow (16-bit big-endian), then "fLaC" and the STREAMINFO
// block; every further header packet is one metadata block. Without the first 9 bytes the
// header packets are exactly the head of a native FLAC file, so the native FLAC block codec,
// tag reader and writer and attribute reader do all the work on that image. Stateless.
class OggFlacStreamIo : public IOggAudioStreamIo
{
public:
    static constexpr int mappingPrefixSize = 9;   // 0x7F "FLAC", 2 version bytes, packet count
    static constexpr int packetCountOffset = 7;
    static constexpr int firstPacketPrefixSize = 13; // the mapping prefix and "fLaC"

    static OggFlacStreamIo const* instance();

    // The tag of the comment and picture blocks, without the position entries that would be
    // offsets in the image.
    QList<AudioTag*> readOggTags_E(IoStream const* stream, QList<QByteArray> const& packets,
                                   QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                   QObject* parent) const override;
    // Rebuilds the metadata blocks with the native FLAC padding rule; one packet per block, the
    // count in the first packet updated.
    void writeOggTags_E(IoStream const* stream, QList<QByteArray>& packets, AudioTag const* tag,
                        QList<AudioTagType> const& types, AudioTaggingOptions const* options) const override;
    void deleteOggTags_E(IoStream const* stream, QList<QByteArray>& packets, QList<AudioTagType> const& types,
                         AudioTaggingOptions const* options) const override;
    AudioAttributes readOggAudioAttributes_E(QList<QByteArray> const& packets, qint64 fileSize,
                                             qint64 audioDataSize) const override;
    QList<TagItemType> supportedOggTags() const override;
    // 0x7F "FLAC" 0x01: mapping version 1 only.
    QByteArray oggStreamIdentifier() const override;
    // A page that continues a packet, a page without data, or one that does not begin with the
    // sync byte 0xFF of an audio frame.
    bool isOggHeaderPage(int completedPackets, OggPage const* page) const override;

    // The header packets as a native FLAC metadata image ("fLaC" and the blocks) under parent,
    // positioned at 0, carrying the related file path given. Throws unless the packets begin
    // with the mapping prefix of version 1.
    MemoryStream* decodeOggHeaderPackets_E(QList<QByteArray> const& packets, QObject* parent,
                                           QString const& relatedFilePath = QString()) const;

private:
    OggFlacStreamIo() = default;
};
