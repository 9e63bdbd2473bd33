#pragma once

#include "basalkit/io/MemoryStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/ITagIo.h"
#include "quillkit/model/TagInfo.h"

#include <QtCore/QObject>

namespace Fuzz {

// The common round of a tag format target: locate a block at the start (prepended) or ending at
// the end of the bytes, read it, write the tag into a new stream, and locate and read that again.
inline void fuzzTagIo(ITagIo const* io, QByteArray const& data, bool prepended)
{
    QObject owner;
    MemoryStream input(data, QIODevice::ReadOnly);
    input.seek_E(prepended ? 0 : data.size());
    TagInfo* info = io->locateTag_E(&input, prepended, &owner);
    if (!info)
        return;
    input.seek_E(info->dataOffset() >= 0 ? info->dataOffset() : 0);
    AudioTag* tag = io->readTag_E(&input, info, nullptr, &owner);
    if (!tag)
        return;
    MemoryStream output;
    io->writeTag_E(&output, tag, nullptr);
    QByteArray const written = output.data_E();
    MemoryStream again(written, QIODevice::ReadOnly);
    again.seek_E(prepended ? 0 : written.size());
    if (TagInfo* second = io->locateTag_E(&again, prepended, &owner)) {
        again.seek_E(second->dataOffset() >= 0 ? second->dataOffset() : 0);
        io->readTag_E(&again, second, nullptr, &owner);
    }
}

} // namespace Fuzz
