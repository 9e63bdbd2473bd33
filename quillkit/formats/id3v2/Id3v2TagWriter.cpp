#include "quillkit/formats/id3v2/Id3v2TagIo.h"

#include "basalkit/messages/Exception.h"
#include "quillkit/model/AudioTaggingOptions.h"

// Writing the frames comes with a later step; until then no version can be written.
void Id3v2TagIo::writeTag_E(IoStream*, AudioTag const*, AudioTaggingOptions const* options) const
{
    Options const& id3v2 = (options ? *options : AudioTaggingOptions::defaultOptions()).id3v2;
    throw Exception(unknownWriteVersionId, {id3v2.version});
}
