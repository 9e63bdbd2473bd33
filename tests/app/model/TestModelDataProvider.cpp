/*
 * The same cell value is requested from ModelDataProvider::data under several roles and the
 * answers are compared: the formatted display form, the untouched raw value and the comparable
 * form. Requests go in by three routes: a bare value with a display hint, a file with a column
 * type, and a set of audio attributes with an attribute type. An invalid QVariant means that a
 * cell has nothing to show. The locale is static state of the provider, so cleanup resets it after
 * each test, and tests that expect a certain decimal sign must set it first.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelDataProvider.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/model/ModelTestUtil.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

namespace {

int const display = Qt::DisplayRole;
// The raw form has no role of its own in Qt and uses the first one Qt leaves to applications.
int const raw = Qt::UserRole;
int const comparable = ModelDataProvider::comparableRole;

// PNG keeps colours exactly, which the pixel comparisons further down depend on.
CodedImage pngImage(int width, int height, Qt::GlobalColor color = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    CodedImage coded;
    coded.setFormat(QStringLiteral("PNG"));
    coded.setImage(image);
    return coded;
}

} // namespace

// The values of cells in display, raw and comparable form.
class TestModelDataProvider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ModelTestUtil::useEnglishTexts();
        // When initTestCase fails, Qt Test runs none of the test functions, so they can rely on
        // the folder.
        QVERIFY(_dir.isValid());
    }

    // Qt Test calls this after each test function and after each data row. Without it, the German
    // row would leave its decimal comma to later tests.
    void cleanup() { ModelDataProvider::setUiLocale(QLocale::system()); }

    void formatting_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("hint");
        QTest::addColumn<QString>("locale");
        // The expected value is a QVariant and not a text, so that a row can also expect no value.
        QTest::addColumn<QVariant>("shown");
        // The hint travels through the table as an int; formatting() turns it back into the
        // enumeration.
        auto const h = [](ModelDataProvider::DisplayHint hint) { return int(hint); };
        QString const star(QChar(0x2605));
        // The lowest rating still shows one star, and each quarter adds one: 1 + 4 * 0.5 = 3 stars
        // for 0.5, and five for 1.0.
        QTest::newRow("rating 0") << QVariant(0.0) << h(ModelDataProvider::Rating) << "en_US" << QVariant(star);
        QTest::newRow("rating 0.25") << QVariant(0.25) << h(ModelDataProvider::Rating) << "en_US" << QVariant(star.repeated(2));
        QTest::newRow("rating 0.5") << QVariant(0.5) << h(ModelDataProvider::Rating) << "en_US" << QVariant(star.repeated(3));
        QTest::newRow("rating 0.75") << QVariant(0.75) << h(ModelDataProvider::Rating) << "en_US" << QVariant(star.repeated(4));
        QTest::newRow("rating 1") << QVariant(1.0) << h(ModelDataProvider::Rating) << "en_US" << QVariant(star.repeated(5));
        // The unit follows the size of the number, and the unit sets the decimals: one for kHz,
        // two for MHz and none for Hz. So 44100 / 1000 becomes "44.1 kHz", while 800 stays "800
        // Hz".
        QTest::newRow("44100 Hz") << QVariant(44100) << h(ModelDataProvider::SampleRate) << "en_US" << QVariant("44.1 kHz");
        QTest::newRow("44100 Hz German") << QVariant(44100) << h(ModelDataProvider::SampleRate) << "de_DE" << QVariant("44,1 kHz");
        QTest::newRow("48000 Hz") << QVariant(48000) << h(ModelDataProvider::SampleRate) << "en_US" << QVariant("48.0 kHz");
        QTest::newRow("1 MHz") << QVariant(1000000) << h(ModelDataProvider::SampleRate) << "en_US" << QVariant("1.00 MHz");
        QTest::newRow("800 Hz") << QVariant(800) << h(ModelDataProvider::SampleRate) << "en_US" << QVariant("800 Hz");
        // Durations are in milliseconds: 125000 is 125 seconds, that is 2 minutes and 5 seconds,
        // with both parts filled up to two digits.
        QTest::newRow("duration") << QVariant(125000) << h(ModelDataProvider::Duration) << "en_US" << QVariant("02:05");
        // No thousands separator is put in, although the en_US locale has one.
        QTest::newRow("plain integer") << QVariant(qlonglong(12345)) << h(ModelDataProvider::NoHint) << "en_US" << QVariant("12345");
        // A rating has to be a floating point number. An integer with this hint shows nothing,
        // though its raw and comparable forms are still 3.
        QTest::newRow("integer as rating") << QVariant(3) << h(ModelDataProvider::Rating) << "en_US" << QVariant();
        // Just the year is set, and the missing parts are left out of the text instead of being
        // filled with zeros.
        PartialDateTime year;
        year.year = 2019;
        QTest::newRow("year only") << QVariant::fromValue(year) << h(ModelDataProvider::NoHint) << "en_US" << QVariant("2019");
        // The year comes first whatever the locale, and the 8 milliseconds are filled up to three
        // digits after a colon.
        QTest::newRow("date and time")
            << QVariant(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 8))) << h(ModelDataProvider::NoHint) << "en_US"
            << QVariant("2021-03-04 05:06:07:008");
        QTest::newRow("date") << QVariant(QDate(2021, 3, 4)) << h(ModelDataProvider::NoHint) << "en_US" << QVariant("2021-03-04");
        QTest::newRow("text") << QVariant("Tide") << h(ModelDataProvider::NoHint) << "en_US" << QVariant("Tide");
        // A missing value stays missing in the three forms, even with a hint that asks for
        // formatting.
        QTest::newRow("no value") << QVariant() << h(ModelDataProvider::ByteSize) << "en_US" << QVariant();
    }

    // The display form by hint and locale; the raw form is the value; roles other than the three
    // give nothing.
    void formatting()
    {
        QFETCH(QVariant, value);
        QFETCH(int, hint);
        QFETCH(QString, locale);
        QFETCH(QVariant, shown);
        // The locale has to be set before the first request, because the display text is made with
        // it.
        ModelDataProvider::setUiLocale(QLocale(locale));
        auto const h = ModelDataProvider::DisplayHint(hint);
        QCOMPARE(ModelDataProvider::data(value, display, h), shown);
        QCOMPARE(ModelDataProvider::data(value, raw, h), value);
        QCOMPARE(ModelDataProvider::data(value, Qt::ToolTipRole, h), QVariant());
        // A partial date is compared by its text and not as the stored type. The year 2019 is
        // written out here because one row alone holds such a value; another would need its own
        // expectation.
        if (value.userType() == qMetaTypeId<PartialDateTime>())
            QCOMPARE(ModelDataProvider::data(value, comparable, h), QVariant("2019"));
        else
            QCOMPARE(ModelDataProvider::data(value, comparable, h), value);
    }

    void tagItemValues()
    {
        // A file without a tag answers with no value under each of the three roles; the caller
        // need not check for a tag first.
        AudioFile bare(QStringLiteral("/m/bare.mp3"));
        for (int role : {display, raw, comparable})
            QCOMPARE(ModelDataProvider::data(&bare, ModelDataType::tagItem(int(TagItemType::Title)), role), QVariant());

        QObject owner;
        AudioFile* file = ModelTestUtil::taggedFile(QStringLiteral("/m/a.mp3"), QStringLiteral("Tide"), &owner);
        AudioTag* tag = file->tag(AudioTagType::All);
        tag->setTagValue(TagItemType::Rating, 0.5, 0);
        // The picture is kept in a variable because its coded bytes are the expected comparable
        // form below.
        CodedImage const cover = pngImage(600, 400);
        tag->appendTagItem(new ArtworkTagItem(cover, ArtworkTagType(3), QString()));

        QCOMPARE(ModelDataProvider::data(file, ModelDataType::tagItem(int(TagItemType::Title)), display),
                 QVariant("Tide"));
        QCOMPARE(ModelDataProvider::data(file, ModelDataType::tagItem(int(TagItemType::Rating)), display),
                 QVariant(QString(3, QChar(0x2605))));
        // The comparable form stays the number 0.5, where the display form is three stars.
        QCOMPARE(ModelDataProvider::data(file, ModelDataType::tagItem(int(TagItemType::Rating)), comparable).toDouble(), 0.5);
        // The tag exists but has no genre, which gives the same answer as having no tag.
        QVERIFY(!ModelDataProvider::data(file, ModelDataType::tagItem(int(TagItemType::Genre)), display).isValid());

        ModelDataType const coverType = ModelDataType::tagItem(int(TagItemType::Artwork));
        QImage const shown = ModelDataProvider::data(file, coverType, display).value<QImage>();
        // The cover is scaled down to 32 pixels in width with its proportions kept: 400 * 32 / 600
        // = 21.3, cut to 21.
        QCOMPARE(shown.size(), QSize(32, 21));
        // Another picture of the same size shows itself, not the first one's small copy.
        QImage const other = ModelDataProvider::data(QVariant::fromValue(pngImage(600, 400, Qt::darkRed)), display,
                                                     ModelDataProvider::Image).value<QImage>();
        QCOMPARE(QColor(other.pixel(5, 5)), QColor(Qt::darkRed));
        // The first small copy keeps its own colour after the second one has been made.
        QCOMPARE(QColor(shown.pixel(5, 5)), QColor(Qt::darkCyan));
        // Pictures are compared by their coded bytes, while the raw form is the CodedImage itself.
        QCOMPARE(ModelDataProvider::data(file, coverType, comparable).toByteArray(), cover.data());
        QVERIFY(ModelDataProvider::data(file, coverType, raw).canConvert<CodedImage>());
        // The small picture is given out under the display role; a view that asks for a decoration
        // gets nothing.
        QVERIFY(!ModelDataProvider::data(file, coverType, Qt::DecorationRole).isValid());
        // A full-size picture without the cover hint.
        QCOMPARE(ModelDataProvider::data(QVariant::fromValue(cover), display, ModelDataProvider::NoHint)
                     .value<QImage>().size(), QSize(600, 400));
    }

    void fileAttributes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        // The name has several dots on purpose of the check: the suffix is just what follows the
        // last one, "mp3", and "01. Intro.live" is what remains.
        QTest::newRow("path") << int(FileAttributeType::FilePath) << "/music/Mira Vantel/Harbour/01. Intro.live.mp3";
        QTest::newRow("name") << int(FileAttributeType::FileName) << "01. Intro.live.mp3";
        QTest::newRow("without suffix") << int(FileAttributeType::FileNameWithoutSuffix) << "01. Intro.live";
        QTest::newRow("suffix") << int(FileAttributeType::FileSuffix) << "mp3";
        QTest::newRow("folder path") << int(FileAttributeType::FolderPath) << "/music/Mira Vantel/Harbour";
        QTest::newRow("folder name") << int(FileAttributeType::FolderName) << "Harbour";
        // The parent is the folder above the file's own folder, so two levels are cut from the
        // path.
        QTest::newRow("parent path") << int(FileAttributeType::ParentFolderPath) << "/music/Mira Vantel";
        QTest::newRow("parent name") << int(FileAttributeType::ParentFolderName) << "Mira Vantel";
    }

    // The path texts need no file.
    void fileAttributes()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        AudioFile file(QStringLiteral("/music/Mira Vantel/Harbour/01. Intro.live.mp3"));
        QCOMPARE(ModelDataProvider::data(&file, ModelDataType::fileAttribute(type), display), QVariant(value));
        // For these texts the raw form equals the display form.
        QCOMPARE(ModelDataProvider::data(&file, ModelDataType::fileAttribute(type), raw), QVariant(value));
    }

    // Size and dates come from the disk: a vanished file has none, but still its path texts.
    void sizeAndDates()
    {
        QString const path = _dir.filePath(QStringLiteral("a.wav"));
        // The file is written before it is asked about, with a known length of 3000 bytes.
        TestSupport::writeFile(path, QByteArray(3000, 'x'));
        AudioFile file(path);
        ModelDataType const size = ModelDataType::fileAttribute(int(FileAttributeType::FileSize));
        ModelDataType const modified = ModelDataType::fileAttribute(int(FileAttributeType::FileDateModified));
        ModelDataType const created = ModelDataType::fileAttribute(int(FileAttributeType::FileDateCreated));
        QCOMPARE(ModelDataProvider::data(&file, size, raw), QVariant(qint64(3000)));
        // The expectation is made by the same size formatter, so this checks that the formatter is
        // used and not how its text looks.
        QCOMPARE(ModelDataProvider::data(&file, size, display).toString(),
                 UiString::fromSize(3000).toString(false));
        QDateTime const time = ModelDataProvider::data(&file, modified, raw).toDateTime();
        QVERIFY(time.isValid());
        // The display text goes down to milliseconds, so two saves within one second can still be
        // told apart.
        QCOMPARE(ModelDataProvider::data(&file, modified, display).toString(),
                 PartialDateTime(time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")));
        // A file system without birth times gives no creation date, never an invalid one.
        QVariant const birth = ModelDataProvider::data(&file, created, raw);
        QVERIFY(!birth.isValid() || birth.toDateTime().isValid());

        // The same AudioFile object has already answered with a size and dates. Getting nothing
        // from it now shows that those answers were not kept.
        QVERIFY(QFile::remove(path));
        for (ModelDataType const& type : {size, modified, created})
            for (int role : {display, raw, comparable})
                QVERIFY(!ModelDataProvider::data(&file, type, role).isValid());
        QCOMPARE(ModelDataProvider::data(&file, ModelDataType::fileAttribute(int(FileAttributeType::FileName)), display),
                 QVariant("a.wav"));
    }

    void audioAttributes()
    {
        AudioAttributes attributes;
        attributes.containerType = AudioContainerType::Riff;
        attributes.bitrateMode = BitrateType::Constant;
        // The attributes are captured by reference, so a later change to them is seen by the next
        // call without building the lambda anew.
        auto const value = [&](AudioAttributeType type, int role = Qt::DisplayRole) {
            return ModelDataProvider::data(attributes, type, role);
        };
        // Both fields are set, yet nothing is shown until the attributes are marked as valid.
        QVERIFY(!value(AudioAttributeType::BitrateMode).isValid());
        QVERIFY(!value(AudioAttributeType::ContainerType).isValid());

        attributes.valid = true;
        // Zero channels count as unknown and give no value instead of a "0".
        attributes.channels = 0;
        attributes.sampleRate = 44100;
        attributes.fileSize = 5000;
        attributes.audioDataSize = 4000;
        // The texts with a decimal point need this locale. It also holds for the file at the end
        // of this test, as cleanup runs after it.
        ModelDataProvider::setUiLocale(QLocale(QStringLiteral("en_US")));
        QVERIFY(!value(AudioAttributeType::Channels).isValid());
        QCOMPARE(value(AudioAttributeType::SampleRate), QVariant("44.1 kHz"));
        QCOMPARE(value(AudioAttributeType::SampleRate, comparable), QVariant(44100));
        QCOMPARE(value(AudioAttributeType::BitrateMode), QVariant("Constant"));
        QCOMPARE(value(AudioAttributeType::ContainerType), QVariant("RIFF"));
        // This size is not stored but worked out: 5000 bytes of file minus 4000 bytes of audio
        // leave 1000.
        QCOMPARE(value(AudioAttributeType::MetaDataSize, raw), QVariant(qint64(1000)));
        // A codec name that was never set gives no value, even when the attributes are valid.
        QVERIFY(!value(AudioAttributeType::CodecName).isValid());
        // A number outside the known container types gives an empty text. That is still a valid
        // value, unlike the missing ones above.
        attributes.containerType = AudioContainerType(9);
        QCOMPARE(value(AudioAttributeType::ContainerType), QVariant(QString()));

        // A loaded file answers from the attributes read when it was loaded.
        QString const path = _dir.filePath(QStringLiteral("b.wav"));
        TestSupport::writeFile(path, ModelTestUtil::waveFile(8000, 1500));
        AudioFile file(path);
        // The attributes must be read before the file is removed; afterwards the answers can come
        // from the object alone. Size and dates as file attributes behave the other way round.
        QVERIFY(file.readAttributes());
        QVERIFY(QFile::remove(path));
        QCOMPARE(ModelDataProvider::data(&file, ModelDataType::audioAttribute(int(AudioAttributeType::Duration)), display),
                 QVariant("00:01"));
        QCOMPARE(ModelDataProvider::data(&file, ModelDataType::audioAttribute(int(AudioAttributeType::SampleRate)), display),
                 QVariant("8.0 kHz"));
    }

    void hints()
    {
        // The types are given as plain numbers, so renumbering an enumeration shows up here. A
        // number has meaning just within its family: audio attribute 3 is the sample rate, and the
        // same number elsewhere is something else.
        QCOMPARE(ModelDataProvider::displayHint(ModelDataType::tagItem(16)), ModelDataProvider::Image);
        QCOMPARE(ModelDataProvider::displayHint(ModelDataType::tagItem(87)), ModelDataProvider::Rating);
        QCOMPARE(ModelDataProvider::displayHint(ModelDataType::fileAttribute(8)), ModelDataProvider::ByteSize);
        QCOMPARE(ModelDataProvider::displayHint(ModelDataType::audioAttribute(7)), ModelDataProvider::ByteSize);
        QCOMPARE(ModelDataProvider::displayHint(ModelDataType::audioAttribute(1)), ModelDataProvider::Bitrate);
        QCOMPARE(ModelDataProvider::displayHint(ModelDataType::audioAttribute(5)), ModelDataProvider::Duration);
        QCOMPARE(ModelDataProvider::displayHint(ModelDataType::audioAttribute(3)), ModelDataProvider::SampleRate);
        QCOMPARE(ModelDataProvider::displayHint(ModelDataType::audioAttribute(0)), ModelDataProvider::NoHint);
        // A default-made data type is invalid and is answered with no hint instead of an error.
        QCOMPARE(ModelDataProvider::displayHint(ModelDataType()), ModelDataProvider::NoHint);
    }

private:
    // The folder and what is left in it are deleted with the test object. Tests share it, so their
    // files have different names.
    QTemporaryDir _dir;
};

BRINDLE_TEST(TestModelDataProvider)
#include "TestModelDataProvider.moc"
