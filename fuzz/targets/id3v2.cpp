#include "fuzz/FuzzTarget.h"
#include "fuzz/TagIoFuzz.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/AudioTaggingOptions.h"

// Locates and reads a block at the start and one ending at the end of the input; the tag read
// is written in every version, with and without unsynchronisation, and read back.
BRINDLE_FUZZ_TARGET(id3v2)
{
    ITagIo const* io = Id3v2TagIo::instance();
    Fuzz::fuzzTagIo(io, data, false);

    QObject owner;
    MemoryStream input(data, QIODevice::ReadOnly);
    TagInfo* info = io->locateTag_E(&input, true, &owner);
    if (!info)
        return;
    input.seek_E(info->dataOffset());
    AudioTag* tag = io->readTag_E(&input, info, nullptr, &owner);
    for (int version : {2, 3, 4}) {
        AudioTaggingOptions options;
        options.id3v2.version = version;
        options.id3v2.useUnsync = version != 3;
        options.id3v2.textEncoding = version + 2;
        MemoryStream output;
        io->writeTag_E(&output, tag, &options);
        QByteArray const written = output.data_E();
        MemoryStream again(written, QIODevice::ReadOnly);
        if (TagInfo* second = io->locateTag_E(&again, true, &owner)) {
            again.seek_E(second->dataOffset());
            io->readTag_E(&again, second, &options, &owner);
        }
    }
}
