// Speed and memory of the program's data model over a corpus: loading through the program's flow,
// the table's operations, an edit of every file and saving, each with the model objects the main
// window owns (over an offscreen table). Prints one "name<TAB>value<TAB>unit" line per figure.
//
//   bench_appmodel load PATH...            load all files, then sort, browse, select, edit, remove
//   bench_appmodel plain PATH...           the memory of the files read without the model
//   bench_appmodel readers THREADS PATH... the reader threads alone
//   bench_appmodel save THREADS PATH...    save a changed title (same length) with THREADS writers,
//                                          then saves canceled at once and after 100 files
//   bench_appmodel rename PATH...          rename the files (a copy: they are renamed back by the
//                                          undo) with the rename tool's compound: apply, undo
//
// BENCH_PERF_CTL=FIFO BENCH_PERF_ACK=FIFO BENCH_PERF_STEPS=unload,sort,sortduration,select,build,apply,undo,remove
// profiles those steps of "load" alone: perf record -D -1 --control=fifo:FIFO,ACK ... enables its counters
// around each; BENCH_CALLGRIND_STEPS with the same names counts their instructions (BenchCallgrind.h).
//
// BENCH_PIN=1,2,3,5 pins the reader or writer threads to those CPUs, one each, and prints each
// thread's own speed (see BenchThreadPinner.h).
#include "app/model/AudioFile.h"
#include "app/model/AudioFileBrowsingNode.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/AudioFileReaderThread.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/CompoundOperation.h"
#include "app/model/FileSystemOperation.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/platform/PlatformMemory.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include "bench/BenchCallgrind.h"
#include "bench/BenchFileWrites.h"
#include "bench/BenchMemory.h"
#include "bench/BenchThreadPinner.h"
#include "bench/BenchTimer.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtCore/QVector>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTableView>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

static void initResources()
{
    Q_INIT_RESOURCE(basalkit);
    Q_INIT_RESOURCE(facetkit);
    Q_INIT_RESOURCE(quillkit);
    Q_INIT_RESOURCE(brindletune_app);
}

namespace {

using BenchMemory::heapInUseBytes;
using BenchMemory::residentBytes;

void figure(char const* name, double value, char const* unit)
{
    std::printf("%s\t%.2f\t%s\n", name, value, unit);
    std::fflush(stdout);
}

double ms(QElapsedTimer const& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The minor page faults of the process so far (pages touched for the first time among them).
qint64 minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The wall time and the GUI thread's own CPU time of a step (the figure a loaded machine
// disturbs less).
class Span
{
public:
    Span() { restart(); }
    void restart()
    {
        _cpu = threadCpuMs();
        _timer.start();
    }
    void stop()
    {
        wall = ms(_timer);
        cpu = threadCpuMs() - _cpu;
    }
    double wall = 0;
    double cpu = 0;

private:
    QElapsedTimer _timer;
    double _cpu = 0;
};

// Turns a perf recording on or off around a step named in BENCH_PERF_STEPS (see the top).
void perfControl(char const* step, bool on)
{
    static QStringList const steps = qEnvironmentVariable("BENCH_PERF_STEPS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!steps.contains(QLatin1String(step)))
        return;
    QByteArray const control = qgetenv("BENCH_PERF_CTL");
    QByteArray const ack = qgetenv("BENCH_PERF_ACK");
    if (control.isEmpty())
        return;
    if (FILE* out = std::fopen(control.constData(), "w")) {
        std::fputs(on ? "enable\n" : "disable\n", out);
        std::fclose(out);
    }
    if (!ack.isEmpty()) {
        if (FILE* in = std::fopen(ack.constData(), "r")) {
            char answer[8];
            std::fgets(answer, sizeof answer, in);
            std::fclose(in);
        }
    }
}

// Measures a step under perf or callgrind when asked for (see the top); the counters run inside the
// span of the step alone.
void perfStep(char const* step, bool on)
{
    if (on) {
        perfControl(step, true);
        BenchCallgrind::step(step, true);
    } else {
        BenchCallgrind::step(step, false);
        perfControl(step, false);
    }
}

// Prints the wall time and, as "NAME, CPU", the GUI thread's CPU time.
void figure(char const* name, Span const& span)
{
    figure(name, span.wall, "ms");
    std::printf("%s, CPU\t%.2f\tms\n", name, span.cpu);
    std::fflush(stdout);
}

QStringList audioPaths(QStringList const& arguments)
{
    QStringList files;
    for (QString const& path : arguments) {
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QString const file = it.next();
                if (AudioFile::isSupportedFilePath(file))
                    files.append(file);
            }
        } else {
            files.append(path);
        }
    }
    files.sort();
    return files;
}

// The window's services, with the time the flow spends in the GUI thread after the readers: the
// busy cursor is set when they have ended and cleared when the files are in the model.
class BenchServices : public TestMainWindow
{
public:
    void setBusyCursor(bool busy) override
    {
        TestMainWindow::setBusyCursor(busy);
        if (busy) {
            busyTimer.start();
            busyCpu = threadCpuMs();
        } else {
            busyMs = ms(busyTimer);
            busyCpu = threadCpuMs() - busyCpu;
        }
    }
    QElapsedTimer busyTimer;
    double busyMs = 0;
    double busyCpu = 0;
};

// The cover bytes the files hold, each shared array once.
qint64 coverBytes(QList<AudioFile const*> const& files)
{
    QSet<char const*> seen;
    qint64 bytes = 0;
    for (AudioFile const* file : files) {
        AudioTag const* tag = file->tag(AudioTagType::All);
        if (!tag)
            continue;
        for (TagItem const* item : tag->tagItems(TagItemType::Artwork)) {
            QByteArray const data = item->toVariant().value<CodedImage>().data();
            if (!seen.contains(data.constData())) {
                seen.insert(data.constData());
                bytes += data.size();
            }
        }
    }
    return bytes;
}

// The first rows the table shows, all their columns, as a view paints them.
double fetchVisibleRows(QAbstractItemModel* model, int rows)
{
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < qMin(rows, model->rowCount()); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            QModelIndex const index = model->index(row, column);
            for (int role : {int(Qt::DisplayRole), int(Qt::BackgroundRole), int(Qt::ForegroundRole)})
                model->data(index, role);
        }
    }
    return ms(timer);
}

