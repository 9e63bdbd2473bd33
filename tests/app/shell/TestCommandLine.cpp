#include "tests/support/TestSupport.h"

#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void versionPrintsNameAndVersionOnly()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
        // No display at all: the answer must not need one.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home.path());
        process.start(TestSupport::binaryPath(QStringLiteral("app/brindletune")),
                      {QStringLiteral("--stdout-logging"), QStringLiteral("--version")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), QByteArray("Brindletune 3.4.11\n"));

        QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        QStringList created;
        while (it.hasNext())
            created << it.next();
        QVERIFY2(created.isEmpty(), qPrintable(created.join(QLatin1Char(' '))));
    }
};

BRINDLE_TEST(TestCommandLine)
#include "TestCommandLine.moc"
