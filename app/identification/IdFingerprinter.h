#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTimer>

class IdAudioFile;
class LinearProgressObject;

// Acoustic fingerprints and exact play durations of audio files, computed by the external tool
// fpcalc: one child process per file, as many at a time as the machine has cores, each process
// reused from file to file. Runs under a local event loop in the calling thread, one progress
// step per file. A failed file is logged and left out of the results.
//
// The tool's output decides: a run that printed a duration of at least one second and a
// fingerprint succeeded, whatever its exit code (some builds exit non-zero after every success).
// A process that runs longer than the time-out or prints more than any fingerprint takes is
// killed and fails the file; cancelling the progress object kills the running processes and ends
// the job. Each process runs in a process group of its own, and a kill stops the whole group: a
// wrapper script's children go with it.
class IdFingerprinter : public QObject
{
    Q_OBJECT

public:
    struct Fingerprint
    {
        // The play duration in milliseconds (the tool's whole seconds times 1000).
        int duration = 0;
        // The fingerprint text exactly as the tool printed it.
        QString fingerprint;

        friend bool operator==(Fingerprint const& a, Fingerprint const& b)
        {
            return a.duration == b.duration && a.fingerprint == b.fingerprint;
        }
    };

    IdFingerprinter();
    ~IdFingerprinter() override;

    // Fingerprints the files (taken from the end of the list) and returns the results. The
    // progress object (may be null; not owned) gets one step per file and is finished at the end.
    QMap<IdAudioFile*, Fingerprint> run(QList<IdAudioFile*> const& files, LinearProgressObject* progress);

    // The files among the list whose combined tag lacks a play duration or a fingerprint (a
    // file without a combined tag included), in list order: those whose tag holds both need no
    // process.
    static QList<IdAudioFile*> filesToFingerprint(QList<IdAudioFile*> const& files);

    // The tool beside the program when it is there and executable, else the one found on the
    // search path; the test override when one is set. Empty when there is none.
    static QString fingerprintProgramPath();
    // Makes fingerprintProgramPath() answer the path; an empty path removes the override. For tests.
    static void setProgramPathForTests(QString const& path);
    // The time a process may take for one file; the test override when one is set.
    static int processTimeoutMs();
    // A value of 0 or less removes the override. For tests.
    static void setProcessTimeoutMsForTests(int milliseconds);
    // The number of processes for a job of the given number of files: the machine's cores (at
    // least one; the test override when one is set), no more than the files.
    static int processCount(int files);
    // A count of 0 or less removes the override. For tests.
    static void setIdealThreadCountForTests(int count);

    // The parsed output of one run: duration and fingerprint as far as found.
    static Fingerprint parseOutput(QByteArray const& output);

    inline static QString const fingerprintProgram = QStringLiteral("fpcalc");
    inline static int const defaultProcessTimeoutMs = 60000;
    // The most standard output one run may print: the tool fingerprints the first 120 seconds and
    // prints about 3 KB for them (a whole hour fingerprinted prints 80 KB). A run that prints more
    // is stopped and its output taken as garbled.
    inline static int const maximumOutputBytes = 256 * 1024;
    // How often a running job looks at the progress object's cancellation and the time-outs.
    inline static int const pollIntervalMs = 100;

    inline static unsigned int const processingFileId = 0x9d582fcd;
    inline static unsigned int const failedFileId = 0xfabdf752;
    inline static unsigned int const exitCodeDetailsId = 0xfabdf753;
    inline static unsigned int const timedOutDetailsId = 0x4be9a2d6;
    inline static unsigned int const garbledOutputDetailsId = 0x729d8dad;
    inline static unsigned int const tooShortDetailsId = 0x9dd04db6;
    // The tool prints no fingerprint for audio shorter than about three seconds.
    inline static int const shortestFingerprintedMs = 3000;
    // Whether the file's audio is known to be shorter than the tool can fingerprint.
    static bool isTooShortToFingerprint(IdAudioFile const* file);

signals:
    void finished();

public slots:
    void onProcessChanged();
    void dispatchWork();

private slots:
    void onPoll();

private:
    struct Slot
    {
        IdAudioFile* file = nullptr;
        bool errorOccurred = false;
        bool timedOut = false;
        bool garbled = false;
        QElapsedTimer started;
    };

    void collect(QProcess* process, Slot& slot);
    void start(QProcess* process, Slot& slot);
    // Keeps the output of a run within maximumOutputBytes: past it, the run is stopped and what
    // it still prints is dropped.
    void onOutput(QProcess* process);

    QList<IdAudioFile*> queue;
    LinearProgressObject* progress = nullptr;
    QMap<IdAudioFile*, Fingerprint> results;
    QMap<QProcess*, Slot> processes;
    QString program;
    QTimer pollTimer;
    bool canceled = false;

    inline static QString _programPathOverride;
    inline static int _timeoutOverride = 0;
    inline static int _idealThreadCountOverride = 0;
};

Q_DECLARE_METATYPE(IdFingerprinter::Fingerprint)