int load(QStringList const& paths)
{
    BenchServices services;
    ScriptedUserPrompt prompt;
    prompt.buttonAnswers.enqueue(QMessageBox::Yes); // more than 5,000 files
    AudioFileModelData* data = services.modelData();
    AudioFileProxyModel* proxy = services.proxyModel();
    services.window()->show();
    QCoreApplication::processEvents();
    qint64 const baseline = residentBytes();

    Span timer;
    AudioFileHandler::addAudioFiles(paths, QString());
    timer.stop();
    double const total = timer.wall;
    double const fetch = fetchVisibleRows(proxy, 40);
    QList<AudioFile const*> const files = data->displayedAudioFiles();
    int const n = files.size();
    figure("files loaded", n, "files");
    figure("load wall", total, "ms");
    figure("GUI share after the readers (insert, tree, reset)", services.busyMs, "ms");
    figure("GUI share after the readers (insert, tree, reset), CPU", services.busyCpu, "ms");
    figure("first fetch of 40 rows x 14 columns", fetch, "ms");
    qint64 const covers = coverBytes(files);
    qint64 const loaded = residentBytes();
    figure("cover bytes (shared once)", covers / 1024.0, "KiB");
    figure("resident per file after load, covers excluded", (loaded - baseline - covers) / 1024.0 / n, "KiB");
    figure("cached cell values after load", data->cachedValueCount(), "values");

    OperationQueue* queue = services.operationQueue();
    perfStep("unload", true);
    timer.restart();
    queue->undo();
    timer.stop();
    perfStep("unload", false);
    figure("undo of the load", timer);
    figure("resident per file after undo", (residentBytes() - baseline - covers) / 1024.0 / n, "KiB");
    timer.restart();
    queue->redo();
    timer.stop();
    figure("redo of the load (insert, tree, reset)", timer);
    figure("resident per file after redo", (residentBytes() - baseline - covers) / 1024.0 / n, "KiB");

    perfStep("sort", true);
    timer.restart();
    proxy->sort(1, Qt::AscendingOrder);
    timer.stop();
    perfStep("sort", false);
    figure("sort by title", timer);
    timer.restart();
    proxy->sort(1, Qt::DescendingOrder);
    timer.stop();
    figure("sort by title again (cached)", timer);
    QList<ModelDataType> columns = TestMainWindow::defaultColumns();
    columns.append(ModelDataType::audioAttribute(int(AudioAttributeType::Duration)));
    services.tableModel()->setColumns(columns);
    perfStep("sortduration", true);
    timer.restart();
    proxy->sort(columns.size() - 1, Qt::AscendingOrder);
    timer.stop();
    perfStep("sortduration", false);
    figure("sort by duration", timer);
    services.tableModel()->setColumns(TestMainWindow::defaultColumns());

    BrowsingNode const* single = data->rootNode()->childNode(QStringLiteral("single"));
    BrowsingNode const* tracks = data->rootNode()->childNode(QStringLiteral("tracks"));
    BrowsingNode const* branch = single ? single : tracks;
    if (branch && !branch->childNodes().isEmpty()) {
        timer.restart();
        data->setPath(branch->childNodes().first()->path());
        timer.stop();
        figure("show an artist node", timer);
        figure("rows of that node", proxy->rowCount(), "rows");
        data->setPath({AudioFileModelData::pathPrefix});
    }
    timer.restart();
    data->updateBrowsingTree();
    timer.stop();
    figure("tree rebuild", timer);

    perfStep("select", true);
    timer.restart();
    services.tableView()->selectAll();
    AudioFileSelection const all = services.currentSelection();
    services.tableModel()->setHighlight(AudioFileHighlightType::Selection, proxy->itemSelection(all));
    timer.stop();
    perfStep("select", false);
    figure("select all: items to cells to items, highlight", timer);
    figure("cells selected", all.cellCount(), "cells");
    services.tableView()->clearSelection();
    services.tableModel()->setHighlight(AudioFileHighlightType::Selection, QItemSelection());

    qint64 const beforeEdit = residentBytes();
    perfStep("build", true);
    timer.restart();
    auto* edit = new ModelUpdateOperation(AudioFileSelection(services.fileModel()));
    for (AudioFile const* file : files)
        edit->newAudioTag(file)->setTagValue(TagItemType::Album, QStringLiteral("Northern Paper Anthology"), 0);
    timer.stop();
    perfStep("build", false);
    Span const build = timer;
    // The tracker's share: a second tracker that knows the same files does what the window's
    // does after each step (the modified highlight of the window's tracker is in the step's time).
    ModifiedSelectionTracker probe(services.fileModel());
    for (AudioFile const* file : files)
        probe.onAudioFileLoaded(const_cast<AudioFile*>(file));
    auto trackerShare = [&](char const* name) {
        Span share;
        probe.onOperationQueueChanged(edit);
        share.stop();
        figure(name, share);
    };
    perfStep("apply", true);
    timer.restart();
    queue->apply(edit);
    timer.stop();
    perfStep("apply", false);
    figure("album edit of every file: build", build);
    figure("album edit of every file: apply", timer);
    figure("memory of the edit per file", (residentBytes() - beforeEdit) / 1024.0 / n, "KiB");
    trackerShare("tracker's share of the apply");
    figure("cells modified", probe.modifiedSelection().cellCount(), "cells");
    perfStep("undo", true);
    timer.restart();
    queue->undo();
    timer.stop();
    perfStep("undo", false);
    figure("undo of the edit", timer);
    trackerShare("tracker's share of the undo");
    timer.restart();
    queue->redo();
    timer.stop();
    figure("redo of the edit", timer);
    trackerShare("tracker's share of the redo");

    auto* remove = new ModelRemoveOperation(AudioFileSelection(services.fileModel()));
    QList<AudioFile*> owned;
    for (AudioFile const* file : files)
        owned.append(const_cast<AudioFile*>(file));
    remove->setAudioFiles(owned);
    perfStep("remove", true);
    timer.restart();
    queue->apply(remove);
    timer.stop();
    perfStep("remove", false);
    figure("remove every file", timer);
    figure("resident per file after remove (kept for undo)", (residentBytes() - baseline - covers) / 1024.0 / n, "KiB");
    {
        // For comparison: what one copy of every file's tag takes (an applied edit keeps the old
        // tags beside the new ones); last, so that the memory it leaves free changes no other figure.
        qint64 const beforeCopies = residentBytes();
        QObject copies;
        for (AudioFile const* file : files) {
            if (AudioTag const* tag = file->tag(AudioTagType::All))
                tag->clone(&copies);
        }
        figure("memory of one copy of every tag, per file", (residentBytes() - beforeCopies) / 1024.0 / n, "KiB");
    }
    return 0;
}

