#pragma once

#include "quillkit/containers/riff/RiffStreamIoOptions.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QSysInfo>

class AudioTag;
class RiffChunk;
class TagItem;

// Tags and audio attributes of RIFF files: WAVE audio and RIFF MIDI, with little-endian ("RIFF")
// or big-endian ("RIFX") sizes. Two kinds of tag block live in chunks of the file: the RIFF
// metadata tag, a "LIST" chunk of type "INFO" whose sub-chunks are text fields, and ID3v2 tags
// stored whole in "id3 " chunks. The audio attributes come from the "fmt " and "data" chunks.
//
// Every operation reads the chunk tree of the file into memory (the audio data and padding stay
// in the stream), changes it and writes it back from the start of the file: new tag chunks go
// behind the audio data, and space freed before the audio data is refilled by a "JUNK" chunk so
// that the audio keeps its place. Bytes after the "RIFF" chunk are kept as they are. Stateless;
// runs in the calling thread.
class RiffStreamIo : public IAudioStreamIo
{
public:
    using Options = RiffStreamIoOptions;

    inline static QString const maximumPaddingSizeSetting = QStringLiteral("maximumPaddingSize");
    inline static QString const id3VersionSetting = QStringLiteral("id3Version");
    inline static QString const id3TextEncodingSetting = QStringLiteral("id3TextEncoding");

    static RiffStreamIo* instance();

    // The RIFF metadata tag (when it holds items), then one ID3v2 tag per "id3 " chunk that holds
    // one, in chunk order. Only the types Riff and Id3v2 count in types; a list naming neither
    // reads nothing.
    QList<AudioTag*> readTags_E(IoStream* stream, QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                QObject* parent) const override;
    // Replaces the blocks of the selected types by blocks made from the tag; a null tag removes
    // them.
    void writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                     AudioTaggingOptions const* options) const override;
    void deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                      AudioTaggingOptions const* options) const override;
    // From the "fmt " and "data" chunks; the codec reader is not used (MPEG audio in a wave file
    // is read with the registry's MPEG reader).
    AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const override;
    // Keep the chunks the attributes are read from.
    QList<AudioTag*> readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                       AudioTaggingOptions const* options, QObject* parent,
                                       std::unique_ptr<ReadState>& kept) const override;
    AudioAttributes readKeptAudioAttributes_E(IoStream* stream, ICodecIo const* codec,
                                              ReadState const& kept) const override;
    // The ID3v2 kinds, then UnknownRiffData and UnknownRiffString.
    QList<TagItemType> supportedTags() const;

    // Checks the file head at the stream position and returns the byte order of its sizes.
    QSysInfo::Endian verifyStream_E(IoStream* stream) const;
    // The chunks in the next size bytes from the stream position, children of parent; a chunk
    // that claims more is cut at the end.
    QList<RiffChunk*> readChunkTree_E(IoStream* stream, qint64 size, QSysInfo::Endian byteOrder,
                                      QObject* parent) const;
    // Appends to the INFO list chunk the text sub-chunk of a named field from the first item;
    // nothing when its text is blank.
    void encodeTextChunk_E(RiffChunk* list, QString const& id, QList<TagItem*> const& items) const;

    inline static constexpr unsigned int unknownIdentifierId = 0xa1ff13fd;
    inline static constexpr unsigned int unknownFormTypeId = 0x0d00d5bc;
    inline static constexpr unsigned int chunkTooLargeId = 0x4bf10391;
    inline static constexpr unsigned int invalidTreeOnReadId = 0x94645165;
    inline static constexpr unsigned int invalidTreeOnWriteId = 0xcf6650fb;
    inline static constexpr unsigned int invalidTreeOnAttributesId = 0xcb3bee4f;
    inline static constexpr unsigned int dataChunkNotFoundId = 0x9187d7c1;
    inline static constexpr unsigned int invalidPaddingSizeId = 0xa404163a;
    inline static constexpr unsigned int noFormatChunkId = 0x0cf95901;
    inline static constexpr unsigned int shortFormatChunkId = 0xace2a5e6;
    inline static constexpr unsigned int discTocWarningId = 0x0372ba07;

private:
    RiffStreamIo() = default;

    // The INFO fields of one list chunk appended to the tag.
    void decodeInfoList_E(IoStream* stream, RiffChunk const* list, AudioTag* tag) const;
    void decodeInfoField_E(IoStream* stream, RiffChunk const* field, AudioTag* tag) const;
};
