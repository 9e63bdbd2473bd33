#include "basalkit/messages/UiString.h"
#include "basalkit/messages/VersionInfo.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

namespace {

QLocale const english(QLocale::English, QLocale::UnitedStates);
QLocale const german(QLocale::German, QLocale::Germany);

} // namespace

class TestNumberTexts : public QObject
{
    Q_OBJECT

    QHash<unsigned int, UiString> _savedTranslations;
    QLocale _savedLocale;

private slots:
    void initTestCase()
    {
        _savedTranslations = UiString::_translations;
        UiString::_translations.insert(0x2e30f410, UiString(QStringLiteral("bytes")));
        UiString::_translations.insert(0xf162fed2, UiString(QStringLiteral("bit/s")));
    }

    void cleanupTestCase() { UiString::_translations = _savedTranslations; }

    // Every test function sets its own default locale; it is put back even when a check fails.
    void init() { _savedLocale = QLocale(); }
    void cleanup() { QLocale::setDefault(_savedLocale); }

    void fromSize_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<qlonglong>("size");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QString>("expected");
        qlonglong const gib = 1073741824;
        QTest::newRow("zero") << english << 0LL << true << "0 bytes";
        QTest::newRow("below a KiB") << english << 1023LL << true << "1,023 bytes";
        QTest::newRow("below a KiB, de") << german << 1023LL << true << "1.023 bytes";
        QTest::newRow("one KiB") << english << 1024LL << true << "1.0 KiB";
        QTest::newRow("one and a half KiB, de") << german << 1536LL << true << "1,5 KiB";
        QTest::newRow("one MiB") << english << 1048576LL << true << "1.00 MiB";
        QTest::newRow("one GiB") << english << gib << true << "1.00 GiB";
        QTest::newRow("one GiB, de") << german << gib << true << "1,00 GiB";
        QTest::newRow("1500 GiB") << english << 1500 * gib << true << "1,500.00 GiB";
        QTest::newRow("1500 GiB, de") << german << 1500 * gib << true << "1.500,00 GiB";
        QTest::newRow("decimal units") << english << 1500LL << false << "1.5 kB";
        QTest::newRow("decimal units, GB") << english << 2500000000LL << false << "2.50 GB";
    }

    void fromSize()
    {
        QFETCH(QLocale, locale);
        QFETCH(qlonglong, size);
        QFETCH(bool, binary);
        QFETCH(QString, expected);
        QLocale::setDefault(locale);
        QCOMPARE(UiString::fromSize(size, binary).toString(false), expected);
        if (binary)
            QCOMPARE(UiString::fromSize(size).toString(false), expected);
    }

    void fromBitrate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below k") << english << 999 << "999 bit/s";
        QTest::newRow("k rounds") << english << 1500 << "2 kbit/s";
        QTest::newRow("128 k") << english << 128000 << "128 kbit/s";
        QTest::newRow("one M") << english << 1000000 << "1.0 Mbit/s";
        QTest::newRow("one M, de") << german << 1000000 << "1,0 Mbit/s";
        QTest::newRow("one G") << english << 1000000000 << "1.00 Gbit/s";
    }

    void fromBitrate()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, rate);
        QFETCH(QString, expected);
        QLocale::setDefault(locale);
        QCOMPARE(UiString::fromBitrate(rate).toString(false), expected);
    }

    void fromDuration_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("withMs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << english << 0 << false << "00:00";
        QTest::newRow("below a minute") << english << 59999 << false << "00:59";
        QTest::newRow("just below an hour") << english << 3599999 << false << "59:59";
        QTest::newRow("one hour") << english << 3600000 << false << "01:00:00";
        QTest::newRow("hundred hours") << english << 360000000 << false << "100:00:00";
        QTest::newRow("with ms") << english << 61234 << true << "01:01 (61,234 ms)";
        QTest::newRow("with ms, de") << german << 61234 << true << "01:01 (61.234 ms)";
        QTest::newRow("with ms, hours") << english << 3723004 << true << "01:02:03 (3,723,004 ms)";
    }

    void fromDuration()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, ms);
        QFETCH(bool, withMs);
        QFETCH(QString, expected);
        QLocale::setDefault(locale);
        QCOMPARE(UiString::fromDuration(ms, withMs).toString(false), expected);
    }

    void enumString()
    {
        QCOMPARE(UiString::enumString(3, QStringLiteral(", ")).toString(false), QStringLiteral("%1, %2, %3"));
        QCOMPARE(UiString::enumString(1, QStringLiteral(" + ")).toString(false), QStringLiteral("%1"));
        QCOMPARE(UiString::enumString(0, QStringLiteral(" + ")).toString(false), QString());
        QCOMPARE(UiString::enumString(-2, QStringLiteral(" + ")).toString(false), QString());
        UiString filled = UiString::enumString(2, QStringLiteral(" + "));
        QCOMPARE(filled.arg(QStringLiteral("2 discs")).arg(3).toString(true), QStringLiteral("2 discs + 3"));
    }

    void parseVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::newRow("three parts") << "3.4.11" << 3 << 4 << 11;
        QTest::newRow("two parts") << "11.2" << 11 << 2 << 0;
        QTest::newRow("middle not a number") << "1.x.5" << 1 << 0 << 5;
        QTest::newRow("empty") << "" << 0 << 0 << 0;
        QTest::newRow("fourth part ignored") << "1.2.3.4" << 1 << 2 << 3;
        QTest::newRow("empty parts kept") << "1..3" << 1 << 0 << 3;
        QTest::newRow("suffix") << "2.0.1-beta" << 2 << 0 << 0;
    }

    void parseVersion()
    {
        QFETCH(QString, text);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, patch);
        VersionInfo const version(text);
        QCOMPARE(version.majorVersion(), major);
        QCOMPARE(version.minorVersion(), minor);
        QCOMPARE(version.patchVersion(), patch);
        QCOMPARE(version, VersionInfo(major, minor, patch));
    }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("minor by number, not text") << "1.10.0" << "1.9.9" << 1;
        QTest::newRow("equal") << "11.0.0" << "11.0.0" << 0;
        QTest::newRow("major first") << "2.0.0" << "1.99.99" << 1;
        QTest::newRow("patch last") << "1.2.3" << "1.2.4" << -1;
        QTest::newRow("missing part is 0") << "10.0" << "10.0.0" << 0;
    }

    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        VersionInfo const va(a);
        VersionInfo const vb(b);
        QCOMPARE(va < vb, order < 0);
        QCOMPARE(vb < va, order > 0);
        QCOMPARE(va == vb, order == 0);
    }

    void versionText() { QCOMPARE(VersionInfo(QStringLiteral("3.04")).toString(), QStringLiteral("3.4.0")); }
};

BRINDLE_TEST(TestNumberTexts)
#include "TestNumberTexts.moc"
