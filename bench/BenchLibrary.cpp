// Relocating a music library entry by entry onto another file system, against what the shell's
// tools take for the same work (cp -a of the tree, then rm -r of the old one). Alternating runs
// over fresh trees of the same shape; run by hand:
//     build/bench/bench/bench_library OLD_PARENT NEW_PARENT [files] [bytes per file] [runs]
// OLD_PARENT and NEW_PARENT should lie on different file systems (a disk folder and /dev/shm).
#include "app/library/LibraryRelocationThread.h"
#include "basalkit/io/FileSystem.h"
#include "bench/BenchTimer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// files in folders of 20 (Artist/Album/NN.flac), each of the size.
void makeTree(QString const& root, int files, int bytes)
{
    QByteArray const content(bytes, 'x');
    for (int i = 0; i < files; ++i) {
        QString const folder = QStringLiteral("%1/Artist %2/Album %3").arg(root).arg(i / 200, 3, 10, QLatin1Char('0')).arg(i / 20 % 10);
        if (i % 20 == 0)
            QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/%2.flac").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != bytes)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    }
    // What is written is on its way to the disk before the clock starts.
    QProcess::execute(QStringLiteral("sync"), {});
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_library OLD_PARENT NEW_PARENT [files] [bytes per file] [runs]\n");
        return 2;
    }
    QString const oldParent = QString::fromLocal8Bit(argv[1]);
    QString const newParent = QString::fromLocal8Bit(argv[2]);
    int const files = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 10000;
    int const bytes = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 16384;
    int const runs = argc > 5 ? QString::fromLocal8Bit(argv[5]).toInt() : 3;
    QString const oldRoot = oldParent + QStringLiteral("/bench-library");
    QString const newRoot = newParent + QStringLiteral("/bench-library");
    std::vector<double> tools;
    std::vector<double> relocations;
    std::vector<double> toolsCpu;
    std::vector<double> relocationsCpu;
    for (int run = 0; run < runs; ++run) {
        QDir(oldRoot).removeRecursively();
        QDir(newRoot).removeRecursively();
        makeTree(oldRoot, files, bytes);
        QElapsedTimer clock;
        double cpu = BenchTimer::childrenCpuMilliseconds();
        clock.start();
        int const copied = QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), oldRoot, newRoot});
        int const removed = QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-r"), oldRoot});
        tools.push_back(clock.nsecsElapsed() / 1e6);
        toolsCpu.push_back(BenchTimer::childrenCpuMilliseconds() - cpu);
        if (copied != 0 || removed != 0)
            std::fprintf(stderr, "cp -a or rm -r failed\n");

        QDir(newRoot).removeRecursively();
        makeTree(oldRoot, files, bytes);
        LibraryRelocationThread job(nullptr, oldRoot, newRoot);
        cpu = BenchTimer::cpuMilliseconds();
        clock.restart();
        job.start();
        job.wait();
        relocations.push_back(clock.nsecsElapsed() / 1e6);
        relocationsCpu.push_back(BenchTimer::cpuMilliseconds() - cpu);
        if (job.strategy() != LibraryRelocationThread::Strategy::EntryByEntry || QFileInfo::exists(oldRoot))
            std::fprintf(stderr, "the relocation did not move entry by entry\n");
        std::printf("run %d: cp -a + rm -r %.0f ms (cpu %.0f), relocation %.0f ms (cpu %.0f)\n", run + 1, tools.back(),
                    toolsCpu.back(), relocations.back(), relocationsCpu.back());
        std::fflush(stdout);
    }
    QDir(oldRoot).removeRecursively();
    QDir(newRoot).removeRecursively();
    double const tool = median(tools);
    double const relocation = median(relocations);
    std::printf("%d files of %d bytes, median of %d: cp -a + rm -r %.0f ms, relocation entry by entry %.0f ms (%.2fx); "
                "cpu %.0f ms and %.0f ms (%.2fx)\n",
                files, bytes, runs, tool, relocation, tool > 0 ? relocation / tool : 0.0, median(toolsCpu),
                median(relocationsCpu), median(toolsCpu) > 0 ? median(relocationsCpu) / median(toolsCpu) : 0.0);
    return 0;
}
