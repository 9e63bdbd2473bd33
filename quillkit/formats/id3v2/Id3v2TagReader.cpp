#include "quillkit/formats/id3v2/Id3v2TagIo.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/model/TagInfo.h"

// Reading the frames comes with the next step; until then every block counts as one this
// version cannot read.
AudioTag* Id3v2TagIo::readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const*, QObject*) const
{
    int const version = info ? info->version() : 0;
    delete info;
    throw Exception(unknownReadVersionId, {stream->identifier(), version});
}