int plain(QStringList const& paths)
{
    qint64 const baseline = residentBytes();
    QObject owner;
    QList<AudioFile const*> files;
    for (QString const& path : paths) {
        auto* file = new AudioFile(path, &owner);
        try {
            file->readTag_E();
            file->readAttributes();
            files.append(file);
        } catch (Exception const&) {
            delete file;
        }
    }
    qint64 const covers = coverBytes(files);
    figure("files read", files.size(), "files");
    figure("resident per file without the model, covers excluded",
           (residentBytes() - baseline - covers) / 1024.0 / files.size(), "KiB");
    return 0;
}

// Each pinned worker's own speed: its files over the time from its start to its end.
void reportPinned(BenchThreadPinner const& pinner, int filesPerWorker)
{
    double firstSeen = -1;
    double lastEnded = -1;
    for (BenchThreadPinner::Worker const& worker : pinner.workers()) {
        double const ms = worker.endedMs - worker.seenMs;
        std::printf("thread on CPU %d\t%.2f\tfiles/s\t(%d files in %.2f ms from %.2f to %.2f, %.2f ms on the CPU)\n",
                    worker.cpu, ms > 0 ? filesPerWorker / ms * 1000 : 0.0, filesPerWorker, ms, worker.seenMs,
                    worker.endedMs, worker.cpuMs);
        firstSeen = firstSeen < 0 ? worker.seenMs : std::min(firstSeen, worker.seenMs);
        lastEnded = std::max(lastEnded, worker.endedMs);
    }
    figure("first thread seen", firstSeen, "ms");
    figure("last thread ended", lastEnded, "ms");
    std::fflush(stdout);
}

