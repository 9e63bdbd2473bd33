#pragma once

#include "quillkit/model/AudioTagType.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QVariant>

// The keys of a tag block description.
enum class TagInfoType : int {
    TagType = 0,           // int, an AudioTagType
    BinaryData = 1,        // QByteArray, the whole block as located
    Offset = 2,            // long long, stream position of the block's first byte
    Size = 3,              // int, total size of the block
    DataOffset = 4,        // long long, stream position of the payload
    DataSize = 5,          // int, size of the payload
    IsPrepended = 6,       // bool, the block lies before the audio data
    Version = 7,           // int, version of the block's format
    Revision = 8,          // int, ID3v2 revision
    HasHeader = 9,         // bool
    HasExtendedHeader = 10, // bool, ID3v2
    HasFooter = 11,        // bool
    IsUnsynchronized = 12, // bool, ID3v2
    IsCompressed = 13,     // bool, ID3v2.2
    IsExperimental = 14,   // bool, ID3v2
};

// Where one tag block lies in a stream, how large it is and its format details. Made by the
// block's locator and owned by the tag read from the block.
class TagInfo : public QObject
{
public:
    explicit TagInfo(QObject* parent = nullptr);
    // A description holding the same keys and values, under the given parent.
    TagInfo* clone(QObject* parent = nullptr) const;

    // The stored value; an invalid variant when the key was never set.
    QVariant info(TagInfoType key) const;
    // Stores a value under any key, replacing an earlier one.
    void setInfo(TagInfoType key, QVariant const& value);
    QMap<TagInfoType, QVariant> const& infoMap() const;

    AudioTagType tagType() const;
    QByteArray binaryData() const;
    long long offset() const;
    int size() const;
    long long dataOffset() const;
    int dataSize() const;
    bool isPrepended() const;
    int version() const;

    void setTagType(AudioTagType type);
    void setBinaryData(QByteArray const& data);
    // The block's bytes as pieces in their order, joined only when the bytes are asked for.
    void setBinaryData(QList<QByteArray> const& pieces);
    void setOffset(long long offset);
    void setSize(int size);
    void setDataOffset(long long offset);
    void setDataSize(int size);
    void setIsPrepended(bool prepended);

    // Shifts the block and its payload by delta bytes; an unset position counts as -1.
    void move(long long delta);

private:
    // Joins pieces given to setBinaryData into the stored bytes.
    void joinBinaryData() const;

    mutable QMap<TagInfoType, QVariant> _info;
    mutable QList<QByteArray> _binaryPieces;
};
