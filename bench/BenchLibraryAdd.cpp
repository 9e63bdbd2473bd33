// Adding files to a music library, through the add's two threads as the wizard runs them:
//
//   preview  LIBRARY_PARENT [runs]
//            the plan and preview lists of 10,000 files against a library of 50,000 files in 2,500
//            folders; runs with 2,000 and with 8,000 files getting the path of a library file
//            alternate, after one run that warms the page cache;
//   copy     SOURCE_PARENT LIBRARY_PARENT [runs]
//            10,000 files copied into the library and re-tagged (titles changed in memory, as
//            an edit in the table leaves them), alternating with `cp -r` of the same tree and
//            bench_tagsave on the copies;
//   move     SOURCE_PARENT LIBRARY_PARENT [runs]
//            10,000 files moved into the library on one file system, re-tagging off.
//
// The files are copies of TEMPLATE (a small tagged MP3, $BENCH_TEMPLATE), made afresh before each
// run. BENCH_FILES changes the 10,000 added files. Run by hand, never in CI.
#include "app/library/AddToLibraryThreads.h"
#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/AudioFile.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "bench/BenchTimer.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Read once, before main starts; the source trees, the duplicate counts and the check of the added
// files all follow from it.
int const addedCount = qEnvironmentVariableIsSet("BENCH_FILES") ? qEnvironmentVariableIntValue("BENCH_FILES") : 10000;
// 2,500 folders of 20 tracks make the 50,000 library files. benchPreview also spreads the added
// files over this number of folders, so 10,000 of them come to four per folder.
int const libraryFolders = 2500;
int const filesPerLibraryFolder = 20;

// Filled by main before either benchmark starts; writeCopy writes these bytes into each file it
// makes.
QByteArray templateContent;

// Sorts its own copy, so the caller's values stay in run order. An even count takes the upper of
// the two middle values (1, 2, 3, 4 gives 3), and no values give 0, which the ratios printed at
// the end test for.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

// A failure is only reported on stderr and the run goes on, so numbers printed after such a
// message cover fewer or shorter files.
void writeCopy(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(templateContent) != templateContent.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Waits for the sync program to end, so that writing back the freshly made trees does not fall
// into the time measured next.
void syncDisk()
{
    QProcess::execute(QStringLiteral("sync"), {});
}

// The program's defaults under an empty user document (the defaults file of the source tree).
void loadDefaults()
{
    // The lock is held to the end of the function, so another thread that takes the same mutex
    // cannot see the cleared cache with only one of the two documents replaced.
    QMutexLocker locker(&Settings::_mutex);
    Settings::_cache.clear();
    Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(
        QStringLiteral(BRINDLETUNE_SOURCE_TREE "/app/resources/settings/defaults.xml"));
    Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"),
                                                   QStringLiteral("UTF-8"));
}

// A library of the program's defaults with simple patterns: Artist/Album/NN Title.mp3.
std::unique_ptr<FsMusicLibrary> makeLibrary(QString const& root)
{
    // The defaults come first because the patterns set below have to replace theirs.
    auto library = std::make_unique<FsMusicLibrary>();
    library->restoreDefaultSettings();
    library->rootPath = root;
    // All three patterns get the same layout, so the path does not depend on which of them applies
    // to a file. The layout has to agree with libraryFilePath, or the duplicates that benchPreview
    // plants would miss the files on disk.
    for (NamingPattern* pattern : {&library->singleArtistAlbumsPattern, &library->variousArtistAlbumsPattern,
                                   &library->nonAlbumTracksPattern}) {
        pattern->subfolderPath.clear();
        pattern->folder.levels = {{QStringLiteral("%artist%")}, {QStringLiteral("%album%")}};
        pattern->file.levels = {{QStringLiteral("$num(%trackNumber%,2) %title%")}};
    }
    return library;
}

// Ten albums per artist: folder 124 gives "Artist 012" and "Album 4". libraryFilePath splits the
// folder number the same way, and the two must change together. The tag is new on each call, and
// both callers pass it straight to setTag.
AudioTag* tagOf(int folder, int track, QString const& title)
{
    auto* tag = new AudioTag();
    tag->setTagValue(TagItemType::Artist, QStringLiteral("Artist %1").arg(folder / 10, 3, 10, QLatin1Char('0')), 0);
    tag->setTagValue(TagItemType::Album, QStringLiteral("Album %1").arg(folder % 10), 0);
    tag->setTagValue(TagItemType::Title, title, 0);
    tag->setTagValue(TagItemType::TrackNumber, track, 0);
    return tag;
}

