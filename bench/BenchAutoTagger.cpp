// The automatic tagger's local work over real files: fingerprinting with one process and with
// four, and the stages before the lookup (consistent artist names to file groups) folder by folder;
// the stages before the lookup over one folder of many files; whole runs over 20 albums against
// the loopback service in its catalogue mode, from the selection to the applied update; and the
// progress window's estimate against the real time of a run over a folder tree.
// Run by hand:
//     build/bench/bench/bench_autotagger [files] [seconds of each file]
//     build/bench/bench/bench_autotagger one-folder [files] [runs]
//     BRINDLETUNE_SOURCE_DIR=$PWD build/bench/bench/bench_autotagger albums [runs] [fpcalc processes]
//     BRINDLETUNE_SOURCE_DIR=$PWD build/bench/bench/bench_autotagger estimate FOLDER [CATALOGUE]
#include "app/identification/AutoLookupApiCall.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdFingerprinter.h"
#include "app/identification/IdMainHandler.h"
#include "app/identification/IdMainHandlerThread.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationApplyType.h"
#include "app/server/ServerApi.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTimer.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

#include <unistd.h>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it global.
static void initResources()
{
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(facetkit);
    Q_INIT_RESOURCE(quillkit);
    Q_INIT_RESOURCE(brindletune_app);
}

