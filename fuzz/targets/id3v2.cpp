#include "basalkit/image/CodedImage.h"
#include "basalkit/messages/Exception.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TagIoFuzz.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"
#include "quillkit/model/AudioTaggingOptions.h"

namespace {

// Locates and reads a block at the start of the input; the tag read is written in every version,
// with and without unsynchronisation and in several text encodings, and read back.
void fuzzAllVersions(QByteArray const& data)
{
    ITagIo const* io = Id3v2TagIo::instance();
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

} // namespace

// A block ending at the end of the input (through its footer) in the common round, then a block
// at the start in every version.
BRINDLE_FUZZ_TARGET(id3v2)
{
    struct PurgePictures
    {
        // Pictures are shared through a process-wide cache that the program purges from time to
        // time; purge it after each input so that a long run does not keep every picture seen.
        ~PurgePictures() { CodedImage::purgeStaticCache(); }
    } const purge;
    try {
        Fuzz::fuzzTagIo(Id3v2TagIo::instance(), data, false);
    } catch (Exception const&) {
        // Refused as it should be; the other round still runs.
    }
    fuzzAllVersions(data);
}
