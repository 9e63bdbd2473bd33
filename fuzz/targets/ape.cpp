#include "basalkit/image/CodedImage.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TagIoFuzz.h"
#include "quillkit/formats/ape/ApeTagIo.h"

namespace {

// Locates and reads a block ending at the end of a writable stream, which would grow with zeros
// on a seek past its end.
void readWritable(QByteArray const& data)
{
    QObject owner;
    MemoryStream stream(data, QIODevice::ReadWrite);
    stream.seek_E(data.size());
    TagInfo* info = ApeTagIo::instance()->locateTag_E(&stream, false, &owner);
    if (!info)
        return;
    stream.seek_E(info->dataOffset());
    ApeTagIo::instance()->readTag_E(&stream, info, nullptr, &owner);
    if (stream.data_E().size() != data.size())
        __builtin_trap();
}

} // namespace

BRINDLE_FUZZ_TARGET(ape)
{
    Fuzz::fuzzTagIo(ApeTagIo::instance(), data, false);
    Fuzz::fuzzTagIo(ApeTagIo::instance(), data, true);
    readWritable(data);
    // Pictures read are kept in the process-wide set of encodings until a purge.
    CodedImage::purgeStaticCache();
}
