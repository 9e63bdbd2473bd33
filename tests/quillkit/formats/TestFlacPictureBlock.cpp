/*
 * Checks FlacPictureBlock in both directions against bytes built by hand. The helpers put a block
 * body together from big-endian numbers and length-prefixed fields, and pass it through read_E or
 * write_E on a memory stream. That stream can also carry the path of an audio file, which linked
 * pictures are resolved against. The slots cover embedded, unrecognised and linked pictures, then
 * the failures: no image bytes, zero data length and truncated input.
 */
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/formats/vorbis/FlacPictureBlock.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

namespace {

// Most significant byte first, whatever the host's byte order: 0x01020304 is shifted by 24, 16, 8
// and 0 and gives 01 02 03 04.
QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * (3 - i))) & 0xff);
    return bytes;
}

QByteArray counted(QByteArray const& bytes)
{
    return be32(quint32(bytes.size())) + bytes;
}

QByteArray gifBytes()
{
    return TestSupport::readFile(TestSupport::dataPath(QStringLiteral("network/tiny.gif")));
}

// A block body, one field per argument.
QByteArray body(quint32 type, QByteArray const& mime, QByteArray const& description, QByteArray const& data)
{
    // The numbers 1 to 4 stand where width, height, bit depth and colour count go. They are
    // arbitrary, so tests using this body don't compare them with the real image.
    return be32(type) + counted(mime) + counted(description) + be32(1) + be32(2) + be32(3) + be32(4) + counted(data);
}

std::unique_ptr<ArtworkTagItem> readBody(QByteArray const& bytes, QString const& relatedFile = QString())
{
    MemoryStream stream(bytes, QIODevice::ReadOnly);
    stream.setRelatedFilePath(relatedFile);
    return std::unique_ptr<ArtworkTagItem>(FlacPictureBlock::read_E(&stream, nullptr));
}

QByteArray writeBody(ArtworkTagItem* picture, QString const& relatedFile = QString())
{
    MemoryStream stream;
    stream.setRelatedFilePath(relatedFile);
    FlacPictureBlock::write_E(&stream, picture);
    return stream.data_E();
}

} // namespace

class TestFlacPictureBlock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadTranslations(QStringLiteral("eng-US"));
        QVERIFY(!gifBytes().isEmpty());
    }

    void writeEmbedded()
    {
        QByteArray const gif = gifBytes();
        ArtworkTagItem picture(CodedImage(gif), ArtworkTagType(25), QStringLiteral("caf\u00e9\r\nback"));
        QImage const decoded = picture.image.image();
        QVERIFY(!decoded.isNull());
        // Lengths count encoded bytes after line breaks are normalised: CR LF becomes LF and é
        // takes two bytes, so the description has length 10.
        QByteArray const expected = be32(25) + counted("image/gif") + counted("caf\xc3\xa9\nback")
                                    + be32(quint32(picture.image.size().width()))
                                    + be32(quint32(picture.image.size().height()))
                                    + be32(quint32(decoded.bitPlaneCount())) + be32(quint32(decoded.colorCount()))
                                    + counted(gif);
        QCOMPARE(writeBody(&picture), expected);

        std::unique_ptr<ArtworkTagItem> back = readBody(expected);
        QCOMPARE(int(back->artworkType), 25);
        QCOMPARE(back->description, QStringLiteral("caf\u00e9\nback"));
        QCOMPARE(back->image.data(), gif);
        QVERIFY(back->fileName.isEmpty());
    }

    // Bytes that are no known image: unknown size, no MIME subtype, an empty description.
    void writeUnknownImage()
    {
        ArtworkTagItem picture(CodedImage(QByteArray("not an image")), ArtworkTagType::FrontCover, QString());
        // An unknown width or height is stored as 0xffffffff, the 32-bit pattern of -1, while
        // depth and colour count become 0.
        QCOMPARE(writeBody(&picture), be32(3) + counted("image") + counted("") + be32(0xffffffff) + be32(0xffffffff)
                                          + be32(0) + be32(0) + counted("not an image"));
    }

    void writeWithoutBytes()
    {
        ArtworkTagItem picture;
        BufferedLogger logger;
        MemoryStream stream;
        try {
            FlacPictureBlock::write_E(&stream, &picture);
            QFAIL("no exception");
        } catch (Exception const& e) {
            QCOMPARE(e.id(), FlacPictureBlock::writeFailedId);
        }
        QVERIFY(logger.containsId(FlacPictureBlock::writeFailedId));
        // The type is written before the missing image is noticed, so a failed write leaves these
        // four bytes in the stream.
        QCOMPARE(stream.data_E(), be32(3));
    }

    void linked()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("covers")));
        QByteArray const gif = gifBytes();
        TestSupport::writeFile(dir.filePath(QStringLiteral("covers/front.gif")), gif);
        QString const audio = dir.filePath(QStringLiteral("song.flac"));

        // The MIME type "-->" makes the data a path instead of image bytes. It is resolved against
        // the folder of song.flac, which needn't exist itself, and its backslash becomes a slash
        // in fileName.
        std::unique_ptr<ArtworkTagItem> picture =
            readBody(body(4, "-->", "the back", "covers\\front.gif"), audio);
        QCOMPARE(picture->fileName, QStringLiteral("covers/front.gif"));
        QCOMPARE(picture->artworkType, ArtworkTagType::BackCover);
        QCOMPARE(picture->description, QStringLiteral("the back"));
        QCOMPARE(picture->image.data(), gif);

        QByteArray const written = writeBody(picture.get(), audio);
        // Only both ends are compared, which leaves out the four image numbers between them. The
        // path is written with the platform's own separators.
        QVERIFY(written.startsWith(be32(4) + counted("-->") + counted("the back")));
        QVERIFY(written.endsWith(counted(QDir::toNativeSeparators(QStringLiteral("covers/front.gif")).toUtf8())));
    }

    void zeroDataLength()
    {
        BufferedLogger logger;
        try {
            readBody(body(3, "image/png", "", ""));
            QFAIL("no exception");
        } catch (Exception const& e) {
            // The specific id belongs to the logged warning; the exception itself carries id 0 and
            // is not marked as logged.
            QCOMPARE(e.id(), 0u);
            QVERIFY(!e.logged());
        }
        QVERIFY(logger.containsId(FlacPictureBlock::decodeWarningId));
    }

    void truncated_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The type ends at byte 4, the MIME type at 17, the description at 22 and the four numbers
        // at 38. So 10 bytes keep two letters of the MIME type, and 30 bytes end after width and
        // height.
        QByteArray const whole = body(3, "image/gif", "d", gifBytes());
        QTest::newRow("in the type") << whole.left(3);
        QTest::newRow("in the MIME type") << whole.left(10);
        QTest::newRow("in the sizes") << whole.left(30);
        QTest::newRow("in the data") << whole.left(whole.size() - 1);
        // The length promises 4294967280 bytes where nine follow; taken as a signed 32-bit number
        // it would be -16.
        QTest::newRow("MIME length near 4 GiB") << be32(3) + be32(0xfffffff0) + QByteArray("image/gif");
    }

    void truncated()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_EXCEPTION_THROWN(readBody(bytes), Exception);
    }
};

BRINDLE_TEST(TestFlacPictureBlock)
#include "TestFlacPictureBlock.moc"
