#include "quillkit/containers/riff/Id3Chunk.h"

#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/AudioTaggingOptions.h"

#include <QtCore/QObject>

namespace Id3Chunk {

bool holdsTag(QByteArray const& payload)
{
    try {
        MemoryStream stream(payload, QIODevice::ReadOnly);
        QObject owner;
        return Id3v2TagIo::instance()->locateTag_E(&stream, &owner) != nullptr;
    } catch (Exception const&) {
        return false;
    }
}

QByteArray encodeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options, int version,
                       int textEncoding)
{
    AudioTaggingOptions id3Options = *options;
    id3Options.id3v2.version = version;
    id3Options.id3v2.textEncoding = textEncoding;
    id3Options.id3v2.useUnsync = false;
    id3Options.id3v2.preferredPaddingSize = 0;
    id3Options.id3v2.maximumPaddingSize = 1;
    id3Options.id3v2.oldTagSize = 0;
    MemoryStream buffer;
    buffer.setRelatedFilePath(stream->relatedFilePath());
    Id3v2TagIo::instance()->writeTag_E(&buffer, tag, &id3Options);
    return buffer.data_E();
}

} // namespace Id3Chunk
