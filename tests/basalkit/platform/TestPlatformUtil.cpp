/*
 * Checks how PlatformUtil turns a processor and a drive identifier into one machine key, by
 * replacing the functions that supply the two with fixed ones. The slots set both sources before
 * asking for a key, except the last, which sets neither. The replaced sources outlive a slot, so
 * cleanup() clears them after each slot and each data row. A key is expected to be either empty or
 * 48 lowercase hex digits, and the same on every request while the sources stay the same.
 */
#include "tests/support/TestSupport.h"

#include "basalkit/platform/PlatformUtil.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

namespace {

QString cpuA() { return QStringLiteral("GenuineExample|Example CPU 3000"); }
// Differs from cpuA in the last digit alone, so the key has to react to a change of one character.
QString cpuB() { return QStringLiteral("GenuineExample|Example CPU 3001"); }
QString driveA() { return QStringLiteral("0123456789abcdef0123456789abcdef|1b2c3d4e-0000-4000-8000-123456789abc"); }
QString none() { return QString(); }

} // namespace

class TestPlatformUtil : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        PlatformUtil::setCpuIdentifierSource(nullptr);
        PlatformUtil::setDriveIdentifierSource(nullptr);
    }

    void machineIdentifier_data()
    {
        // The function pointers travel as void*, which QVariant holds without registration, and
        // the test casts them back to Source.
        QTest::addColumn<void*>("cpu");
        QTest::addColumn<void*>("drive");
        QTest::addColumn<bool>("empty");
        QTest::newRow("both") << reinterpret_cast<void*>(&cpuA) << reinterpret_cast<void*>(&driveA) << false;
        QTest::newRow("processor only") << reinterpret_cast<void*>(&cpuA) << reinterpret_cast<void*>(&none) << false;
        QTest::newRow("drive only") << reinterpret_cast<void*>(&none) << reinterpret_cast<void*>(&driveA) << false;
        // One identifier is enough for a full key; the key is empty only when both are missing.
        QTest::newRow("neither") << reinterpret_cast<void*>(&none) << reinterpret_cast<void*>(&none) << true;
    }

    void machineIdentifier()
    {
        QFETCH(void*, cpu);
        QFETCH(void*, drive);
        QFETCH(bool, empty);
        PlatformUtil::setCpuIdentifierSource(reinterpret_cast<PlatformUtil::Source>(cpu));
        PlatformUtil::setDriveIdentifierSource(reinterpret_cast<PlatformUtil::Source>(drive));
        QString const key = PlatformUtil::machineIdentifier();
        if (empty) {
            QCOMPARE(key, QString());
            return;
        }
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{48}$")).match(key).hasMatch(), qPrintable(key));
        QCOMPARE(PlatformUtil::machineIdentifier(), key);
        // One-way: no part of the raw identifiers shows in the key.
        QVERIFY(!key.contains(QStringLiteral("0123456789abcdef")));
    }

    void identifiersAreToldApart()
    {
        PlatformUtil::setDriveIdentifierSource(&driveA);
        PlatformUtil::setCpuIdentifierSource(&cpuA);
        QString const a = PlatformUtil::machineIdentifier();
        PlatformUtil::setCpuIdentifierSource(&cpuB);
        QVERIFY(PlatformUtil::machineIdentifier() != a);
        // The two sources are not simply joined: moving text from one to the other changes the key.
        PlatformUtil::setCpuIdentifierSource(&none);
        // The processor text is first given as the drive identifier and then as the processor one,
        // with the other left empty. A plain concatenation would be the same text both times.
        PlatformUtil::setDriveIdentifierSource(&cpuA);
        QString const swapped = PlatformUtil::machineIdentifier();
        PlatformUtil::setCpuIdentifierSource(&cpuA);
        PlatformUtil::setDriveIdentifierSource(&none);
        QVERIFY(PlatformUtil::machineIdentifier() != swapped);
    }

    void systemSources()
    {
        // Whatever this machine offers, the key has its form and is stable.
        QString const key = PlatformUtil::machineIdentifier();
        QVERIFY(key.isEmpty() || key.size() == 48);
        QCOMPARE(PlatformUtil::machineIdentifier(), key);
        QCOMPARE(PlatformUtil::operatingSystemIdentifier(), QSysInfo::prettyProductName());
    }
};

BRINDLE_TEST(TestPlatformUtil)
#include "TestPlatformUtil.moc"