int readers(int threads, QStringList const& paths)
{
    QObject owner;
    QList<AudioFileReaderThread*> workers;
    auto const folders = std::make_shared<LoadedFolders>();
    for (QList<QString> const& list : AudioFileHandler::splitForWorkers(paths, threads))
        workers.append(new AudioFileReaderThread(list, &owner, folders));
    qint64 const resident = residentBytes();
    qint64 const faults = minorFaults();
    qint64 const heap = heapInUseBytes();
    double const cpu = BenchTimer::cpuMilliseconds();
    QElapsedTimer timer;
    // When each thread ends: with files split i mod T, the wall is the slowest thread's, and a
    // thread on a slower CPU leaves the others idle at the end.
    QVector<double> ends;
    QMutex endsMutex;
    for (AudioFileReaderThread* worker : qAsConst(workers)) {
        QObject::connect(worker, &QThread::finished, worker, [&] {
            QMutexLocker locker(&endsMutex);
            ends.append(ms(timer));
        }, Qt::DirectConnection);
    }
    std::unique_ptr<BenchThreadPinner> pinner;
    if (qEnvironmentVariableIsSet("BENCH_PIN"))
        pinner = std::make_unique<BenchThreadPinner>("AudioFileReader", qEnvironmentVariable("BENCH_PIN"));
    timer.start();
    for (AudioFileReaderThread* worker : qAsConst(workers))
        worker->start();
    int read = 0;
    for (AudioFileReaderThread* worker : qAsConst(workers)) {
        worker->wait();
        read += worker->results().size();
    }
    double const seconds = ms(timer) / 1000;
    figure("reader threads", workers.size(), "threads");
    figure("files read", read, "files");
    figure("wall", seconds * 1000, "ms");
    figure("files per second, all threads", read / seconds, "files/s");
    figure("files per second per thread", read / seconds / workers.size(), "files/s");
    std::sort(ends.begin(), ends.end());
    if (!ends.isEmpty()) {
        figure("first thread done", ends.first(), "ms");
        figure("last thread done", ends.last(), "ms");
    }
    if (pinner) {
        pinner->stop();
        reportPinned(*pinner, read / workers.size());
    }
    // A page the process touches for the first time costs far more than the copy into it on a
    // virtual machine; the count does not depend on the machine's load.
    figure("CPU of the process over the read", BenchTimer::cpuMilliseconds() - cpu, "ms");
    figure("page faults per file", double(minorFaults() - faults) / read, "faults");
    figure("resident growth per file", (residentBytes() - resident) / 1024.0 / read, "KiB");
    figure("heap in use per file", (heapInUseBytes() - heap) / 1024.0 / read, "KiB");
    return 0;
}

