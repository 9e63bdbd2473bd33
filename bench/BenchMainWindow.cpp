// Speed and memory of the program's main window over a corpus: the real window (table, docks,
// command bars, file browser, tracker) as start-up builds it, driven through its own commands.
// Prints one "name<TAB>value<TAB>unit" line per figure; CPU figures are the process's user+sys
// time over the same span.
//
//   bench_mainwindow load [--cold] FOLDER   add the folder with its subfolders (as "add folder"
//                                           does), then one cell edit, select all, remove all,
//                                           then the load and the removal once more
//   bench_mainwindow save FOLDER            load, change every title (same length) in one update,
//                                           then the save command; bytes written per file
//
// --cold drops the page cache first (root only: sync and /proc/sys/vm/drop_caches).
// BENCH_EXIT_AFTER=load ends the process right after the load's figures (heaptrack then lists what
// the loaded files hold as not freed: heaptrack_print --print-leaks), BENCH_EXIT_AFTER=start right
// before the load (what the window holds without files).
// BENCH_CALLGRIND_STEPS=edit,editall,selectall,remove,delete counts the instructions of those steps of
// "load" (BenchCallgrind.h): the five cell edits with the cell selected, with every file selected, select
// all with its reactions, the removal and the deletion of the removed files.
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/shell/AppMainWindow.h"
#include "app/shell/AppMainWindowServices.h"
#include "app/script/AppModel.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/EditActions.h"
#include "app/shell/FileActions.h"
#include "app/editors/TagEditorWidgetEventFilter.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/platform/PlatformMemory.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"

#include "bench/BenchCallgrind.h"
#include "bench/BenchMemory.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using BenchMemory::anonymousResidentBytes;
using BenchMemory::heapInUseBytes;
using BenchMemory::residentBytes;

qint64 ioCounter(char const* name)
{
    std::ifstream io("/proc/self/io");
    std::string key;
    qint64 value = 0;
    while (io >> key >> value) {
        if (key == name)
            return value;
    }
    return -1;
}

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void figure(char const* name, double value, char const* unit)
{
    std::printf("%s\t%.2f\t%s\n", name, value, unit);
    std::fflush(stdout);
}

// Wall and CPU time of a span.
class Span
{
public:
    Span() { restart(); }
    void restart()
    {
        _cpu = cpuMs();
        _timer.start();
    }
    double wall() const { return _timer.nsecsElapsed() / 1e6; }
    double cpu() const { return cpuMs() - _cpu; }
    void report(char const* name) const
    {
        double const w = wall(), c = cpu();
        std::printf("%s\t%.2f\tms\t(cpu %.2f ms)\n", name, w, c);
        std::fflush(stdout);
    }

private:
    QElapsedTimer _timer;
    double _cpu = 0;
};

// Runs the events the window has queued (its reactions, the repaints), as the event loop does
// once the command has returned.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Runs a command from the running event loop, as a click does; returns when it has returned.
void fromEventLoop(std::function<void()> const& command)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        command();
        loop.quit();
    });
    loop.exec();
}

// When the loading flow's GUI part starts and ends: the flow sets the busy cursor when the readers
// have ended and clears it when the files are in the table.
class CursorWatch : public QObject
{
public:
    explicit CursorWatch(QWidget* window)
        : _window(window)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == _window && event->type() == QEvent::CursorChange) {
            if (_window->testAttribute(Qt::WA_SetCursor) && _window->cursor().shape() == Qt::WaitCursor) {
                busy.restart();
                readersEnded = loadTimer ? loadTimer->wall() : 0;
            } else if (busy.wall() > 0 && busyMs < 0) {
                busyMs = busy.wall();
                busyCpuMs = busy.cpu();
            }
        }
        return false;
    }
    QWidget* _window;
    Span const* loadTimer = nullptr;
    Span busy;
    double readersEnded = 0;
    double busyMs = -1;
    double busyCpuMs = -1;
};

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

bool dropPageCache()
{
    ::sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    if (!drop)
        return false;
    drop << "3\n";
    return bool(drop);
}

struct Program
{
    QTemporaryDir home;
    std::unique_ptr<ScriptedUserPrompt> prompt;
    AppMainWindow* window = nullptr;

    bool start()
    {
        if (!home.isValid())
            return false;
        qputenv("HOME", home.path().toLocal8Bit());
        AppTestUtil::initProgram();
        ModelDataProvider::setUiLocale(QLocale(QLocale::English));
        qApp->setQuitOnLastWindowClosed(false);
        QCoreApplication::setApplicationName(BrindletuneApp::appName);
        QDir().mkpath(QFileInfo(BrindletuneApp::configFile()).path());
        prompt.reset(new ScriptedUserPrompt);
        TagEditorWidgetEventFilter::instance()->install();
        window = AppMainWindow::instance();
        window->resize(1920, 1080);
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowExposed(window);
    }

