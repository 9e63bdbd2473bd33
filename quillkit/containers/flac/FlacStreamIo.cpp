#include "quillkit/containers/flac/FlacStreamIo.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/io/WriteLineBreakScope.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/formats/vorbis/FlacPictureBlock.h"
#include "quillkit/formats/vorbis/VorbisCommentTagIo.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagInfo.h"

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtGui/QImage>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// What a read of the tags keeps for the attributes: the stream info block, and where the
// metadata blocks end and the audio begins.
struct KeptStreamInfo : IAudioStreamIo::ReadState
{
    FlacStreamIo::FlacBlock streamInfo;
    qint64 metadataEnd = 0;
};

QByteArray const& marker()
{
    static QByteArray const bytes("fLaC");
    return bytes;
}

qint64 blockListSize(QList<FlacStreamIo::FlacBlock> const& blocks)
{
    qint64 size = 0;
    for (FlacStreamIo::FlacBlock const& block : blocks)
        size += 4 + block.data.size();
    return size;
}

// The vendor string of a comment block; empty when the block is too damaged to hold one.
QString vendorOf(QByteArray const& data)
{
    if (data.size() < 4)
        return QString();
    quint32 const length = quint32(quint8(data[0])) | quint32(quint8(data[1])) << 8 | quint32(quint8(data[2])) << 16
                           | quint32(quint8(data[3])) << 24;
    if (length > quint32(data.size() - 4))
        return QString();
    return QString::fromUtf8(data.constData() + 4, int(length));
}

// A scratch stream over block data: read-only (it can never grow) and resolving linked pictures
// against the audio file's folder.
std::unique_ptr<MemoryStream> blockStream(IoStream const* stream, QByteArray const& data)
{
    auto body = std::make_unique<MemoryStream>(data, QIODevice::ReadOnly);
    body->setRelatedFilePath(stream->relatedFilePath());
    return body;
}

// Clamped conversion of a non-negative double to int.
int toIntClamped(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(value);
}

// The size of an ID3v2 tag starting at the stream position (header, body and footer), or 0.
qint64 id3v2TagSizeAt(IoStream* stream)
{
    QIODevice* device = stream->device();
    qint64 const start = device->pos();
    if (device->size() - start < 10)
        return 0;
    QByteArray const header = stream->read_E(10);
    stream->seek_E(start);
    if (!header.startsWith("ID3"))
        return 0;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        if (quint8(header[i]) & 0x80)
            return 0;
        size = (size << 7) | quint8(header[i]);
    }
    bool const footer = quint8(header[5]) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

} // namespace

FlacStreamIo* FlacStreamIo::instance()
{
    static FlacStreamIo object;
    return &object;
}

QList<TagItemType> FlacStreamIo::supportedTags() const
{
    return VorbisCommentTagIo::instance()->supportedTags();
}

void FlacStreamIo::verifyStream_E(IoStream* stream) const
{
    if (stream->device()->size() - stream->device()->pos() < marker().size()
        || stream->read_E(marker().size()) != marker())
        throw Exception(notFlacId, {stream->identifier()});
}

QList<FlacStreamIo::FlacBlock> FlacStreamIo::decodeMetadataBlocks_E(IoStream* stream) const
{
    QIODevice* device = stream->device();
    QList<FlacBlock> blocks;
    for (bool last = false; !last;) {
        FlacBlock block;
        block.offset = device->pos();
        quint8 const header = quint8(stream->readByte_E());
        qint64 length = stream->readInt_E<quint32>(QSysInfo::BigEndian, 3);
        block.type = header & 0x7f;
        last = (header & 0x80) != 0;
        // The first block must be STREAMINFO, and type 127 is the start of an audio frame: either
        // way what follows is no metadata, and is not read as such.
        if ((blocks.isEmpty() && block.type != StreamInfoBlock) || block.type == InvalidBlock)
            throw Exception(noStreamInfoId, {stream->identifier()});
        length = std::min(length, device->size() - device->pos());
        block.data = stream->read_E(length);
        blocks.append(block);
    }
    return blocks;
}