int save(int threads, QStringList const& paths)
{
    // As the library's save benchmark: no tagging date, which would add a field.
    Settings::setValue(QStringLiteral("tagging/updateTaggingDate"), false);
    TestMainWindow services;
    ScriptedUserPrompt prompt;
    AudioFileHandler::overrideIdealThreadCount(threads);
    AudioFileHandler::addAudioFiles(paths, QString());
    QList<AudioFile const*> const files = services.modelData()->displayedAudioFiles();
    auto editTitles = [&] {
        auto* edit = new ModelUpdateOperation(AudioFileSelection(services.fileModel()));
        for (AudioFile const* file : files) {
            AudioTag* tag = edit->newAudioTag(file);
            QString title = tag->tagString(TagItemType::Title);
            for (QChar& c : title)
                c = c == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
            tag->setTagValue(TagItemType::Title, title, 0);
        }
        services.operationQueue()->apply(edit);
    };
    editTitles();
    QElapsedTimer timer;
    std::unique_ptr<BenchThreadPinner> pinner;
    if (qEnvironmentVariableIsSet("BENCH_PIN"))
        pinner = std::make_unique<BenchThreadPinner>("AudioFileWriter", qEnvironmentVariable("BENCH_PIN"));
    timer.start();
    bool const ok = AudioFileHandler::saveAudioFiles(files, false);
    double const seconds = ms(timer) / 1000;
    if (pinner) {
        pinner->stop();
        reportPinned(*pinner, files.size() / threads);
    }
    figure("writer threads", threads, "threads");
    figure("files saved", ok ? files.size() : -1, "files");
    figure("save wall", seconds * 1000, "ms");
    figure("files per second", files.size() / seconds, "files/s");

    figure("one file per writer, for comparison", seconds * 1000 / files.size() * threads, "ms");

    // Canceled saves: the flow returns when each writer has finished the file it was writing. The
    // kernel tells how far the writers had got at the cancel and at the return: the files
    // finished in between are those the writers were writing (one per writer at most), none is
    // begun after the cancel, and the return takes about one file's time.
    QStringList filePaths;
    for (AudioFile const* file : files)
        filePaths.append(file->path());
    auto modified = [&] { return services.changeTracker()->modifiedSelection().selectedFileSet().size(); };
    auto canceledSave = [&](char const* when, int afterFiles) {
        editTitles();
        int const modifiedBefore = modified();
        BenchFileWrites writes(filePaths);
        bool watched = true;
        int begunAtCancel = 0;
        int finishedAtCancel = 0;
        QElapsedTimer cancel;
        auto cancelNow = [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (!cancel.isValid() && widget->inherits("ProgressDialog")) {
                    cancel.start();
                    QMetaObject::invokeMethod(widget, "reject");
                    // The writers' progress is canceled now; a file begun a moment before may
                    // not have been opened yet.
                    watched = writes.update();
                    begunAtCancel = writes.begun();
                    finishedAtCancel = writes.finished();
                }
            }
        };
        QSocketNotifier notifier(writes.fd(), QSocketNotifier::Read);
        if (afterFiles == 0) {
            notifier.setEnabled(false);
            QTimer::singleShot(0, cancelNow);
        } else {
            QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
                if (!cancel.isValid() && writes.update() && writes.finished() >= afterFiles)
                    cancelNow();
            });
        }
        AudioFileHandler::saveAudioFiles(files, false);
        double const returned = cancel.isValid() ? ms(cancel) : -1;
        notifier.setEnabled(false);
        watched = writes.update() && watched;
        int const saved = modifiedBefore - modified(); // as the tracker has it
        auto const name = [when](char const* what) { return QByteArray(when) + ": " + what; };
        figure(name("return after cancel").constData(), returned, "ms");
        figure(name("files finished when the cancel came").constData(), watched ? finishedAtCancel : -1, "files");
        figure(name("files being written when the cancel came").constData(),
               watched ? begunAtCancel - finishedAtCancel : -1, "files");
        figure(name("files finished after the cancel").constData(), watched ? writes.finished() - finishedAtCancel : -1,
               "files");
        figure(name("files begun after the cancel").constData(), watched ? writes.begun() - begunAtCancel : -1, "files");
        figure(name("files the canceled save wrote").constData(), saved, "files");
        // The rest, so that the next edit changes every file again.
        AudioFileHandler::saveAudioFiles(files, false);
    };
    // In the first turn of the event loop inside the save, after the writers have been made and
    // started and the progress window has been made.
    canceledSave("canceled at once", 0);
    // With the writers well under way.
    canceledSave("canceled after 100 files", 100);
    return 0;
}

