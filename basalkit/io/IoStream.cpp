/*
 * Implements checked transfers of bytes, integers, bit fields and strings over the QIODevice that
 * device() supplies, turning refusals and short transfers into exceptions. Reads of a given count
 * on a random-access device are checked against the bytes left before anything is consumed. The
 * in-place edits move the tail in chunks through seek_E, read_E and write_E, while reserve_E and
 * resize_E change the length; shrinking therefore needs a subclass whose resize_E works. These
 * operations share the device's single position, so the order of the seeks matters.
 */
#include "basalkit/io/IoStream.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/io/StreamMoveChunk.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Strings are read and written leniently: bytes that do not decode and characters that do not
// encode are dropped.
constexpr TextCodec::ErrorHandling lenient = TextCodec::DropInvalid;

// Read-ahead of a terminated string on a random-access device.
constexpr int terminatorScanBlock = 512;

QString openModeNames(QIODevice::OpenMode mode)
{
    static std::pair<QIODevice::OpenModeFlag, char const*> const names[] = {
        {QIODevice::ReadOnly, "read"},         {QIODevice::WriteOnly, "write"},
        {QIODevice::Append, "append"},         {QIODevice::Truncate, "truncate"},
        {QIODevice::Text, "text"},             {QIODevice::Unbuffered, "unbuffered"},
        {QIODevice::NewOnly, "new only"},      {QIODevice::ExistingOnly, "existing only"},
    };
    QStringList taken;
    for (auto const& [flag, name] : names) {
        // ReadWrite is ReadOnly and WriteOnly combined, so it comes out as "read write".
        if (mode.testFlag(flag))
            taken << QString::fromLatin1(name);
    }
    return taken.isEmpty() ? QStringLiteral("unspecified") : taken.join(QLatin1Char(' '));
}

} // namespace

IoStream::IoStream(QObject* parent)
    : QObject(parent)
    , _readLineBreakType(LineBreakType::Lf)
    , _writeLineBreakType(LineBreakType::Native)
{
}

QString IoStream::relatedFilePath() const
{
    if (_relatedFilePath.isEmpty())
        return QString();
    if (_relatedPathIsCleanAbsolute)
        return _relatedFilePath;
    // A relative path is resolved at each call, so the result follows the process's current
    // directory.
    return QFileInfo(FileSystem::cleanPath(_relatedFilePath)).absoluteFilePath();
}

void IoStream::setRelatedFilePath(QString const& path)
{
    _relatedFilePath = path;
    // A clean absolute path is its own absolute path and depends on nothing else: the streams'
    // readers and writers ask for it many times a file.
    _relatedPathIsCleanAbsolute =
        !path.isEmpty() && FileSystem::isAbsolute(path) && FileSystem::cleanPath(path) == path;
}

QByteArray IoStream::data_E()
{
    QIODevice* d = device();
    if (!d->isOpen() || !d->isReadable() || d->isSequential())
        throw Exception(0x03ea6ce1, {identifier()});
    // Reading moves the device's position, so it is noted here and put back once the bytes are in.
    qint64 const position = d->pos();
    seek_E(0);
    QByteArray bytes = readAll_E();
    seek_E(position);
    return bytes;
}

void IoStream::setData_E(QByteArray const& bytes)
{
    QIODevice* d = device();
    if (!d->isOpen() || !d->isWritable() || d->isSequential())
        throw Exception(0x7e51cb2b, {identifier()});
    // Overwrites from the start and cuts afterwards: with 10 old bytes and 4 new ones, the resize
    // drops the 6 old bytes left behind. The base resize_E throws even when the size already fits,
    // so this succeeds only with a subclass that overrides it.
    seek_E(0);
    write_E(bytes);
    resize_E(bytes.size());
    seek_E(0);
}