    // Loads the folder with its subfolders through the window's flow, as "add folder" does.
    void loadFolder(QString const& folder)
    {
        prompt->buttonAnswers.enqueue(QMessageBox::Yes); // more than 5,000 files
        fromEventLoop([&] { AudioFileHandler::addAudioFilesInFolders({folder}, true); });
    }
};

int load(QString const& folder, bool cold)
{
    Program program;
    if (!program.start())
        return 2;
    AppMainWindow* window = program.window;
    settle();
    if (cold && !dropPageCache()) {
        std::fprintf(stderr, "cannot drop the page cache (root only)\n");
        return 2;
    }
    if (qEnvironmentVariable("BENCH_EXIT_AFTER") == QLatin1String("start"))
        std::_Exit(0);
    qint64 const baseline = residentBytes();
    qint64 const anonymousBaseline = anonymousResidentBytes();
    qint64 const heapBaseline = heapInUseBytes();
    CursorWatch watch(window);
    Span load;
    watch.loadTimer = &load;
    program.loadFolder(folder);
    double const flowMs = load.wall();
    settle();
    double const shownMs = load.wall();
    double const loadCpu = load.cpu();
    QList<AudioFile const*> const files = window->services()->modelData()->displayedAudioFiles();
    int const n = files.size();
    figure("files loaded", n, "files");
    figure(cold ? "load, cold page cache: files per second" : "load, warm page cache: files per second",
           n / (shownMs / 1000.0), "files/s");
    std::printf("load wall until the rows show\t%.2f\tms\t(cpu %.2f ms)\n", shownMs, loadCpu);
    figure("readers done (search and reading)", watch.readersEnded, "ms");
    std::printf("window's share: insert, tree, reset, reactions\t%.2f\tms\t(cpu %.2f ms)\n", watch.busyMs,
                watch.busyCpuMs);
    figure("window's share: queued reactions and first paint after the flow", shownMs - flowMs, "ms");
    qint64 const covers = coverBytes(files);
    figure("cover bytes held (each shared array once)", covers / 1024.0, "KiB");
    qint64 const loaded = residentBytes();
    qint64 const anonymousLoaded = anonymousResidentBytes();
    qint64 const heapLoaded = heapInUseBytes();
    figure("resident per file after load, covers excluded", (loaded - baseline - covers) / 1024.0 / n, "KiB");
    // The allocator's blocks the load left in use: the files' objects and what the window keeps of them.
    figure("heap in use per file after load, covers excluded", (heapLoaded - heapBaseline - covers) / 1024.0 / n,
           "KiB");
    // For heaptrack: what the load keeps is all that is still allocated at this exit.
    if (qEnvironmentVariable("BENCH_EXIT_AFTER") == QLatin1String("load"))
        std::_Exit(0);
    if (cold)
        return 0;

    OperationQueue* queue = window->services()->operationQueue();
    IAudioFileModel* model = window->appModel()->model();
    QTableView* view = window->services()->tableView();

    // One cell edit through the queue, with every reaction of the window (tracker, highlights,
    // actions, browsing tree, file browser, status bar, docks), until its events are done.
    // First with the edited cell selected (as a user edits it), then with every file selected
    // (as the load leaves the table), where the editor docks show all 10,000 files.
    for (bool const all : {false, true}) {
        int const row = model->itemModel()->rowCount() / 2;
        AudioFile const* file = model->rows().at(row);
        QModelIndex const cell = model->itemModel()->index(row, 1);
        if (all)
            view->selectAll();
        else
            view->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
        settle();
        char const* const step = all ? "editall" : "edit";
        BenchCallgrind::step(step, true);
        QList<double> times;
        for (int i = 0; i < 5; ++i) {
            Span span;
            auto* edit = new ModelUpdateOperation(AudioFileSelection(model));
            edit->newAudioTag(file)->setTagValue(TagItemType::Title, QStringLiteral("Edit %1").arg(i), 0);
            queue->apply(edit);
            settle();
            times.append(span.wall());
        }
        BenchCallgrind::step(step, false);
        std::sort(times.begin(), times.end());
        figure(all ? "one cell edit with every reaction, all files selected (median of 5)"
                   : "one cell edit with every reaction, the cell selected (median of 5)",
               times.at(2), "ms");
    }
    view->clearSelection();
    settle();

    // Select all through the command: the table's selection and its highlight, then the window's
    // queued reactions (status bar, actions, docks).
    {
        BenchCallgrind::step("selectall", true);
        Span span;
        EditActions::selectAllAction()->trigger();
        span.report("select all 10,000 x 14 cells with the highlight");
        Span react;
        settle();
        react.report("select all: the window's queued reactions (status, actions, docks)");
        BenchCallgrind::step("selectall", false);
        figure("cells selected", window->services()->currentSelection().cellCount(), "cells");
        EditActions::clearSelectionAction()->trigger();
        settle();
    }

    // Remove every file, then let the removal fall off the undo history: the files are deleted.
    {
        BenchCallgrind::step("remove", true);
        Span span;
        FileActions::removeFiles(files);
        settle();
        span.report("remove all files");
        BenchCallgrind::step("remove", false);
        BenchCallgrind::step("delete", true);
        Span deletion;
        queue->clear();
        settle();
        deletion.report("delete the removed files (the history cleared), memory given back");
        BenchCallgrind::step("delete", false);
        figure("resident after removing all files, against before loading",
               100.0 * (residentBytes() - baseline) / (loaded - baseline), "% of the load's growth");
        figure("resident after removing all files, per loaded file", (residentBytes() - baseline) / 1024.0 / n,
               "KiB");
        // Without the pages of the program's code and other mapped files the load brought in.
        figure("anonymous resident after removing all files, against before loading",
               100.0 * (anonymousResidentBytes() - anonymousBaseline) / (anonymousLoaded - anonymousBaseline),
               "% of the load's growth");
        // The allocator's blocks in use (not what it holds from the system): what the program keeps.
        figure("heap in use after removing all files, against before loading",
               100.0 * (heapInUseBytes() - heapBaseline) / (heapLoaded - heapBaseline),
               "% of the load's growth");
    }

    // The same load and removal again: what the first removal left with the allocator is used again
    // (the figure stays near the first one) or comes on top of it.
    {
        program.loadFolder(folder);
        settle();
        QList<AudioFile const*> const again = window->services()->modelData()->displayedAudioFiles();
        FileActions::removeFiles(again);
        settle();
        queue->clear();
        settle();
        figure("resident after a second load and removal, against before the first load",
               100.0 * (residentBytes() - baseline) / (loaded - baseline), "% of the first load's growth");
    }
    return 0;
}

