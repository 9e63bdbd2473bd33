/*
 * Checks an image class that keeps encoded bytes and derives size, format, depth and decoded
 * picture from them. Helpers build the encodings, partly through Qt's writers and partly byte by
 * byte for cases those writers do not produce. Equal encodings share one buffer in a static cache,
 * so several tests compare data pointers and cache counts. As that cache outlives a single test,
 * those tests take a count first and compare with it, and most purge beforehand. Other tests cover
 * encoding a new picture, ordering, limits on decoding and the lists of supported formats.
 */
#include "basalkit/image/CodedImage.h"
#include "basalkit/image/ImageUtil.h"
#include "basalkit/messages/BufferedLogger.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

namespace {

// The picture is opaque throughout although its pixel format has an alpha channel.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::yellow);
    painter.drawLine(0, height - 1, width - 1, 0);
    return image;
}

// A quality of -1 leaves the choice to the format's writer. Failure aborts the run, so callers
// need not check for empty bytes.
QByteArray encoded(QImage const& image, char const* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        qFatal("cannot encode the test picture as %s", format);
    return bytes;
}

QByteArray fileBytes(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return file.readAll();
}

// A run-length coded 8-bit BMP file of the given size with one palette colour whose pixel data
// end at once: a few bytes that decode to a picture of any size.
QByteArray rleBmp(qint32 width, qint32 height)
{
    // File header of 14 bytes, info header of 40 and one palette entry of 4 make 58 bytes, zeroed
    // so that fields not set below read as 0.
    QByteArray bytes(14 + 40 + 4, '\0');
    // BMP numbers are little-endian, whatever the byte order of the host.
    auto put16 = [&](int at, quint16 value) { qToLittleEndian(value, bytes.data() + at); };
    auto put32 = [&](int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The offset of the pixel data is the size before those data are appended, 58.
    put32(10, quint32(bytes.size()));
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    // The run-length coding chosen below is the one for 8 bits a pixel.
    put16(28, 8);
    put32(30, 1); // run-length coding
    put32(34, 2);
    put32(46, 1); // colours used
    bytes.append("\x00\x01", 2); // end of picture
    // Written last, since the file size includes the two appended bytes: 60.
    put32(2, quint32(bytes.size()));
    return bytes;
}

// The encoding a writer of Qt makes of the picture in the format.
QByteArray written(QImage const& image, char const* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // QImageWriter passes this on only to handlers that support the option, so other formats can
    // share this helper.
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot encode the test picture as %s", format);
    return bytes;
}

// A GIF of 2 x 1 pixels with a global table of two colours; the extensions go before the image.
QByteArray gif(QByteArray const& extensions)
{
    // The lengths are given because the literals contain zero bytes; without them QByteArray would
    // stop at the first one.
    return QByteArray("GIF89a\x02\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19) + extensions
           + QByteArray("\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00\x3b", 16);
}

} // namespace

class TestCodedImage : public QObject
{
    Q_OBJECT

private slots:
    void attributes_data();
    void attributes();
    void emptyImage();
    void fromFile();
    void sharedEncodings();
    void encodingsEqualAtBothEnds();
    void attributesAfterPurge();
    void setImage_data();
    void setImage();
    void formatTable_data();
    void formatTable();
    void ordering_data();
    void ordering();
    void variantComparison();
    void refusesAbsurdSizes();
    void depthAsDecoded_data();
    void depthAsDecoded();
    void commonWriteFormats();
    void readFormatLookup();
};

void TestCodedImage::attributes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("shortMimeType");
    QTest::addColumn<bool>("decodes");

    QImage const image = picture(40, 30);
    QByteArray const jpeg = encoded(picture(64, 48), "JPEG", 85);
    QTest::newRow("png") << encoded(image, "PNG") << QSize(40, 30) << "PNG" << "png" << "image/png" << "PNG" << true;
    QTest::newRow("jpeg") << jpeg << QSize(64, 48) << "JPEG" << "jpg" << "image/jpeg" << "JPG" << true;
    QTest::newRow("gif") << fileBytes(TestSupport::dataPath("network/tiny.gif")) << QSize(3, 2) << "GIF" << "gif"
                         << "image/gif" << "GIF" << true;
    QTest::newRow("bmp") << encoded(image, "BMP") << QSize(40, 30) << "BMP" << "bmp" << "image/bmp" << "BMP" << true;
    QTest::newRow("tiff") << encoded(image, "TIFF") << QSize(40, 30) << "TIFF" << "tif" << "image/tiff" << "TIF"
                          << true;
    QTest::newRow("ico") << encoded(image, "ICO") << QSize(40, 30) << "ICO" << "ico" << "image/x-icon" << "ICO"
                         << true;
    // The header is complete, the scan is cut short.
    QTest::newRow("truncated jpeg") << jpeg.left(jpeg.size() - 200) << QSize(64, 48) << "JPEG" << "jpg"
                                    << "image/jpeg" << "JPG" << false;
    // Unrecognised bytes give a null format, an invalid size and the generic type "image".
    QTest::newRow("html") << QByteArray("<!DOCTYPE html><html><body>no picture</body></html>") << QSize(-1, -1)
                          << QString() << "" << "image" << "" << false;
}