void IoStream::reserve_E(qint64 size)
{
    QIODevice* d = device();
    qint64 const oldSize = d->size();
    // A stream that cannot be written fails on the write that follows, with the write's message.
    if (size <= oldSize || !d->isWritable())
        return;
    qint64 const position = d->pos();
    try {
        seek_E(oldSize);
        // One block of zeros, at most a chunk long, is written repeatedly, so a large reservation
        // does not need an equally large buffer.
        QByteArray const zeros(int(std::min(size - oldSize, StreamMoveChunk::moveChunkSize())), '\0');
        for (qint64 left = size - oldSize; left > 0;) {
            qint64 const count = std::min<qint64>(left, zeros.size());
            write_E(zeros.constData(), count);
            left -= count;
        }
        // Flushing inside the try makes a subclass that buffers report a lack of room here, while
        // the old size can still be restored.
        flush_E();
    } catch (Exception const& e) {
        try {
            resize_E(oldSize);
        } catch (Exception const&) {
            // the first failure is the one to report
        }
        throw Exception(0x02361a9e, {identifier(), size - oldSize, e.message()});
    }
    seek_E(position);
}

bool IoStream::reserveKeepingSize_E(qint64)
{
    return false;
}

void IoStream::flush_E()
{
}

void IoStream::resize_E(qint64)
{
    throw Exception(0x94c3fd61, {identifier()});
}

QString IoStream::identifier() const
{
    QString const path = relatedFilePath();
    if (!path.isEmpty())
        return QDir::toNativeSeparators(path);
    QIODevice* d = device();
    return QStringLiteral("[%1, size = %2]")
        .arg(QString::fromLatin1(d->metaObject()->className()), QString::number(d->size()));
}

void IoStream::open_E(QIODevice::OpenMode mode)
{
    if (!device()->open(mode))
        throw Exception(0xe4551ae1, {identifier(), openModeNames(mode), device()->errorString()});
}

// Builds the exception for both read_E overloads. When the count exceeds what is left, the device
// has not been asked to read and its error text would say nothing useful, so the message gives the
// bytes left instead: size 100, position 90 and count 20 report 10. The lower bound of 0 covers a
// position beyond the end.
void IoStream::throwShortRead_E(unsigned int id, qint64 count, qint64 position) const
{
    QIODevice* d = device();
    QString details = d->errorString();
    // A read that cannot be complete is refused before anything is consumed.
    if (!d->isSequential() && d->isOpen() && count > d->size() - position) {
        qint64 const left = std::max<qint64>(0, d->size() - position);
        details = UiString(0x3215c6db).arg(QString::number(left)).toString(true);
    }
    throw Exception(id, {count, position, identifier(), details});
}

void IoStream::read_E(char* buffer, qint64 count)
{
    QIODevice* d = device();
    qint64 const position = d->pos();
    // On a sequential device the size says nothing about what can still arrive, so only
    // random-access devices get the check up front and the return to the old position on failure.
    bool const random = !d->isSequential() && d->isOpen();
    if (count < 0 || (random && count > d->size() - position))
        throwShortRead_E(0xcc0808e7, count, position);
    if (d->read(buffer, count) != count) {
        // The error text is taken before the seek back, which could replace it.
        QString const details = d->errorString();
        if (random)
            d->seek(position);
        throw Exception(0xcc0808e7, {count, position, identifier(), details});
    }
}

QByteArray IoStream::read_E(qint64 count)
{
    QIODevice* d = device();
    qint64 const position = d->pos();
    bool const random = !d->isSequential() && d->isOpen();
    // The check before the read also keeps a count taken from damaged data from allocating
    // far more memory than the stream holds.
    if (count < 0 || (random && count > d->size() - position))
        throwShortRead_E(0xed254e67, count, position);
    if (count == 0)
        return QByteArray();
    // Straight into an array of the size asked for: the device's own read(count) sizes its
    // result twice, and a short read fails here whatever it returned.
    QByteArray bytes;
    qint64 done = -1;
    // A count too large for a QByteArray skips the read; done then stays -1 and leads to the same
    // exception as a short read.
    if (count <= qint64(std::numeric_limits<int>::max()) - 64) {
        bytes = QByteArray(int(count), Qt::Uninitialized);
        done = d->read(bytes.data(), count);
    }
    if (done != count) {
        QString const details = d->errorString();
        if (random)
            d->seek(position);
        throw Exception(0xed254e67, {count, position, identifier(), details});
    }
    return bytes;
}

