#include "fuzz/FuzzTarget.h"

#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/mp4/Mp4StreamIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QObject>

#include <cstdio>
#include <cstdlib>

namespace {

// The MP4 tag of the bytes, or a small tag of its own when they hold none.
AudioTag* mp4Tag(QList<AudioTag*> const& tags, QObject* owner)
{
    for (AudioTag* tag : tags)
        if (tag->info() && tag->info()->tagType() == AudioTagType::Mp4)
            return tag;
    auto* tag = new AudioTag(owner);
    tag->appendTagItem(new TitleTagItem(QStringLiteral("A Title")));
    tag->appendTagItem(new TrackNumberTagItem(3));
    return tag;
}

} // namespace

// Reads the attributes and the tags, writes the tag back, and checks that a second save of what
// the first one wrote changes no byte; then deletes the tag.
BRINDLE_FUZZ_TARGET(mp4)
{
    Mp4StreamIo const* io = Mp4StreamIo::instance();
    try {
        MemoryStream input(data, QIODevice::ReadOnly);
        io->readAudioAttributes_E(&input, nullptr);
    } catch (Exception const&) {
    }

    QObject owner;
    MemoryStream stream(data, QIODevice::ReadWrite);
    QList<AudioTag*> tags;
    try {
        tags = io->readTags_E(&stream, {}, nullptr, &owner);
    } catch (Exception const&) {
    }

    stream.seek_E(0);
    io->writeTags_E(&stream, mp4Tag(tags, &owner), {}, nullptr);
    QByteArray const once = stream.data_E();

    stream.seek_E(0);
    QList<AudioTag*> const again = io->readTags_E(&stream, {}, nullptr, &owner);
    stream.seek_E(0);
    io->writeTags_E(&stream, mp4Tag(again, &owner), {}, nullptr);
    if (stream.data_E() != once) {
        std::fprintf(stderr, "a second save of the same tag changed the file\n");
        std::abort();
    }

    stream.seek_E(0);
    io->deleteTags_E(&stream, {}, nullptr);
    stream.seek_E(0);
    io->readTags_E(&stream, {}, nullptr, &owner);
}
