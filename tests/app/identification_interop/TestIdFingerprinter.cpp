/*
 * Runs IdFingerprinter over generated audio, first with the installed fpcalc and then with shell
 * scripts put in its place, and checks the returned map, the logged messages, the progress and the
 * processes left behind. initTestCase makes a folder of 4 s files and one of 2 s files, from which
 * the tests pick by suffix. A test sets the program, time-out or core count it needs, wraps paths
 * in IdAudioFile objects and calls run, then picks messages by id from a BufferedLogger made
 * before the run. The settings are static and outlive each IdFingerprinter, so cleanup resets them
 * after every test function and data row.
 */
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdFingerprinter.h"
#include "app/model/AudioFile.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>

#include <signal.h>

namespace {

// Whether the process runs (a zombie has ended).
bool isRunning(qint64 pid)
{
    // The entry in /proc disappears once the parent has collected the ended process, so a file
    // that cannot be opened means that the process is gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A pid that could not be parsed arrives as 0 and counts as not running.
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    QByteArray const line = stat.readAll();
    // The line reads "pid (name) state ...", and the name may itself hold blanks and brackets, so
    // the last bracket is the one that closes it. For "42 (a) b) S 1" the last one is at 8 and the
    // state at 10 is "S": the process runs.
    int const end = line.lastIndexOf(')');
    return end > 0 && line.mid(end + 2, 1) != "Z";
}

// Whether the process has ended within the time, looked at now and then.
bool endsWithin(qint64 pid, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // The state is looked at before the clock, so a process that has already ended counts even
    // with a time of 0.
    while (isRunning(pid)) {
        if (timer.elapsed() > milliseconds)
            return false;
        // qWait goes on handling events between the looks, so signals of this process are still
        // delivered while it waits.
        QTest::qWait(20);
    }
    return true;
}

// The peak resident memory of this process, in KiB.
qint64 peakResidentKib()
{
    // VmHWM is a high-water mark that does not fall when memory is freed. The difference of two
    // readings therefore shows growth above the earlier peak, even if that memory has been given
    // back by the second reading.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray const& line : status.readAll().split('\n')) {
        // For "VmHWM:    5120 kB" the text after the label is trimmed to "5120 kB", and the part
        // before the blank gives 5120.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    // -1 stands for an unreadable or absent value.
    return -1;
}

// The messages of the id, in order, as texts.
QStringList messagesOf(BufferedLogger const& logger, unsigned int id)
{
    // Filters by id, so that messages of other kinds logged during the run do not disturb the
    // counts the tests compare.
    QStringList texts;
    for (LogEvent const& event : logger.events()) {
        if (event.id() == id)
            texts << event.message();
    }
    return texts;
}

// An executable shell script with the body.
QString writeScript(QString const& path, QByteArray const& body)
{
    // Returns the path so that the call can be passed straight on as the program path; the result
    // is empty when the file cannot be created.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body + "\n");
    // Closed before it is run: this writes out the buffered text, and Linux refuses to execute a
    // file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Fingerprints by the external tool: the real fpcalc over real files, and stand-ins that fail in
// every way the tool can.
class TestIdFingerprinter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString longFolder;
    QString shortFolder;
    // Parent of the audio objects made by analysed. They live until the test object goes, so the
    // raw pointers used as keys in the result maps stay valid for the whole of a test.
    QObject owner;

    // Only wraps the path in the two objects that run needs; the fingerprint is made later. Each
    // call gives a new object, so the same path can stand in a queue several times.
    IdAudioFile* analysed(QString const& path)
    {
        auto* audio = new AudioFile(path, &owner);
        return new IdAudioFile(audio, &owner);
    }

    // Gives the first file with the suffix, by name, in the first subfolder that has one, or an
    // empty string when there is none. Repeated calls with one suffix give the same path.
    QString longFile(QString const& suffix) const
    {
        QDir const folder(longFolder);
        for (QString const& sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QStringList const names = QDir(folder.filePath(sub)).entryList({"*." + suffix}, QDir::Files, QDir::Name);
            if (!names.isEmpty())
                return QDir(folder.filePath(sub)).filePath(names.first());
        }
        return QString();
    }

private slots:
    // Runs once before all tests. A failure here keeps the tests from running, so a missing fpcalc
    // is reported once instead of as many failed fingerprints.
    void initTestCase()
    {
        AppTestUtil::initProgram();
        QVERIFY(dir.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("fpcalc")).isEmpty())
            QFAIL("fpcalc is not installed (libchromaprint-tools)");
        longFolder = dir.filePath(QStringLiteral("long"));
        shortFolder = dir.filePath(QStringLiteral("short"));
        // 4 s is long enough for a fingerprint and gives the duration of 4000 ms that the tests
        // expect; the 2 s files below are for the case that is too short.
        QVERIFY(AppTestUtil::makeAudioFolder(longFolder, {QStringLiteral("--seconds"), QStringLiteral("4")}));
        QVERIFY(AppTestUtil::makeAudioFolder(shortFolder, {QStringLiteral("--seconds"), QStringLiteral("2")}));
    }

