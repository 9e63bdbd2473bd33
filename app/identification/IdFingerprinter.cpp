/*
 * Feeds a queue of audio files to a pool of reusable child processes and gathers what they print.
 * run() builds the pool, posts a first dispatchWork() and blocks in a local event loop. When a
 * process ends or fails, its signals post another dispatchWork(), which collects the ended run,
 * hands the idle process the next file and emits finished() once nothing runs and the queue is
 * empty; that quits the loop. Meanwhile a timer drives onPoll(), which handles cancellation and
 * time-outs by killing processes. The slot paired with a process carries the current file and the
 * flags that collect() later reads.
 */
#include "app/identification/IdFingerprinter.h"

#include "app/identification/IdAudioFile.h"
#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/text/LineBreakType.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// The tool's process, leader of a process group of its own: whatever it starts (a wrapper
// script's children) is in that group and is stopped with it.
class ToolProcess : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    // Qt calls this in the child between fork and exec, so the group exists before the tool can
    // start children. The zeros mean the calling process and a group numbered by its own pid.
    void setupChildProcess() override
    {
#ifdef Q_OS_UNIX
        ::setpgid(0, 0);
#endif
    }
};

// Kills the process and everything else in its group.
void stopProcessGroup(QProcess* process)
{
#ifdef Q_OS_UNIX
    qint64 const pid = process->processId();
    // A negative pid addresses a whole group. processId() is 0 when nothing runs, and kill(0)
    // would signal this program's own group, hence the check.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
#endif
    // Also needed where there are no process groups, or when the child's group does not exist yet.
    process->kill();
}

} // namespace

IdFingerprinter::IdFingerprinter()
{
    pollTimer.setInterval(pollIntervalMs);
    connect(&pollTimer, &QTimer::timeout, this, &IdFingerprinter::onPoll);
}

IdFingerprinter::~IdFingerprinter()
{
    // A process still running (only after an interrupted job) is stopped without waiting for it
    // to end by itself.
    for (auto it = processes.begin(); it != processes.end(); ++it) {
        QProcess* process = it.key();
        if (process->state() != QProcess::NotRunning) {
            stopProcessGroup(process);
            // Gives the killed child up to a second to end before the QObject base class deletes
            // the process object, which is a child of this one.
            process->waitForFinished(1000);
        }
    }
}

QString IdFingerprinter::fingerprintProgramPath()
{
    if (!_programPathOverride.isEmpty())
        return _programPathOverride;
    QString const beside = FileSystem::joinPath(QCoreApplication::applicationDirPath(), fingerprintProgram);
    QFileInfo const info(beside);
    if (info.isFile() && info.isExecutable())
        return beside;
    return QStandardPaths::findExecutable(fingerprintProgram);
}

void IdFingerprinter::setProgramPathForTests(QString const& path)
{
    _programPathOverride = path;
}

int IdFingerprinter::processTimeoutMs()
{
    return _timeoutOverride > 0 ? _timeoutOverride : defaultProcessTimeoutMs;
}

void IdFingerprinter::setProcessTimeoutMsForTests(int milliseconds)
{
    _timeoutOverride = qMax(0, milliseconds);
}

int IdFingerprinter::processCount(int files)
{
    int cores = _idealThreadCountOverride > 0 ? _idealThreadCountOverride : QThread::idealThreadCount();
    if (cores < 1)
        cores = 1;
    // With 8 cores, 3 files give 3 processes and 20 files give 8. No files give 0, and run() then
    // skips its event loop.
    return qMin(cores, qMax(0, files));
}

void IdFingerprinter::setIdealThreadCountForTests(int count)
{
    _idealThreadCountOverride = qMax(0, count);
}

QList<IdAudioFile*> IdFingerprinter::filesToFingerprint(QList<IdAudioFile*> const& files)
{
    QList<IdAudioFile*> queued;
    for (IdAudioFile* file : files) {
        AudioTag const* tag = file->tag;
        if (tag && tag->contains(TagItemType::PlayDuration) && tag->contains(TagItemType::Fingerprint))
            continue;
        queued.append(file);
    }
    return queued;
}

