#include "fuzz/FuzzTarget.h"

#include "basalkit/image/CodedImage.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/flac/FlacStreamIo.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QObject>

// A FLAC file: read its tag and attributes, write the tag back (or an empty one), read again and
// delete the tag. The audio after the metadata must come through every save unchanged.
BRINDLE_FUZZ_TARGET(flac)
{
    FlacStreamIo const* io = FlacStreamIo::instance();
    // Pictures enter the process-wide set of encodings; what a round left there goes after it.
    struct PurgeImages
    {
        ~PurgeImages() { CodedImage::purgeStaticCache(); }
    } const purge;
    QObject owner;
    MemoryStream file(data, QIODevice::ReadWrite);
    try {
        io->readAudioAttributes_E(&file, nullptr);
    } catch (Exception const&) {
    }
    file.seek_E(0);
    QList<AudioTag*> const tags = io->readTags_E(&file, {}, nullptr, &owner);
    file.seek_E(0);
    io->verifyStream_E(&file);
    io->decodeMetadataBlocks_E(&file);
    QByteArray const audio = data.mid(int(file.device()->pos()));

    AudioTag empty;
    file.seek_E(0);
    io->writeTags_E(&file, tags.isEmpty() ? &empty : tags.first(), {}, nullptr);
    file.seek_E(0);
    io->readTags_E(&file, {}, nullptr, &owner);
    file.seek_E(0);
    io->verifyStream_E(&file);
    io->decodeMetadataBlocks_E(&file);
    if (file.data_E().mid(int(file.device()->pos())) != audio)
        abort();
    file.seek_E(0);
    io->deleteTags_E(&file, {}, nullptr);
    file.seek_E(0);
    io->verifyStream_E(&file);
    io->decodeMetadataBlocks_E(&file);
    if (file.data_E().mid(int(file.device()->pos())) != audio)
        abort();
}