QByteArray IoStream::readAll_E()
{
    QIODevice* d = device();
    // Taken before the read, which uses these bytes up. The result must match it exactly; a read
    // that stops early is caught here because readAll itself has no way to signal an error.
    qint64 const available = d->bytesAvailable();
    QByteArray bytes = d->readAll();
    if (bytes.size() != available)
        throw Exception(0xa4fbb2db, {identifier(), d->errorString()});
    return bytes;
}

char IoStream::readByte_E()
{
    QIODevice* d = device();
    qint64 const position = d->pos();
    char byte = 0;
    if (!d->getChar(&byte))
        throw Exception(0x5ca4915e, {position, identifier(), d->errorString()});
    return byte;
}

void IoStream::write_E(char const* data, qint64 count)
{
    QIODevice* d = device();
    // Noted before the write, so that the message names where the failed write began. Bytes the
    // device took before a short write are not undone.
    qint64 const position = d->pos();
    if (count < 0 || d->write(data, count) != count)
        throw Exception(0xc1c99ebc, {count, position, identifier(), d->errorString()});
}

void IoStream::write_E(QByteArray const& bytes)
{
    QIODevice* d = device();
    qint64 const position = d->pos();
    if (d->write(bytes) != bytes.size())
        throw Exception(0xac2118a1, {bytes.size(), position, identifier(), d->errorString()});
}

void IoStream::write_E(char byte, qint64 count)
{
    if (count < 0)
        throw Exception(0x60e3e649, {count});
    // The buffer holds one chunk at most and is cut for the last round. With a chunk size of C, a
    // count of 2C + 5 is written as C, C and 5 bytes; the loop subtracts the size after the cut
    // and so ends at exactly 0. A count of 0 writes nothing.
    QByteArray buffer(int(std::min(count, StreamMoveChunk::moveChunkSize())), byte);
    for (qint64 remaining = count; remaining > 0; remaining -= buffer.size()) {
        if (buffer.size() > remaining)
            buffer.truncate(int(remaining));
        write_E(buffer);
    }
}

void IoStream::writeByte_E(char byte)
{
    QIODevice* d = device();
    qint64 const position = d->pos();
    if (!d->putChar(byte))
        throw Exception(0x727848db, {position, identifier(), d->errorString()});
}

// An offset equal to the size is accepted, which is where an append or a read at the end starts.
// Beyond the end of a writable device, the device itself decides.
void IoStream::seek_E(qint64 offset)
{
    QIODevice* d = device();
    // A stream that cannot be written has no bytes beyond its end, and no position before its
    // start exists at all: both are refused alike for files and memory.
    if (!d->isSequential() && (offset < 0 || (!d->isWritable() && offset > d->size()))) {
        QString const details = UiString(0x071f1774).arg(QString::number(d->size())).toString(true);
        throw Exception(0x1bf792a2, {offset, identifier(), details});
    }
    if (!d->seek(offset))
        throw Exception(0x1bf792a2, {offset, identifier(), d->errorString()});
}

void IoStream::seekRelative_E(qint64 offset)
{
    // A negative offset moves back; a target before the start is refused by seek_E.
    seek_E(device()->pos() + offset);
}