bool IdFingerprinter::isTooShortToFingerprint(IdAudioFile const* file)
{
    AudioAttributes const attributes = file->audioFile->attributes();
    // A duration of 0 counts as unknown, not as short: 2500 ms answers true, 3000 ms and 0 answer
    // false.
    return attributes.valid && attributes.duration > 0 && attributes.duration < shortestFingerprintedMs;
}

IdFingerprinter::Fingerprint IdFingerprinter::parseOutput(QByteArray const& output)
{
    QString text;
    try {
        text = TextCodec::utf8->decode_E(output, -1, false, TextCodec::DropInvalid);
    } catch (...) {
        // Dropping invalid bytes never throws; an output that cannot be read at all has nothing.
    }
    // Without this, a carriage return before the line feed would stay at the end of the
    // fingerprint text.
    text = StringUtil::convertNewlines(text, LineBreakType::Lf);
    Fingerprint result;
    for (QString const& line : text.split(QLatin1Char('\n'))) {
        // Splitting at the first equals sign keeps later ones in the value. 'DURATION=215' becomes
        // 215000 ms; a value that is no number becomes 0, which collect() rejects. If a key is
        // repeated, the last line wins.
        int const equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        QString const key = line.left(equals);
        QString const value = line.mid(equals + 1);
        if (key == QLatin1String("DURATION"))
            result.duration = value.toInt() * 1000;
        else if (key == QLatin1String("FINGERPRINT"))
            result.fingerprint = value;
    }
    return result;
}

QMap<IdAudioFile*, IdFingerprinter::Fingerprint> IdFingerprinter::run(QList<IdAudioFile*> const& files,
                                                                      LinearProgressObject* progressObject)
{
    queue = files;
    progress = progressObject;
    results.clear();
    canceled = false;
    program = fingerprintProgramPath();
    if (progress)
        progress->setTargetValue(queue.size());
    int const count = processCount(queue.size());
    for (int i = 0; i < count; ++i) {
        QProcess* process = new ToolProcess(this);
        // The tool's complaints (it reports decoding ends there) are not read.
        process->setStandardErrorFile(QProcess::nullDevice());
        // A process that fails to start never emits finished(), so this signal must lead to a
        // dispatch as well, or its file would hold up the job forever. The flag is set first
        // because collect() reads it.
        connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError) {
            auto it = processes.find(process);
            if (it != processes.end())
                it->errorOccurred = true;
            onProcessChanged();
        });
        connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                &IdFingerprinter::onProcessChanged);
        connect(process, &QProcess::readyReadStandardOutput, this, [this, process] { onOutput(process); });
        processes.insert(process, Slot());
    }
    if (!processes.isEmpty()) {
        // Posted rather than called, so that it runs inside the loop: a quit that came before
        // exec() would be lost.
        QTimer::singleShot(0, this, &IdFingerprinter::dispatchWork);
        QEventLoop loop;
        connect(this, &IdFingerprinter::finished, &loop, &QEventLoop::quit);
        pollTimer.start();
        loop.exec();
        pollTimer.stop();
    }
    if (progress)
        progress->finish();
    return results;
}

void IdFingerprinter::onProcessChanged()
{
    // The next file is started outside the signal of the process that ended.
    QTimer::singleShot(0, this, &IdFingerprinter::dispatchWork);
}

void IdFingerprinter::onPoll()
{
    if (!canceled && progress && progress->isCanceled()) {
        canceled = true;
        // An empty queue is what lets dispatchWork() end the job once the killed processes are
        // gone.
        queue.clear();
    }
    for (auto it = processes.begin(); it != processes.end(); ++it) {
        QProcess* process = it.key();
        if (process->state() == QProcess::NotRunning)
            continue;
        if (canceled) {
            stopProcessGroup(process);
        } else if (it->started.isValid() && it->started.elapsed() > processTimeoutMs() && !it->timedOut) {
            // Set before the kill so that collect() reports a time-out rather than a crash, and so
            // that later polls do not kill the same run again.
            it->timedOut = true;
            stopProcessGroup(process);
        }
    }
    // If the processes are idle already, no signal of theirs would come to end the job.
    if (canceled)
        dispatchWork();
}

