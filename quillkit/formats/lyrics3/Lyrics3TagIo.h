#pragma once

#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/ITagIo.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QString>

class AudioTag;
class AudioTaggingOptions;
class IoStream;
class QObject;
class TagInfo;
class TagItem;

// Lyrics3 tag blocks, read in versions 1 and 2 and written in version 2. They sit after the audio
// of raw codec streams, before an ID3v1 tag when there is one, and carry no text encoding mark.
//
//     version 1:  "LYRICSBEGIN"  lyrics (up to 5100 bytes)  "LYRICSEND"
//     version 2:  "LYRICSBEGIN"  fields  size (6 decimal digits)  "LYRICS200"
//
// A version 2 field is a 3-letter id, its byte count as 5 decimal digits and the content; the size
// counts the bytes from "LYRICSBEGIN" to the end of the last field. Stateless; reached through
// instance().
class Lyrics3TagIo : public ITagIo
{
public:
    // The largest content of one field, and of the block without its size field and end marker.
    static constexpr int maxFieldSize = 99999;
    static constexpr int maxBlockSize = 999999;
    // A version 1 block is found only when it begins within this many bytes before its end.
    static constexpr int maxVersion1Size = 5120;

    static Lyrics3TagIo const* instance();

    AudioTagType audioTagType() const override;
    bool isTagByDefaultPrepended() const override;
    // The block that ends at the stream position, or null; never prepended. Stream errors while a
    // version 1 block is located are thrown, those of a version 2 block give null.
    TagInfo* locateTag_E(IoStream* stream, bool prepended, QObject* parent) const override;
    // Reads the block whose data offset the stream stands at; the tag takes info. A field count
    // that is no number throws, and info goes with the tag then.
    AudioTag* readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const* options,
                        QObject* parent) const override;
    // Writes one version 2 block at the stream position. The block is made in memory first: a
    // block too large for its size field throws before anything is written.
    void writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                    TagWriteRequest const& request = {}) const override;
    QList<TagItemType> supportedTags() const override;

    // The lyrics item of a lyrics text: synchronised lyrics when it holds "[mm:ss]" time stamps,
    // else unsynchronised lyrics; null when it holds nothing but white space and stamps.
    TagItem* parseTextIntoLyrics(QString const& text, QObject* parent) const;
    // Writes one field; nothing for a blank value.
    void encodeField_E(IoStream* stream, QString const& id, QString const& value) const;
    // Writes the field of the tag's first item of the type; nothing when there is none.
    void encodeTagItem_E(IoStream* stream, QString const& id, AudioTag const* tag, TagItemType type) const;

    inline static constexpr unsigned int invalidTagInfoId = 0xbf73d163;
    inline static constexpr unsigned int invalidFieldSizeId = 0x0f36f774;
    inline static constexpr unsigned int tagTooLargeId = 0xde1af09d;

private:
    Lyrics3TagIo() = default;
};
