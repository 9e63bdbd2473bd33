/*
 * Sends pictures drawn in memory through ImageHandler::processArtworkImage under various artwork
 * settings. Format and size of the result are read by an outside program, so the check does not
 * depend on the image code under test. The settings are static: a test writes its changes over the
 * defaults loaded at the start, and cleanup takes them away again. A separate test compares data
 * pointers to tell an untouched picture from a re-encoded one.
 */
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include "app/model/ImageHandler.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

namespace {

// A picture whose ten leftmost columns are red and the rest blue.
CodedImage picture(int width, int height, QString const& format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < qMin(10, width); ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    CodedImage coded;
    coded.setFormat(format);
    coded.setImage(image);
    return coded;
}

} // namespace

// Cover pictures reshaped by the artwork settings, checked with ImageMagick's identify.
class TestImageHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, including the test that does not call
        // identify.
        if (TestSupport::findProgram(QStringLiteral("identify")).isEmpty())
            QSKIP("ImageMagick's identify is missing");
        QVERIFY(_dir.isValid());
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(QStringLiteral(":/settings/defaults.xml"));
    }

    void cleanup()
    {
        // Runs after every data row, not just after every test function, so a forced format set by
        // one row is gone in the next.
        Settings::remove(QStringLiteral("artwork"));
    }

    void processing_data()
    {
        QTest::addColumn<CodedImage>("input");
        QTest::addColumn<QStringList>("settings"); // key=value pairs
        QTest::addColumn<QString>("identified");   // format, width and height; empty: no picture
        // The sides differ by 20 of 600, about 3 percent, so the picture is cropped to 580 by 580
        // and then shrunk to 500.
        QTest::newRow("nearly square, cropped and shrunk") << picture(600, 580, "PNG") << QStringList() << "JPEG 500 500";
        // Here 40 of 600, nearly 7 percent, is too much to crop. The proportions stay, and 560 *
        // 500 / 600 = 466.7 comes out as 466.
        QTest::newRow("too far from square") << picture(600, 560, "PNG") << QStringList() << "JPEG 500 466";
        // The missing ten lines come from stretching; a crop would have given 490 by 490.
        QTest::newRow("stretched") << picture(500, 490, "PNG") << QStringList{"artwork/size/distort=true"}
                                   << "JPEG 500 500";
        QTest::newRow("PNG re-encoded") << picture(300, 300, "PNG") << QStringList() << "JPEG 300 300";
        // An empty forced format keeps the picture's own, and a picture smaller than the preferred
        // size is not enlarged.
        QTest::newRow("format kept") << picture(300, 200, "PNG") << QStringList{"artwork/format/forcedFormat="}
                                     << "PNG 300 200";
        // A preferred size that is no number switches the shrinking off, so 800 by 700 stays.
        QTest::newRow("preferred size no number")
            << picture(800, 700, "JPEG") << QStringList{"artwork/size/preferredSize=large"} << "JPEG 800 700";
        QTest::newRow("broken") << CodedImage(QByteArray("\xff\xd8 no picture")) << QStringList() << "";
        QTest::newRow("empty") << CodedImage() << QStringList() << "";
    }

    void processing()
    {
        QFETCH(CodedImage, input);
        QFETCH(QStringList, settings);
        QFETCH(QString, identified);
        // Splits at the first equals sign and takes all that follows as the value, so a setting
        // ending in the sign is stored as an empty text.
        for (QString const& setting : settings)
            QVERIFY(Settings::setValue(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1)));
        CodedImage const output = ImageHandler::processArtworkImage(input);
        if (identified.isEmpty()) {
            QVERIFY(output.data().isEmpty());
            QCOMPARE(output.size(), QSize(-1, -1));
            return;
        }
        // The ending img says nothing about the format, so identify has to judge by the bytes.
        QString const path = _dir.filePath(QStringLiteral("%1.img").arg(QTest::currentDataTag()));
        TestSupport::writeFile(path, output.data());
        bool ok = false;
        QByteArray const out = TestSupport::programOutput(QStringLiteral("identify"),
                                                          {QStringLiteral("-format"), QStringLiteral("%m %w %h"), path}, &ok);
        QVERIFY(ok);
        QCOMPARE(QString::fromLatin1(out).trimmed(), identified);
        // The crop takes the middle: the red edge is gone.
        if (QByteArray(QTest::currentDataTag()).startsWith("nearly square")) {
            QImage const image = output.image();
            // Cropping 600 columns to 580 takes 10 from each side, which is just the red strip.
            // The colours are compared with limits because JPEG does not keep exact values.
            QVERIFY(qBlue(image.pixel(1, 250)) > 200 && qRed(image.pixel(1, 250)) < 60);
        }
    }

    // A picture that needs no change comes back with its own bytes; a forced format in lower case
    // differs from the picture's and re-encodes it.
    void unchangedPictureKeepsItsBytes()
    {
        CodedImage const input = picture(300, 300, QStringLiteral("JPEG"));
        QCOMPARE(input.format(), QStringLiteral("JPEG"));
        CodedImage const output = ImageHandler::processArtworkImage(input);
        // Compares the pointers, not the contents: the result has to share the input's buffer, and
        // equal bytes in a new buffer would not do. constData makes no copy of its own, so it does
        // not disturb the comparison.
        QVERIFY(output.data().constData() == input.data().constData());
        QVERIFY(Settings::setValue(ImageHandler::forceArtworkFormatSetting, QStringLiteral("jpeg")));
        CodedImage const again = ImageHandler::processArtworkImage(input);
        QVERIFY(again.data().constData() != input.data().constData());
        QCOMPARE(again.size(), QSize(300, 300));
    }

private:
    // Deleted with its files when the test object goes. Files are named after the row, so row
    // names must be unique and valid as file names.
    QTemporaryDir _dir;
};

BRINDLE_TEST(TestImageHandler)
#include "TestImageHandler.moc"
