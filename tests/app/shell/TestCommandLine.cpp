/*
 * Runs the built program as a child process and judges it from outside, by its exit code, its
 * standard output and the files it leaves. Each test gives the process a temporary home, so the
 * account's own settings stay out of play and what the process writes there can be found.
 */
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
        // An inherited platform such as "offscreen" would let a window system start without a
        // display and hide that the program needs one.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home.path());
        process.start(TestSupport::binaryPath(QStringLiteral("app/brindletune")),
                      {QStringLiteral("--stdout-logging"), QStringLiteral("--version")});
        QVERIFY(process.waitForFinished(30000));
        // The exit code means something only after a normal exit, so the status is checked first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // The comparison is exact: with "--stdout-logging" given, a single log line on standard
        // output would fail it.
        QCOMPARE(process.readAllStandardOutput(), QByteArray("Brindletune 3.4.11\n"));

        // Hidden entries are listed too, since a settings folder often starts with a dot.
        QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        QStringList created;
        while (it.hasNext())
            created << it.next();
        QVERIFY2(created.isEmpty(), qPrintable(created.join(QLatin1Char(' '))));
    }

    // The run's log file is named by the start time, and "--stdout-logging" copies every line to
    // standard output. The window stays open, so the test ends the process once it has started.
    void startupWritesTheRunLog()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QString const data = home.path() + QStringLiteral("/data");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(TestSupport::binaryPath(QStringLiteral("app/brindletune")), {QStringLiteral("--stdout-logging")});
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        // The loop ends when the message arrives, after 60 seconds, or when the process is gone.
        // The output is collected because a line can arrive in pieces.
        while (!out.contains("Successfully started Brindletune version 3.4.11.") && clock.elapsed() < 60000
               && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(1000);
            out += process.readAllStandardOutput();
        }
        // kill() gives the program no chance to shut down in order, so the line checked below must
        // already have reached the log file.
        process.kill();
        process.waitForFinished(10000);
        // The loop waits for the bare message only, so a wrong id or level fails here at once, not
        // after the full wait.
        QVERIFY2(out.contains("[a2e82d24] [INFO] Successfully started Brindletune version 3.4.11."), out.constData());

        QStringList const logs = QDir(data + QStringLiteral("/Brindletune/log")).entryList({QStringLiteral("*.txt")});
        QCOMPARE(logs.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.txt$")).match(logs.first()).hasMatch());
        QString const text = QString::fromUtf8(TestSupport::readFile(data + QStringLiteral("/Brindletune/log/") + logs.first()));
        // MultilineOption lets ^ and $ match at line breaks, so the message may stand anywhere in
        // the log but must fill its line.
        QRegularExpression const started(QStringLiteral(
            "^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] \\[a2e82d24\\] \\[INFO\\] "
            "Successfully started Brindletune version 3\\.4\\.11\\.$"),
            QRegularExpression::MultilineOption);
        QVERIFY2(started.match(text).hasMatch(), qPrintable(text));
    }
};

BRINDLE_TEST(TestCommandLine)
#include "TestCommandLine.moc"
