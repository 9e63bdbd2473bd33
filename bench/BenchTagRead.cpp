// Reads every tag and the audio attributes of the given files or folders through the tag library,
// as the program's loader does, and reports time, bytes read and memory.
//
//   bench_tagread [--repeat N] [--per-file FILE.tsv] [--resident-every N] PATH...
//
// With --per-file, the bytes read for each file are the kernel's count for this process (rchar of
// /proc/self/io) taken around the file, less what reading the counter itself costs; the TSV gives
// them with the sizes of the tag blocks as the library located them. Without it nothing but the
// files is read, for timing. Memory is the resident set after each pass, after every N files of
// the first pass (--resident-every) and at its peak.
#include "basalkit/io/FileStream.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/platform/PlatformMemory.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagInfo.h"

#include "bench/BenchMemory.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

static void initResources()
{
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(quillkit);
}

namespace {

qint64 readBytesSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    qint64 value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

using BenchMemory::residentBytes;

// The CPU time (user and system) the process has used so far, in seconds.
double cpuSecondsSoFar(double* user = nullptr, double* system = nullptr)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double const u = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
    double const s = double(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
    if (user)
        *user = u;
    if (system)
        *system = s;
    return u + s;
}

qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// Whether the file's suffix names a stream type of the library: the cover files of an album
// folder are no audio files, and the program's loader never opens them.
bool isAudioFile(std::filesystem::path const& path)
{
    static QSet<QString> const suffixes = [] {
        QSet<QString> all;
        for (AudioStream::Description const& description : AudioStream::streamDescriptions()) {
            for (QString const& suffix : description.suffixes)
                all.insert(suffix.toLower());
        }
        return all;
    }();
    std::string const extension = path.extension().string();
    return extension.size() > 1 && suffixes.contains(QString::fromStdString(extension.substr(1)).toLower());
}

// The audio files of the paths, folders listed as the TagLib reader lists them (the entries'
// types as the listing gives them, no stat of each), so that both time the reads alone.
QStringList collect(QStringList const& paths)
{
    QStringList files;
    for (QString const& path : paths) {
        std::filesystem::path const root(path.toStdString());
        std::error_code error;
        if (std::filesystem::is_directory(root, error)) {
            for (auto const& entry : std::filesystem::recursive_directory_iterator(root, error)) {
                if (entry.is_regular_file(error) && isAudioFile(entry.path()))
                    files.append(QString::fromStdString(entry.path().string()));
            }
        } else {
            files.append(path);
        }
    }
    files.sort();
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does: the buffers of one file are kept for the next.
    PlatformMemory::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    initResources();
    QStringList args = app.arguments().mid(1);
    int repeat = 1;
    int residentEvery = 0;
    QString perFilePath;
    QStringList paths;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = args[++i].toInt();
        else if (args[i] == QLatin1String("--per-file") && i + 1 < args.size())
            perFilePath = args[++i];
        else if (args[i] == QLatin1String("--resident-every") && i + 1 < args.size())
            residentEvery = args[++i].toInt();
        else
            paths.append(args[i]);
    }
    QStringList const files = collect(paths);
    if (files.isEmpty() || repeat < 1) {
        std::fprintf(stderr, "usage: bench_tagread [--repeat N] [--per-file FILE.tsv] [--resident-every N] PATH...\n");
        return 1;
    }

    QFile perFile(perFilePath);
    QTextStream perFileOut;
    if (!perFilePath.isEmpty() && perFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        perFileOut.setDevice(&perFile);
        perFileOut << "file\tfileSize\tbytesRead\ttagBytes\titems\terror\n";
    }
    bool const countBytes = perFileOut.device() != nullptr;
    // What two readings of the counter add to it, taken off each file's figure.
    qint64 counterCost = 0;
    if (countBytes) {
        qint64 const first = readBytesSoFar();
        counterCost = readBytesSoFar() - first;
    }