// Folder 124 and track 3 give "Artist 012/Album 4/03 Song 3.mp3" below root. A tag from tagOf(124,
// 3, "Song 3") leads the patterns of makeLibrary to this same path, which is how a duplicate comes
// about.
QString libraryFilePath(QString const& root, int folder, int track)
{
    return QStringLiteral("%1/Artist %2/Album %3/%4 Song %5.mp3")
        .arg(root)
        .arg(folder / 10, 3, 10, QLatin1Char('0'))
        .arg(folder % 10)
        .arg(track, 2, 10, QLatin1Char('0'))
        .arg(track);
}

// The source files, in folders of 20 below root.
QStringList makeSources(QString const& root, int count)
{
    // The position in the list carries meaning: callers derive folder, track and title from it.
    // File 45 is "in 0002/00045.mp3", and a folder is made when its first file comes up (i % 20 ==
    // 0).
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        QString const folder = QStringLiteral("%1/in %2").arg(root).arg(i / 20, 4, 10, QLatin1Char('0'));
        if (i % 20 == 0)
            QDir().mkpath(folder);
        QString const path = QStringLiteral("%1/%2.mp3").arg(folder).arg(i, 5, 10, QLatin1Char('0'));
        writeCopy(path);
        paths.append(path);
    }
    return paths;
}

// The count is the number of duplicate sets from runPreview and the number of added files from
// runAdd; callers compare it with what they expect.
struct Timed
{
    double ms = 0;
    int count = 0;
};

// Runs the preview thread to its end and times only that: the clock is read before the result is
// taken over and its duplicates are counted.
Timed runPreview(AddToLibraryJob& job, std::unique_ptr<MusicLibraryProcessingData>* plan = nullptr)
{
    AddToLibraryCreatePreviewThread thread;
    thread.job = &job;
    QElapsedTimer clock;
    clock.start();
    thread.start();
    thread.wait();
    Timed timed{clock.nsecsElapsed() / 1e6, 0};
    // The result belongs to this pointer from here on. It is freed on return unless the caller
    // passed plan, which then receives it, or null when there was none.
    std::unique_ptr<MusicLibraryProcessingData> result(thread.takeProcessingDataResult(nullptr));
    if (result) {
        for (DuplicateGroup const* group : result->duplicateGroups) {
            // Groups of another kind are passed over; only sets of duplicate files count.
            if (auto const* files = qobject_cast<DuplicateFilesGroup const*>(group))
                timed.count += files->duplicateSets.size();
        }
    } else {
        std::fprintf(stderr, "the preview made no plan\n");
    }
    if (plan)
        *plan = std::move(result);
    return timed;
}

// The job needs the plan of an earlier runPreview in processingData, as benchAdd sets it. The
// added files are counted after wait(), when the thread has ended and no longer changes the list.
Timed runAdd(AddToLibraryJob& job, double* cpu = nullptr)
{
    AddToLibraryWorkerThread thread;
    thread.job = &job;
    QElapsedTimer clock;
    double const start = BenchTimer::cpuMilliseconds();
    clock.start();
    thread.start();
    thread.wait();
    if (cpu)
        *cpu = BenchTimer::cpuMilliseconds() - start;
    return {clock.nsecsElapsed() / 1e6, static_cast<int>(thread.addedAudioFiles.size())};
}

