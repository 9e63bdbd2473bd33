#include "quillkit/model/TagInfo.h"

TagInfo::TagInfo(QObject* parent)
    : QObject(parent)
{
}

TagInfo* TagInfo::clone(QObject* parent) const
{
    auto* copy = new TagInfo(parent);
    copy->_info = _info;
    return copy;
}

QVariant TagInfo::info(TagInfoType key) const
{
    return _info.value(key);
}

void TagInfo::setInfo(TagInfoType key, QVariant const& value)
{
    _info.insert(key, value);
}

AudioTagType TagInfo::tagType() const
{
    auto const found = _info.constFind(TagInfoType::TagType);
    return found == _info.constEnd() ? AudioTagType::Unknown : static_cast<AudioTagType>(found->toInt());
}

QByteArray TagInfo::binaryData() const
{
    return _info.value(TagInfoType::BinaryData).toByteArray();
}

long long TagInfo::offset() const
{
    auto const found = _info.constFind(TagInfoType::Offset);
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
    _info.insert(TagInfoType::BinaryData, data);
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
    long long const newOffset = offset() + delta;
    long long const newDataOffset = dataOffset() + delta;
    setOffset(newOffset);
    setDataOffset(newDataOffset);
}
