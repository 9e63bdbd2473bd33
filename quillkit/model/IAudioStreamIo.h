#pragma once

#include "quillkit/model/AudioAttributes.h"
#include "quillkit/model/AudioTagType.h"

#include <QtCore/QList>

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

protected:
    IAudioStreamIo() = default;
    ~IAudioStreamIo() = default;
};
