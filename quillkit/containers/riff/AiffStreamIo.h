#pragma once

#include "quillkit/containers/riff/AiffStreamIoOptions.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

class AiffChunk;
class AudioTag;

// Tags and audio attributes of AIFF and AIFF-C files. The AIFF tag is made of the text chunks
// "NAME" (title), "AUTH" (artist), "(c) " (copyright) and "ANNO" (comment) and the comments chunk
// "COMT"; ID3v2 tags are stored whole in "ID3 " chunks. The audio attributes come from the "COMM"
// and "SSND" chunks.
//
// Every operation reads the chunk tree of the file into memory (the sound data stays in the
// stream), changes it and writes it back from where it was read: new tag chunks go behind the
// sound data, and space freed before it is refilled by a "JUNK" chunk so that the audio keeps its
// place. Bytes after the "FORM" chunk are kept as they are. Stateless; runs in the calling thread.
class AiffStreamIo : public IAudioStreamIo
{
public:
    using Options = AiffStreamIoOptions;

    inline static QString const maximumPaddingSizeSetting = QStringLiteral("maximumPaddingSize");
    inline static QString const id3VersionSetting = QStringLiteral("id3Version");
    inline static QString const id3TextEncodingSetting = QStringLiteral("id3TextEncoding");

    static AiffStreamIo* instance();

    // At most one AIFF tag, then one ID3v2 tag per "ID3 " chunk that holds one, in chunk order.
    // Only the types Aiff and Id3v2 count in types; a list naming neither reads nothing.
    QList<AudioTag*> readTags_E(IoStream* stream, QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                QObject* parent) const override;
    // Replaces the blocks of the selected types by blocks made from the tag; a null tag removes
    // them. Comments linked to markers are kept.
    void writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                     AudioTaggingOptions const* options) const override;
    void deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                      AudioTaggingOptions const* options) const override;
    // From the "COMM" chunk and the size of the "SSND" chunk; the codec reader is not used.
    AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const override;
    // Keep the chunks the attributes are read from.
    QList<AudioTag*> readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                       AudioTaggingOptions const* options, QObject* parent,
                                       std::unique_ptr<ReadState>& kept) const override;
    AudioAttributes readKeptAudioAttributes_E(IoStream* stream, ICodecIo const* codec,
                                              ReadState const& kept) const override;
    // The ID3v2 kinds.
    QList<TagItemType> supportedTags() const;

    // Checks the file head at the stream position; leaves the stream 12 bytes behind it.
    void verifyStream_E(IoStream* stream) const;
    // The chunks in the next size bytes from the stream position, children of parent; a chunk
    // that claims more is cut at the end.
    QList<AiffChunk*> readChunkTree_E(IoStream* stream, qint64 size, QObject* parent) const;
    // Appends to parent a text chunk holding the first item of the type (UTF-8, line breaks as
    // "\r", no terminator); nothing when there is none or its text is blank.
    void addTextChunk_E(AiffChunk* parent, QString const& id, AudioTag const* tag, TagItemType type) const;

    // An IEEE 754 80-bit extended value (big-endian, 10 bytes) as a double: bits beyond the
    // double's precision are dropped, values out of its range give 0, a subnormal or infinity.
    static double extendedToDouble(QByteArray const& bytes);

    inline static constexpr unsigned int shortFileId = 0x6e5e6fbc;
    inline static constexpr unsigned int noFormId = 0x5ea24ad5;
    inline static constexpr unsigned int unknownFormTypeId = 0xf0ccd00c;
    inline static constexpr unsigned int chunkTooLargeId = 0x6635bd69;
    inline static constexpr unsigned int invalidTreeOnReadId = 0xd09c0137;
    inline static constexpr unsigned int invalidTreeOnWriteId = 0x2d1ec459;
    inline static constexpr unsigned int invalidTreeOnAttributesId = 0x10154ed4;
    inline static constexpr unsigned int soundChunkNotFoundId = 0xd262a8dd;
    inline static constexpr unsigned int invalidPaddingSizeId = 0x59226eee;
    inline static constexpr unsigned int noCommonChunkId = 0x03f23c0e;
    inline static constexpr unsigned int shortCommonChunkId = 0x11961b60;
    inline static constexpr unsigned int tooManyCommentsId = 0xc14579ff;

private:
    AiffStreamIo() = default;
};