// Renames every file as the rename tool does (one compound: remove the old objects, move the
// files, insert new objects carrying the tags), then undoes it (the files get their names back).
int rename(QStringList const& paths)
{
    TestMainWindow services;
    ScriptedUserPrompt prompt;
    AudioFileHandler::addAudioFiles(paths, QString());
    QList<AudioFile const*> const files = services.modelData()->displayedAudioFiles();
    QObject owner;
    QElapsedTimer timer;
    timer.start();
    auto* compound = new CompoundOperation(&owner);
    auto* remove = new ModelRemoveOperation(services.currentSelection(), &owner);
    auto* insert = new ModelInsertOperation(services.currentSelection(), &owner);
    auto* fileSystem = new FileSystemOperation(&owner);
    QList<AudioFile*> oldFiles, newFiles;
    for (AudioFile const* file : files) {
        oldFiles.append(const_cast<AudioFile*>(file));
        QFileInfo const info(file->path());
        QString const target = info.dir().filePath(info.completeBaseName() + QStringLiteral(" renamed.") + info.suffix());
        fileSystem->moveFile(file->path(), target);
        auto* moved = new AudioFile(target, &owner);
        for (auto it = file->tags().constBegin(); it != file->tags().constEnd(); ++it)
            moved->setTag(it.value()->clone(moved), it.key());
        newFiles.append(moved);
    }
    remove->setAudioFiles(oldFiles);
    insert->setAudioFiles(newFiles);
    compound->addOperation(remove);
    compound->addOperation(fileSystem);
    compound->addOperation(insert);
    double const build = ms(timer);
    timer.restart();
    services.operationQueue()->apply(compound);
    double const apply = ms(timer);
    figure("files renamed", files.size(), "files");
    figure("rename: build the compound", build, "ms");
    figure("rename: apply", apply, "ms");
    prompt.buttonAnswers.enqueue(QMessageBox::Yes); // the undo's question
    timer.restart();
    services.operationQueue()->undo();
    figure("rename: undo", ms(timer), "ms");
    int back = 0;
    for (AudioFile const* file : files)
        back += QFileInfo::exists(file->path()) ? 1 : 0;
    figure("files back under their names", back, "files");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The allocator as the program sets it up.
    PlatformMemory::keepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initResources();
    QLocale const english(QLocale::English, QLocale::UnitedStates);
    UiString::createTranslations_E(english, english);
    Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(QStringLiteral(":/settings/defaults.xml"));
    ModelDataType::registerMetaType();
    QStringList args = app.arguments().mid(1);
    QString const mode = args.isEmpty() ? QString() : args.takeFirst();
    int threads = 0;
    if ((mode == QLatin1String("readers") || mode == QLatin1String("save")) && !args.isEmpty())
        threads = args.takeFirst().toInt();
    QStringList const paths = audioPaths(args);
    if (paths.isEmpty() || (threads <= 0 && (mode == QLatin1String("readers") || mode == QLatin1String("save")))) {
        std::fprintf(stderr, "usage: bench_appmodel load|plain|rename PATH... | readers|save THREADS PATH...\n");
        return 1;
    }
    if (mode == QLatin1String("load"))
        return load(paths);
    if (mode == QLatin1String("plain"))
        return plain(paths);
    if (mode == QLatin1String("readers"))
        return readers(threads, paths);
    if (mode == QLatin1String("save"))
        return save(threads, paths);
    if (mode == QLatin1String("rename"))
        return rename(paths);
    std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
    return 1;
}
