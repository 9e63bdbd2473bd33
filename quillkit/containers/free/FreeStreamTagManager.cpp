#include "quillkit/containers/free/FreeStreamTagManager.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/containers/free/FreeStreamFormats.h"
#include "quillkit/model/ITagIo.h"
#include "quillkit/model/TagInfo.h"

#include <algorithm>
#include <memory>

namespace {

// The formats asked for a block at a position, in this order; the first that finds one wins.
QList<AudioTagType> const& probeOrder(bool prepended)
{
    static QList<AudioTagType> const head = {AudioTagType::Id3v2, AudioTagType::Ape};
    static QList<AudioTagType> const tail = {AudioTagType::Id3v1, AudioTagType::Lyrics3, AudioTagType::Ape,
                                             AudioTagType::Id3v2};
    return prepended ? head : tail;
}

} // namespace

FreeStreamTagManager::FreeStreamTagManager(IoStream* stream, QObject* parent)
    : QObject(parent), _stream(stream)
{
    // Head: from 0 on, one block after the other.
    qint64 headEnd = 0;
    while (TagInfo* info = locateAt(headEnd, true, 0)) {
        info->setParent(this);
        _tagInfos.append(info);
        headEnd += info->size();
    }

    // Tail: from the end backwards. The scan stops where it would reach into the head blocks, so
    // that a stream made only of tags does not list a block twice.
    QList<TagInfo*> tail;
    qint64 tailStart = _stream->device()->size();
    while (tailStart > headEnd) {
        TagInfo* info = locateAt(tailStart, false, headEnd);
        if (!info)
            break;
        info->setParent(this);
        tail.prepend(info);
        tailStart -= info->size();
    }
    _tagInfos += tail;
}

FreeStreamTagManager::FreeStreamTagManager(IoStream* stream, Layout const& layout, QObject* parent)
    : QObject(parent), _stream(stream)
{
    for (Block const& block : layout) {
        auto* info = new TagInfo(this);
        info->setTagType(block.type);
        info->setOffset(block.offset);
        info->setSize(block.size);
        info->setIsPrepended(block.prepended);
        _tagInfos.append(info);
    }
}

FreeStreamTagManager::~FreeStreamTagManager() = default;

FreeStreamTagManager::Layout FreeStreamTagManager::layout() const
{
    Layout blocks;
    blocks.reserve(_tagInfos.size());
    for (TagInfo const* info : _tagInfos)
        blocks.append({info->tagType(), info->offset(), info->size(), info->isPrepended()});
    return blocks;
}

TagInfo* FreeStreamTagManager::locateAt(qint64 position, bool prepended, qint64 lowerBound) const
{
    qint64 const streamSize = _stream->device()->size();
    for (AudioTagType type : probeOrder(prepended)) {
        ITagIo const* io = FreeStreamFormats::tagIo(type);
        if (!io)
            continue;
        try {
            _stream->seek_E(position);
            std::unique_ptr<TagInfo> info(io->locateTag_E(_stream, prepended, nullptr));
            if (!info || info->tagType() != type)
                continue;
            // A block must lie where it was asked for, inside the stream (and, at the tail, behind
            // the head blocks), and have a size: one of size 0 would be found here for ever.
            qint64 const offset = info->offset();
            qint64 const size = info->size();
            bool const placed = prepended ? offset == position : offset + size == position;
            if (size <= 0 || !placed || offset < lowerBound || offset + size > streamSize)
                continue;
            // The block's bytes are what a reordering writes back; a locator that did not keep
            // them gets them read here.
            if (info->binaryData().isEmpty()) {
                _stream->seek_E(offset);
                info->setBinaryData(_stream->read_E(size));
            }
            if (info->binaryData().size() != size)
                continue;
            info->setIsPrepended(prepended);
            return info.release();
        } catch (Exception const&) {
            // this format finds nothing here; the next one is asked
        }
    }
    return nullptr;
}

QList<TagInfo*> FreeStreamTagManager::findTagInfos(AudioTagType type, bool prepended) const
{
    QList<TagInfo*> found;
    for (TagInfo* info : _tagInfos)
        if (info->tagType() == type && info->isPrepended() == prepended)
            found.append(info);
    return found;
}

qint64 FreeStreamTagManager::audioDataBegin() const
{
    qint64 begin = 0;
    for (TagInfo const* info : _tagInfos)
        if (info->isPrepended())
            begin = std::max(begin, info->offset() + info->size());
    return begin;
}

qint64 FreeStreamTagManager::audioDataEnd() const
{
    qint64 end = _stream->device()->size();
    for (TagInfo const* info : _tagInfos)
        if (!info->isPrepended())
            end = std::min(end, info->offset());
    return end;
}

void FreeStreamTagManager::moveBehind(qint64 offset, qint64 delta, bool inclusive, TagInfo const* excluded)
{
    for (TagInfo* info : qAsConst(_tagInfos))
        if (info != excluded && (info->offset() > offset || (inclusive && info->offset() == offset)))
            info->move(delta);
}

void FreeStreamTagManager::insertSorted(TagInfo* tagInfo)
{
    auto const before = [tagInfo](TagInfo const* other) {
        if (tagInfo->isPrepended() != other->isPrepended())
            return tagInfo->isPrepended();
        return tagInfo->offset() < other->offset();
    };
    auto const it = std::find_if(_tagInfos.begin(), _tagInfos.end(), before);
    _tagInfos.insert(it, tagInfo);
}

