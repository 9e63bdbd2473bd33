#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class ArtworkTagItem;
class IoStream;
class QObject;

// The body of a FLAC PICTURE metadata block (without the block header): the picture type, the
// MIME type, a UTF-8 description, width, height, colour depth and number of colours, and the image
// bytes, every count and number 32-bit big-endian. FLAC files carry it as a block, Vorbis comments
// base64-encoded in a METADATA_BLOCK_PICTURE field. A picture linked to an image file beside the
// audio file has the MIME type "-->" and the file's name as its data.
namespace FlacPictureBlock {

// The body at the stream position as a new picture under parent, embedded, or linked to an image
// file beside the stream's related file. Empty picture data logs a warning and throws an unlogged
// Exception with id 0.
ArtworkTagItem* read_E(IoStream* stream, QObject* parent);
// Writes the body for the picture at the stream position; a picture without image bytes throws.
// A linked picture writes its image file first when it changed.
void write_E(IoStream* stream, ArtworkTagItem const* picture);
// Whether the body stands for no picture item: it does not decode, or it names an image file that
// cannot be read (a URL, a file outside the folder of the related file, a missing file). Parses
// without exceptions, so that nothing is logged twice.
bool isUnreadable(QString const& relatedFilePath, QByteArray const& body);

inline constexpr unsigned int decodeWarningId = 0xddf40070;
inline constexpr unsigned int writeFailedId = 0x9cad1826;

} // namespace FlacPictureBlock
