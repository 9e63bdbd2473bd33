#pragma once

#include "quillkit/model/AudioTagType.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIoOptions.h"
#include "quillkit/model/TagWriteRequest.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

class AudioTag;
class AudioTaggingOptions;
class IoStream;
class QObject;

// What the Opus, Vorbis and Speex mappings share about the Vorbis comment in their comment
// header packet (the second header packet, the comment after a fixed prefix); the FLAC mapping
// shares the clean-up of the tag description.
namespace OggCommentPacket {

constexpr int commentPacketIndex = 1;

// Throws unless the header packets hold at least count packets: a stream cut off or broken
// before its headers end.
void requirePackets_E(IoStream const* file, QList<QByteArray> const& packets, int count);

// The Vorbis comment after the prefix of the packet as one tag under parent, with its position
// entries removed (they would be offsets in the packet); empty when no comment can be walked
// there. The scratch stream carries the file's path for messages and linked pictures.
QList<AudioTag*> readComment_E(IoStream const* file, QByteArray const& packet, int prefixSize,
                               AudioTaggingOptions const* options, QObject* parent);

// The vendor string of the comment after the prefix; throws when it cannot be read.
QString readVendor_E(IoStream const* file, QByteArray const& packet, int prefixSize);

// The comment of the header packets as readComment_E reads it, after magic at the start of the
// comment packet: throws unless there are at least count header packets; empty when the comment
// packet does not start with magic.
QList<AudioTag*> readCommentPacket_E(IoStream const* file, QList<QByteArray> const& packets, int count,
                                     QByteArray const& magic, AudioTaggingOptions const* options,
                                     QObject* parent);

// The vendor string of the comment packet about to be replaced. Throws unless the header packets
// are exactly count (a packet beyond them would share the last header page with audio) and the
// comment packet starts with magic, which the comment follows.
QString replacedVendor_E(IoStream const* file, QList<QByteArray> const& packets, int count,
                         QByteArray const& magic);

// Removes the position entries of the tag's description: offsets inside header packets mean
// nothing in the file.
void dropPositions(AudioTag* tag);

// The request of a comment packet's Vorbis comment: the vendor, picture style and framing byte
// given.
TagWriteRequest commentRequest(QString const& vendor, VorbisCommentCoverArtType coverArtType, bool framingBit);

// Whether the types ask for Vorbis comments (an empty list asks for every type).
bool wantsVorbisComment(QList<AudioTagType> const& types);

} // namespace OggCommentPacket