void TestCodedImage::attributes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QString, format);
    QFETCH(QString, extension);
    QFETCH(QString, mimeType);
    QFETCH(QString, shortMimeType);
    QFETCH(bool, decodes);

    CodedImage const image(bytes);
    QCOMPARE(image.data(), bytes);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), format);
    // QString equality treats null and empty as the same, so nullness needs its own check.
    QCOMPARE(image.format().isNull(), format.isNull());
    // Quality is not read back from the bytes: even the JPEG saved at 85 reports -1.
    QCOMPARE(image.quality(), -1);
    QCOMPARE(image.fileExtension(), extension);
    QCOMPARE(image.mimeType(), mimeType);
    QCOMPARE(image.shortMimeType(), shortMimeType);
    // A cut scan may still decode to a partly grey picture; a complete one must decode exactly.
    if (decodes) {
        QImage const decoded = image.image();
        QVERIFY(!decoded.isNull());
        QCOMPARE(decoded.size(), size);
    } else if (format.isNull()) {
        // The truncated JPEG takes neither branch, as its format is known but its decoding is left
        // open.
        QVERIFY(image.image().isNull());
    }
}

void TestCodedImage::emptyImage()
{
    // Earlier tests may have left entries, so the count is compared with this one and not with 0.
    int const entries = CodedImage::_imageCache.size();
    for (CodedImage const& image : {CodedImage(), CodedImage(QByteArray())}) {
        QVERIFY(image.data().isEmpty());
        QCOMPARE(image.size(), QSize(-1, -1));
        QVERIFY(image.format().isNull());
        QCOMPARE(image.quality(), -1);
        QCOMPARE(image.mimeType(), QStringLiteral("image"));
        QCOMPARE(image.fileExtension(), QString());
        QCOMPARE(image.shortMimeType(), QString());
        QVERIFY(image.image().isNull());
    }
    // Empty images must not take up an entry in the cache.
    QCOMPARE(CodedImage::_imageCache.size(), entries);
}

void TestCodedImage::fromFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray const png = encoded(picture(12, 10), "PNG");
    QString const pngPath = dir.filePath("cover.png");
    QString const emptyPath = dir.filePath("empty.jpg");
    QFile file(pngPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    // Closing flushes the bytes to disk before the image reads the file by its path.
    file.close();
    QFile empty(emptyPath);
    // Opening for writing is enough to create the file with zero bytes.
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    BufferedLogger log;
    CodedImage const image(pngPath);
    QCOMPARE(image.data(), png);
    QCOMPARE(image.size(), QSize(12, 10));
    QCOMPARE(image.format(), QStringLiteral("PNG"));

    // Zero bytes available and zero read: no failure, an empty image.
    CodedImage const nothing(emptyPath);
    QVERIFY(nothing.data().isEmpty());
    QVERIFY(nothing.format().isNull());
    // Checked before the missing file is tried, because that one does add an event.
    QVERIFY(log.events().isEmpty());

    // The open failure is logged, not thrown.
    CodedImage const missing(dir.filePath("missing.png"));
    QVERIFY(missing.data().isEmpty());
    QCOMPARE(missing.size(), QSize(-1, -1));
    QCOMPARE(log.lastError().type(), MessageType::Error);
}

