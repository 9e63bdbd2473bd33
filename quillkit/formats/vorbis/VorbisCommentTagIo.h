#pragma once

#include "quillkit/formats/vorbis/VorbisCommentTagIoOptions.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/ITagIo.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class AudioTag;
class AudioTaggingOptions;
class IoStream;
class QObject;
class TagInfo;
class TagItem;

// The Vorbis comment: a vendor string and a list of NAME=value texts, each length-prefixed
// (32-bit little-endian counts, UTF-8 texts), optionally followed by a framing byte 0x01. FLAC
// carries it in a metadata block, Ogg Vorbis, Opus and Speex in their comment header packet; the
// containers cut the block out and hand this object a stream standing on its first byte. It
// never searches for a block and never looks past one.
//
// Field names are compared by their letters and digits in lower case; the writer uses one fixed
// upper-case name per kind of item (two for artists, disc and track counts and the release
// country, which other programs know under either name). Stateless.
class VorbisCommentTagIo : public ITagIo
{
public:
    using Options = VorbisCommentTagIoOptions;

    // The key of the cover-art style inside a format's settings group.
    inline static QString const coverArtTypeSetting = QStringLiteral("coverArtType");

    static VorbisCommentTagIo const* instance();

    AudioTagType audioTagType() const override;
    bool isTagByDefaultPrepended() const override;
    // The block at the stream position, or null when no whole block can be walked from there
    // (never throws for damaged data). The description covers the vendor string and the comments,
    // not a framing byte; the stream is left where it was.
    TagInfo* locateTag_E(IoStream* stream, bool prepended, QObject* parent) const override;
    // Reads the block at the stream position (the vendor length) into a new tag that takes over
    // info (which may be null). Fields of unknown names become user-defined texts; all performer
    // fields one people list and the ReplayGain fields one volume item, after the other items; the
    // vendor stands in for a missing encoder. The options are not consulted. A block that cannot
    // be read throws, and destroys info with the partial tag.
    AudioTag* readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const* options,
                        QObject* parent) const override;
    // Writes the whole block from the stream position, leaving the stream at its end. Vendor and
    // framing byte come from the request, the picture style from the request or else from the
    // options' Vorbis comment block.
    void writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                    TagWriteRequest const& request = {}) const override;
    // The 79 kinds the writer stores, ascending.
    QList<TagItemType> supportedTags() const override;

    // The byte size of the block at the stream position, the framing byte counted when asked for;
    // leaves the stream after the block. A length that leads past the end of the stream throws
    // (the stream is never extended).
    quint32 vorbisCommentSize_E(IoStream* stream, bool framingBit) const;

    // Appends name=text for each item whose value text is not blank, the text trimmed.
    void addFieldToList(QStringList& fields, QString const& name, QList<TagItem*> const& items) const;

    inline static constexpr unsigned int coverArtDecodeWarningId = 0x3cf7fb25;
    inline static constexpr unsigned int discTocDecodeWarningId = 0x6a095f81;

private:
    VorbisCommentTagIo() = default;

    QStringList fieldList(IoStream const* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                          TagWriteRequest const& request) const;
};
