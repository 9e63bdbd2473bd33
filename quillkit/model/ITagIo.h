#pragma once

#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/TagItemType.h"
#include "quillkit/model/TagWriteRequest.h"

#include <QtCore/QList>

class AudioTag;
class AudioTaggingOptions;
class IoStream;
class QObject;
class TagInfo;

// One tag block format: finds a block of its kind in a byte stream, reads it into a tag, writes a
// tag back as a block and names the kinds of item it can hold. Implementations are stateless
// singletons reached through their instance(); a null options pointer means
// AudioTaggingOptions::defaultOptions().
class ITagIo
{
public:
    // The format's tag type.
    virtual AudioTagType audioTagType() const = 0;
    // Whether a new block of the format goes before the audio data.
    virtual bool isTagByDefaultPrepended() const = 0;
    // A new description owned by parent of the block at (prepended) or ending at the stream
    // position; null when there is no block of the format.
    virtual TagInfo* locateTag_E(IoStream* stream, bool prepended, QObject* parent) const = 0;
    // Reads the block whose payload starts at the stream position into a new tag owned by parent;
    // the tag takes over info, which is destroyed with it when the read fails.
    virtual AudioTag* readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const* options,
                                QObject* parent) const = 0;
    // Writes one complete block at the stream position, never seeking. The request carries what
    // this write is for beyond the user's options (the block it replaces, the container's
    // values); a writer leaves the tag and its items as they are.
    virtual void writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                            TagWriteRequest const& request = {}) const = 0;
    // The kinds of tag item a block of the format can hold.
    virtual QList<TagItemType> supportedTags() const = 0;

protected:
    ITagIo() = default;
    ~ITagIo() = default;
};
