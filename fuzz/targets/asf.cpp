#include "fuzz/FuzzTarget.h"

#include "basalkit/image/CodedImage.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/asf/AsfStreamIo.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QObject>

namespace {

// Pictures read from an input stay in the process-wide image set until released; released after
// every input, also when it throws.
struct ImageCachePurge
{
    ~ImageCachePurge() { CodedImage::purgeStaticCache(); }
};

} // namespace

// Reads the tag and the attributes of the bytes as an ASF file, writes the tag back into a
// copy, reads that again and deletes the tag from it.
BRINDLE_FUZZ_TARGET(asf)
{
    ImageCachePurge const purge; // made first, so that it runs after the tags are gone
    AsfStreamIo const* io = AsfStreamIo::instance();
    QObject owner;
    MemoryStream input(data, QIODevice::ReadOnly);
    try {
        io->readAudioAttributes_E(&input, nullptr);
    } catch (Exception const&) {
    }
    input.seek_E(0);
    QList<AudioTag*> const tags = io->readTags_E(&input, {}, nullptr, &owner);

    MemoryStream copy(data, QIODevice::ReadWrite);
    io->writeTags_E(&copy, tags.value(0), {}, nullptr);
    copy.seek_E(0);
    io->readTags_E(&copy, {}, nullptr, &owner);
    copy.seek_E(0);
    io->readAudioAttributes_E(&copy, nullptr);
    copy.seek_E(0);
    io->deleteTags_E(&copy, {}, nullptr);
}
