#include "quillkit/containers/free/FreeStreamIo.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/free/FreeStreamFormats.h"
#include "quillkit/containers/free/FreeStreamTagManager.h"
#include "quillkit/containers/free/LocatedBlockStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/ICodecIo.h"
#include "quillkit/model/ITagIo.h"
#include "quillkit/model/TagInfo.h"

#include <memory>

namespace {

// Where the audio between the blocks lies, as a read of the tags found it.
struct KeptAudioData : IAudioStreamIo::ReadState
{
    qint64 begin = 0;
    qint64 end = 0;
    FreeStreamTagManager::Layout layout;
};

bool requested(QList<AudioTagType> const& types, AudioTagType type)
{
    return types.isEmpty() || types.contains(type);
}

// Where a new block of the type goes on its side when the side has none of its kind: after the
// prepended blocks of the formats before it, or before the appended blocks of the formats after it.
qint64 insertionOffset(FreeStreamTagManager const& manager, AudioTagType type, bool prepended)
{
    if (prepended) {
        QList<AudioTagType> const& order = FreeStreamFormats::prependedTagOrder;
        qint64 offset = 0;
        for (int i = 0; i < order.indexOf(type); ++i)
            for (TagInfo const* info : manager.findTagInfos(order.at(i), true))
                offset = std::max(offset, info->offset() + info->size());
        return offset;
    }
    QList<AudioTagType> const& order = FreeStreamFormats::appendedTagOrder;
    qint64 offset = manager.stream()->device()->size();
    for (int i = order.indexOf(type) + 1; i < order.size(); ++i)
        for (TagInfo const* info : manager.findTagInfos(order.at(i), false))
            offset = std::min(offset, info->offset());
    return offset;
}

} // namespace

FreeStreamIo const* FreeStreamIo::instance()
{
    static FreeStreamIo const object;
    return &object;
}

ITagIo const* FreeStreamIo::tagIo(AudioTagType type)
{
    return FreeStreamFormats::tagIo(type);
}

QList<TagItemType> FreeStreamIo::supportedTags() const
{
    return QList<TagItemType>();
}

QList<AudioTag*> FreeStreamIo::readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                          AudioTaggingOptions const* options, QObject* parent) const
{
    FreeStreamTagManager const manager(stream);
    return readTags_E(stream, manager, types, options, parent);
}

QList<AudioTag*> FreeStreamIo::readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                                 AudioTaggingOptions const* options, QObject* parent,
                                                 std::unique_ptr<ReadState>& kept) const
{
    FreeStreamTagManager const manager(stream);
    QList<AudioTag*> const tags = readTags_E(stream, manager, types, options, parent);
    auto state = std::make_unique<KeptAudioData>();
    state->begin = manager.audioDataBegin();
    state->end = manager.audioDataEnd();
    state->layout = manager.layout();
    kept = std::move(state);
    return tags;
}

FreeStreamTagManager::Layout FreeStreamIo::keptLayout(ReadState const& kept)
{
    return static_cast<KeptAudioData const&>(kept).layout;
}

QList<AudioTag*> FreeStreamIo::readTags_E(IoStream* stream, FreeStreamTagManager const& manager,
                                          QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                          QObject* parent) const
{
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    QObject scratch;
    QList<AudioTag*> tags;
    for (TagInfo const* info : manager.tagInfos()) {
        AudioTagType const type = info->tagType();
        if (!requested(types, type))
            continue;
        try {
            ITagIo const* io = tagIo(type);
            if (!io)
                throw Exception(invalidTagTypeId, {stream->identifier(), int(type)});
            // The reader takes a copy of the description, which its tag keeps; the copy drops
            // the block's bytes afterwards, as a loaded file need not hold them in memory.
            AudioTag* tag = nullptr;
            QByteArray const block = info->binaryData();
            if (type == AudioTagType::Id3v2 && block.size() == info->size()) {
                // Located with all its bytes: the frames are read from them, not from the file.
                MemoryStream memory(block, QIODevice::ReadOnly);
                memory.setRelatedFilePath(stream->relatedFilePath());
                memory.seek_E(info->dataOffset() - info->offset());
                tag = io->readTag_E(&memory, info->clone(nullptr), options, &scratch);
            } else if (type == AudioTagType::Ape && block.size() == info->size()) {
                // The APE reader seeks by the block's offsets in the file: it reads the located
                // bytes through a view that keeps them there.
                LocatedBlockStream located(stream, block, info->offset());
                located.seek_E(info->dataOffset());
                tag = io->readTag_E(&located, info->clone(nullptr), options, &scratch);
            } else {
                stream->seek_E(info->dataOffset());
                tag = io->readTag_E(stream, info->clone(nullptr), options, &scratch);
            }
            if (tag) {
                if (TagInfo* kept = tag->info())
                    kept->setInfo(TagInfoType::BinaryData, QVariant());
                tags.append(tag);
            }
        } catch (Exception const&) {
            // logged when made; the block gives no tag
        }
    }
    for (AudioTag* tag : qAsConst(tags))
        tag->setParent(parent);
    return tags;
}

namespace {

constexpr unsigned int unparsableStreamId = 0x77df4703;

// A stream whose audio cannot be told apart from its tags gets no tag written into it nor removed
// from it: a tag added to an empty file, a second ID3v2 tag in front of one that claims more bytes
// than the file holds, or a tag cut off behind such a one would only damage it further.
void refuseUnparsableStream_E(FreeStreamTagManager& manager)
{
    IoStream* const stream = manager.stream();
    qint64 const audioBegin = manager.audioDataBegin();
    bool unparsable = stream->device()->size() == 0;
    if (!unparsable && manager.audioDataEnd() - audioBegin >= 3) {
        stream->seek_E(audioBegin);
        unparsable = stream->read_E(3) == QByteArrayLiteral("ID3");
    }
    if (unparsable)
        throw Exception(unparsableStreamId, {stream->identifier()});
}

} // namespace