void IoStream::insert_E(QByteArray const& bytes)
{
    QIODevice* d = device();
    if (d->isSequential())
        throw Exception(0xa0ec4be8, {identifier()});
    if (bytes.isEmpty())
        return;
    qint64 const start = d->pos();
    qint64 readEnd = d->size();
    // At or beyond the end there is no tail to move, and the insertion is a plain write.
    if (start >= readEnd) {
        write_E(bytes);
        return;
    }
    // readEnd and writeEnd stay bytes.size() apart throughout the loop. Inserting 3 bytes at 4
    // into 10 bytes moves bytes 4 to 9 to 7 to 12, then writes the new ones at 4 to 6 and leaves
    // the position at 7.
    qint64 writeEnd = readEnd + bytes.size();
    reserve_E(writeEnd);
    // The tail moves towards the end, so its last chunk goes first: every chunk's source is read
    // before anything is written over it.
    for (qint64 remaining = readEnd - start; remaining > 0;) {
        qint64 const chunk = std::min(remaining, StreamMoveChunk::moveChunkSize());
        readEnd -= chunk;
        seek_E(readEnd);
        QByteArray const piece = read_E(chunk);
        writeEnd -= chunk;
        seek_E(writeEnd);
        write_E(piece);
        remaining -= chunk;
    }
    // The loop leaves the position inside the moved tail, so the gap has to be found again before
    // the new bytes go in.
    seek_E(start);
    write_E(bytes);
}

void IoStream::remove_E(qint64 count)
{
    QIODevice* d = device();
    if (d->isSequential())
        throw Exception(0x144642ec, {identifier()});
    qint64 const start = d->pos();
    if (count < 0)
        throw Exception(0x7f7573ef, {count, start, identifier()});
    if (count == 0)
        return;
    qint64 const size = d->size();
    // A count that reaches or passes the end leaves no tail to keep, so cutting at the position is
    // enough; asking for more than is left is not an error.
    if (count >= size - start) {
        resize_E(start);
        return;
    }
    // The tail moves towards the start, so its first chunk goes first.
    qint64 readPosition = start + count;
    qint64 writePosition = start;
    for (qint64 remaining = size - readPosition; remaining > 0;) {
        qint64 const chunk = std::min(remaining, StreamMoveChunk::moveChunkSize());
        seek_E(readPosition);
        QByteArray const piece = read_E(chunk);
        readPosition += chunk;
        seek_E(writePosition);
        write_E(piece);
        writePosition += chunk;
        remaining -= chunk;
    }
    // By now writePosition is the old size less count. Removing 3 bytes at 2 from 10 moves bytes 5
    // to 9 to 2 to 6 and cuts the stream to 7; without the cut the last 3 bytes would appear
    // twice.
    resize_E(writePosition);
    seek_E(start);
}

void IoStream::replace_E(qint64 count, QByteArray const& bytes)
{
    QIODevice* d = device();
    if (d->isSequential())
        throw Exception(0xbb304548, {identifier()});
    if (count < 0)
        throw Exception(0x7f7573ef, {count, d->pos(), identifier()});
    // The part both lengths share is overwritten in place, and only the difference moves the tail.
    // Replacing 3 bytes by 5 writes 3 and inserts 2; replacing 5 by 3 writes 3 and removes 2. The
    // overwrite comes before insert_E reserves room, so a failed insertion leaves those bytes
    // already replaced.
    qint64 const common = std::min<qint64>(bytes.size(), count);
    write_E(bytes.constData(), common);
    if (bytes.size() > count)
        insert_E(bytes.mid(int(common)));
    else if (bytes.size() < count)
        remove_E(count - bytes.size());
}

// Lets the integer templates in the header throw without the header including Exception.
void IoStream::throwInvalidIntSize_E(int byteCount, bool reading) const
{
    throw Exception(reading ? 0xd8514c2c : 0xbe34f93a, {byteCount});
}