    // QtTest calls this after each data row as well, also when the row failed. awkwardNames relies
    // on it: each row begins with the real tool, although the row before ended with a script as
    // the program.
    void cleanup()
    {
        IdFingerprinter::setProgramPathForTests(QString());
        IdFingerprinter::setProcessTimeoutMsForTests(0);
        IdFingerprinter::setIdealThreadCountForTests(0);
    }

    // The Debian tool exits 3 after these: its output decides.
    void realTool_data()
    {
        QTest::addColumn<QString>("suffix");
        for (char const* suffix : {"mp3", "flac", "ogg", "m4a", "wav"})
            QTest::newRow(suffix) << QString::fromLatin1(suffix);
    }

    void realTool()
    {
        QFETCH(QString, suffix);
        QString const path = longFile(suffix);
        QVERIFY(!path.isEmpty());
        IdAudioFile* file = analysed(path);
        BufferedLogger logger;
        LinearProgressObject progress;
        IdFingerprinter fingerprinter;
        QMap<IdAudioFile*, IdFingerprinter::Fingerprint> const results = fingerprinter.run({file}, &progress);
        // On failure the test prints the fingerprinter's own message, which tells why the tool
        // gave no result.
        QVERIFY2(results.contains(file), qPrintable(messagesOf(logger, IdFingerprinter::failedFileId).join('\n')));
        // Durations are in milliseconds, though the tool prints seconds: 4 becomes 4000.
        QCOMPARE(results.value(file).duration, 4000);
        // Only the start is compared, as the rest depends on the audio that the decoder of each
        // format delivers.
        QVERIFY(results.value(file).fingerprint.startsWith(QLatin1String("AQAA")));
        QCOMPARE(progress.state(), ProgressObject::Finished);
        // One such message is logged for each file whose process is started; other tests count
        // them to learn how many were.
        QCOMPARE(messagesOf(logger, IdFingerprinter::processingFileId).size(), 1);
    }

    // The tool prints nothing for audio of 2 s: the file is too short, not corrupted, and has no
    // fingerprint.
    void shortFileIsNotFingerprinted_data()
    {
        QTest::addColumn<QString>("suffix");
        for (char const* suffix : {"mp3", "flac", "ogg", "wav"})
            QTest::newRow(suffix) << QString::fromLatin1(suffix);
    }

