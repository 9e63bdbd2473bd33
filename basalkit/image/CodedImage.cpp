#include "basalkit/image/CodedImage.h"

#include "basalkit/io/FileStream.h"
#include "basalkit/io/StreamBytes.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QMutexLocker>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <algorithm>

namespace {

// Images travel in variants (artwork tag items, table data); comparing two such variants uses
// the operators of the class.
int const metaTypeRegistered = [] {
    int const id = qRegisterMetaType<CodedImage>("CodedImage");
    QMetaType::registerComparators<CodedImage>();
    return id;
}();

struct FormatNames
{
    char const* extension;
    char const* mimeType;
    char const* shortMimeType;
};

FormatNames formatNames(QString const& format)
{
    if (format == QLatin1String("BMP"))
        return {"bmp", "image/bmp", "BMP"};
    if (format == QLatin1String("GIF"))
        return {"gif", "image/gif", "GIF"};
    if (format == QLatin1String("ICO"))
        return {"ico", "image/x-icon", "ICO"};
    if (format == QLatin1String("JPG") || format == QLatin1String("JPEG"))
        return {"jpg", "image/jpeg", "JPG"};
    if (format == QLatin1String("PNG"))
        return {"png", "image/png", "PNG"};
    if (format == QLatin1String("TIFF"))
        return {"tif", "image/tiff", "TIF"};
    return {"", "image", ""};
}

// What the image reader told of one encoding of the shared set.
struct ReaderAttributes
{
    bool known = false;
    int byteCount = 0;
    QSize size;
    QByteArray format;
    int quality = -1;
    bool supportsQuality = false;
};

// The reader's answers for the encodings of the shared set, by the address of the set's buffer:
// equal encodings share that buffer, so the header of each is read once. An entry is made when
// its buffer enters the set and dropped when the set lets it go, so an address is never taken
// for another buffer allocated there later. Guarded by the set's mutex.
QHash<char const*, ReaderAttributes>& readerAttributes()
{
    static QHash<char const*, ReaderAttributes> attributes;
    return attributes;
}

} // namespace

CodedImage::CodedImage(QByteArray const& bytes) : _data(bytes)
{
    deDuplicateImageData();
    updateImageAttributes();
}

CodedImage::CodedImage(QString const& filePath)
{
    try {
        FileStream stream(filePath);
        stream.open_E(QIODevice::ReadOnly);
        // Throws when fewer bytes arrive than the file announced.
        _data = stream.readAll_E();
    } catch (Exception const&) {
        // Logged where it was made; an unreadable file is an empty image.
        _data.clear();
    }
    deDuplicateImageData();
    updateImageAttributes();
}

