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
