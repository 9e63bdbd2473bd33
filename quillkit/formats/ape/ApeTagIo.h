#pragma once

#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/ITagIo.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class AudioTag;
class AudioTaggingOptions;
class IoStream;
class QObject;
class TagInfo;
class TagItem;

// The type of an APE item, bits 1 and 2 of its flags.
enum class ApeTagItemType : int {
    Text = 0,         // UTF-8 texts separated by zero bytes
    Binary = 1,       // raw bytes: pictures, the disc table of contents, anything else
    ExternalLink = 2, // like text; each text names a file or URL
    Reserved = 3,     // never written, skipped on reading
};

// APE tag blocks of version 1 (1000) and 2 (2000), before or after the audio of raw codec
// streams. A block is an optional 32-byte header, the items and a 32-byte footer, which only a
// flag of the header can leave out:
//
//     "APETAGEX"  version  tag size  item count  flags  8 zero bytes     (all integers 32-bit LE)
//
// The tag size counts the items and the footer, not the header. An item is its value size, its
// flags, a key of ISO 8859-1 text ended by a zero byte, and the value. Keys are compared in index
// form (letters and digits, lower case). Stateless; reached through instance().
class ApeTagIo : public ITagIo
{
public:
    static constexpr int recordSize = 32;
    static constexpr int version1 = 1000;
    static constexpr int version2 = 2000;
    static constexpr quint32 hasHeaderFlag = 0x80000000u;
    static constexpr quint32 hasNoFooterFlag = 0x40000000u;
    static constexpr quint32 isHeaderFlag = 0x20000000u;
    // Blocks larger than this are not taken for APE blocks: no writer makes them, and they would
    // be held in memory whole.
    static constexpr qint64 maxBlockSize = 0x10000000;

    static ApeTagIo const* instance();

    AudioTagType audioTagType() const override;
    bool isTagByDefaultPrepended() const override;
    // With prepended true the block whose header (or footer) starts at the stream position,
    // otherwise the block whose footer (or header) ends there; null when there is none. Stream
    // errors, among them a block that would reach past either end of the stream, are thrown. On
    // success the stream stands at the end of the block.
    TagInfo* locateTag_E(IoStream* stream, bool prepended, QObject* parent) const override;
    // Reads the items of the block whose data offset the stream stands at. The tag takes info once
    // info is known to describe an APE block; when the read fails after that, info goes with the
    // tag. A field whose value cannot be converted is kept as a user-defined or unknown item.
    AudioTag* readTag_E(IoStream* stream, TagInfo* info, AudioTaggingOptions const* options,
                        QObject* parent) const override;
    // Writes one complete version 2 block (header, items smallest first, footer) at the stream
    // position. Linked pictures are saved into their image files relative to the stream's related
    // file path; a failure there leaves the call before anything is written.
    void writeTag_E(IoStream* stream, AudioTag const* tag, AudioTaggingOptions const* options,
                    TagWriteRequest const& request = {}) const override;
    // The 82 kinds the format holds, ascending.
    QList<TagItemType> supportedTags() const override;

    // Appends one encoded item; nothing for a key that is not 2 to 255 printable ASCII
    // characters or that is one of ID3, TAG, OggS and MP+, which other readers refuse.
    void encodeItem_E(QList<QByteArray>& items, QString const& key, QByteArray const& value,
                      ApeTagItemType type) const;
    // Appends one text or link item holding the texts; nothing for an empty list.
    void encodeStrings_E(QList<QByteArray>& items, QString const& key, QStringList const& values,
                         bool isLink) const;
    void encodeString_E(QList<QByteArray>& items, QString const& key, QString const& value, bool isLink) const;
    // Appends one item holding one text per tag item; a link item when the first is a picture or a
    // user-defined link. Nothing for an empty list.
    void encodeTagItems_E(QList<QByteArray>& items, QString const& key, QList<TagItem*> const& tagItems) const;

    // The text of one tag item inside an APE item.
    static QString itemText(TagItem const* item);

    inline static constexpr unsigned int invalidTagInfoId = 0x68d9ecf1;
    inline static constexpr unsigned int coverDecodeWarningId = 0x3fc62936;
    inline static constexpr unsigned int discTocDecodeWarningId = 0x0725d791;
    inline static constexpr unsigned int invalidItemKeyId = 0x5b1e7c3a;
    inline static constexpr unsigned int pictureNotWrittenWarningId = 0x9e42d6b8;
    inline static constexpr unsigned int refusedKeysWarningId = 0x0f6daebb;

private:
    ApeTagIo() = default;

    void encodeArtwork_E(QList<QByteArray>& items, QList<TagItem*> const& pictures, IoStream* stream) const;
};