QImage CodedImage::image() const
{
    if (_data.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt 5 sets no limit on the memory a decoder allocates: refuse absurd sizes from the header
    // first. A plug-in that cannot tell the size without decoding is left to decode.
    QSize const size = reader.size();
    if (size.isValid()
        && (size.width() > maxDecodedDimension || size.height() > maxDecodedDimension
            || qint64(size.width()) * size.height() > maxDecodedPixels))
        return QImage();
    return reader.read();
}

namespace {

quint32 bigEndian32(char const* bytes)
{
    auto const* b = reinterpret_cast<uchar const*>(bytes);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
}

quint32 littleEndian32(char const* bytes)
{
    auto const* b = reinterpret_cast<uchar const*>(bytes);
    return quint32(b[3]) << 24 | quint32(b[2]) << 16 | quint32(b[1]) << 8 | b[0];
}

// The colour table the PNG decoder gives a picture of indexed colours: two entries for one bit a
// pixel, else the entries of the palette chunk; -1 when the picture's colours are no palette's
// (indexed grey levels, say), which the decoder works out otherwise.
int pngColorCount(QByteArray const& data, QImage::Format format)
{
    // The signature, then chunks of a length, a type, the payload and a check sum; the header
    // chunk comes first.
    int at = 8;
    int colorType = -1;
    while (at + 8 <= data.size()) {
        qint64 const length = bigEndian32(data.constData() + at);
        QByteArray const type = QByteArray::fromRawData(data.constData() + at + 4, 4);
        if (length > data.size() - at - 12)
            return -1;
        if (type == "IHDR" && length >= 13)
            colorType = uchar(data.at(at + 8 + 9));
        else if (type == "PLTE" && colorType == 3 && length % 3 == 0 && length / 3 <= 256)
            return format == QImage::Format_Mono ? 2 : int(length / 3);
        else if (type == "IDAT")
            return -1;
        at += int(length) + 12;
    }
    return -1;
}

// The colour table the BMP decoder gives a picture of indexed colours: the count the header
// states, or one entry for every value of a pixel; -1 for a header of another kind.
int bmpColorCount(QByteArray const& data)
{
    // The file header (14 bytes), then an information header of at least 40 bytes.
    if (data.size() < 54 || littleEndian32(data.constData() + 14) < 40)
        return -1;
    int const bits = uchar(data.at(28)) | uchar(data.at(29)) << 8;
    quint32 const stated = littleEndian32(data.constData() + 46);
    if (bits < 1 || bits > 8 || stated > 256)
        return -1;
    return stated != 0 ? int(stated) : 1 << bits;
}

// The picture the GIF decoder gives is of 32-bit colours, with an alpha channel when the first
// frame has a transparent colour: the control extension before its image descriptor says so.
// Invalid for data the walk up to that descriptor does not understand.
QImage::Format gifFormat(QByteArray const& data)
{
    // The header (6 bytes), the screen descriptor (7) and the global colour table it announces.
    if (data.size() < 13 || !data.startsWith("GIF"))
        return QImage::Format_Invalid;
    uchar const screenFlags = uchar(data.at(10));
    int at = 13 + ((screenFlags & 0x80) ? 3 * (2 << (screenFlags & 0x07)) : 0);
    bool transparent = false;
    while (at < data.size()) {
        uchar const introducer = uchar(data.at(at));
        if (introducer == 0x2C)
            return transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        if (introducer != 0x21 || at + 2 >= data.size())
            return QImage::Format_Invalid;
        uchar const label = uchar(data.at(at + 1));
        at += 2;
        if (label == 0xF9 && uchar(data.at(at)) == 4 && at + 2 < data.size())
            transparent = uchar(data.at(at + 1)) & 0x01;
        // The extension's sub-blocks, each a size byte and its bytes, up to an empty one.
        while (at < data.size() && data.at(at) != 0)
            at += 1 + uchar(data.at(at));
        ++at;
    }
    return QImage::Format_Invalid;
}

} // namespace

CodedImage::Depth CodedImage::depth() const
{
    if (_data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QByteArray const format = reader.format();
    if (format == "jpeg" || format == "png" || format == "bmp" || format == "gif") {
        // The limits image() decodes within.
        QSize const size = reader.size();
        if (size.isValid()
            && (size.width() > maxDecodedDimension || size.height() > maxDecodedDimension
                || qint64(size.width()) * size.height() > maxDecodedPixels))
            return {};
        QImage::Format const decoded = format == "gif" ? gifFormat(_data) : reader.imageFormat();
        bool const indexed = decoded == QImage::Format_Mono || decoded == QImage::Format_MonoLSB
                             || decoded == QImage::Format_Indexed8;
        int colors = 0;
        if (indexed)
            colors = format == "png" ? pngColorCount(_data, decoded) : format == "bmp" ? bmpColorCount(_data) : -1;
        if (size.isValid() && decoded != QImage::Format_Invalid && colors >= 0)
            return {QImage(1, 1, decoded).bitPlaneCount(), colors};
    }
    QImage const decoded = image();
    return {decoded.bitPlaneCount(), decoded.colorCount()};
}

void CodedImage::setImage(QImage const& image)
{
    _data.clear();
    if (!image.isNull()) {
        QBuffer buffer;
        if (buffer.open(QIODevice::WriteOnly)) {
            QByteArray const format = _format.isEmpty() ? QByteArray("JPEG") : _format.toUtf8();
            if (image.save(&buffer, format.constData(), _quality))
                _data = buffer.data();
        }
    }
    deDuplicateImageData();
    updateImageAttributes();
}

QString CodedImage::fileExtension() const
{
    return QString::fromLatin1(formatNames(_format).extension);
}

QString CodedImage::mimeType() const
{
    return QString::fromLatin1(formatNames(_format).mimeType);
}

QString CodedImage::shortMimeType() const
{
    return QString::fromLatin1(formatNames(_format).shortMimeType);
}

void CodedImage::updateImageAttributes()
{
    if (_data.isEmpty()) {
        _size = QSize(-1, -1);
        _format = QString();
        _quality = -1;
        return;
    }
    ReaderAttributes read;
    bool shared = false;
    {
        QMutexLocker locker(&_mutex);
        auto const found = readerAttributes().constFind(_data.constData());
        shared = found != readerAttributes().constEnd() && found->byteCount == _data.size();
        if (shared && found->known)
            read = *found;
    }
    if (!read.known) {
        QBuffer buffer;
        buffer.setData(_data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The format first: some plug-ins (ICO) no longer recognise their data once the size has
        // been read from it.
        read.format = reader.format();
        read.size = reader.size();
        read.quality = reader.quality();
        if (read.quality == -1)
            read.supportsQuality = reader.supportsOption(QImageIOHandler::Quality);
        read.known = true;
        read.byteCount = _data.size();
        if (shared) {
            QMutexLocker locker(&_mutex);
            auto const found = readerAttributes().find(_data.constData());
            if (found != readerAttributes().end() && found->byteCount == _data.size())
                *found = read;
        }
    }
    _size = read.size;
    if (!read.format.isEmpty())
        _format = QString::fromLatin1(read.format).toUpper();
    if (read.quality != -1)
        _quality = read.quality;
    else if (!read.supportsQuality)
        _quality = -1;
}

uint qHash(CodedImage::SharedEncoding const& encoding, uint seed)
{
    constexpr int sampled = 1024;
    QByteArray const& bytes = encoding.bytes;
    int const size = bytes.size();
    uint hash = qHash(size, seed);
    if (size <= 2 * sampled)
        return qHashBits(bytes.constData(), size_t(size), hash);
    hash = qHashBits(bytes.constData(), sampled, hash);
    return qHashBits(bytes.constData() + size - sampled, sampled, hash);
}

void CodedImage::deDuplicateImageData()
{
    QMutexLocker locker(&_mutex);
    if (_data.isEmpty())
        return;
    auto const found = _imageCache.constFind(_data);
    if (found != _imageCache.constEnd()) {
        _data = found->bytes;
    } else {
        // Bytes that point into another buffer (StreamBytes::view_E) are copied only here, when no
        // equal encoding is held already.
        _data = StreamBytes::owned(_data);
        _imageCache.insert(_data);
        ReaderAttributes entry;
        entry.byteCount = _data.size();
        readerAttributes().insert(_data.constData(), entry);
    }
}

void CodedImage::purgeStaticCache()
{
    QMutexLocker locker(&_mutex);
    for (auto it = _imageCache.begin(); it != _imageCache.end();) {
        // Held by the set alone.
        if (it->bytes.isDetached()) {
            readerAttributes().remove(it->bytes.constData());
            it = _imageCache.erase(it);
        } else {
            ++it;
        }
    }
}

bool CodedImage::operator==(CodedImage const& other) const
{
    return _data == other._data;
}

bool CodedImage::operator<(CodedImage const& other) const
{
    auto const* a = reinterpret_cast<unsigned char const*>(_data.constData());
    auto const* b = reinterpret_cast<unsigned char const*>(other._data.constData());
    return std::lexicographical_compare(a, a + _data.size(), b, b + other._data.size());
}