void FreeStreamTagManager::deleteTag_E(TagInfo* tagInfo)
{
    int const index = _tagInfos.indexOf(tagInfo);
    if (index < 0)
        throw Exception(tagNotFoundId,
                        {_stream->identifier(), tagInfo ? int(tagInfo->tagType()) : int(AudioTagType::Unknown)});
    qint64 const offset = tagInfo->offset();
    qint64 const size = tagInfo->size();
    _stream->seek_E(offset);
    _stream->remove_E(size);
    moveBehind(offset, -size, false, tagInfo);
    _tagInfos.removeAt(index);
    delete tagInfo;
}

void FreeStreamTagManager::insertTag_E(TagInfo* tagInfo, qint64 offset)
{
    QByteArray const bytes = tagInfo->binaryData();
    tagInfo->move(offset - tagInfo->offset());
    _stream->seek_E(offset);
    _stream->insert_E(bytes);
    moveBehind(offset, bytes.size(), true, tagInfo);
    tagInfo->setParent(this);
    insertSorted(tagInfo);
}

void FreeStreamTagManager::replaceTag_E(TagInfo* oldInfo, TagInfo* newInfo)
{
    int const index = _tagInfos.indexOf(oldInfo);
    if (index < 0)
        throw Exception(replacedTagNotFoundId,
                        {_stream->identifier(), oldInfo ? int(oldInfo->tagType()) : int(AudioTagType::Unknown)});
    qint64 const offset = oldInfo->offset();
    qint64 const oldSize = oldInfo->size();
    QByteArray const bytes = newInfo->binaryData();
    newInfo->move(offset - newInfo->offset());
    newInfo->setIsPrepended(oldInfo->isPrepended());
    _stream->seek_E(offset);
    _stream->replace_E(oldSize, bytes);
    moveBehind(offset, bytes.size() - oldSize, false, oldInfo);
    newInfo->setParent(this);
    _tagInfos[index] = newInfo;
    delete oldInfo;
}

void FreeStreamTagManager::reOrderTags_E(QList<AudioTagType> const& order, bool prepended)
{
    QList<TagInfo*> side;
    for (TagInfo* info : qAsConst(_tagInfos))
        if (info->isPrepended() == prepended)
            side.append(info);
    if (side.isEmpty())
        return;

    // The blocks of a side lie one after the other; the side is rewritten over its own bytes.
    qint64 start = side.first()->offset();
    qint64 end = start;
    qint64 total = 0;
    for (TagInfo const* info : qAsConst(side)) {
        start = std::min(start, info->offset());
        end = std::max(end, info->offset() + info->size());
        total += info->size();
    }
    if (end - start != total)
        throw Exception(invalidOffsetsId, {_stream->identifier(), start, end});

    auto const rank = [&order](TagInfo const* info) {
        int const index = order.indexOf(info->tagType());
        return index < 0 ? order.size() : index;
    };
    std::stable_sort(side.begin(), side.end(),
                     [&rank](TagInfo const* a, TagInfo const* b) { return rank(a) < rank(b); });

    // A block described by an earlier scan brings no bytes: they are read before the side is
    // written over.
    for (TagInfo* info : qAsConst(side)) {
        if (info->binaryData().isEmpty()) {
            _stream->seek_E(info->offset());
            QByteArray const bytes = _stream->read_E(info->size());
            if (bytes.size() != info->size())
                throw Exception(invalidOffsetsId, {_stream->identifier(), info->offset(), info->offset() + info->size()});
            info->setBinaryData(bytes);
        }
    }
    qint64 position = start;
    _stream->seek_E(start);
    for (TagInfo* info : qAsConst(side)) {
        info->move(position - info->offset());
        _stream->write_E(info->binaryData());
        position += info->size();
    }
    // The list stays in file order.
    std::stable_sort(_tagInfos.begin(), _tagInfos.end(), [](TagInfo const* a, TagInfo const* b) {
        if (a->isPrepended() != b->isPrepended())
            return a->isPrepended();
        return a->offset() < b->offset();
    });
}

void FreeStreamTagManager::ensureCorrectTagOrder_E()
{
    for (int i = 1; i < _tagInfos.size(); ++i)
        if (_tagInfos.at(i)->offset() < _tagInfos.at(i - 1)->offset())
            throw Exception(invalidOffsetsId,
                            {_stream->identifier(), _tagInfos.at(i - 1)->offset(), _tagInfos.at(i)->offset()});

    // Each block is compared with the block before it on its side: on the tail, APE, ID3v1,
    // Lyrics3 is out of order as well, since ID3v1 must be the file's last 128 bytes.
    bool prependedSide = true;
    bool inOrder[2] = {true, true}; // appended, prepended
    int previous = -1;
    for (TagInfo const* info : qAsConst(_tagInfos)) {
        if (prependedSide && !info->isPrepended()) {
            prependedSide = false;
            previous = -1;
        }
        QList<AudioTagType> const& order =
            prependedSide ? FreeStreamFormats::prependedTagOrder : FreeStreamFormats::appendedTagOrder;
        int const index = order.indexOf(info->tagType());
        if (index < 0)
            continue;
        if (previous >= 0 && index < previous)
            inOrder[prependedSide] = false;
        previous = index;
    }
    if (!inOrder[1])
        reOrderTags_E(FreeStreamFormats::prependedTagOrder, true);
    if (!inOrder[0])
        reOrderTags_E(FreeStreamFormats::appendedTagOrder, false);
}