namespace {

// A file of the path with its tags read, as the program's loader makes it: one that cannot be
// read keeps no tags.
AudioFile* readFile(QString const& path, QObject* owner)
{
    auto* file = new AudioFile(path, owner);
    try {
        file->readTag_E();
    } catch (Exception const&) {
    }
    return file;
}

bool runTool(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Stages 0 to 6 of the files as one folder: the lookup is cut off after the file groups. The
// parent folders are listed once, as in the tagger's run.
void runStagesBeforeLookup(QList<AudioFile*> const& files)
{
    IdAudioFile::FolderListingCache const listings;
    QObject work;
    QList<IdAudioFile*> analysed;
    for (AudioFile* file : files)
        analysed.append(new IdAudioFile(file, &work));
    AudioFileSelection selection;
    selection.unite(AppTestUtil::constFiles(files), {ModelDataType::tagItem(int(TagItemType::Title))});
    ModelUpdateOperation operation(selection, &work);
    try {
        IdMainHandler::identify_E(analysed, analysed, nullptr, &operation, false);
    } catch (Exception const&) {
    }
}

void cutOffAfterFileGroups()
{
    IdMainHandler::setStageHookForTests([](int stage, QList<IdAudioFile*> const&, ModelUpdateOperation*) {
        if (stage == IdMainHandler::FileGroupsStage)
            throw Exception(0, {}, false);
    });
}

// One folder of the given number of files: hard links of the twelve tracks of make-audio-folder,
// named as one long album's tracks.
int benchOneFolder(int count, int runs)
{
    QTemporaryDir dir;
    if (!AppTestUtil::makeAudioFolder(dir.path() + QStringLiteral("/bases"), {QStringLiteral("--seconds"), QStringLiteral("30")}))
        return 1;
    QStringList bases;
    QDirIterator it(dir.path() + QStringLiteral("/bases"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        if (AudioFile::isSupportedFilePath(path))
            bases << path;
    }
    bases.sort();
    if (bases.isEmpty())
        return 1;
    QString const folder = dir.path() + QStringLiteral("/Artist/Album");
    QDir().mkpath(folder);
    QObject owner;
    QList<AudioFile*> files;
    for (int i = 0; i < count; ++i) {
        QString const base = bases.at(i % bases.size());
        QString const path = QStringLiteral("%1/%2 - Track %3.%4")
                                 .arg(folder)
                                 .arg(i + 1, 4, 10, QLatin1Char('0'))
                                 .arg(i + 1)
                                 .arg(QFileInfo(base).suffix());
        if (::link(QFile::encodeName(base).constData(), QFile::encodeName(path).constData()) != 0)
            return 1;
        AudioFile* const file = readFile(path, &owner);
        files << file;
    }
    std::printf("%d files in one folder, hard links of %d tracks\n", int(files.size()), int(bases.size()));
    cutOffAfterFileGroups();
    BenchTimer::report("stages 0 to 6 of the one folder", runs, [&files] { runStagesBeforeLookup(files); });
    return 0;
}

// The peak resident set of the process so far (VmHWM), in bytes; -1 when /proc cannot be read.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray const& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// One more run of the automatic tagger over the files, observed: the memory as each folder
// begins (the folder before it done and freed) and the progress window's estimate of the time
// left, taken every 250 ms in the GUI thread as the window takes it, against the time the run
// then really took.
void observeRun(QStringList const& paths)
{
    struct Sample {
        int folder;
        qint64 resident, peak, heap;
    };
    std::vector<Sample> memory;
    QMutex memoryMutex;
    int folder = 0;
    IdMainHandler::setStageHookForTests([&](int stage, QList<IdAudioFile*> const&, ModelUpdateOperation*) {
        if (stage != IdMainHandler::ConsistentArtistNamesStage)
            return;
        QMutexLocker const lock(&memoryMutex);
        memory.push_back({folder++, BenchMemory::residentBytes(), peakResidentBytes(), BenchMemory::heapInUseBytes()});
    });
    QObject owner;
    QList<AudioFile*> files;
    for (QString const& path : paths)
        files << readFile(path, &owner);
    // The peak so far is the earlier runs': it starts again from the present resident set.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
    clearRefs.close();
    qint64 const peakBefore = peakResidentBytes();
    AudioFileSelection selection;
    selection.unite(AppTestUtil::constFiles(files), {ModelDataType::tagItem(int(TagItemType::Title))});
    IdMainHandlerThread thread(selection, nullptr);
    struct Estimate {
        double elapsed, progress;
        QString window, baseRates;
    };
    std::vector<Estimate> estimates;
    QElapsedTimer timer;
    QTimer sampler;
    sampler.setInterval(250);
    // What the window shows (the thread's own text, as its progress signal updates it), and the
    // base rates' estimate beside it.
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        double const p = thread.progressObject()->currentProgress();
        qint64 const seconds = timer.elapsed() / 1000;
        thread.updateProgressText();
        estimates.push_back({timer.elapsed() / 1000.0, p, thread.progressObject()->text().section(QLatin1Char('\n'), 1),
                             IdMainHandlerThread::estimateText(files.size(), p, seconds, false)});
    });
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    timer.start();
    thread.start();
    sampler.start();
    loop.exec();
    sampler.stop();
    double const total = timer.elapsed() / 1000.0;
    IdMainHandler::setStageHookForTests(nullptr);
    qint64 const heapAfter = BenchMemory::heapInUseBytes();
    std::printf("observed run: %d folders, %.1f s; peak RSS reset before the run: %.1f MiB\n", folder, total,
                peakBefore / 1048576.0);
    for (Sample const& sample : memory) {
        if (sample.folder == 0 || sample.folder == 1 || sample.folder == 5 || sample.folder == 10 || sample.folder == 19)
            std::printf("  as folder %2d begins: RSS %.1f MiB, peak RSS %.1f MiB, heap in use %.1f MiB\n",
                        sample.folder + 1, sample.resident / 1048576.0, sample.peak / 1048576.0, sample.heap / 1048576.0);
    }
    std::printf("  after the run (operation held): RSS %.1f MiB, peak RSS %.1f MiB, heap in use %.1f MiB\n",
                BenchMemory::residentBytes() / 1048576.0, peakResidentBytes() / 1048576.0, heapAfter / 1048576.0);
    double next = 0.0;
    for (Estimate const& estimate : estimates) {
        if (estimate.elapsed + 1e-9 < next)
            continue;
        next = estimate.elapsed + total / 8;
        std::printf("  at %4.1f s, %3.0f %% done: \"%s\" (base rates: \"%s\"), really %.1f s left\n",
                    estimate.elapsed, estimate.progress * 100, qPrintable(estimate.window),
                    qPrintable(estimate.baseRates), total - estimate.elapsed);
    }
    std::fflush(stdout);
}

// 20 albums of 12 tracks of 30 s of noise of their own (MP3 and FLAC in turn, untagged), which the
// loopback service knows by their fingerprints: each run reads the files, runs the automatic tagger
// on all of them and applies its update.
int benchAlbums(int runs)
{
    UiString::createTranslations_E(QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir dir;
    QStringList paths;
    QList<QJsonArray> metadata;
    for (int a = 0; a < 20; ++a) {
        QString const suffix = a % 2 ? QStringLiteral("flac") : QStringLiteral("mp3");
        QString const artist = QStringLiteral("Artist %1").arg(a + 1);
        QString const album = QStringLiteral("Album %1").arg(a + 1);
        QString const folder = QStringLiteral("%1/%2/%3").arg(dir.path(), artist, album);
        QDir().mkpath(folder);
        for (int t = 1; t <= 12; ++t) {
            QString const title = QStringLiteral("Song %1 of %2").arg(t).arg(a + 1);
            QString const path = QStringLiteral("%1/%2 - %3.%4").arg(folder).arg(t, 2, 10, QLatin1Char('0')).arg(title, suffix);
            bool const isMp3 = suffix == QLatin1String("mp3");
            QString const noise = isMp3 ? path + QStringLiteral(".wav") : path;
            // sox's noise differs from run to run of sox: every recording has a fingerprint of its own.
            bool encoded = runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("11025"),
                                                           QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                                           QStringLiteral("16"), noise, QStringLiteral("synth"),
                                                           QStringLiteral("30"), QStringLiteral("pinknoise"),
                                                           QStringLiteral("vol"), QStringLiteral("0.5")});
            if (encoded && isMp3) {
                encoded = runTool(QStringLiteral("lame"), {QStringLiteral("--silent"), QStringLiteral("-b"), QStringLiteral("32"), noise, path});
                QFile::remove(noise);
            }
            if (!encoded)
                return 1;
            paths << path;
            metadata << QJsonArray{QJsonArray{int(ServerApi::metadataKey(TagItemType::Artist)), artist},
                                   QJsonArray{int(ServerApi::metadataKey(TagItemType::Album)), album},
                                   QJsonArray{int(ServerApi::metadataKey(TagItemType::Title)), title},
                                   QJsonArray{int(ServerApi::metadataKey(TagItemType::TrackNumber)), QString::number(t)},
                                   QJsonArray{int(ServerApi::metadataKey(TagItemType::ReleaseDate)), QStringLiteral("2001")}};
        }
    }
    // The catalogue, from a run of the fingerprinter outside the timing.
    QJsonObject catalogue;
    {
        QObject owner;
        QList<IdAudioFile*> analysed;
        for (QString const& path : qAsConst(paths))
            analysed << new IdAudioFile(new AudioFile(path, &owner), &owner);
        IdFingerprinter fingerprinter;
        QMap<IdAudioFile*, IdFingerprinter::Fingerprint> const prints = fingerprinter.run(analysed, nullptr);
        for (int i = 0; i < analysed.size(); ++i)
            if (prints.contains(analysed.at(i)))
                catalogue.insert(prints.value(analysed.at(i)).fingerprint, metadata.at(i));
    }
    QString const cataloguePath = dir.filePath(QStringLiteral("catalogue.json"));
    QFile catalogueFile(cataloguePath);
    if (!catalogueFile.open(QIODevice::WriteOnly))
        return 1;
    catalogueFile.write(QJsonDocument(catalogue).toJson(QJsonDocument::Compact));
    catalogueFile.close();
    std::printf("%d files in 20 folders, 30 s each, %d in the catalogue\n", int(paths.size()), int(catalogue.size()));