QList<QByteArray> FlacStreamIo::encodeMetadataBlocks_E(IoStream const* stream, QList<FlacBlock> const& blocks) const
{
    QList<QByteArray> encoded;
    for (int i = 0; i < blocks.size(); ++i) {
        FlacBlock const& block = blocks[i];
        if (block.data.size() > maxBlockDataSize)
            throw Exception(invalidBlockSizeId, {stream->identifier(), block.data.size()});
        QByteArray bytes;
        bytes.reserve(4 + block.data.size());
        quint8 header = quint8(block.type & 0xff);
        if (i == blocks.size() - 1)
            header |= 0x80;
        else
            header &= 0x7f;
        bytes.append(char(header));
        bytes.append(char((block.data.size() >> 16) & 0xff));
        bytes.append(char((block.data.size() >> 8) & 0xff));
        bytes.append(char(block.data.size() & 0xff));
        bytes.append(block.data);
        encoded.append(bytes);
    }
    return encoded;
}

void FlacStreamIo::writeTag_E(IoStream const* stream, QList<FlacBlock>& blocks, AudioTag const* tag,
                              AudioTaggingOptions const* options) const
{
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    qint64 const oldSize = blockListSize(blocks);

    // The old comment, pictures and padding go; the vendor of the first comment stays. A picture
    // block that no picture item stands for is kept as it is, since the tag cannot hold it: only
    // a deletion of the whole tag removes it. The bodies of the pictures removed are remembered,
    // so that an unchanged picture is written back with its own bytes.
    QString vendor;
    QList<QByteArray> oldPictures;
    QList<FlacBlock> kept;
    for (int i = blocks.size() - 1; i >= 0; --i) {
        FlacBlock const& block = blocks[i];
        if (block.type == VorbisCommentBlock) {
            vendor = vendorOf(block.data);
            continue;
        }
        if (block.type == PictureBlock && tag && FlacPictureBlock::isUnreadable(stream->relatedFilePath(), block.data)) {
            kept.prepend(block);
            continue;
        }
        if (block.type == PictureBlock) {
            oldPictures.prepend(block.data);
            continue;
        }
        if (block.type == PaddingBlock)
            continue;
        kept.prepend(block);
    }
    if (kept.isEmpty() || kept.first().type != StreamInfoBlock)
        throw Exception(writeNoStreamInfoId, {stream->identifier()});

    if (tag) {
        // The pictures go into blocks of their own, not into the comment.
        TagWriteRequest request;
        request.coverArtType = VorbisCommentCoverArtType::None;
        request.vendor = vendor;
        request.framingBit = false;
        MemoryStream comment;
        comment.setRelatedFilePath(stream->relatedFilePath());
        VorbisCommentTagIo::instance()->writeTag_E(&comment, tag, options, request);

        QList<FlacBlock> added;
        added.append(FlacBlock{-1, VorbisCommentBlock, comment.data_E()});
        for (TagItem* item : tag->tagItems(TagItemType::Artwork)) {
            auto* picture = static_cast<ArtworkTagItem*>(item);
            // An embedded picture equal to one of the old blocks keeps that block's bytes, with
            // its own MIME type and dimensions.
            QByteArray data;
            if (picture->fileName.isEmpty()) {
                for (QByteArray const& old : qAsConst(oldPictures)) {
                    try {
                        auto body = blockStream(stream, old);
                        QObject scratch;
                        ArtworkTagItem const* decoded = FlacPictureBlock::read_E(body.get(), &scratch);
                        if (decoded->isEqual(picture)) {
                            data = old;
                            break;
                        }
                    } catch (Exception const&) {
                        // not this one
                    }
                }
            }
            if (data.isEmpty()) {
                try {
                    MemoryStream body;
                    body.setRelatedFilePath(stream->relatedFilePath());
                    FlacPictureBlock::write_E(&body, picture);
                    data = body.data_E();
                } catch (Exception const&) {
                    // logged where it was raised; a picture without bytes has nothing to keep
                    continue;
                }
            }
            added.append(FlacBlock{-1, PictureBlock, data});
        }
        for (int i = 0; i < added.size(); ++i)
            kept.insert(1 + i, added[i]);
    }

    // The padding block fills what the new blocks leave of the old space, so that the audio
    // stays where it is; where that is not possible it takes the preferred size.
    qint64 const newSize = blockListSize(kept);
    qint64 padding = 0;
    if (newSize + 3 < oldSize) {
        padding = oldSize - newSize;
        if (padding > options->flac.maximumPaddingSize)
            padding = options->flac.preferredPaddingSize;
    } else if (newSize != oldSize) {
        padding = options->flac.preferredPaddingSize;
    }
    if (padding > 0 && padding < 4)
        throw Exception(invalidPaddingId, {stream->identifier(), padding});
    if (padding >= 4) {
        if (padding - 4 > maxBlockDataSize)
            throw Exception(invalidBlockSizeId, {stream->identifier(), padding - 4});
        kept.append(FlacBlock{-1, PaddingBlock, QByteArray(int(padding - 4), '\0')});
    }
    blocks = kept;
}