quint64 IoStream::readUInt_E(qint64* bitPosition, int bitCount, QSysInfo::Endian)
{
    // The unsigned cast turns a negative count into a huge one, so a single comparison refuses
    // both. A count of 0 reads nothing and returns 0.
    if (unsigned(bitCount) > 64)
        throw Exception(0xf3dc4592, {bitCount});
    bool const sequential = device()->isSequential();
    qint64 const startBit = *bitPosition;
    // Index of the byte currently held, so that each byte is fetched once for the up to eight bits
    // taken from it; -1 matches no index.
    qint64 fetchedIndex = -1;
    unsigned char byte = 0;
    quint64 value = 0;
    for (int i = 0; i < bitCount; ++i) {
        qint64 const bit = startBit + i;
        qint64 const index = bit / 8;
        if (index != fetchedIndex) {
            // A sequential device cannot be positioned: its bytes come in stream order, and the
            // bit position then only selects the bits within them.
            if (!sequential)
                seek_E(index);
            byte = static_cast<unsigned char>(readByte_E());
            fetchedIndex = index;
        }
        // Bits are appended from the high end. From bit 10, three bits of a second byte 0x2c
        // (00101100) are taken with shifts 5, 4 and 3, giving 1, 0, 1 and so the value 5;
        // *bitPosition becomes 13.
        value = (value << 1) | ((byte >> (7 - bit % 8)) & 1u);
    }
    *bitPosition += bitCount;
    return value;
}

QString IoStream::readString(TextCodec const* codec, QByteArray const& bytes) const
{
    TextCodec const* used = codec ? codec : TextCodec::likelyCodecOfData(bytes);
    return StringUtil::convertNewlines(used->decode_E(bytes, -1, false, lenient), _readLineBreakType);
}