void TestCodedImage::sharedEncodings()
{
    QByteArray const png = encoded(picture(9, 7), "PNG");
    // Fresh buffers each time, so that nothing of the test itself holds the stored encoding.
    auto fresh = [&png] { return QByteArray(png.constData(), png.size()); };
    // Purging first drops unused entries, which the later purges would otherwise remove and so
    // upset the count.
    CodedImage::purgeStaticCache();
    int const entries = CodedImage::_imageCache.size();
    {
        CodedImage first(fresh());
        CodedImage second(fresh());
        // The two were given separate buffers, so equal pointers show that the second took over
        // the stored one.
        QCOMPARE(second.data().constData(), first.data().constData());
        QCOMPARE(CodedImage::_imageCache.size(), entries + 1);

        // Equal bytes decide equality, whatever quality one of them carries.
        second.setQuality(85);
        QVERIFY(first == second);

        // A purge must spare encodings that living images still use; a third image can then share
        // the same buffer.
        CodedImage::purgeStaticCache();
        QVERIFY(CodedImage::_imageCache.contains(fresh()));
        CodedImage third(fresh());
        QCOMPARE(third.data().constData(), first.data().constData());
    }
    // All three images are gone, so nothing but the cache holds the encoding and the purge may
    // drop it.
    CodedImage::purgeStaticCache();
    QVERIFY(!CodedImage::_imageCache.contains(fresh()));
    QCOMPARE(CodedImage::_imageCache.size(), entries);
}

void TestCodedImage::encodingsEqualAtBothEnds()
{
    // Of one size and equal in their first and last kilobytes, different in one byte between.
    QByteArray first(8192, '\x5a');
    QByteArray second = first;
    // Byte 4096 lies after the first kilobyte (0 to 1023) and before the last (7168 to 8191), so a
    // comparison of only size and ends would mix the two up.
    second[4096] = '\x5b';
    CodedImage::purgeStaticCache();
    int const entries = CodedImage::_imageCache.size();
    CodedImage const a(first);
    CodedImage const b(second);
    CodedImage const again(QByteArray(second.constData(), second.size()));
    // Two entries for three images: the last one shares the entry of b.
    QCOMPARE(CodedImage::_imageCache.size(), entries + 2);
    QVERIFY(a != b);
    QCOMPARE(a.data(), first);
    QCOMPARE(b.data(), second);
    QCOMPARE(again.data().constData(), b.data().constData());
}

void TestCodedImage::attributesAfterPurge()
{
    // Two encodings of one length: a buffer freed by a purge may be allocated again for the other,
    // whose attributes must still be its own.
    QByteArray const tall = encoded(picture(4, 12), "BMP");
    QByteArray const wide = encoded(picture(12, 4), "BMP");
    // At 24 bits a pixel neither needs row padding: 12 rows of 12 bytes and 4 rows of 36 bytes are
    // both 144.
    QCOMPARE(tall.size(), wide.size());
    for (int round = 0; round < 6; ++round) {
        // Rounds 0, 2 and 4 are tall, 1, 3 and 5 wide, so each purge is followed by the other
        // shape.
        bool const isWide = round % 2;
        QByteArray const& bytes = isWide ? wide : tall;
        // The images of the previous round have left their scope, so their buffer can be freed
        // here.
        CodedImage::purgeStaticCache();
        CodedImage first(QByteArray(bytes.constData(), bytes.size()));
        CodedImage second(QByteArray(bytes.constData(), bytes.size()));
        for (CodedImage const* image : {&first, &second}) {
            QCOMPARE(image->size(), isWide ? QSize(12, 4) : QSize(4, 12));
            QCOMPARE(image->format(), QStringLiteral("BMP"));
            QCOMPARE(image->quality(), -1);
        }
    }
    CodedImage::purgeStaticCache();
}

