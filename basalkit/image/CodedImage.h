#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QRecursiveMutex>
#include <QtCore/QSet>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

// A picture kept in its encoded form (the bytes of a JPEG, PNG, GIF, BMP, TIFF or ICO file) with
// the pixel size, format name and encoding quality read from its header. Equal encodings share
// one buffer through a process-wide set; purgeStaticCache() releases those nobody holds any more.
// Copies share the buffer. One object is used by one thread at a time.
class CodedImage
{
public:
    // The empty image: no bytes, size (-1, -1), null format, quality -1.
    CodedImage() = default;
    CodedImage(CodedImage const& other) = default;
    CodedImage& operator=(CodedImage const& other) = default;
    // These bytes, whatever they hold; the attributes are read from them.
    explicit CodedImage(QByteArray const& bytes);
    // The whole file; a file that cannot be read gives the empty image (the cause is logged).
    explicit CodedImage(QString const& filePath);

    QByteArray const& data() const { return _data; }
    QSize size() const { return _size; }
    QString const& format() const { return _format; }
    int quality() const { return _quality; }
    // The format and quality of the next setImage(); stored as given.
    void setFormat(QString const& format) { _format = format; }
    void setQuality(int quality) { _quality = quality; }

    // The decoded picture; null when empty, undecodable, or larger than the decoding limits.
    QImage image() const;
    // What image() has of colour: its bit planes (QImage::bitPlaneCount()) and the size of its
    // colour table (QImage::colorCount()); 0 and 0 where image() is null.
    struct Depth
    {
        int bitPlanes = 0;
        int colors = 0;
    };
    // Read from the header of a JPEG, PNG, GIF or BMP encoding (the format the decoder gives, and
    // for a picture of indexed colours the colour table's size), without decoding the pixels;
    // other encodings are decoded. An encoding whose header reads but whose pixels do not decode
    // gets the depth its header gives.
    Depth depth() const;
    // Encodes the picture in format() (JPEG when none is set) at quality(); a null picture or a
    // failed encoding leaves the empty image.
    void setImage(QImage const& image);

    // By the format name, compared exactly: "jpg", "image/jpeg", "JPG" for JPEG and so on;
    // empty, "image" and empty for a format not in the table.
    QString fileExtension() const;
    QString mimeType() const;
    QString shortMimeType() const;

    // Reads size, format and quality from the bytes without decoding the picture.
    void updateImageAttributes();
    // Shares the bytes with the equal entry of the set, or enters them.
    void deDuplicateImageData();
    // Drops the encodings of the set that no image holds any more.
    static void purgeStaticCache();

    // The bytes alone decide; size, format and quality are not compared.
    bool operator==(CodedImage const& other) const;
    bool operator!=(CodedImage const& other) const { return !(*this == other); }
    // The bytes as unsigned bytes from the first on; a prefix sorts first.
    bool operator<(CodedImage const& other) const;

    // Decoding limits: pictures larger than these are refused before any pixel is allocated.
    inline static int const maxDecodedDimension = 32768;
    inline static qint64 const maxDecodedPixels = qint64(1) << 26;

    // An encoding of the shared set. Its hash takes the size and the bytes at both ends only, since
    // hashing every byte cost more than all else done with a picture read from a tag; equal hashes
    // still compare every byte.
    struct SharedEncoding
    {
        SharedEncoding(QByteArray const& encoded) : bytes(encoded) {} // NOLINT: converts
        QByteArray bytes;
        friend bool operator==(SharedEncoding const& a, SharedEncoding const& b) { return a.bytes == b.bytes; }
        friend uint qHash(SharedEncoding const& encoding, uint seed);
    };
    // The distinct encodings met so far, and its guard.
    inline static QSet<SharedEncoding> _imageCache;
    inline static QRecursiveMutex _mutex;

private:
    QByteArray _data;
    QSize _size = QSize(-1, -1);
    QString _format;
    int _quality = -1;
};

Q_DECLARE_METATYPE(CodedImage)
