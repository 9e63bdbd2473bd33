#pragma once

#include "basalkit/text/LineBreakType.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QSysInfo>
#include <type_traits>

class TextCodec;

// How the byte count of a string precedes it in a stream. The count covers the string's bytes as
// stored: byte-order mark, text, terminator and zero fill.
enum SizeFieldType {
    NoSizeField = 0,
    SizeFieldUInt16Le = 2,
    SizeFieldUInt16Be = 3,
    SizeFieldUInt32Le = 4,
    SizeFieldUInt32Be = 5,
};

// The abstract byte stream over a device supplied by a subclass. Every operation transfers exactly
// what was asked or throws an Exception whose message names the stream (identifier()).
class IoStream : public QObject
{
    Q_OBJECT

public:
    explicit IoStream(QObject* parent = nullptr);

    virtual QIODevice* device() const = 0;
    // The absolute, cleaned path of the file the stream's bytes belong to, or an empty string.
    virtual QString relatedFilePath() const;
    virtual void setRelatedFilePath(QString const& path);
    // The whole content, and its replacement; the base works on any open random-access device.
    virtual QByteArray data_E();
    virtual void setData_E(QByteArray const& bytes);
    // The base cannot resize and always throws.
    virtual void resize_E(qint64 size);

    // The name of the stream in messages: the related path with native separators, else the
    // device's class and size.
    QString identifier() const;

    LineBreakType readLineBreakType() const { return _readLineBreakType; }
    LineBreakType writeLineBreakType() const { return _writeLineBreakType; }
    // Writers of formats with their own line-break rule set it for a block and restore it after.
    void setWriteLineBreakType(LineBreakType type) { _writeLineBreakType = type; }

    void open_E(QIODevice::OpenMode mode);

    void read_E(char* buffer, qint64 count);
    QByteArray read_E(qint64 count);
    QByteArray readAll_E();
    char readByte_E();

    void write_E(char const* data, qint64 count);
    void write_E(QByteArray const& bytes);
    // Writes count copies of the byte.
    void write_E(char byte, qint64 count);
    void writeByte_E(char byte);

    void seek_E(qint64 offset);
    void seekRelative_E(qint64 offset);

    // In-place edits at the position. insert_E leaves the position after the new bytes, remove_E at
    // the removal point, replace_E after the new bytes. insert_E reserves the room of the longer
    // content before any byte moves, so that a full disk or a size limit fails it with the content
    // as it was; a failure after that is not rolled back.
    virtual void insert_E(QByteArray const& bytes);
    virtual void remove_E(qint64 count);
    void replace_E(qint64 count, QByteArray const& bytes);

    // Makes the stream at least size bytes long in real storage (new bytes are zeros) without
    // touching the bytes it holds; a failure leaves it at its old size. The base writes zeros.
    virtual void reserve_E(qint64 size);
    // Reserves the real storage of a stream size bytes long and leaves its size as it is, so that
    // writes up to there cannot fail for want of room while the stream ends where it did; false
    // where the stream cannot (nothing is reserved then). A failure for want of room throws with
    // the stream as it was. The base cannot.
    virtual bool reserveKeepingSize_E(qint64 size);
    // Hands what the device buffers to the system; the base has no buffer of its own.
    virtual void flush_E();

    // An unsigned integer of byteCount bytes (-1: the width of T) in the given byte order.
    template <typename T>
    T readInt_E(QSysInfo::Endian endian, int byteCount = -1);
    template <typename T>
    void writeInt_E(T value, QSysInfo::Endian endian, int byteCount = -1);
    // bitCount bits from the absolute bit offset *bitPosition, most significant bit of each byte
    // first; advances *bitPosition. Only the big-endian reading exists, whatever endian says.
    quint64 readUInt_E(qint64* bitPosition, int bitCount, QSysInfo::Endian endian);

    // A string with an optional size field, within the byte budgets minBytes and maxBytes (-1: no
    // limit), optionally ended by a zero code unit; a null codec is guessed from the bytes. Line
    // breaks come back as the read line-break type. The last flag is kept for the callers' form
    // and changes nothing.
    QString readString_E(TextCodec const* codec, SizeFieldType sizeFieldType, int minBytes, int maxBytes,
                         bool terminated, bool = true);
    // The text of bytes read, as readString_E makes it of the bytes it reads: decoded (a null
    // codec guessed from the bytes), line breaks as the read line-break type.
    QString readString(TextCodec const* codec, QByteArray const& bytes) const;
    // Line breaks are written as the write line-break type; the codec must not be null.
    void writeString_E(QString const& text, TextCodec const* codec, SizeFieldType sizeFieldType, int minBytes,
                       int maxBytes, bool withBom, bool terminated);

private:
    [[noreturn]] void throwInvalidIntSize_E(int byteCount, bool reading) const;
    [[noreturn]] void throwShortRead_E(unsigned int id, qint64 count, qint64 position) const;

    LineBreakType _readLineBreakType;
    LineBreakType _writeLineBreakType;
    QString _relatedFilePath;
    // The related path is clean and absolute, and so relatedFilePath() itself.
    bool _relatedPathIsCleanAbsolute = false;
};

template <typename T>
T IoStream::readInt_E(QSysInfo::Endian endian, int byteCount)
{
    static_assert(std::is_integral_v<T>, "readInt_E reads integers");
    using U = std::make_unsigned_t<T>;
    int const width = int(sizeof(T));
    if (byteCount < -1 || byteCount > width)
        throwInvalidIntSize_E(byteCount, true);
    int const count = byteCount == -1 ? width : byteCount;
    unsigned char bytes[sizeof(T)] = {};
    read_E(reinterpret_cast<char*>(bytes), count);
    U value = 0;
    for (int i = 0; i < count; ++i) {
        if (endian == QSysInfo::BigEndian)
            value = U(U(value << 8) | bytes[i]);
        else
            value |= U(U(bytes[i]) << (8 * i));
    }
    return T(value);
}

template <typename T>
void IoStream::writeInt_E(T value, QSysInfo::Endian endian, int byteCount)
{
    static_assert(std::is_integral_v<T>, "writeInt_E writes integers");
    using U = std::make_unsigned_t<T>;
    int const width = int(sizeof(T));
    if (byteCount < -1 || byteCount > width)
        throwInvalidIntSize_E(byteCount, false);
    int const count = byteCount == -1 ? width : byteCount;
    U const bits = U(value);
    char bytes[sizeof(T)] = {};
    for (int i = 0; i < count; ++i) {
        int const shift = endian == QSysInfo::BigEndian ? 8 * (count - 1 - i) : 8 * i;
        bytes[i] = char((bits >> shift) & 0xff);
    }
    write_E(bytes, count);
}
