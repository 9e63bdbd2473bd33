#include "tests/support/TestSupport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtTest/QtTest>

// The committed locale tables are what their generator makes from Debian's iso-codes and the
// installed Qt: nobody edited them by hand, and they were regenerated after the generator changed.
class TestLocaleTableGenerator : public QObject
{
    Q_OBJECT

private slots:
    void tablesMatchTheirSources()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/share/iso-codes/json/iso_639-3.json")))
            QSKIP("iso-codes is not installed");
        QProcess generator;
        generator.start(QStringLiteral("/usr/bin/python3"),
                        {TestSupport::sourcePath(QStringLiteral("scripts/generate-locale-tables")), QStringLiteral("--check")});
        QVERIFY(generator.waitForFinished(120000));
        QByteArray const errors = generator.readAllStandardError();
        QVERIFY2(generator.exitStatus() == QProcess::NormalExit && generator.exitCode() == 0, errors.constData());
    }
};

BRINDLE_TEST(TestLocaleTableGenerator)
#include "TestLocaleTableGenerator.moc"
