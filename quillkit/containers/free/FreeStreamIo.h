#pragma once

#include "quillkit/containers/free/FreeStreamTagManager.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>

class ITagIo;

// The container of free streams: raw audio (MPEG audio, WavPack, Musepack, Monkey's Audio,
// OptimFROG, TAK, True Audio, raw AAC, ...) with self-contained ID3v2 and APE blocks before it and
// ID3v2, APE, Lyrics3 and ID3v1 blocks after it (FreeStreamFormats). Reads, writes and deletes
// those blocks through the tag formats, each write serialised in memory and put into the file with
// one insert, replace or remove, and hands the audio between the blocks to the codec header reader. Also reads and
// removes the blocks glued around other containers. Stateless.
class FreeStreamIo : public IAudioStreamIo
{
public:
    static FreeStreamIo const* instance();

    // One tag per block of a requested type, in file order, owned by parent. A block that cannot
    // be read is skipped (its Exception is logged).
    QList<AudioTag*> readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options, QObject* parent) const override;
    // Keeps where the audio between the blocks begins and ends, and where the blocks lie.
    QList<AudioTag*> readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                       AudioTaggingOptions const* options, QObject* parent,
                                       std::unique_ptr<ReadState>& kept) const override;
    // Where the blocks lay when readTagsKeeping_E kept the state.
    static FreeStreamTagManager::Layout keptLayout(ReadState const& kept);
    // Writes the tag as one block of each requested format: in the place of the first block of the
    // format on its side (further ones are removed), else inserted at the format's place there;
    // blocks of the format on the other side are removed. Formats before a failing one stay
    // written.
    void writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                     AudioTaggingOptions const* options) const override;
    // Removes every block of the requested types.
    void deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                      AudioTaggingOptions const* options) const override;
    // What a save does: writes the tag (unless null) in each format of saved, then removes the
    // blocks of each format of removed, over the blocks as found once.
    // A layout, when given, is where a read of the same bytes found the blocks: they are not
    // looked for again.
    void saveTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& saved,
                    QList<AudioTagType> const& removed, AudioTaggingOptions const* options,
                    FreeStreamTagManager::Layout const* layout = nullptr) const;
    // Where the blocks are, in file order, as the writes find them.
    QList<BlockRange> locateBlocks(IoStream* stream) const override;
    // The same, as a read of the same bytes found them.
    static QList<BlockRange> blockRanges(FreeStreamTagManager::Layout const& layout);
    // The codec reader's attributes of the audio between the blocks.
    AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const override;
    AudioAttributes readKeptAudioAttributes_E(IoStream* stream, ICodecIo const* codec,
                                              ReadState const& kept) const override;
    // A free stream holds whatever its blocks hold: no list of its own.
    QList<TagItemType> supportedTags() const;

    // The format object of a free-stream tag type; null for any other type (FreeStreamFormats).
    static ITagIo const* tagIo(AudioTagType type);

    static constexpr unsigned int invalidTagTypeId = 0x45b3ecf5;
    static constexpr unsigned int nullTagId = 0x42a2aa0e;
    static constexpr unsigned int writtenTagNotFoundId = 0x9bae0d6a;
    static constexpr unsigned int noCodecId = 0x704c90f7;
    static constexpr unsigned int audioDataNotFoundId = 0xe918012a;

private:
    FreeStreamIo() = default;

    QList<AudioTag*> readTags_E(IoStream* stream, FreeStreamTagManager const& manager, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options, QObject* parent) const;
    AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec, qint64 begin, qint64 end) const;
    void writeTags_E(FreeStreamTagManager& manager, AudioTag const* tag, QList<AudioTagType> const& types,
                     AudioTaggingOptions const* options) const;
    void deleteTags_E(FreeStreamTagManager& manager, QList<AudioTagType> const& types) const;
};