int save(QString const& folder)
{
    // As the library's save benchmark: no tagging date, which would add a field.
    Program program;
    if (!program.start())
        return 2;
    Settings::setValue(QStringLiteral("tagging/updateTaggingDate"), false);
    AppMainWindow* window = program.window;
    program.loadFolder(folder);
    settle();
    IAudioFileModel* model = window->appModel()->model();
    QList<AudioFile const*> const files = model->rows();
    auto* edit = new ModelUpdateOperation(AudioFileSelection(model));
    for (AudioFile const* file : files) {
        AudioTag* tag = edit->newAudioTag(file);
        QString title = tag->tagString(TagItemType::Title);
        for (QChar& c : title)
            c = c == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
        tag->setTagValue(TagItemType::Title, title, 0);
    }
    window->services()->operationQueue()->apply(edit);
    settle();
    EditActions::selectAllAction()->trigger();
    settle();
    qint64 const written = ioCounter("wchar:");
    qint64 const read = ioCounter("rchar:");
    Span span;
    fromEventLoop([] { FileActions::saveAction()->trigger(); });
    settle();
    double const wall = span.wall();
    double const cpu = span.cpu();
    figure("files saved", files.size(), "files");
    std::printf("save command wall\t%.2f\tms\t(cpu %.2f ms)\n", wall, cpu);
    figure("files per second", files.size() / (wall / 1000.0), "files/s");
    figure("bytes written per file", double(ioCounter("wchar:") - written) / files.size(), "bytes");
    figure("bytes read per file", double(ioCounter("rchar:") - read) / files.size(), "bytes");
    figure("files still modified", window->appModel()->unsavedAudioFiles().size(), "files");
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
    QStringList args = app.arguments().mid(1);
    QString const mode = args.isEmpty() ? QString() : args.takeFirst();
    bool const cold = args.removeAll(QStringLiteral("--cold")) > 0;
    if (args.size() != 1 || (mode != QLatin1String("load") && mode != QLatin1String("save"))) {
        std::fprintf(stderr, "usage: bench_mainwindow load [--cold] FOLDER | save FOLDER\n");
        return 1;
    }
    QString const folder = QDir(args.first()).absolutePath();
    return mode == QLatin1String("load") ? load(folder, cold) : save(folder);
}
