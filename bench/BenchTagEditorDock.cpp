// Speed of the tag editor dock over 10,000 in-memory files of about 20 tag items each, in the model
// objects the main window owns (over an offscreen table), with the dock reloaded as the window
// reloads it after every selection change and every update:
// - the reload of the basic and supplementary tags' editors after a selection change, and after an
//   update of one of the selected files;
// - one title edit applied through the dock: the pending check, the operation, its apply and the
//   reload after it; then its undo with the reload after it;
// - the heap the applied edit keeps (the operation on the undo stack and the files' new tags).
// Prints one line per figure: for the times the medians and ranges of five runs, wall and CPU time
// of the process (BenchTimer), for the heap "name<TAB>value<TAB>unit".
//
//   bench_tageditordock [FILES]
#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/MultiTagEditorDockWidget.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/TagEditorDockReloader.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "bench/BenchTimer.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemCategory.h"
#include "quillkit/model/RecordTagItems.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <malloc.h>

#include <cstdio>

namespace {

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// About 20 items: the basic tags with two artists and two genres, a few supplementary ones and a
// composer; titles, track numbers and comments differ between the files, the rest is shared by the
// files of an album of 12.
AudioFile* benchFile(int i, QObject* owner)
{
    auto* file = new AudioFile(QStringLiteral("/bench/%1/%2.mp3").arg(i / 12).arg(i), owner);
    auto* tag = new AudioTag;
    int const album = i / 12;
    tag->setTagValue(TagItemType::Title, QStringLiteral("A walk in the park %1").arg(i), 0);
    tag->setTagValue(TagItemType::Artist, QStringLiteral("An artist of the north %1").arg(album % 50), 0);
    tag->setTagValue(TagItemType::Artist, QStringLiteral("The harbour singers"), 1);
    tag->setTagValue(TagItemType::AlbumArtist, QStringLiteral("Some album artist %1").arg(album % 50), 0);
    tag->setTagValue(TagItemType::Album, QStringLiteral("The album of song %1").arg(album), 0);
    tag->setTagValue(TagItemType::TrackNumber, i % 12 + 1, 0);
    tag->setTagValue(TagItemType::TrackCount, 12, 0);
    tag->setTagValue(TagItemType::DiscNumber, 1, 0);
    tag->setTagValue(TagItemType::DiscCount, 1, 0);
    tag->setTagValue(TagItemType::ReleaseDate, QStringLiteral("2019-04-12"), 0);
    tag->setTagValue(TagItemType::Genre, QStringLiteral("Folk"), 0);
    tag->setTagValue(TagItemType::Genre, QStringLiteral("Pop"), 1);
    tag->setTagValue(TagItemType::Rating, 0.6, 0);
    tag->setTagValue(TagItemType::RecordLabel, QStringLiteral("Northern paper records"), 0);
    tag->setTagValue(TagItemType::Grouping, QStringLiteral("Evening"), 0);
    tag->setTagValue(TagItemType::Mood, QStringLiteral("Calm"), 0);
    tag->setTagValue(TagItemType::Work, QStringLiteral("Harbour suite"), 0);
    tag->setTagValue(TagItemType::Composer, QStringLiteral("Ansel Brook"), 0);
    tag->appendTagItem(new CommentTagItem(QStringLiteral("Take %1").arg(i % 7), QString(), QLocale::English));
    tag->setTagValue(TagItemType::PartOfCompilation, false, 0);
    file->setTag(tag, AudioTagType::All);
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTestUtil::initProgram();
    int const count = argc > 1 ? std::atoi(argv[1]) : 10000;

    TestMainWindow window;
    OperationQueue* queue = window.operationQueue();
    QList<AudioFile*> files;
    for (int i = 0; i < count; ++i)
        files.append(benchFile(i, nullptr));
    auto* insert = new ModelInsertOperation(AudioFileSelection(window.fileModel()));
    insert->setAudioFiles(files);
    queue->apply(insert);
    queue->clear();
    int items = 0;
    for (AudioFile const* file : qAsConst(files))
        items += file->tag(AudioTagType::All)->tagItems().size();
    std::fprintf(stderr, "%d files, %.1f items per file\n", count, double(items) / count);

    auto* dock = new MultiTagEditorDockWidget(queue, window.window());
    window.window()->addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.window()->show();
    MultiTagEditorWidget* editors = dock->editorWidget();
    // As the main window: the dock follows every update (and the selection it makes), hears which
    // files each operation changed, and loads at the next turn of the event loop (here: flush()).
    QObject::connect(window.tableModel(), &AudioFileModel::selectionUpdated, dock,
                     [&] { dock->setSelection(window.currentSelection()); });
    QObject::connect(queue, &OperationQueue::changed, dock, &MultiTagEditorDockWidget::noteOperation);
    TagEditorDockReloader* reloader = dock->reloader();

    QTableView* view = window.tableView();
    QAbstractItemModel* model = view->model();
    view->selectionModel()->select(
        QItemSelection(model->index(0, 0), model->index(count - 1, model->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    AudioFileSelection const all = window.currentSelection();

    BenchTimer::report("dock reload after a selection change, all files", 5, [&] { editors->setSelection(all); },
                       [&] { editors->setSelection(AudioFileSelection()); });
    // The dock as loaded, then one file's title changed by an operation (another in each run).
    int edits = 0;
    BenchTimer::report("dock reload after an update of one file, all files selected", 5, [&] { reloader->flush(); },
                       [&] {
                           editors->setSelection(all);
                           auto* edit = new ModelUpdateOperation(AudioFileSelection(window.fileModel()));
                           edit->newAudioTag(files.at(count / 2))
                               ->setTagValue(TagItemType::Title, QStringLiteral("Edit %1").arg(++edits), 0);
                           queue->apply(edit);
                       });
    queue->clear();

    auto* title = qobject_cast<LineTagEditorWidget*>(editors->categoryTagEditorWidgets()
                                                          .value(TagItemCategory::BasicTags)
                                                          .value(0));
    if (!title || title->tagItemType() != TagItemType::Title)
        return 1;
    // The titles differ: edit, then type one for all (another in each run).
    int run = 0;
    auto startEdit = [&] {
        // The titles as loaded (they differ), the dock reloaded by the undo.
        while (!queue->undoStack().isEmpty())
            queue->undo();
        reloader->flush();
        editors->setSelection(all);
        LineTagEditorWidget::InputLine* line = title->inputLines().value(0);
        line->editButton->click();
        qobject_cast<QLineEdit*>(line->editor)->setText(QStringLiteral("One title for all %1").arg(++run));
    };
    size_t heapBefore = 0;
    size_t heapAfter = 0;
    BenchTimer::report("title edit applied through the dock (pending check, accept, apply, reload)", 5,
                       [&] {
                           dock->onEditingFinished(title);
                           reloader->flush();
                       },
                       startEdit);

    BenchTimer::report("undo of the title edit (and the reload)", 5,
                       [&] {
                           queue->undo();
                           reloader->flush();
                       },
                       [&] {
                           if (queue->undoStack().isEmpty())
                               queue->redo();
                           reloader->flush();
                       });

    // The heap one applied edit keeps: the queue empty and the dock loaded before, the edit on the
    // undo stack and the dock reloaded after.
    queue->clear();
    startEdit();
    heapBefore = heapInUse();
    dock->onEditingFinished(title);
    reloader->flush();
    heapAfter = heapInUse();
    std::printf("heap kept by the applied edit\t%.1f\tKiB per file\t%.1f\tMiB in all\n",
                (double(heapAfter) - double(heapBefore)) / 1024.0 / count,
                (double(heapAfter) - double(heapBefore)) / 1048576.0);
    return queue->undoStack().size() == 1 ? 0 : 1;
}
