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

QByteArray padded(QByteArray const& tag, qint64 padding)
{
    // The header: "ID3", version, revision, flags, then the size of what follows it in four
    // bytes of seven bits each. The tags made above have no footer, behind which no padding goes.
    if (padding <= 0 || tag.size() < 10 || !tag.startsWith("ID3") || (tag.at(5) & 0x10))
        return tag;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (uchar(tag.at(i)) & 0x7f);
    size += padding;
    if (size > 0x0fffffff)
        return tag;
    QByteArray result = tag;
    result.append(QByteArray(int(padding), '\0'));
    for (int i = 9; i >= 6; --i) {
        result[i] = char(size & 0x7f);
        size >>= 7;
    }
    return result;
}

} // namespace Id3Chunk
