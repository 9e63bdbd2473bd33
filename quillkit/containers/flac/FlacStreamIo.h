#pragma once

#include "quillkit/containers/flac/FlacStreamIoOptions.h"
#include "quillkit/model/AudioAttributes.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

class ArtworkTagItem;
class AudioTag;
class AudioTaggingOptions;
class ICodecIo;
class IoStream;
class QObject;

// Native FLAC files: the marker "fLaC", metadata blocks (a header byte with the last-block flag
// and the type, a 24-bit big-endian length, the data), then the audio frames. The tag is the
// Vorbis comment of the VORBIS_COMMENT block plus the pictures of the PICTURE blocks (their bodies
// read and written by FlacPictureBlock); the audio attributes come from STREAMINFO. A save
// rebuilds the whole metadata region in memory and puts it over the old one with one replace; a
// padding block keeps its size where possible, so that the audio stays where it is. Every other block is carried through unchanged, in its order.
//
// The block codec, the tag rebuild and the attribute reader work on block lists, so that FLAC in
// Ogg, whose header packets hold the same blocks, uses them too. Stateless.
class FlacStreamIo : public IAudioStreamIo
{
public:
    using Options = FlacStreamIoOptions;

    inline static QString const preferredPaddingSizeSetting = QStringLiteral("preferredPaddingSize");
    inline static QString const maximumPaddingSizeSetting = QStringLiteral("maximumPaddingSize");

    enum BlockType : int {
        StreamInfoBlock = 0,
        PaddingBlock = 1,
        ApplicationBlock = 2,
        SeekTableBlock = 3,
        VorbisCommentBlock = 4,
        CueSheetBlock = 5,
        PictureBlock = 6,
        // Forbidden: a header byte of 0xff is the start of an audio frame.
        InvalidBlock = 127,
    };

    // One metadata block without its 4-byte header.
    struct FlacBlock
    {
        qint64 offset = -1; // stream offset of the header when read; -1 for a block made in memory
        int type = InvalidBlock;
        QByteArray data;
    };

    static constexpr int maxBlockDataSize = 0xffffff;
    static constexpr int streamInfoSize = 34;

    // Non-const for the stream type registry; every operation is const.
    static FlacStreamIo* instance();

    // At most one tag (a Vorbis comment), holding the comment's items and the pictures in block
    // order. A comment or picture block that cannot be read is skipped.
    QList<AudioTag*> readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options, QObject* parent) const override;
    // Rewrites the metadata for the tag when the types are empty or hold VorbisComment.
    void writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                     AudioTaggingOptions const* options) const override;
    // Removes the comment and the pictures (a write of no tag).
    void deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                      AudioTaggingOptions const* options) const override;
    // From STREAMINFO; the codec reader is not used. ID3v2 tags in front of the marker are
    // skipped.
    AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const override;
    // Keep the stream info block and where the metadata ends.
    QList<AudioTag*> readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                       AudioTaggingOptions const* options, QObject* parent,
                                       std::unique_ptr<ReadState>& kept) const override;
    AudioAttributes readKeptAudioAttributes_E(IoStream* stream, ICodecIo const* codec,
                                              ReadState const& kept) const override;
    QList<TagItemType> supportedTags() const;

    // Checks the marker at the stream position and moves past it.
    void verifyStream_E(IoStream* stream) const;
    // Reads the blocks from the stream position up to the one with the last-block flag; leaves the
    // stream at the first audio byte. A length that runs past the end is cut to the bytes left.
    QList<FlacBlock> decodeMetadataBlocks_E(IoStream* stream) const;
    // One serialised block (header and data) per block; the last one gets the last-block flag.
    // The stream only names the file in messages.
    QList<QByteArray> encodeMetadataBlocks_E(IoStream const* stream, QList<FlacBlock> const& blocks) const;
    // Replaces the comment, pictures and padding of the list by those of the tag (none for a
    // null tag) and a padding block that keeps the old size where the rule allows. The stream
    // names the file in messages and gives the scratch streams their related file path.
    void writeTag_E(IoStream const* stream, QList<FlacBlock>& blocks, AudioTag const* tag,
                    AudioTaggingOptions const* options) const;
    // The attributes from the first block of the list, which must be a whole STREAMINFO; the
    // stream, when given, names the file in messages.
    AudioAttributes readAudioAttributes_E(QList<FlacBlock> const& blocks, qint64 fileSize, qint64 audioDataSize,
                                          IoStream const* stream = nullptr) const;

    inline static constexpr unsigned int notFlacId = 0x6a6067ba;
    inline static constexpr unsigned int noStreamInfoId = 0x868bdc6e;
    inline static constexpr unsigned int writeNoStreamInfoId = 0xa0b453b0;
    inline static constexpr unsigned int invalidPaddingId = 0xef1185e1;
    inline static constexpr unsigned int invalidBlockSizeId = 0xc5a24dfd;
    inline static constexpr unsigned int shortStreamInfoId = 0x5d0b8e37;

private:
    FlacStreamIo() = default;
};