    void shortFileIsNotFingerprinted()
    {
        QFETCH(QString, suffix);
        QString path;
        QDir const folder(shortFolder);
        for (QString const& sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QStringList const names = QDir(folder.filePath(sub)).entryList({"*." + suffix}, QDir::Files, QDir::Name);
            // The loop goes on through the remaining folders, and the check for an empty path
            // keeps the first match.
            if (path.isEmpty() && !names.isEmpty())
                path = QDir(folder.filePath(sub)).filePath(names.first());
        }
        QVERIFY(!path.isEmpty());
        IdAudioFile* file = analysed(path);
        BufferedLogger logger;
        LinearProgressObject progress;
        IdFingerprinter fingerprinter;
        // A file that fails is left out of the map, and the progress still ends as finished rather
        // than as failed.
        QVERIFY(fingerprinter.run({file}, &progress).isEmpty());
        QCOMPARE(progress.state(), ProgressObject::Finished);
        QStringList const errors = messagesOf(logger, IdFingerprinter::failedFileId);
        QCOMPARE(errors.size(), 1);
        // The message must name the file and end with the reason, so no exit code or other detail
        // may follow it.
        QVERIFY2(errors.first().contains(QDir::toNativeSeparators(path))
                     && errors.first().endsWith(QLatin1String("The audio file is too short to be fingerprinted.")),
                 qPrintable(errors.first()));
        QVERIFY(!errors.first().contains(QLatin1String("corrupted")));
    }

    // Every name reaches the tool whole, as one argument, and nothing else runs.
    void awkwardNames_data()
    {
        // The semicolon and command rows would create a file called "injected" if a shell ever
        // read the name. The name is joined to a folder before use, so the argument starts with
        // that folder even in the row with the leading dash.
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "a  b c.mp3";
        QTest::newRow("quotes") << "it's \"here\".mp3";
        QTest::newRow("semicolon") << "a; touch injected.mp3";
        QTest::newRow("command") << "$(touch injected).mp3";
        QTest::newRow("leading dash") << "-v.mp3";
        QTest::newRow("non-ASCII") << "Café 東京 ü.mp3";
    }

    void awkwardNames()
    {
        QFETCH(QString, name);
        QTemporaryDir names;
        QString const path = names.filePath(name);
        QVERIFY(QFile::copy(longFile(QStringLiteral("mp3")), path));
        IdAudioFile* file = analysed(path);
        {
            // The first half shows that the real tool opens the file under this name; the second
            // half shows the exact argument.
            IdFingerprinter fingerprinter;
            QMap<IdAudioFile*, IdFingerprinter::Fingerprint> const results = fingerprinter.run({file}, nullptr);
            QVERIFY(results.contains(file));
            QCOMPARE(results.value(file).duration, 4000);
        }
        // A stand-in records what it was given.
        QString const record = names.filePath(QStringLiteral("record"));
        // The script writes the number of its arguments and then the first one, each on a line. It
        // also prints a valid duration and fingerprint, so that run accepts the file.
        IdFingerprinter::setProgramPathForTests(writeScript(
            names.filePath(QStringLiteral("fake")),
            "printf '%s\\n' \"$#\" \"$1\" > '" + record.toUtf8() + "'\necho DURATION=5\necho FINGERPRINT=AQAB"));
        IdFingerprinter fingerprinter;
        QVERIFY(fingerprinter.run({file}, nullptr).contains(file));
        QFile recorded(record);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        // "1" shows that the name was not split at its blanks, and the second line that no
        // character was changed or dropped.
        QCOMPARE(QString::fromUtf8(recorded.readAll()), QStringLiteral("1\n") + path + QLatin1Char('\n'));
        QVERIFY(!QFileInfo::exists(names.filePath(QStringLiteral("injected"))));
        // A relative touch would write to the working directory of the process, so that is looked
        // at as well as the folder of the file.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("injected"))));
    }

