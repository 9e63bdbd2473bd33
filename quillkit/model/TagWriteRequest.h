#pragma once

#include "quillkit/formats/vorbis/VorbisCommentTagIoOptions.h"

#include <QtCore/QString>

#include <optional>

// What one write of a tag block is for, handed to a format beside the user's tagging options: the
// values the container or the save works out for this one write. The options stay as the user set
// them; a default request asks for a new block as the options describe it.
struct TagWriteRequest
{
    // An ID3v2 block that a wave or AIFF file carries in a chunk of its own: the container's
    // version and text encoding, neither unsynchronisation nor padding.
    struct Id3v2Chunk
    {
        int version = 3;
        int textEncoding = 0; // an Id3v2TextEncoding
    };

    // Bytes of the block the write replaces, 0 when there is none: a format that pads (ID3v2)
    // fills that space exactly when it can, so that the audio need not move.
    qint64 oldTagSize = 0;
    // Set for an ID3v2 block inside a chunk.
    std::optional<Id3v2Chunk> id3v2Chunk;
    // Of a Vorbis comment: the vendor string the container keeps, whether a framing bit ends the
    // block (Ogg Vorbis and Speex), and how pictures are stored when the container decides it
    // (unset: the Vorbis comment options).
    QString vendor;
    bool framingBit = true;
    std::optional<VorbisCommentCoverArtType> coverArtType;
};