QList<AudioTag*> FlacStreamIo::readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                          AudioTaggingOptions const* options, QObject* parent) const
{
    std::unique_ptr<ReadState> kept;
    return readTagsKeeping_E(stream, types, options, parent, kept);
}

QList<AudioTag*> FlacStreamIo::readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                                 AudioTaggingOptions const* options, QObject* parent,
                                                 std::unique_ptr<ReadState>& kept) const
{
    if (!types.isEmpty() && !types.contains(AudioTagType::VorbisComment))
        return {};
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    verifyStream_E(stream);
    QList<FlacBlock> const blocks = decodeMetadataBlocks_E(stream);
    auto state = std::make_unique<KeptStreamInfo>();
    state->streamInfo = blocks.first();
    state->metadataEnd = stream->device()->pos();
    kept = std::move(state);

    QObject scratch;
    AudioTag* result = nullptr;
    QList<FlacBlock> used;
    for (FlacBlock const& block : blocks) {
        if (block.type != VorbisCommentBlock && block.type != PictureBlock)
            continue;
        // A block that cannot be read is skipped; its exception has been logged.
        try {
            auto body = blockStream(stream, block.data);
            AudioTag* tag = nullptr;
            if (block.type == VorbisCommentBlock) {
                tag = VorbisCommentTagIo::instance()->readTag_E(body.get(), nullptr, options, &scratch);
            } else {
                std::unique_ptr<ArtworkTagItem> picture(FlacPictureBlock::read_E(body.get(), nullptr));
                tag = new AudioTag(&scratch);
                tag->appendTagItem(picture.release());
            }
            if (!result) {
                result = tag;
            } else {
                result->takeTagItemsFrom(tag);
                delete tag;
            }
            used.append(block);
        } catch (Exception const&) {
            // the other blocks are still read
        }
    }
    if (!result || result->tagItems().isEmpty())
        return {};

    auto* info = new TagInfo();
    info->setTagType(AudioTagType::VorbisComment);
    qint64 offset = used.first().offset;
    QList<QByteArray> binary;
    for (FlacBlock const& block : used) {
        offset = std::min(offset, block.offset);
        binary.append(block.data);
    }
    info->setOffset(offset);
    info->setSize(int(blockListSize(used)));
    info->setBinaryData(binary);
    info->setIsPrepended(true);
    result->setInfo(info);
    result->setParent(parent);
    return {result};
}