    // A blank at either end of a name is part of it: the tool gets the file of that name, not
    // the one beside it without the blank (here a text, which the tool cannot read).
    void blankNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("leading blank") << " a.mp3"
                                       << "a.mp3";
        QTest::newRow("folder with a trailing blank") << "Album /a.mp3"
                                                      << "Album/a.mp3";
        QTest::newRow("folder with a leading blank") << " Album/a.mp3"
                                                     << "Album/a.mp3";
    }

    // Puts audio at the path with the blank and a text at the path without it. A path trimmed on
    // its way to the tool would still open, but as text, and the run would give no fingerprint.
    void blankNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, trimmed);
        QTemporaryDir names;
        QString const path = names.filePath(name);
        // In the first row both names lie in the same folder; mkpath also succeeds for a folder
        // that exists, so the second call does no harm.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(QDir().mkpath(QFileInfo(names.filePath(trimmed)).absolutePath()));
        QVERIFY(QFile::copy(longFile(QStringLiteral("mp3")), path));
        TestSupport::writeFile(names.filePath(trimmed), "These are notes, not audio.\n");
        IdAudioFile* file = analysed(path);
        // Checks that AudioFile itself keeps the blank, so that a later mismatch points to the
        // fingerprinter.
        QCOMPARE(file->audioFile->path(), path);
        {
            BufferedLogger logger;
            IdFingerprinter fingerprinter;
            QMap<IdAudioFile*, IdFingerprinter::Fingerprint> const results = fingerprinter.run({file}, nullptr);
            QVERIFY2(results.contains(file), qPrintable(messagesOf(logger, IdFingerprinter::failedFileId).join('\n')));
            QCOMPARE(results.value(file).duration, 4000);
        }
        QString const record = names.filePath(QStringLiteral("record"));
        IdFingerprinter::setProgramPathForTests(writeScript(
            names.filePath(QStringLiteral("fake")),
            "printf '%s\\n' \"$1\" > '" + record.toUtf8() + "'\necho DURATION=5\necho FINGERPRINT=AQAB"));
        IdFingerprinter fingerprinter;
        QVERIFY(fingerprinter.run({file}, nullptr).contains(file));
        // The recorded argument is compared whole, with the line end that the script's printf
        // adds.
        QCOMPARE(QString::fromUtf8(TestSupport::readFile(record)), path + QLatin1Char('\n'));
    }

    // Rows with empty details expect a result; the others expect an empty map and one message that
    // contains the details.
    void standIns_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("details");
        // A complete output wins over the exit code: 215 s is taken as 215000 ms although the
        // script exits with 3.
        QTest::newRow("exit 3 with the output") << QByteArray("echo DURATION=215; echo FINGERPRINT=AQAB; exit 3")
                                                << 215000 << "AQAB" << "";
        // The order of the two lines does not matter, and the carriage return must not end up in
        // the number or the fingerprint.
        QTest::newRow("CR LF, fingerprint first")
            << QByteArray("printf 'FINGERPRINT=AQAB\\r\\nDURATION=215\\r\\n'") << 215000 << "AQAB" << "";
        // Lines with other keys are passed over. The value begins after the first equals sign, so
        // "FINGERPRINT=AQ=B" gives "AQ=B" and not "B".
        QTest::newRow("a file line first")
            << QByteArray("echo FILE=/x=y.mp3; echo DURATION=7; echo FINGERPRINT=AQ=B") << 7000 << "AQ=B" << "";
        QTest::newRow("exit 1 without output") << QByteArray("exit 1") << 0 << "" << "Exit code: 1";
        QTest::newRow("exit 2 without output") << QByteArray("exit 2") << 0 << "" << "Exit code: 2";
        QTest::newRow("exit 3 without output") << QByteArray("exit 3") << 0 << "" << "Exit code: 3";
        // The duration must be a whole number above 0. This row and the next have a fingerprint
        // and exit with 0, yet give no result.
        QTest::newRow("duration 0") << QByteArray("echo DURATION=0; echo FINGERPRINT=AQAB") << 0 << "" << "Unknown";
        QTest::newRow("duration 215.5") << QByteArray("echo DURATION=215.5; echo FINGERPRINT=AQAB") << 0 << ""
                                        << "Unknown";
        QTest::newRow("no fingerprint") << QByteArray("echo DURATION=215") << 0 << "" << "Unknown";
        // Killed by a signal, the process has no exit code of its own, so the message speaks of a
        // crash instead.
        QTest::newRow("a crash") << QByteArray("echo DURATION=215; kill -SEGV $$") << 0 << "" << "crash";
        // exec replaces the shell by sleep, so the process that the time-out has to stop is the
        // sleeping one itself.
        QTest::newRow("a hang") << QByteArray("echo DURATION=215; exec sleep 30") << 0 << "" << "stopped";
    }

    void standIns()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, duration);
        QFETCH(QString, fingerprint);
        QFETCH(QString, details);
        QTemporaryDir scripts;
        IdFingerprinter::setProgramPathForTests(writeScript(scripts.filePath(QStringLiteral("fake")), script));
        // Far below the 30 s of the hanging row; the other scripts print what they have and end.
        IdFingerprinter::setProcessTimeoutMsForTests(500);
        IdAudioFile* file = analysed(longFile(QStringLiteral("flac")));
        BufferedLogger logger;
        IdFingerprinter fingerprinter;
        QMap<IdAudioFile*, IdFingerprinter::Fingerprint> const results = fingerprinter.run({file}, nullptr);
        QStringList const errors = messagesOf(logger, IdFingerprinter::failedFileId);
        if (details.isEmpty()) {
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
            // For an absent file value() gives a default Fingerprint, which differs from the
            // expected one, so this also fails when the file is missing from the map.
            QCOMPARE(results.value(file), (IdFingerprinter::Fingerprint{duration, fingerprint}));
        } else {
            QVERIFY(results.isEmpty());
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().contains(details, Qt::CaseInsensitive), qPrintable(errors.first()));
        }
    }

    // A program that cannot be started fails each file separately: two messages, and both files
    // count as done, so the progress reaches 2 and finishes.
    void noProgram()
    {
        QTemporaryDir scripts;
        IdFingerprinter::setProgramPathForTests(scripts.filePath(QStringLiteral("missing")));
        BufferedLogger logger;
        LinearProgressObject progress;
        IdFingerprinter fingerprinter;
        QList<IdAudioFile*> const files{analysed(longFile(QStringLiteral("mp3"))), analysed(longFile(QStringLiteral("ogg")))};
        QVERIFY(fingerprinter.run(files, &progress).isEmpty());
        QCOMPARE(messagesOf(logger, IdFingerprinter::failedFileId).size(), 2);
        QCOMPARE(progress.currentValue(), 2);
        QCOMPARE(progress.state(), ProgressObject::Finished);
    }

    // Cancel kills the running processes and ends the job at once.
    void cancelKillsTheProcesses()
    {
        QTemporaryDir scripts;
        IdFingerprinter::setProgramPathForTests(writeScript(scripts.filePath(QStringLiteral("fake")), "exec sleep 30"));
        QList<IdAudioFile*> files;
        // Six objects for one path make a queue longer than the two processes allowed below, so
        // some files are still waiting when Cancel comes.
        for (int i = 0; i < 6; ++i)
            files << analysed(longFile(QStringLiteral("mp3")));
        IdFingerprinter::setIdealThreadCountForTests(2);
        LinearProgressObject progress;
        // run is called on this same thread, so the timer can fire only because run handles events
        // while it waits for the processes.
        QTimer::singleShot(300, &progress, &ProgressObject::cancel);
        QElapsedTimer timer;
        timer.start();
        IdFingerprinter fingerprinter;
        BufferedLogger logger;
        QVERIFY(fingerprinter.run(files, &progress).isEmpty());
        // The scripts sleep for 30 s, so ending within 10 s shows that run did not wait for them.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        // Two started, none of the others.
        QCOMPARE(messagesOf(logger, IdFingerprinter::processingFileId).size(), 2);
        // A cancelled file is not a failed one: no error is logged for it.
        QVERIFY(messagesOf(logger, IdFingerprinter::failedFileId).isEmpty());
    }

    // A tool that prints without end is stopped once it has printed more than any fingerprint
    // takes, long before its time-out, and the file fails as garbled output.
    void endlessOutput_data()
    {
        // The three outputs fail in different ways: one has no text lines, one repeats an
        // acceptable line after a fingerprint, and one never completes its line, so a limit on
        // single lines or on unknown ones would not stop them all.
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("zero bytes") << QByteArray("exec cat /dev/zero");
        QTest::newRow("valid lines") << QByteArray("echo FINGERPRINT=AQAB; exec yes DURATION=215");
        QTest::newRow("one endless line") << QByteArray("printf FINGERPRINT=; exec tr '\\000' A < /dev/zero");
    }

    void endlessOutput()
    {
        QFETCH(QByteArray, script);
        QTemporaryDir scripts;
        IdFingerprinter::setProgramPathForTests(writeScript(scripts.filePath(QStringLiteral("fake")), script));
        IdFingerprinter::setProcessTimeoutMsForTests(3000);
        IdAudioFile* file = analysed(longFile(QStringLiteral("mp3")));
        // Read just before the run, since the peak already includes what the earlier tests used.
        qint64 const peakBefore = peakResidentKib();
        BufferedLogger logger;
        IdFingerprinter fingerprinter;
        QVERIFY(fingerprinter.run({file}, nullptr).isEmpty());
        QStringList const errors = messagesOf(logger, IdFingerprinter::failedFileId);
        QCOMPARE(errors.size(), 1);
        // This word tells the two endings apart: a process stopped by the time-out is reported as
        // stopped, as in the hanging row of standIns.
        QVERIFY2(errors.first().contains(QLatin1String("garbled")), qPrintable(errors.first()));
        // The message states the limit in KiB, so the expected number is worked out from the
        // constant and follows it when it changes.
        QVERIFY2(errors.first().contains(QString::number(IdFingerprinter::maximumOutputBytes / 1024)),
                 qPrintable(errors.first()));
        // Nothing near what three seconds of such output would take.
        QVERIFY2(peakResidentKib() - peakBefore < 64 * 1024,
                 qPrintable(QStringLiteral("%1 KiB more").arg(peakResidentKib() - peakBefore)));
    }

    // A wrapper that starts the real work in a child and waits for it: the time-out and Cancel
    // stop both, not only the wrapper.
    void wholeGroupStopped_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("time-out") << false;
        QTest::newRow("cancel") << true;
    }

    // The script starts a sleeping child, records its own pid ($$) and that of the child ($!), and
    // waits. The test then follows both pids to see that neither outlives the run by more than a
    // few seconds.
    void wholeGroupStopped()
    {
        QFETCH(bool, cancel);
        QTemporaryDir scripts;
        QString const record = scripts.filePath(QStringLiteral("pids"));
        // The pids are written to a ".part" file that is then renamed. The record thus appears
        // complete in one step, and the poll below cannot cancel before both pids are in it.
        IdFingerprinter::setProgramPathForTests(
            writeScript(scripts.filePath(QStringLiteral("fake")),
                        "sleep 30 &\necho $$ $! > '" + record.toUtf8() + ".part'\nmv '" + record.toUtf8() + ".part' '"
                            + record.toUtf8() + "'\nwait"));
        // In the cancel row the time-out lies beyond the 30 s of the child, so it cannot be what
        // stopped the processes.
        IdFingerprinter::setProcessTimeoutMsForTests(cancel ? 60000 : 300);
        IdAudioFile* file = analysed(longFile(QStringLiteral("mp3")));
        LinearProgressObject progress;
        // Cancelled once both processes run.
        QTimer poll;
        if (cancel) {
            // The lambda refers to local variables, so they must outlive the timer. The record
            // stays in place once written, and later ticks cancel again until the poll is stopped.
            connect(&poll, &QTimer::timeout, &progress, [&] {
                if (QFileInfo::exists(record))
                    progress.cancel();
            });
            poll.start(20);
        }
        BufferedLogger logger;
        IdFingerprinter fingerprinter;
        QVERIFY(fingerprinter.run({file}, &progress).isEmpty());
        poll.stop();
        QFile recorded(record);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        QList<QByteArray> const pids = recorded.readAll().trimmed().split(' ');
        // Checked before the two at() calls, which need both entries to exist.
        QCOMPARE(pids.size(), 2);
        qint64 const wrapper = pids.at(0).toLongLong();
        qint64 const child = pids.at(1).toLongLong();
        // Each process gets up to 5 s to disappear, well below the 30 s that the child would sleep
        // if left alone. The child is looked at only after the wrapper has ended.
        bool const stopped = endsWithin(wrapper, 5000) && endsWithin(child, 5000);
        // Not left behind when the test fails.
        if (!stopped && isRunning(child))
            ::kill(pid_t(child), SIGKILL);
        QVERIFY2(stopped, "the wrapper or its child still runs");
        // The time-out is logged as a failure of the file, Cancel is not.
        QCOMPARE(messagesOf(logger, IdFingerprinter::failedFileId).size(), cancel ? 0 : 1);
    }

    // One process takes the files from the last to the first.
    void oneCoreGoesBackwards()
    {
        // With one process at a time the start messages follow the order in which files are taken
        // from the queue.
        IdFingerprinter::setIdealThreadCountForTests(1);
        QList<IdAudioFile*> const files{analysed(longFile(QStringLiteral("mp3"))),
                                        analysed(longFile(QStringLiteral("flac"))),
                                        analysed(longFile(QStringLiteral("ogg")))};
        BufferedLogger logger;
        IdFingerprinter fingerprinter;
        QCOMPARE(fingerprinter.run(files, nullptr).size(), 3);
        QStringList const started = messagesOf(logger, IdFingerprinter::processingFileId);
        QCOMPARE(started.size(), 3);
        // The first start is files.at(2), the ogg file, then the flac file at 1 and the mp3 file
        // at 0.
        for (int i = 0; i < 3; ++i)
            QVERIFY(started.at(i).contains(files.at(2 - i)->audioFile->path()));
    }

    void processCount_data()
    {
        QTest::addColumn<int>("cores");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("processes");
        QTest::newRow("more cores than files") << 8 << 3 << 3;
        QTest::newRow("more files than cores") << 2 << 5 << 2;
        QTest::newRow("no files") << 4 << 0 << 0;
    }

    // The count is the smaller of cores and files: 8 and 3 give 3, 2 and 5 give 2. Without files
    // it is 0, whatever the cores.
    void processCount()
    {
        QFETCH(int, cores);
        QFETCH(int, files);
        QFETCH(int, processes);
        IdFingerprinter::setIdealThreadCountForTests(cores);
        QCOMPARE(IdFingerprinter::processCount(files), processes);
    }

    // Tags that hold both values start no process; an empty queue runs no loop.
    void taggedFilesStartNothing()
    {
        // Owns the files of this test alone, so they go when it returns.
        QObject local;
        // The paths need not exist, because the choice of files is made from the tags set here.
        AudioFile* both = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/a.mp3"), QStringLiteral("a||b||c"), &local);
        both->tag(AudioTagType::All)->setTagValue(TagItemType::Fingerprint, QStringLiteral("AQAB"), 0);
        both->tag(AudioTagType::All)->setTagValue(TagItemType::PlayDuration, 215000, 0);
        AudioFile* one = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/b.mp3"), QStringLiteral("a||b||c"), &local);
        // A fingerprint without a duration is not enough, so this file still has to go through the
        // tool.
        one->tag(AudioTagType::All)->setTagValue(TagItemType::Fingerprint, QStringLiteral("AQAB"), 0);
        AudioFile* none = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/c.mp3"), QStringLiteral("-"), &local);
        QList<IdAudioFile*> const files{new IdAudioFile(both, &local), new IdAudioFile(one, &local),
                                        new IdAudioFile(none, &local)};
        // Only the first file, with both values, is left out; the other two stay in their order.
        QCOMPARE(IdFingerprinter::filesToFingerprint(files), files.mid(1));

        BufferedLogger logger;
        LinearProgressObject progress;
        IdFingerprinter fingerprinter;
        // With nothing to do, run must still finish the progress, or whoever watches it would wait
        // for an end that never comes.
        QVERIFY(fingerprinter.run({}, &progress).isEmpty());
        QCOMPARE(progress.state(), ProgressObject::Finished);
        QVERIFY(messagesOf(logger, IdFingerprinter::processingFileId).isEmpty());
    }
};

BRINDLE_TEST(TestIdFingerprinter)
#include "TestIdFingerprinter.moc"