// The library and the sources are built once and serve all runs of both variants, so the times
// compare only as long as a preview leaves the files on disk as they are.
int benchPreview(QString const& parent, int runs)
{
    QString const root = parent + QStringLiteral("/bench-library-preview");
    QString const libraryRoot = root + QStringLiteral("/library");
    // A tree kept or left over from an earlier run could hold files that change the number of
    // duplicates.
    QDir(root).removeRecursively();
    for (int folder = 0; folder < libraryFolders; ++folder) {
        for (int track = 1; track <= filesPerLibraryFolder; ++track) {
            QString const path = libraryFilePath(libraryRoot, folder, track);
            if (track == 1)
                QDir().mkpath(QFileInfo(path).path());
            writeCopy(path);
        }
    }
    QStringList const sources = makeSources(root + QStringLiteral("/in"), addedCount);
    syncDisk();
    std::unique_ptr<FsMusicLibrary> const library = makeLibrary(libraryRoot);

    // The added files, each aimed at one of the library's folders (four each); the first
    // "duplicates" of them get the name of a file there, the others a new one.
    auto const addedFiles = [&](int duplicates, QObject* owner) {
        QList<AudioFile const*> files;
        for (int i = 0; i < sources.size(); ++i) {
            auto* file = new AudioFile(sources.at(i), owner);
            // With 8,000 duplicates, file 6,007 goes to folder 1,007 as nth 2 and gets track 3,
            // which exists there; with 2,000 it gets track 23, which does not. A duplicate's track
            // must not pass 20, so the scheme holds up to 50,000 duplicates, that is 62,500 added
            // files.
            int const folder = i % libraryFolders;
            int const nth = i / libraryFolders;
            int const track = i < duplicates ? nth + 1 : filesPerLibraryFolder + nth + 1;
            file->setTag(tagOf(folder, track, QStringLiteral("Song %1").arg(track)), AudioTagType::All);
            files.append(file);
        }
        return files;
    };

    std::vector<double> times[2];
    int const duplicates[2] = {addedCount / 5, addedCount * 4 / 5};
    // Run 0 comes on top of the requested runs: 5 runs make 12 previews, 10 of them counted.
    // Alternating the variants spreads a slow drift of the machine over both.
    for (int run = 0; run <= runs; ++run) {
        for (int variant = 0; variant < 2; ++variant) {
            // Declared before the job, so the audio files it owns outlive the job that points to
            // them.
            QObject owner;
            AddToLibraryJob job{library.get(), addedFiles(duplicates[variant], &owner), nullptr, {}};
            Timed const timed = runPreview(job);
            // A difference means that tags, patterns and library paths no longer agree. The check
            // also covers the warming run, and the time is still counted.
            if (timed.count != duplicates[variant])
                std::fprintf(stderr, "%d duplicate sets found, %d expected\n", timed.count, duplicates[variant]);
            if (run == 0)
                continue; // warms the page cache
            times[variant].push_back(timed.ms);
            std::printf("run %d: %d duplicates %.0f ms\n", run, duplicates[variant], timed.ms);
            std::fflush(stdout);
        }
    }
    std::printf("preview of %d files against %d in %d folders, median of %d: %d duplicates %.0f ms, "
                "%d duplicates %.0f ms (%.2fx)\n",
                addedCount, libraryFolders * filesPerLibraryFolder, libraryFolders, runs, duplicates[0],
                median(times[0]), duplicates[1], median(times[1]),
                median(times[0]) > 0 ? median(times[1]) / median(times[0]) : 0.0);
    // Only whether the variable is set matters, so BENCH_KEEP=0 keeps the tree too.
    if (!qEnvironmentVariableIsSet("BENCH_KEEP"))
        QDir(root).removeRecursively();
    return 0;
}