void TestCodedImage::setImage_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("nullPicture");
    QTest::addColumn<QString>("expectedFormat");
    QTest::addColumn<int>("expectedQuality");

    // Whether the PNG writer takes a quality depends on the installed Qt, so the expected value
    // follows what the writer reports.
    bool const pngQuality = [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        return QImageWriter(&buffer, "png").supportsOption(QImageIOHandler::Quality);
    }();
    QTest::newRow("jpeg 85") << "JPEG" << 85 << false << "JPEG" << 85;
    QTest::newRow("png 85") << "PNG" << 85 << false << "PNG" << (pngQuality ? 85 : -1);
    // A quality the writer cannot use is not kept: 85 goes in and -1 comes out.
    QTest::newRow("bmp 85") << "BMP" << 85 << false << "BMP" << -1;
    // An empty format falls back to JPEG.
    QTest::newRow("no format") << "" << -1 << false << "JPEG" << -1;
    // A null picture clears the encoding and also drops the chosen format and quality.
    QTest::newRow("null picture") << "PNG" << 85 << true << QString() << -1;
    // No writer: the failed save leaves the empty image, the choice is not remembered.
    QTest::newRow("no writer") << "NOSUCHFORMAT" << 85 << false << QString() << -1;
}

void TestCodedImage::setImage()
{
    QFETCH(QString, format);
    QFETCH(int, quality);
    QFETCH(bool, nullPicture);
    QFETCH(QString, expectedFormat);
    QFETCH(int, expectedQuality);

    // Starts from a filled image of another format and size, so that leftovers of the old encoding
    // would show.
    CodedImage image(encoded(picture(20, 16), "BMP"));
    image.setFormat(format);
    image.setQuality(quality);
    // Encodes with the format and quality set before it, so those two calls must come first.
    image.setImage(nullPicture ? QImage() : picture(32, 24));

    QCOMPARE(image.format(), expectedFormat);
    QCOMPARE(image.format().isNull(), expectedFormat.isNull());
    QCOMPARE(image.quality(), expectedQuality);
    if (expectedFormat.isNull()) {
        QVERIFY(image.data().isEmpty());
        QCOMPARE(image.size(), QSize(-1, -1));
        return;
    }
    QCOMPARE(image.size(), QSize(32, 24));
    // A new image made from the bytes alone shows that they really are in that format, not just
    // labelled so.
    QCOMPARE(CodedImage(image.data()).format(), expectedFormat);
    QCOMPARE(image.image().size(), QSize(32, 24));
    // An encoding made by setImage() enters the cache like one passed in.
    QVERIFY(CodedImage::_imageCache.contains(image.data()));
}

void TestCodedImage::formatTable_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("shortMimeType");

    QTest::newRow("JPG") << "JPG" << "jpg" << "image/jpeg" << "JPG";
    QTest::newRow("JPEG") << "JPEG" << "jpg" << "image/jpeg" << "JPG";
    QTest::newRow("TIFF") << "TIFF" << "tif" << "image/tiff" << "TIF";
    // Compared exactly.
    QTest::newRow("jpeg") << "jpeg" << "" << "image" << "";
    QTest::newRow("TIF") << "TIF" << "" << "image" << "";
    // A format outside the table gets the generic type and no extension.
    QTest::newRow("WEBP") << "WEBP" << "" << "image" << "";
}

void TestCodedImage::formatTable()
{
    QFETCH(QString, format);
    QFETCH(QString, extension);
    QFETCH(QString, mimeType);
    QFETCH(QString, shortMimeType);

    // With no bytes there is nothing to detect a format from, so the answers rest on setFormat()
    // alone.
    CodedImage image;
    image.setFormat(format);
    QCOMPARE(image.fileExtension(), extension);
    QCOMPARE(image.mimeType(), mimeType);
    QCOMPARE(image.shortMimeType(), shortMimeType);
}

void TestCodedImage::ordering_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");

    QTest::newRow("prefix first") << QByteArray::fromHex("0102") << QByteArray::fromHex("010200");
    // The first byte decides, 01 before 02, although the second bytes run the other way.
    QTest::newRow("unsigned bytes") << QByteArray::fromHex("01ff") << QByteArray::fromHex("0200");
    // As signed chars 0x80 would be -128 and sort before 0x7f; as unsigned bytes it is 128 against
    // 127.
    QTest::newRow("high byte last") << QByteArray::fromHex("7f") << QByteArray::fromHex("80");
    QTest::newRow("empty first") << QByteArray() << QByteArray::fromHex("00");
}

void TestCodedImage::ordering()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);

    CodedImage const a(left);
    CodedImage const b(right);
    QVERIFY(a < b);
    QVERIFY(!(b < a));
    // Sorting and ordered containers need a strict order, in which nothing precedes itself.
    QVERIFY(!(a < a));
    QVERIFY(a != b);
}

