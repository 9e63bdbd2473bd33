#include "tests/support/TestSupport.h"

#include <QtCore/QProcess>
#include <QtTest/QtTest>

// The committed accent table is what its generator makes from Python's Unicode database: nobody
// edited it by hand, and it was regenerated after the generator changed.
class TestAccentTableGenerator : public QObject
{
    Q_OBJECT

private slots:
    void tableMatchesItsGenerator()
    {
        QProcess generator;
        generator.start(QStringLiteral("/usr/bin/python3"),
                        {TestSupport::sourcePath(QStringLiteral("scripts/generate-accents")), QStringLiteral("--check")});
        QVERIFY(generator.waitForFinished(60000));
        QByteArray const errors = generator.readAllStandardError();
        QVERIFY2(generator.exitStatus() == QProcess::NormalExit && generator.exitCode() == 0, errors.constData());
    }
};

BRINDLE_TEST(TestAccentTableGenerator)
#include "TestAccentTableGenerator.moc"
