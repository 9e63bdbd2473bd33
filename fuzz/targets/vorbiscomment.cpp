#include "fuzz/FuzzTarget.h"

#include "basalkit/image/CodedImage.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"

#include <QtCore/QObject>

// A comment block at the start of the input: locate it, read it, write the tag, read that again,
// and measure the block on a stream that could grow.
BRINDLE_FUZZ_TARGET(vorbiscomment)
{
    VorbisCommentTagIo const* io = VorbisCommentTagIo::instance();
    // Pictures enter the process-wide set of encodings; what a round left there goes after it.
    struct PurgeImages
    {
        ~PurgeImages() { CodedImage::purgeStaticCache(); }
    } const purge;
    QObject owner;
    {
        // Lengths from the input must never stretch a stream that could grow.
        MemoryStream growable(data, QIODevice::ReadWrite);
        try {
            io->vorbisCommentSize_E(&growable, true);
        } catch (Exception const&) {
        }
        if (growable.device()->size() != data.size())
            abort();
    }
    MemoryStream input(data, QIODevice::ReadOnly);
    TagInfo* info = io->locateTag_E(&input, true, &owner);
    input.seek_E(0);
    AudioTag* tag = io->readTag_E(&input, info, nullptr, &owner);

    for (int coverArtType : {1, 2}) {
        AudioTaggingOptions options;
        options.vorbisComment.coverArtType = VorbisCommentCoverArtType(coverArtType);
        TagWriteRequest request;
        request.vendor = QStringLiteral("fuzz");
        MemoryStream output;
        io->writeTag_E(&output, tag, &options, request);
        MemoryStream again(output.data_E(), QIODevice::ReadOnly);
        if (!io->locateTag_E(&again, true, &owner))
            abort();
        again.seek_E(0);
        io->readTag_E(&again, nullptr, nullptr, &owner);
    }
}
