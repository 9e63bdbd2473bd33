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
    TagWriteRequest request;
    request.id3v2Chunk = TagWriteRequest::Id3v2Chunk{version, textEncoding};
    MemoryStream buffer;
    buffer.setRelatedFilePath(stream->relatedFilePath());
    Id3v2TagIo::instance()->writeTag_E(&buffer, tag, options, request);
    return buffer.data_E();
}

} // namespace Id3Chunk