    // The stages before the lookup, album by album, on the files read once.
    {
        QObject owner;
        QMap<QString, QList<AudioFile*>> albums;
        for (QString const& path : qAsConst(paths)) {
            AudioFile* const file = readFile(path, &owner);
            albums[FileSystem::parentDirPath(path)] << file;
        }
        cutOffAfterFileGroups();
        BenchTimer::report("stages 0 to 6 of the 20 albums", 3, [&albums] {
            for (QList<AudioFile*> const& files : albums)
                runStagesBeforeLookup(files);
        });
        IdMainHandler::setStageHookForTests(nullptr);
    }

    LoopbackServer server;
    QString const failure = server.start();
    if (!failure.isEmpty()) {
        std::printf("%s\n", qPrintable(failure));
        return 1;
    }
    ServerApi::instance();
    server.setBehaviour(AutoLookupApiCall::commandIdentifier, QJsonObject{{"mode", "catalogue"}, {"catalogue", cataloguePath}});
    Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
    int changedFiles = 0;
    BenchTimer::report("selection to applied update", runs, [&paths, &changedFiles] {
        QObject owner;
        QList<AudioFile*> files;
        for (QString const& path : paths)
            files << readFile(path, &owner);
        AudioFileSelection selection;
        selection.unite(AppTestUtil::constFiles(files), {ModelDataType::tagItem(int(TagItemType::Title))});
        IdMainHandlerThread thread(selection, nullptr);
        QEventLoop loop;
        QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
        thread.start();
        loop.exec();
        changedFiles = 0;
        if (thread.operation) {
            thread.operation->putTagsIntoFiles(OperationApplyType::Apply);
            changedFiles = thread.operation->modifiedSelection().audioFiles().size();
        }
    });
    std::printf("files changed by the last run: %d\n", changedFiles);
    observeRun(paths);
    Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
    return 0;
}

// One observed run over every audio file below the folder, as one selection: against the loopback
// service in its catalogue mode with the catalogue given (make-labelled-folders --catalogue writes
// one), else answering every file with what it sent.
int benchEstimate(QString const& folder, QString const& cataloguePath)
{
    UiString::createTranslations_E(QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::English, QLocale::UnitedStates));
    QStringList paths;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        if (AudioFile::isSupportedFilePath(path))
            paths << path;
    }
    paths.sort();
    LoopbackServer server;
    QString const failure = server.start();
    if (!failure.isEmpty()) {
        std::printf("%s\n", qPrintable(failure));
        return 1;
    }
    ServerApi::instance();
    server.setBehaviour(AutoLookupApiCall::commandIdentifier,
                        cataloguePath.isEmpty() ? QJsonObject{{"mode", "lookup"}}
                                                : QJsonObject{{"mode", "catalogue"}, {"catalogue", cataloguePath}});
    Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
    std::printf("%d files below %s\n", int(paths.size()), qPrintable(folder));
    observeRun(paths);
    Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
    return 0;
}

double childrenCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The fingerprints of the files with one process and with four, in alternating pairs. Beside the
// wall times: the CPU time of the tool's processes, and how much of the four processes' wall
// time they kept busy (their CPU time over four times the wall time; 100 % is no core idle
// between or after files).
void benchFingerprints(QList<IdAudioFile*> const& files, int pairs)
{
    std::vector<double> wall[2], tool[2], ratios;
    int const counts[2] = {1, 4};
    for (int pair = 0; pair < pairs; ++pair) {
        for (int k = 0; k < 2; ++k) {
            IdFingerprinter::setIdealThreadCountForTests(counts[k]);
            double const toolStart = childrenCpuMilliseconds();
            QElapsedTimer timer;
            timer.start();
            IdFingerprinter fingerprinter;
            fingerprinter.run(files, nullptr);
            wall[k].push_back(timer.nsecsElapsed() / 1e6);
            tool[k].push_back(childrenCpuMilliseconds() - toolStart);
        }
        ratios.push_back(wall[0].back() / wall[1].back());
    }
    IdFingerprinter::setIdealThreadCountForTests(0);
    for (int k = 0; k < 2; ++k) {
        std::vector<double> busy;
        for (size_t i = 0; i < wall[k].size(); ++i)
            busy.push_back(100.0 * tool[k][i] / (counts[k] * wall[k][i]));
        std::printf("fingerprints of %d files, %d process%s: wall median %.0f ms (%.0f-%.0f), tool CPU median %.0f ms, "
                    "processes busy %.0f %%\n",
                    int(files.size()), counts[k], counts[k] == 1 ? "" : "es", median(wall[k]),
                    *std::min_element(wall[k].begin(), wall[k].end()), *std::max_element(wall[k].begin(), wall[k].end()),
                    median(tool[k]), median(busy));
    }
    std::printf("one process over four, median of %d alternating pairs: %.2f (%.2f-%.2f)\n", pairs, median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    initResources();
    AppTestUtil::initProgram();
    QString const mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("one-folder"))
        return benchOneFolder(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000,
                              argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 3);
    if (mode == QLatin1String("estimate") && argc > 2)
        return benchEstimate(QString::fromLocal8Bit(argv[2]), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    if (mode == QLatin1String("albums"))
    {
        if (argc > 3)
            IdFingerprinter::setIdealThreadCountForTests(QString::fromLocal8Bit(argv[3]).toInt());
        return benchAlbums(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3);
    }
    int const copies = argc > 1 ? qMax(0, QString::fromLocal8Bit(argv[1]).toInt() - 12) : 228;
    QString const seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("30");
    QTemporaryDir dir;
    if (!AppTestUtil::makeAudioFolder(dir.path(), {QStringLiteral("--seconds"), seconds,
                                                   QStringLiteral("--copies"), QString::number(copies)}))
        return 1;
    QObject owner;
    QMap<QString, QList<AudioFile*>> folders;
    QList<IdAudioFile*> all;
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        if (!AudioFile::isSupportedFilePath(path))
            continue;
        AudioFile* const file = readFile(path, &owner);
        folders[FileSystem::parentDirPath(file->path())].append(file);
        all.append(new IdAudioFile(file, &owner));
    }
    std::printf("%d files in %d folders, %s s each\n", int(all.size()), int(folders.size()), qPrintable(seconds));

    QList<IdAudioFile*> const sample = all.mid(0, 48);
    benchFingerprints(sample, 5);
    // The scheduling alone: a stand-in for the tool that sleeps 200 ms and prints a result uses no
    // processor, so four processes could be four times as fast; what they miss is what starting
    // processes and handing out files cost.
    QString const standIn = dir.filePath(QStringLiteral("sleeping-fpcalc"));
    {
        QFile script(standIn);
        if (!script.open(QIODevice::WriteOnly))
            return 1;
        script.write("#!/bin/sh\nsleep 0.2\necho DURATION=30\necho FINGERPRINT=AQAB\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    std::printf("the same with a stand-in tool that sleeps 200 ms:\n");
    IdFingerprinter::setProgramPathForTests(standIn);
    benchFingerprints(sample, 3);
    IdFingerprinter::setProgramPathForTests(QString());
    IdFingerprinter::setIdealThreadCountForTests(0);

    // The stages up to the file groups: the lookup is cut off after them.
    cutOffAfterFileGroups();
    BenchTimer::report("stages 0 to 6 of every folder", 3, [&folders] {
        for (QList<AudioFile*> const& files : folders)
            runStagesBeforeLookup(files);
    });
    return 0;
}
