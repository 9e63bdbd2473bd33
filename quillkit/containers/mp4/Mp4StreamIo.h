#pragma once

#include "quillkit/containers/mp4/Mp4StreamIoOptions.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class Mp4Box;
class TagItem;

// Tags and audio attributes of MP4 files (M4A, M4B, AAC and ALAC in MP4). The metadata lives in
// the item list "moov.udta.meta.ilst": one item box per field value, named by the field ("©nam",
// "trkn", "covr") or "----" for a free-form field with a namespace ("mean") and a name ("name"),
// each with one or more "data" boxes. ID3v2 tags in "ID32" boxes of the same "meta" box are read
// as well, but never written.
//
// Every operation reads the box tree into memory (media data and padding stay in the file). A
// write drops the old item list, the padding boxes and the ID3v2 boxes, builds the new item list,
// fits it into the space before the media data with one "free" box or moves the media data and
// shifts the chunk offsets, and writes the tree back with every box at its planned offset.
// Nothing is written before the whole new tree is built and checked.
//
// Stateless; reached through instance() from any thread.
class Mp4StreamIo : public IAudioStreamIo
{
public:
    using Options = Mp4StreamIoOptions;

    // The option keys below the MP4 group of the tagging settings.
    inline static QString const preferredPaddingSizeSetting = QStringLiteral("preferredPaddingSize");
    inline static QString const maximumPaddingSizeSetting = QStringLiteral("maximumPaddingSize");

    static Mp4StreamIo const* instance();

