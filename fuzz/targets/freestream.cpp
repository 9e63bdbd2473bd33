#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "fuzz/FuzzTarget.h"
#include "quillkit/containers/codecs/MpegCodecIo.h"
#include "quillkit/containers/free/FreeStreamIo.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QObject>

// The input is a whole free stream: its blocks are read, the audio between them is measured as
// MPEG audio, the first tag read (or a new one) is written in every format, and the blocks are read
// again and deleted. Each step runs even when the one before failed.
BRINDLE_FUZZ_TARGET(freestream)
{
    FreeStreamIo const* io = FreeStreamIo::instance();
    MemoryStream stream(data, QIODevice::ReadWrite);
    QObject owner;
    QList<AudioTag*> tags;
    try {
        tags = io->readTags_E(&stream, {}, nullptr, &owner);
    } catch (Exception const&) {
    }
    try {
        io->readAudioAttributes_E(&stream, MpegCodecIo::instance());
    } catch (Exception const&) {
    }
    AudioTag* tag = tags.isEmpty() ? nullptr : tags.first();
    if (!tag) {
        tag = new AudioTag(&owner);
        if (TagItem* title = TagItem::create(TagItemType::Title, nullptr)) {
            title->setValue(QStringLiteral("A Title"));
            tag->appendTagItem(title);
        }
    }
    try {
        io->writeTags_E(&stream, tag, {}, nullptr);
    } catch (Exception const&) {
    }
    try {
        io->readTags_E(&stream, {}, nullptr, &owner);
    } catch (Exception const&) {
    }
    io->deleteTags_E(&stream, {}, nullptr);
}