void FreeStreamIo::writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                               AudioTaggingOptions const* options) const
{
    if (!tag)
        throw Exception(nullTagId, {stream->identifier()});
    FreeStreamTagManager manager(stream);
    writeTags_E(manager, tag, types, options);
}

void FreeStreamIo::writeTags_E(FreeStreamTagManager& manager, AudioTag const* tag, QList<AudioTagType> const& types,
                               AudioTaggingOptions const* options) const
{
    IoStream* const stream = manager.stream();
    if (!options)
        options = &AudioTaggingOptions::defaultOptions();
    manager.ensureCorrectTagOrder_E();
    refuseUnparsableStream_E(manager);
    for (AudioTagType type : FreeStreamFormats::writeOrder) {
        if (!requested(types, type))
            continue;
        ITagIo const* io = tagIo(type);
        bool const prepended = io->isTagByDefaultPrepended();
        QList<TagInfo*> const existing = manager.findTagInfos(type, prepended);

        // The ID3v2 writer pads a tag that fits to the old block's size, so that it is written
        // over the old block without moving the audio.
        TagWriteRequest request;
        request.oldTagSize = existing.isEmpty() ? 0 : existing.first()->size();
        MemoryStream memory;
        memory.setRelatedFilePath(stream->relatedFilePath());
        io->writeTag_E(&memory, tag, options, request);
        // What the writer wrote is the whole block: its description is made from its bytes, not
        // found again in them.
        QByteArray const bytes = memory.data_E();
        if (bytes.isEmpty())
            throw Exception(writtenTagNotFoundId, {stream->identifier()});
        auto* written = new TagInfo();
        written->setTagType(type);
        written->setOffset(0);
        written->setSize(int(bytes.size()));
        written->setBinaryData(bytes);
        written->setIsPrepended(prepended);

        if (existing.isEmpty()) {
            manager.insertTag_E(written, insertionOffset(manager, type, prepended));
        } else {
            manager.replaceTag_E(existing.first(), written);
            for (int i = 1; i < existing.size(); ++i)
                manager.deleteTag_E(existing.at(i));
        }
        for (TagInfo* other : manager.findTagInfos(type, !prepended))
            manager.deleteTag_E(other);
    }
}

void FreeStreamIo::deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                AudioTaggingOptions const*) const
{
    FreeStreamTagManager manager(stream);
    deleteTags_E(manager, types);
}

void FreeStreamIo::deleteTags_E(FreeStreamTagManager& manager, QList<AudioTagType> const& types) const
{
    if (manager.tagInfos().isEmpty())
        return;
    refuseUnparsableStream_E(manager);
    QList<TagInfo*> const infos = manager.tagInfos();
    for (int i = infos.size() - 1; i >= 0; --i)
        if (requested(types, infos.at(i)->tagType()))
            manager.deleteTag_E(infos.at(i));
    manager.ensureCorrectTagOrder_E();
}

void FreeStreamIo::saveTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& saved,
                              QList<AudioTagType> const& removed, AudioTaggingOptions const* options,
                              FreeStreamTagManager::Layout const* layout) const
{
    // The blocks are found once (or were, by the read); the manager follows every edit.
    std::unique_ptr<FreeStreamTagManager> const found =
        layout ? std::make_unique<FreeStreamTagManager>(stream, *layout) : std::make_unique<FreeStreamTagManager>(stream);
    FreeStreamTagManager& manager = *found;
    if (tag && !saved.isEmpty())
        writeTags_E(manager, tag, saved, options);
    if (!removed.isEmpty())
        deleteTags_E(manager, removed);
}

QList<IAudioStreamIo::BlockRange> FreeStreamIo::blockRanges(FreeStreamTagManager::Layout const& layout)
{
    QList<BlockRange> ranges;
    for (FreeStreamTagManager::Block const& block : layout)
        ranges.append({block.offset, qint64(block.size)});
    return ranges;
}

QList<IAudioStreamIo::BlockRange> FreeStreamIo::locateBlocks(IoStream* stream) const
{
    FreeStreamTagManager const manager(stream);
    QList<BlockRange> ranges;
    for (TagInfo const* info : manager.tagInfos())
        ranges.append({info->offset(), info->size()});
    return ranges;
}

AudioAttributes FreeStreamIo::readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const
{
    if (!codec)
        throw Exception(noCodecId, {stream->identifier()});
    FreeStreamTagManager const manager(stream);
    return readAudioAttributes_E(stream, codec, manager.audioDataBegin(), manager.audioDataEnd());
}

AudioAttributes FreeStreamIo::readKeptAudioAttributes_E(IoStream* stream, ICodecIo const* codec,
                                                        ReadState const& kept) const
{
    if (!codec)
        throw Exception(noCodecId, {stream->identifier()});
    auto const& data = static_cast<KeptAudioData const&>(kept);
    return readAudioAttributes_E(stream, codec, data.begin, data.end);
}

AudioAttributes FreeStreamIo::readAudioAttributes_E(IoStream* stream, ICodecIo const* codec, qint64 begin,
                                                    qint64 end) const
{
    qint64 const size = stream->device()->size();
    if (begin > end || end > size)
        throw Exception(audioDataNotFoundId, {stream->identifier(), begin, end, size});
    stream->seek_E(begin);
    return codec->readAudioAttributes_E(stream, end - begin);
}