void IdFingerprinter::dispatchWork()
{
    bool busy = false;
    for (auto it = processes.begin(); it != processes.end(); ++it) {
        QProcess* process = it.key();
        Slot& slot = it.value();
        if (process->state() != QProcess::NotRunning) {
            busy = true;
            continue;
        }
        if (slot.file) {
            // After a cancellation the interrupted file is neither stored nor logged as failed,
            // but still counts as a progress step.
            if (!canceled)
                collect(process, slot);
            if (progress)
                progress->increaseCurrentValue(1);
            // A crash emits both errorOccurred and finished, so two dispatches may follow one run.
            // Clearing the file keeps the second from collecting and counting it again.
            slot.file = nullptr;
        }
        if (!queue.isEmpty() && !canceled) {
            slot.file = queue.takeLast();
            start(process, slot);
            // Holds even if the start failed at once: its error signal has then posted another
            // dispatch.
            busy = true;
        }
    }
    if (!busy && queue.isEmpty())
        emit finished();
}

void IdFingerprinter::onOutput(QProcess* process)
{
    auto it = processes.find(process);
    if (it == processes.end())
        return;
    // The output waits in the process's buffer until the run ends, so long as it stays small.
    if (!it->garbled && process->bytesAvailable() > maximumOutputBytes) {
        it->garbled = true;
        stopProcessGroup(process);
    }
    // Once the limit is passed, whatever still arrives before the process dies is drained, so the
    // buffer cannot keep growing.
    if (it->garbled)
        process->readAllStandardOutput();
}

void IdFingerprinter::collect(QProcess* process, Slot& slot)
{
    QString const path = QDir::toNativeSeparators(slot.file->audioFile->path());
    // Tested first because the kill that follows excess output also looks like a crash.
    if (slot.garbled) {
        QString const details = UiString(garbledOutputDetailsId).arg(maximumOutputBytes / 1024).toString(true);
        Logger::logError(failedFileId, {path, details});
        return;
    }
    // The exit code is left out on purpose here; it serves the error text below when no usable
    // output was found.
    bool const ran = !slot.errorOccurred && !slot.timedOut && process->exitStatus() == QProcess::NormalExit;
    if (ran) {
        Fingerprint const result = parseOutput(process->readAllStandardOutput());
        if (result.duration >= 1 && !result.fingerprint.isEmpty()) {
            results.insert(slot.file, result);
            return;
        }
    }
    QString details;
    // The most specific cause comes first. A time-out also makes ran false, so it must precede the
    // errorString() branch; an exit code is named just for a run that ended normally with a
    // non-zero one.
    if (slot.timedOut)
        details = UiString(timedOutDetailsId).arg(processTimeoutMs() / 1000).toString(true);
    else if (ran && isTooShortToFingerprint(slot.file))
        details = UiString(tooShortDetailsId).toString(true);
    else if (!ran || process->exitCode() == 0)
        details = process->errorString();
    else
        details = UiString(exitCodeDetailsId).arg(process->exitCode()).toString(true);
    Logger::logError(failedFileId, {path, details});
}

void IdFingerprinter::start(QProcess* process, Slot& slot)
{
    // The one argument is the absolute path: it cannot be taken for an option, and no shell ever
    // sees it.
    QString const path = QDir::toNativeSeparators(QFileInfo(slot.file->audioFile->path()).absoluteFilePath());
    Logger::logInfo(processingFileId, {path});
    // The flags are reset before the process starts, since a failing start may set errorOccurred
    // from within start().
    slot.errorOccurred = false;
    slot.timedOut = false;
    slot.garbled = false;
    slot.started.start();
    process->start(program, {path}, QIODevice::ReadOnly);
#ifdef Q_OS_UNIX
    // Made a group leader from this side as well, in case the child has not got that far yet (it
    // refuses once the tool runs, which is then the case already).
    if (qint64 const pid = process->processId(); pid > 0)
        ::setpgid(pid_t(pid), pid_t(pid));
#endif
}
