/*
 * Keeps the description of a tag block as a map from key to variant, with typed accessors on top.
 * Binary data may arrive as a list of pieces; they wait in _binaryPieces, with an empty
 * placeholder in the map, until a reader asks for the bytes. Any new access to the BinaryData key
 * must therefore join or discard the pieces first. Joining happens inside const methods, so even
 * readers can modify the object and must not run concurrently on it.
 */
#include "quillkit/model/TagInfo.h"

TagInfo::TagInfo(QObject* parent)
    : QObject(parent)
{
}

TagInfo* TagInfo::clone(QObject* parent) const
{
    auto* copy = new TagInfo(parent);
    // Both members are needed: while pieces are pending, the map holds only the placeholder. The
    // copy joins its own pieces later.
    copy->_info = _info;
    copy->_binaryPieces = _binaryPieces;
    return copy;
}

void TagInfo::joinBinaryData() const
{
    if (_binaryPieces.isEmpty())
        return;
    QByteArray joined;
    if (_binaryPieces.size() == 1) {
        // A single piece is taken as it is, which shares its buffer instead of copying the bytes.
        joined = _binaryPieces.first();
    } else {
        int size = 0;
        for (QByteArray const& piece : qAsConst(_binaryPieces))
            size += piece.size();
        // Reserving the total, 8 for pieces of 3 and 5 bytes, avoids reallocation while appending.
        joined.reserve(size);
        for (QByteArray const& piece : qAsConst(_binaryPieces))
            joined.append(piece);
    }
    _binaryPieces.clear();
    _info.insert(TagInfoType::BinaryData, joined);
}

QMap<TagInfoType, QVariant> const& TagInfo::infoMap() const
{
    // The caller gets a reference to the live map, so the placeholder must be replaced before it
    // is handed out.
    joinBinaryData();
    return _info;
}

QVariant TagInfo::info(TagInfoType key) const
{
    if (key == TagInfoType::BinaryData)
        joinBinaryData();
    return _info.value(key);
}

void TagInfo::setInfo(TagInfoType key, QVariant const& value)
{
    // Pieces left pending would overwrite the new value at the next join.
    if (key == TagInfoType::BinaryData)
        _binaryPieces.clear();
    _info.insert(key, value);
}

AudioTagType TagInfo::tagType() const
{
    auto const found = _info.constFind(TagInfoType::TagType);
    // The type is stored as an int, so it is cast back here.
    return found == _info.constEnd() ? AudioTagType::Unknown : static_cast<AudioTagType>(found->toInt());
}

QByteArray TagInfo::binaryData() const
{
    joinBinaryData();
    return _info.value(TagInfoType::BinaryData).toByteArray();
}

long long TagInfo::offset() const
{
    auto const found = _info.constFind(TagInfoType::Offset);
    // Tells a missing offset from a real offset of 0.
    return found == _info.constEnd() ? -1 : found->toLongLong();
}

int TagInfo::size() const
{
    auto const found = _info.constFind(TagInfoType::Size);
    return found == _info.constEnd() ? -1 : found->toInt();
}

long long TagInfo::dataOffset() const
{
    auto const found = _info.constFind(TagInfoType::DataOffset);
    return found == _info.constEnd() ? -1 : found->toLongLong();
}

int TagInfo::dataSize() const
{
    auto const found = _info.constFind(TagInfoType::DataSize);
    return found == _info.constEnd() ? -1 : found->toInt();
}

bool TagInfo::isPrepended() const
{
    // A missing key reads as false, the same as a stored false.
    return _info.value(TagInfoType::IsPrepended).toBool();
}

int TagInfo::version() const
{
    auto const found = _info.constFind(TagInfoType::Version);
    return found == _info.constEnd() ? -1 : found->toInt();
}

void TagInfo::setTagType(AudioTagType type)
{
    _info.insert(TagInfoType::TagType, static_cast<int>(type));
}

void TagInfo::setBinaryData(QByteArray const& data)
{
    _binaryPieces.clear();
    _info.insert(TagInfoType::BinaryData, data);
}

void TagInfo::setBinaryData(QList<QByteArray> const& pieces)
{
    _binaryPieces = pieces;
    // Until they are joined the bytes are known to be there, as a key of the description.
    _info.insert(TagInfoType::BinaryData, QByteArray());
}

void TagInfo::setOffset(long long offset)
{
    _info.insert(TagInfoType::Offset, offset);
}

void TagInfo::setSize(int size)
{
    _info.insert(TagInfoType::Size, size);
}

void TagInfo::setDataOffset(long long offset)
{
    _info.insert(TagInfoType::DataOffset, offset);
}

void TagInfo::setDataSize(int size)
{
    _info.insert(TagInfoType::DataSize, size);
}

void TagInfo::setIsPrepended(bool prepended)
{
    _info.insert(TagInfoType::IsPrepended, prepended);
}

void TagInfo::move(long long delta)
{
    // Shifts both positions and leaves the sizes alone: offsets 100 and 110 with delta -20 become
    // 80 and 90. Both must be set beforehand, since a missing one reads as -1.
    long long const newOffset = offset() + delta;
    long long const newDataOffset = dataOffset() + delta;
    setOffset(newOffset);
    setDataOffset(newDataOffset);
}