// The size field and the bytes available first narrow maxBytes, then minBytes are read in one go.
// An unterminated string takes the rest of the budget; a terminated one is scanned code unit by
// code unit until a zero unit or the end of the budget.
QString IoStream::readString_E(TextCodec const* codec, SizeFieldType sizeFieldType, int minBytes, int maxBytes,
                               bool terminated, bool)
{
    if (minBytes < -1 || maxBytes < -1 || (minBytes != -1 && maxBytes != -1 && minBytes > maxBytes))
        throw Exception(0x56d9f547, {minBytes, maxBytes});

    QIODevice* d = device();
    if (sizeFieldType != NoSizeField) {
        qint64 const fieldPosition = d->pos();
        quint32 count = 0;
        switch (sizeFieldType) {
        case SizeFieldUInt16Le:
            count = readInt_E<quint16>(QSysInfo::LittleEndian);
            break;
        case SizeFieldUInt16Be:
            count = readInt_E<quint16>(QSysInfo::BigEndian);
            break;
        case SizeFieldUInt32Be:
            count = readInt_E<quint32>(QSysInfo::BigEndian);
            break;
        default:
            count = readInt_E<quint32>(QSysInfo::LittleEndian);
            break;
        }
        // The budgets are ints, so a count of 0x80000000 or more could not be held in maxBytes.
        if (count >= 0x80000000u)
            throw Exception(0xd906ba94, {count, fieldPosition, identifier()});
        // The field can lower the budget but not raise it above the caller's: a field of 20 with
        // maxBytes 10 still reads 10. A field of 5 gives 5, unless minBytes is 8, which lifts it
        // back to 8.
        if (maxBytes == -1 || qint64(count) < maxBytes) {
            maxBytes = int(count);
            if (minBytes != -1 && minBytes > maxBytes)
                maxBytes = minBytes;
        }
    }

    bool const sequential = d->isSequential();
    qint64 start = 0;
    if (!sequential) {
        start = d->pos();
        // After this block maxBytes is a real limit on a random-access device, at least minBytes
        // and no more than what is left, so the reads below cannot ask for bytes beyond the end.
        qint64 const available = std::max<qint64>(0, d->size() - start);
        if (minBytes != -1 && available < minBytes)
            throw Exception(0xff6eea70, {minBytes, start, identifier(), available});
        maxBytes = int(maxBytes == -1 ? std::min<qint64>(available, 0x7fffffff)
                                      : std::min<qint64>(maxBytes, available));
    }

    QByteArray buffer;
    if (minBytes != -1)
        buffer = read_E(minBytes);

    if (!terminated) {
        // Only a sequential device can arrive here without a limit. With neither a limit nor a
        // terminator, nothing would say where the string ends.
        if (maxBytes == -1)
            throw Exception(0x52379a24, {start, identifier()});
        buffer += read_E(maxBytes - buffer.size());
        return readString(codec, buffer);
    }

    // The scan needs a code unit size before there are bytes to guess a codec from, so a null
    // codec is scanned in units of the ASCII codec. The guess itself is made later, in readString.
    TextCodec const* scanCodec = codec ? codec : TextCodec::ascii;
    int const unit = scanCodec->codeUnitSize();
    qint64 i = 0;
    bool found = false;
    while (maxBytes == -1 || i < maxBytes) {
        qint64 const wanted = maxBytes == -1 ? i + unit : std::min<qint64>(i + unit, maxBytes);
        while (buffer.size() < wanted) {
            // Bytes taken from a sequential device cannot be given back, so they are fetched
            // singly and none after the terminator is consumed by the scan. A random-access device
            // is read in blocks and positioned afterwards.
            if (sequential)
                buffer += read_E(1);
            else
                buffer += read_E(std::min(terminatorScanBlock, maxBytes - buffer.size()));
        }
        // Only a complete unit, aligned to the start, counts as a terminator. With two-byte units,
        // 41 00 00 42 has none, although two zeros are adjacent; 41 00 00 00 ends at i = 4 and
        // leaves the two bytes 41 00 as text. An incomplete unit at the end of the budget is kept
        // as text.
        if (buffer.size() >= i + unit
            && std::all_of(buffer.constData() + i, buffer.constData() + i + unit, [](char c) { return c == 0; })) {
            i += unit;
            found = true;
            break;
        }
        i += unit;
        if (maxBytes != -1)
            i = std::min<qint64>(i, maxBytes);
    }
    // Puts the position right after the terminator, or after the budget if there was none, even
    // when minBytes or a block read reached further.
    if (!sequential)
        seek_E(start + i);
    // Drops the terminator and what was read beyond it, so that neither reaches the decoder.
    buffer.truncate(int(found ? i - unit : i));
    return readString(codec, buffer);
}

void IoStream::writeString_E(QString const& text, TextCodec const* codec, SizeFieldType sizeFieldType, int minBytes,
                             int maxBytes, bool withBom, bool terminated)
{
    Q_ASSERT(codec);
    QString const converted = StringUtil::convertNewlines(text, _writeLineBreakType);
    // Encoded before the size field is written, because the field holds the final byte count,
    // including what the conversion of line breaks and the encoding add.
    QByteArray bytes = codec->encode_E(converted, minBytes, maxBytes, withBom, terminated, lenient);
    switch (sizeFieldType) {
    case NoSizeField:
        break;
    case SizeFieldUInt16Le:
    case SizeFieldUInt16Be:
        // The count must fit into 16 bits, so 70000 bytes are cut to 65535 and the field agrees
        // with the bytes that follow.
        if (bytes.size() > 0xffff)
            bytes.truncate(0xffff);
        writeInt_E<quint16>(quint16(bytes.size()),
                            sizeFieldType == SizeFieldUInt16Le ? QSysInfo::LittleEndian : QSysInfo::BigEndian);
        break;
    case SizeFieldUInt32Le:
    case SizeFieldUInt32Be:
        writeInt_E<quint32>(quint32(bytes.size()),
                            sizeFieldType == SizeFieldUInt32Le ? QSysInfo::LittleEndian : QSysInfo::BigEndian);
        break;
    default:
        break;
    }
    write_E(bytes);
}