int benchAdd(QString const& sourceParent, QString const& libraryParent, bool move, int runs, QString const& tagsave)
{
    QString const sourceRoot = sourceParent + QStringLiteral("/bench-library-in");
    QString const libraryRoot = libraryParent + QStringLiteral("/bench-library-out");
    std::vector<double> tools;
    std::vector<double> previews;
    std::vector<double> adds;
    std::vector<double> toolsCpu;
    std::vector<double> addsCpu;
    for (int run = 0; run < runs; ++run) {
        if (!move) {
            // The tools: cp of the tree, then the changed title saved in every copy.
            QDir(sourceRoot).removeRecursively();
            // The target must not exist here: cp -r into an existing folder would put the tree one
            // level deeper, under its own name.
            QDir(libraryRoot).removeRecursively();
            makeSources(sourceRoot, addedCount);
            syncDisk();
            QElapsedTimer clock;
            double const cpu = BenchTimer::childrenCpuMilliseconds();
            clock.start();
            int const copied = QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), sourceRoot, libraryRoot});
            QProcess saver;
            saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            saver.start(tagsave, {QStringLiteral("fits"), libraryRoot});
            // No time limit, as the default of 30 seconds could end the wait before a large tree
            // is saved.
            saver.waitForFinished(-1);
            tools.push_back(clock.nsecsElapsed() / 1e6);
            toolsCpu.push_back(BenchTimer::childrenCpuMilliseconds() - cpu);
            if (copied != 0 || saver.exitCode() != 0)
                std::fprintf(stderr, "cp -r or bench_tagsave failed\n");
        }

        // Both trees are made anew, since the tools have filled the library folder and a move
        // takes the sources away.
        QDir(sourceRoot).removeRecursively();
        QDir(libraryRoot).removeRecursively();
        QStringList const sources = makeSources(sourceRoot, addedCount);
        QDir().mkpath(libraryRoot);
        syncDisk();
        std::unique_ptr<FsMusicLibrary> const library = makeLibrary(libraryRoot);
        // BENCH_NO_RETAG=1 leaves the re-tagging out of a copy (what the copy alone takes).
        library->retagFiles = !move && !qEnvironmentVariableIsSet("BENCH_NO_RETAG");
        QObject owner;
        QList<AudioFile const*> files;
        for (int i = 0; i < sources.size(); ++i) {
            auto* file = new AudioFile(sources.at(i), &owner);
            // The file's own tag is read first and then replaced in memory only, so the file on
            // disk still holds the old values when the add begins.
            file->readTag_E();
            int const track = i % 20 + 1;
            // Each source folder becomes one album: file 45 is track 6 of folder 2 and goes to
            // "Artist 000/Album 2/06 Title 00045.mp3". No two files share a path.
            file->setTag(tagOf(i / 20, track, QStringLiteral("Title %1").arg(i, 5, 10, QLatin1Char('0'))),
                         AudioTagType::All);
            files.append(file);
        }
        MusicLibrary::AddFileOptions options;
        options.move = move;
        AddToLibraryJob job{library.get(), files, nullptr, options};
        std::unique_ptr<MusicLibraryProcessingData> plan;
        previews.push_back(runPreview(job, &plan).ms);
        // The job holds a bare pointer, so plan has to live until runAdd returns.
        job.processingData = plan.get();
        double addCpu = 0;
        Timed const added = runAdd(job, &addCpu);
        adds.push_back(added.ms);
        addsCpu.push_back(addCpu);
        if (added.count != addedCount)
            std::fprintf(stderr, "%d of %d files added\n", added.count, addedCount);
        if (move)
            std::printf("run %d: preview %.0f ms, move %.0f ms (cpu %.0f)\n", run + 1, previews.back(), adds.back(),
                        addsCpu.back());
        else
            std::printf("run %d: cp -r + bench_tagsave %.0f ms (cpu %.0f), preview %.0f ms, copy and re-tag %.0f ms "
                        "(cpu %.0f)\n",
                        run + 1, tools.back(), toolsCpu.back(), previews.back(), adds.back(), addsCpu.back());
        std::fflush(stdout);
    }
    if (!qEnvironmentVariableIsSet("BENCH_KEEP")) {
        QDir(sourceRoot).removeRecursively();
        QDir(libraryRoot).removeRecursively();
    }
    // A move has no run of the tools to compare with, so their lists are empty and stay out of its
    // summary.
    if (move)
        std::printf("%d files moved, re-tagging off, median of %d: preview %.0f ms, move %.0f ms\n", addedCount, runs,
                    median(previews), median(adds));
    else
        std::printf("%d files, median of %d: cp -r + bench_tagsave %.0f ms, preview %.0f ms, copy and re-tag %.0f ms "
                    "(%.2fx); cpu %.0f ms and %.0f ms (%.2fx)\n",
                    addedCount, runs, median(tools), median(previews), median(adds),
                    median(tools) > 0 ? median(adds) / median(tools) : 0.0, median(toolsCpu), median(addsCpu),
                    median(toolsCpu) > 0 ? median(addsCpu) / median(toolsCpu) : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Keeps the benchmark away from the user's own settings and data folders.
    QStandardPaths::setTestModeEnabled(true);
    QStringList const args = app.arguments().mid(1);
    QString const mode = args.value(0);
    bool const preview = mode == QLatin1String("preview") && args.size() >= 2;
    bool const add = (mode == QLatin1String("copy") || mode == QLatin1String("move")) && args.size() >= 3;
    if (!preview && !add) {
        std::fprintf(stderr, "usage: bench_libraryadd preview LIBRARY_PARENT [runs]\n"
                             "       bench_libraryadd copy|move SOURCE_PARENT LIBRARY_PARENT [runs]\n");
        return 2;
    }
    QString const templatePath = qEnvironmentVariableIsSet("BENCH_TEMPLATE")
        ? qEnvironmentVariable("BENCH_TEMPLATE")
        : QStringLiteral("/tmp/libbench-tpl/Ola Brenner - Harbour Lights/01 Night Train.mp3");
    QFile templateFile(templatePath);
    if (!templateFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no template file %s (tests/tools/make-audio-folder makes one)\n", qPrintable(templatePath));
        return 2;
    }
    // The template and the defaults must be in place before a benchmark starts: writeCopy writes
    // the one, and makeLibrary restores a library's settings from the program's defaults.
    templateContent = templateFile.readAll();
    loadDefaults();
    if (preview)
        return benchPreview(args.at(1), args.value(2, QStringLiteral("5")).toInt());
    // bench_tagsave is expected beside this program; only the copy mode starts it.
    QString const tagsave = QFileInfo(app.applicationDirPath(), QStringLiteral("bench_tagsave")).filePath();
    return benchAdd(args.at(1), args.at(2), mode == QLatin1String("move"), args.value(3, QStringLiteral("3")).toInt(),
                    tagsave);
}