    qint64 failures = 0, items = 0, bytesRead = 0, tagBytes = 0, fileBytes = 0;
    QList<qint64> residentAfterPass;
    QList<double> cpuAfterPass;
    QList<QPair<int, qint64>> residentAfterFiles;
    QElapsedTimer timer;
    double userBefore = 0, systemBefore = 0;
    cpuSecondsSoFar(&userBefore, &systemBefore);
    timer.start();
    for (int pass = 0; pass < repeat; ++pass) {
        int done = 0;
        for (QString const& path : files) {
            qint64 const before = countBytes ? readBytesSoFar() : 0;
            qint64 fileTagBytes = 0;
            int fileItems = 0;
            QString error;
            {
                AudioStream stream(new FileStream(path));
                try {
                    // As the program's read job does it.
                    stream.readTagAndAttributes_E();
                    for (auto it = stream.tags().constBegin(); it != stream.tags().constEnd(); ++it) {
                        if (it.key() == AudioTagType::All) {
                            fileItems = it.value()->tagItems().size();
                            continue;
                        }
                        if (TagInfo const* info = it.value()->info())
                            fileTagBytes += qMax(0, info->size());
                    }
                    stream.attributes_E();
                } catch (Exception const& e) {
                    error = QStringLiteral("0x%1").arg(e.id(), 8, 16, QLatin1Char('0'));
                    ++failures;
                }
            }
            qint64 const read = countBytes ? readBytesSoFar() - before - counterCost : 0;
            ++done;
            if (pass == 0 && residentEvery > 0 && done % residentEvery == 0)
                residentAfterFiles.append({done, residentBytes()});
            if (pass == 0) {
                bytesRead += read;
                tagBytes += fileTagBytes;
                items += fileItems;
                if (perFileOut.device()) {
                    qint64 const fileSize = QFileInfo(path).size();
                    fileBytes += fileSize;
                    perFileOut << path << '\t' << fileSize << '\t' << read << '\t' << fileTagBytes << '\t'
                               << fileItems << '\t' << error << '\n';
                }
            }
        }
        residentAfterPass.append(residentBytes());
        cpuAfterPass.append(cpuSecondsSoFar());
    }
    double const seconds = timer.nsecsElapsed() / 1e9;
    double userAfter = 0, systemAfter = 0;
    cpuSecondsSoFar(&userAfter, &systemAfter);
    qint64 const count = qint64(files.size()) * repeat;

    std::printf("files per pass      %lld\n", static_cast<long long>(files.size()));
    std::printf("passes              %d\n", repeat);
    std::printf("failed reads        %lld\n", static_cast<long long>(failures));
    std::printf("time                %.3f s (%.1f us per file)\n", seconds, seconds * 1e6 / double(count));
    // The reads alone, without the start of the process and the listing of the folders.
    std::printf("read CPU            %.4f s (user %.4f, system %.4f)\n", userAfter - userBefore + systemAfter - systemBefore,
                userAfter - userBefore, systemAfter - systemBefore);
    std::printf("read CPU per pass  ");
    for (int pass = 0; pass < cpuAfterPass.size(); ++pass)
        std::printf(" %.4f", cpuAfterPass[pass] - (pass == 0 ? userBefore + systemBefore : cpuAfterPass[pass - 1]));
    std::printf(" s\n");
    std::printf("items (first pass)  %lld\n", static_cast<long long>(items));
    // The sizes are asked of the system only for the per-file table: the peer readers, timed on
    // the same job, do not stat the files first either.
    if (countBytes)
        std::printf("file bytes          %lld\n", static_cast<long long>(fileBytes));
    std::printf("bytes read          %lld (%.0f per file)\n", static_cast<long long>(bytesRead),
                double(bytesRead) / double(files.size()));
    std::printf("tag block bytes     %lld (%.0f per file)\n", static_cast<long long>(tagBytes),
                double(tagBytes) / double(files.size()));
    std::printf("resident after pass");
    for (qint64 bytes : residentAfterPass)
        std::printf(" %.1f", bytes / 1048576.0);
    std::printf(" MiB\n");
    if (!residentAfterFiles.isEmpty()) {
        std::printf("resident after files");
        for (auto const& [done, bytes] : residentAfterFiles)
            std::printf(" %d:%.1f", done, bytes / 1048576.0);
        std::printf(" MiB\n");
    }
    std::printf("peak resident       %.1f MiB\n", peakResidentBytes() / 1048576.0);
    return 0;
}