    // The MP4 tag (the items of every "ilst") followed by one ID3v2 tag per "ID32" box that holds
    // one; nothing when types is not empty and lacks the MP4 type.
    QList<AudioTag*> readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options, QObject* parent) const override;
    // Replaces the MP4 tag in place; a null tag deletes it. The stream must be open read-write.
    void writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                     AudioTaggingOptions const* options) const override;
    void deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                      AudioTaggingOptions const* options) const override;
    // From the first track with an AAC, protected AAC or ALAC sample entry; codec is not used.
    AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const override;
    // Keep the box tree without the item lists and ID3v2 boxes.
    QList<AudioTag*> readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                       AudioTaggingOptions const* options, QObject* parent,
                                       std::unique_ptr<ReadState>& kept) const override;
    AudioAttributes readKeptAudioAttributes_E(IoStream* stream, ICodecIo const* codec,
                                              ReadState const& kept) const override;
    // The item kinds an MP4 tag holds, ascending.
    QList<TagItemType> supportedTags() const;

    // --- The box tree ---------------------------------------------------------------------------
    // Mp4BoxReader reads it (as Mp4Box nodes or as the values below); Mp4ChunkOffsets shifts the
    // chunk offset tables when a write moves the media data.

    // A box as the readers of tags and attributes hold it: a plain value, with the bytes of
    // only the leaves they look at (the file type, the movie and media headers, the edit list,
    // the time-to-sample table, the elementary stream descriptor, ID3v2 boxes, and everything
    // inside a metadata item); every other leaf keeps its place and size, its bytes in the file.
    struct Box
    {
        QString name;          // empty for the root and for raw bytes
        qint64 offset = -1;
        qint64 size = 0;
        int headerSize = 8;    // 0 for raw bytes
        bool truncated = false;
        bool raw = false;
        QByteArray data;       // the box's own bytes before its children, or a read leaf's payload
        std::vector<Box> children;
    };
    // The boxes in the next size bytes from the stream position, with their subtrees, as children
    // of parent; parentName is the type of the enclosing box (empty at the top level). Descends
    // only into the boxes on the way to the sample descriptions and the metadata. At the top
    // level, bytes after the last box that form no box are kept as one raw box.
    QList<Mp4Box*> readBoxes_E(IoStream* stream, qint64 size, QString const& parentName, QObject* parent) const;
    // Throws unless the first top-level "ftyp" names a supported major brand.
    void verifyStream_E(IoStream const* stream, Mp4Box const* root) const;
    // The boxes under parent that a dotted path such as "moov.udta.meta.ilst" names, in tree order.
    QList<Mp4Box*> findBoxes(Mp4Box const* parent, QString const& path) const;
    // Deletes every box of the list from the subtree of parent.
    void removeBoxes(Mp4Box* parent, QList<Mp4Box*> const& boxes) const;

    // --- Metadata items -------------------------------------------------------------------------

    // Appends the items one "data" box of the item box stands for to the tag; stream only names
    // the file in messages.
    void decodeDataBox_E(IoStream const* stream, Box const& itemBox, Box const& dataBox, AudioTag* tag) const;
    // Appends the item boxes of one group of items of one kind (in tag order) to ilst; the tag
    // gives the other groups (counts, single artists), options the multiple-artists flag.
    void encodeMetadataBox_E(Mp4Box* ilst, AudioTag const* tag, AudioTaggingOptions const* options, TagItemType type,
                             QList<TagItem*> const& items) const;
    // One text item box per item: 255 bytes at most, lyrics whole.
    void encodeTextMetadataBox_E(Mp4Box* ilst, QString const& name, QList<TagItem*> const& items) const;
    // One free-form item box per item in the default namespace, never cut.
    void encodeReverseDnsTextMetadataBox_E(Mp4Box* ilst, QString const& name, QList<TagItem*> const& items) const;
    // The format an item's text is written in: dates as "yyyy-MM-dd", language, country and script
    // as their codes, else the item's own text.
    static QString textFormatForTagItem(TagItem const* item);

    // The sampling frequencies of the audio specific configuration by index (0 to 12), and the
    // codec names by audio object type (0 to 45; empty where there is none).
    inline static QList<int> const _sampleRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                   22050, 16000, 12000, 11025, 8000,  7350};
    static QStringList const& audioCodecShortNames();
    static QStringList const& audioCodecFullNames();

    // The major brands of the files this container reads and writes.
    static QStringList const& supportedBrands();

    // The most payload bytes a box that must move is held with in memory.
    static constexpr qint64 maxMovedPayloadSize = 0x7FFFFFFF;

    inline static constexpr unsigned int ftypMissingId = 0xaf0eddf5;
    inline static constexpr unsigned int unsupportedTypeId = 0xb97a0c5f;
    inline static constexpr unsigned int boxExistsId = 0xa8d5a718;
    inline static constexpr unsigned int invalidBoxPathId = 0x69531a0b;
    inline static constexpr unsigned int metaMissingId = 0x525e794b;
    inline static constexpr unsigned int invalidPaddingId = 0x92bf632b;
    inline static constexpr unsigned int boxTooLargeId = 0xb4642359;
    inline static constexpr unsigned int noValidCoverId = 0xb7f44ab6;
    inline static constexpr unsigned int discTocId = 0x065c8895;
    inline static constexpr unsigned int damagedBoxId = 0x8f27e0c4;
    inline static constexpr unsigned int fragmentedId = 0x26b95d1e;

private:
    Mp4StreamIo() = default;

    // The attributes from the tree of the stream.
    AudioAttributes readAudioAttributes_E(IoStream* stream, Box const& root) const;
    // Refuses trees the writer cannot rewrite soundly: damaged boxes, fragmented files.
    void checkWritable_E(IoStream const* stream, Mp4Box const* root) const;
    // Creates what is missing of "moov.udta.meta.ilst" and returns the new item list.
    Mp4Box* createItemList_E(IoStream const* stream, Mp4Box* root) const;
    // The value of a "data" box that no mapping reads, to be written back as it came: the data
    // box's payload, or for a free-form field its "mean", "name" and "data" boxes whole.
    static TagItem* unknownDataItem(Box const& itemBox, Box const& dataBox);
    // The ID3v2 tags of the "ID32" and "id32" boxes, made under owner.
    QList<AudioTag*> readId3v2Tags(IoStream* stream, Box const& root, Box const* mdat,
                                   AudioTaggingOptions const* options, QObject* owner) const;
};
