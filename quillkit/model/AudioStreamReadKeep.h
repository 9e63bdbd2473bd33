#pragma once

#include "quillkit/containers/free/FreeStreamTagManager.h"
#include "quillkit/model/IAudioStreamIo.h"

#include <QtCore/QtGlobal>

#include <memory>

// What a read of an audio stream's tags keeps for the calls after it.
struct AudioStreamReadKeep
{
    // Forgets what the container kept for the attributes.
    void dropKept()
    {
        kept.reset();
        keptBy = nullptr;
    }

    // Forgets all of it, as a new read does.
    void clear()
    {
        dropKept();
        freeLayout.clear();
        freeLayoutBy = nullptr;
    }

    // What the container that read the tags kept for the attributes, with the container and the
    // stream's size then; dropped by the first attributes_E and by a save.
    std::unique_ptr<IAudioStreamIo::ReadState> kept;
    IAudioStreamIo const* keptBy = nullptr;
    qint64 keptSize = -1;
    // Where the last read found the free blocks (those around another container, or those of a
    // free stream) and the container that found them: a save of the same bytes, which the file
    // identity check makes sure of, need not look for them again. Dropped by a save.
    FreeStreamTagManager::Layout freeLayout;
    IAudioStreamIo const* freeLayoutBy = nullptr;
    // Set while a read also takes the audio attributes, in the same opening of the file.
    bool withAttributes = false;
};
