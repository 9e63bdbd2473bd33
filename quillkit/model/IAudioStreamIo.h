#pragma once

#include "quillkit/model/AudioAttributes.h"
#include "quillkit/model/AudioTagType.h"

#include <QtCore/QList>

#include <memory>

class AudioTag;
class AudioTaggingOptions;
class ICodecIo;
class IoStream;
class QObject;

// Tag and attribute input and output of one kind of audio container. Implementations are
// stateless singletons reached through their instance(). The caller opens the stream before a
// call and closes its device after it; the container starts at the stream position. An empty
// type list stands for every tag type; a null options pointer means
// AudioTaggingOptions::defaultOptions(). Failures throw Exception.
class IAudioStreamIo
{
public:
    // What one read of a stream's tags keeps for the audio attributes of the same stream, so that
    // the container is parsed once: made by readTagsKeeping_E of the container that read the tags
    // and handed back to its readKeptAudioAttributes_E. It holds no tag bytes.
    class ReadState
    {
    public:
        virtual ~ReadState() = default;
    };

    // The tags of the requested types as new tags owned by parent, each with a description
    // holding at least its tag type, offset, size and whether it is prepended.
    virtual QList<AudioTag*> readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                        AudioTaggingOptions const* options, QObject* parent) const = 0;
    // Writes the tag in each listed format.
    virtual void writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                             AudioTaggingOptions const* options) const = 0;
    // Removes the blocks of the listed formats.
    virtual void deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                              AudioTaggingOptions const* options) const = 0;
    // The audio attributes; valid is true when the file could be read. codec may be null.
    virtual AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const = 0;

    // As readTags_E, and sets kept to what readKeptAudioAttributes_E needs of this read, or leaves
    // it null. By default nothing is kept.
    virtual QList<AudioTag*> readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                               AudioTaggingOptions const* options, QObject* parent,
                                               std::unique_ptr<ReadState>& /*kept*/) const
    {
        return readTags_E(stream, types, options, parent);
    }
    // The audio attributes as readAudioAttributes_E gives them for the stream whose tags this
    // container read when it kept the state, from the stream position the tags were read at.
    virtual AudioAttributes readKeptAudioAttributes_E(IoStream* stream, ICodecIo const* codec,
                                                      ReadState const& /*kept*/) const
    {
        return readAudioAttributes_E(stream, codec);
    }

    // Where a block lies in the stream.
    struct BlockRange
    {
        qint64 offset;
        qint64 size;
    };
    // Where this container's blocks lie, in file order, for a save that removes them whole while
    // another container writes the tags (the free blocks glued around a wave or FLAC file). A
    // block that cannot be found ends the list. By default none.
    virtual QList<BlockRange> locateBlocks(IoStream* /*stream*/) const { return QList<BlockRange>(); }

protected:
    IAudioStreamIo() = default;
    ~IAudioStreamIo() = default;
};