void FlacStreamIo::writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                               AudioTaggingOptions const* options) const
{
    if (!types.isEmpty() && !types.contains(AudioTagType::VorbisComment))
        return;
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    // The FLAC stream may stand behind other data (a leading ID3v2 tag): every position counts
    // from where it starts.
    qint64 const start = stream->device()->pos();
    verifyStream_E(stream);
    QList<FlacBlock> blocks = decodeMetadataBlocks_E(stream);
    qint64 const end = stream->device()->pos();

    writeTag_E(stream, blocks, tag, options);
    QByteArray joined;
    for (QByteArray const& bytes : encodeMetadataBlocks_E(stream, blocks))
        joined.append(bytes);

    // Nothing was written so far: the file changes only here.
    stream->seek_E(start + marker().size());
    stream->replace_E(end - start - marker().size(), joined);
}

void FlacStreamIo::deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options) const
{
    writeTags_E(stream, nullptr, types, options);
}

AudioAttributes FlacStreamIo::readKeptAudioAttributes_E(IoStream* stream, ICodecIo const*, ReadState const& kept) const
{
    // The read of the tags started at the marker, so no ID3v2 tag lies before it.
    auto const& info = static_cast<KeptStreamInfo const&>(kept);
    qint64 const fileSize = stream->device()->size();
    return readAudioAttributes_E({info.streamInfo}, fileSize, fileSize - info.metadataEnd, stream);
}

AudioAttributes FlacStreamIo::readAudioAttributes_E(IoStream* stream, ICodecIo const*) const
{
    // Some programs put an ID3v2 tag in front of the marker; the stream is read behind it.
    for (qint64 skip = id3v2TagSizeAt(stream); skip > 0; skip = id3v2TagSizeAt(stream)) {
        if (skip > stream->device()->size() - stream->device()->pos())
            break;
        stream->seekRelative_E(skip);
    }
    verifyStream_E(stream);
    QList<FlacBlock> const blocks = decodeMetadataBlocks_E(stream);
    qint64 const fileSize = stream->device()->size();
    return readAudioAttributes_E(blocks, fileSize, fileSize - stream->device()->pos(), stream);
}

AudioAttributes FlacStreamIo::readAudioAttributes_E(QList<FlacBlock> const& blocks, qint64 fileSize,
                                                    qint64 audioDataSize, IoStream const* stream) const
{
    QString const name = stream ? stream->identifier() : QString();
    if (blocks.isEmpty() || blocks.first().type != StreamInfoBlock)
        throw Exception(noStreamInfoId, {name});
    QByteArray const& info = blocks.first().data;
    if (info.size() < streamInfoSize)
        throw Exception(shortStreamInfoId, {name, info.size()});

    auto const byte = [&info](int i) { return quint64(quint8(info[i])); };
    // Bytes 10 to 17: 20 bits sample rate, 3 bits channels - 1, 5 bits bits per sample - 1,
    // 36 bits total samples.
    quint64 const bits = byte(10) << 56 | byte(11) << 48 | byte(12) << 40 | byte(13) << 32 | byte(14) << 24
                         | byte(15) << 16 | byte(16) << 8 | byte(17);
    int const sampleRate = int(bits >> 44);
    quint64 const totalSamples = bits & 0xfffffffffULL;

    AudioAttributes attributes;
    attributes.valid = true;
    attributes.sampleRate = sampleRate;
    attributes.channels = int((bits >> 41) & 0x7) + 1;
    attributes.bitsPerSample = int((bits >> 36) & 0x1f) + 1;
    attributes.duration = sampleRate == 0 ? 0 : toIntClamped(double(totalSamples) / (sampleRate / 1000.0));
    attributes.bitrate =
        attributes.duration == 0 ? 0 : toIntClamped(double(audioDataSize) * 8.0 / (attributes.duration / 1000.0));
    attributes.fileSize = fileSize;
    attributes.audioDataSize = audioDataSize;
    attributes.containerType = AudioContainerType::None;
    attributes.codecType = 3;
    attributes.codecName = QStringLiteral("FLAC");
    attributes.codecDescription = QStringLiteral("Free Lossless Audio Codec");
    attributes.bitrateMode = BitrateType::Variable;
    attributes.compression = CompressionType::Lossless;
    return attributes;
}