void TestCodedImage::variantComparison()
{
    QByteArray const bmp = encoded(picture(5, 5), "BMP");
    QVariant const a = QVariant::fromValue(CodedImage(bmp));
    QVariant const b = QVariant::fromValue(CodedImage(QByteArray(bmp.constData(), bmp.size())));
    QVariant const c = QVariant::fromValue(CodedImage(encoded(picture(6, 5), "BMP")));
    QCOMPARE(QMetaType::type("CodedImage"), qMetaTypeId<CodedImage>());
    // In Qt 5 a variant compares a custom type by value only when comparators are registered for
    // it; otherwise two separately stored equal images would differ.
    QVERIFY(a == b);
    QVERIFY(a != c);
}

void TestCodedImage::refusesAbsurdSizes()
{
    // A few bytes that would make the decoder allocate a picture of 100 million pixels.
    CodedImage const huge(rleBmp(10000, 10000));
    QCOMPARE(huge.format(), QStringLiteral("BMP"));
    // Format and size are still reported for a picture that image() refuses to decode.
    QCOMPARE(huge.size(), QSize(10000, 10000));
    QVERIFY(huge.image().isNull());

    // One pixel high, so the total is tiny and only the limit on a single dimension can refuse it.
    CodedImage const wide(rleBmp(CodedImage::maxDecodedDimension + 1, 1));
    QCOMPARE(wide.size(), QSize(CodedImage::maxDecodedDimension + 1, 1));
    QVERIFY(wide.image().isNull());

    // Within the limits the same kind of file decodes.
    QCOMPARE(CodedImage(rleBmp(4000, 3000)).image().size(), QSize(4000, 3000));
}

// The depth read from the header is the one the decoded picture has, for every kind of JPEG, PNG,
// GIF and BMP encoding: colour and grey, progressive, with alpha, 16 bits a channel, palettes.
void TestCodedImage::depthAsDecoded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("bitPlanes");
    QTest::addColumn<int>("colors");

    // RGB32 has no alpha channel, which makes the encodings below plain colour.
    QImage const colour = picture(40, 30).convertToFormat(QImage::Format_RGB32);
    QImage alpha = picture(40, 30);
    // One translucent pixel gives the otherwise opaque picture some alpha to keep.
    alpha.setPixel(0, 0, qRgba(10, 20, 30, 40));
    QImage const grey = colour.convertToFormat(QImage::Format_Grayscale8);
    QImage const palette = colour.convertToFormat(QImage::Format_Indexed8);
    QImage five(6, 4, QImage::Format_Indexed8);
    // Far fewer than the 256 colours 8 bits allow, so a count derived from the bit depth would be
    // wrong. All five are distinct, from (0, 255, 7) to (200, 95, 7).
    five.setColorCount(5);
    for (int i = 0; i < 5; ++i)
        five.setColor(i, qRgb(i * 50, 255 - i * 40, 7));
    five.fill(3);
    // The copy shares its data until setColor() detaches it, so the first picture keeps its opaque
    // palette.
    QImage clear = five;
    clear.setColor(0, qRgba(0, 0, 0, 0));
    clear.setPixel(1, 1, 0);
    QImage const mono = colour.convertToFormat(QImage::Format_Mono);

    QTest::newRow("jpeg") << written(colour, "JPEG") << 24 << 0;
    QTest::newRow("progressive jpeg") << written(colour, "JPEG", true) << 24 << 0;
    QTest::newRow("greyscale jpeg") << written(grey, "JPEG") << 8 << 0;
    QTest::newRow("png") << written(colour, "PNG") << 24 << 0;
    QTest::newRow("png with alpha") << written(alpha, "PNG") << 32 << 0;
    QTest::newRow("greyscale png") << written(grey, "PNG") << 8 << 0;
    QTest::newRow("16-bit greyscale png") << written(colour.convertToFormat(QImage::Format_Grayscale16), "PNG") << 16 << 0;
    QTest::newRow("16-bit png with alpha") << written(alpha.convertToFormat(QImage::Format_RGBA64), "PNG") << 64 << 0;
    // Qt picks the palette during the conversion, so its size is asked for instead of written
    // down.
    QTest::newRow("palette png") << written(palette, "PNG") << 8 << palette.colorCount();
    QTest::newRow("palette png of five colours") << written(five, "PNG") << 8 << 5;
    QTest::newRow("palette png with a clear colour") << written(clear, "PNG") << 8 << 5;
    QTest::newRow("one-bit png") << written(mono, "PNG") << 1 << 2;
    QTest::newRow("bmp") << written(colour, "BMP") << 24 << 0;
    QTest::newRow("palette bmp") << written(palette, "BMP") << 8 << palette.colorCount();
    QTest::newRow("palette bmp of five colours") << written(five, "BMP") << 8 << 5;
    // Grey levels are stored as a palette of 256 entries here, whereas the greyscale PNG has none.
    QTest::newRow("greyscale bmp") << written(grey, "BMP") << 8 << 256;
    QTest::newRow("one-bit bmp") << written(mono, "BMP") << 1 << 2;
    QTest::newRow("run-length bmp") << rleBmp(40, 30) << 8 << 1;
    // Qt decodes a GIF to full colour, so the two-colour table does not show in the depth.
    QTest::newRow("gif") << gif(QByteArray()) << 24 << 0;
    // A clear colour makes the decoded picture one with alpha, 32 planes instead of 24.
    QTest::newRow("gif with a clear colour") << gif(QByteArray("\x21\xf9\x04\x01\x00\x00\x00\x00", 8)) << 32 << 0;
    // The literal is split before "abc" because those letters are hex digits and would be read as
    // part of the escape in front of them.
    QTest::newRow("gif with a comment and no clear colour")
        << gif(QByteArray("\x21\xfe\x03"
                          "abc\x00\x21\xf9\x04\x00\x00\x00\x01\x00",
                          15))
        << 24 << 0;
    QTest::newRow("tiff, decoded") << written(alpha, "TIFF") << 32 << 0;
    // image() gives a null picture here, and the depth has to agree with it: no planes and no
    // colours.
    QTest::newRow("beyond the decoding limits") << rleBmp(10000, 10000) << 0 << 0;
    QTest::newRow("no picture") << QByteArray("not a picture") << 0 << 0;
}

