#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "fuzz/FuzzTarget.h"
#include "quillkit/containers/ogg/OggStreamIo.h"
#include "quillkit/containers/ogg/SpeexStreamIo.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QObject>

namespace {

// Runs one step; an Exception ends only that step.
template <typename F>
void attemptStep(F&& step)
{
    try {
        step();
    } catch (Exception const&) {
    }
}

} // namespace

// The Ogg container and Speex without Ogg pages: read the tags and the attributes, write the tag
// read (or an empty one) back, read again and delete.
BRINDLE_FUZZ_TARGET(ogg)
{
    QObject owner;
    OggStreamIo const* ogg = OggStreamIo::instance();
    SpeexStreamIo const* speex = SpeexStreamIo::instance();
    AudioTag const* tag = nullptr;
    attemptStep([&] {
        MemoryStream input(data, QIODevice::ReadOnly);
        QList<AudioTag*> const tags = ogg->readTags_E(&input, {}, nullptr, &owner);
        tag = tags.value(0, nullptr);
    });
    attemptStep([&] {
        MemoryStream input(data, QIODevice::ReadOnly);
        ogg->readAudioAttributes_E(&input, nullptr);
    });
    attemptStep([&] {
        MemoryStream output(data, QIODevice::ReadWrite);
        ogg->writeTags_E(&output, tag, {}, nullptr);
        output.seek_E(0);
        ogg->readTags_E(&output, {}, nullptr, &owner);
        output.seek_E(0);
        ogg->readAudioAttributes_E(&output, nullptr);
        output.seek_E(0);
        ogg->deleteTags_E(&output, {}, nullptr);
    });

    AudioTag const* raw = nullptr;
    attemptStep([&] {
        MemoryStream input(data, QIODevice::ReadOnly);
        raw = speex->readTags_E(&input, {}, nullptr, &owner).value(0, nullptr);
        input.seek_E(0);
        speex->readAudioAttributes_E(&input, nullptr);
    });
    attemptStep([&] {
        MemoryStream output(data, QIODevice::ReadWrite);
        speex->writeTags_E(&output, raw, {}, nullptr);
        output.seek_E(0);
        speex->deleteTags_E(&output, {}, nullptr);
    });
}
