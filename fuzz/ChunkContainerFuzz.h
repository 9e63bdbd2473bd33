#pragma once

#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/IAudioStreamIo.h"

#include <QtCore/QObject>

namespace Fuzz {

// The round of a chunk container target over a file's bytes: read the tags and the attributes,
// write each tag read back into the file, read again, then delete the tags and read once more.
inline void fuzzChunkContainer(IAudioStreamIo const* io, QByteArray const& data)
{
    MemoryStream file(data, QIODevice::ReadWrite);
    QObject owner;
    QList<AudioTag*> const tags = io->readTags_E(&file, {}, nullptr, &owner);
    try {
        file.seek_E(0);
        io->readAudioAttributes_E(&file, nullptr);
    } catch (Exception const&) {
        // a file without usable attributes may still carry tags
    }
    for (AudioTag const* tag : tags) {
        file.seek_E(0);
        io->writeTags_E(&file, tag, {}, nullptr);
    }
    file.seek_E(0);
    io->readTags_E(&file, {}, nullptr, &owner);
    file.seek_E(0);
    io->deleteTags_E(&file, {}, nullptr);
    file.seek_E(0);
    io->readTags_E(&file, {}, nullptr, &owner);
}

} // namespace Fuzz