void TestCodedImage::depthAsDecoded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, bitPlanes);
    QFETCH(int, colors);
    CodedImage const image(bytes);
    QImage const decoded = image.image();
    CodedImage::Depth const depth = image.depth();
    QCOMPARE(depth.bitPlanes, decoded.bitPlaneCount());
    QCOMPARE(depth.colors, decoded.colorCount());
    // The literal values catch the case where header reading and decoding agree on the same wrong
    // depth.
    QCOMPARE(depth.bitPlanes, bitPlanes);
    QCOMPARE(depth.colors, colors);
}

void TestCodedImage::commonWriteFormats()
{
    // With the TIFF plug-in installed; Qt reads GIF but has no writer for it.
    QCOMPARE(ImageUtil::supportedCommonWriteFormats(), QStringList({"JPEG", "PNG", "TIFF", "BMP"}));
    QVERIFY(ImageUtil::supportedReadFormats().contains(QStringLiteral("gif")));
    QVERIFY(!ImageUtil::supportedWriteFormats().contains(QStringLiteral("gif")));
}

void TestCodedImage::readFormatLookup()
{
    // The lookup of one name answers as the whole list does: every listed format in any letter
    // case, the built-in ones and plug-in keys alike, and nothing else.
    QStringList const listed = ImageUtil::supportedReadFormats();
    for (QString const& format : listed) {
        QVERIFY2(ImageUtil::isReadFormat(format), qPrintable(format));
        QVERIFY2(ImageUtil::isReadFormat(format.toUpper()), qPrintable(format));
    }
    // Guards against an empty list, with which the loop above would pass without checking
    // anything.
    QVERIFY(listed.contains(QStringLiteral("png")) && listed.contains(QStringLiteral("jpg")));
    // Near misses such as a cut name, a longer one and one with its dot catch a lookup that
    // matches only part of a name.
    for (char const* other : {"", "mp3", "flac", "txt", "jp", "jpgx", ".jpg", "svg.gz"}) {
        QString const name = QString::fromLatin1(other);
        // Compared with the list and not with false, since an installed plug-in may add one of
        // these names.
        QCOMPARE(ImageUtil::isReadFormat(name), listed.contains(name, Qt::CaseInsensitive));
    }
}

BRINDLE_TEST(TestCodedImage)
#include "TestCodedImage.moc"
