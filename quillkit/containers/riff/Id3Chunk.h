#pragma once

#include <QtCore/QByteArray>

class AudioTag;
class AudioTaggingOptions;
class IoStream;

// The ID3v2 tag that wave ("id3 ") and AIFF ("ID3 ") files carry in a chunk of its own.
namespace Id3Chunk {

// Whether an ID3v2 tag starts the payload.
bool holdsTag(QByteArray const& payload);

// The bytes of an ID3v2 tag for the chunk: version and text encoding from the container's
// options, no unsynchronisation and no padding. The stream names the file for linked pictures.
QByteArray encodeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options, int version,
                       int textEncoding);

// The tag that encodeTag_E made with padding zero bytes more, so that its chunk takes the room of
// the chunks it replaces at the end of the file and what the file holds before it keeps its place.
// The tag as it is where the padding does not fit its header (a tag of its largest size).
QByteArray padded(QByteArray const& tag, qint64 padding);

} // namespace Id3Chunk
