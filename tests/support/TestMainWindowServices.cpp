/*
 * Provides the main window's services on top of one AppModel and a selection model on its proxy.
 * Model getters hand out the AppModel's objects, selection calls go through the selection model,
 * and user requests are appended to a list and answered from queues. Both ways of running workers
 * end in runJob(), which turns a local event loop until the job ends. The state sits in one heap
 * object whose address stays fixed, which the connected lambda relies on. The constructor installs
 * the object as the current services and the destructor withdraws it.
 */
#include "tests/support/TestMainWindowServices.h"

#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/script/AppModel.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/progress/ProgressThread.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <algorithm>

struct TestMainWindowServices::Objects
{
    // Parent of the AppModel and the selection model, so both are cleaned up with it if they are
    // still there.
    QObject owner;
    AppModel* app = nullptr;
    QItemSelectionModel* selection = nullptr;
    SearchHandler* search = nullptr;
    QAction* editSelection = nullptr;
    // The job inside runJob(), null between jobs. It also turns null by itself if the progress
    // object is destroyed.
    QPointer<ProgressObject> running;
    // A cancel asked for while no job ran; runJob() uses it up on the next one.
    bool cancelNext = false;
    int busyCount = 0;
    bool busy = false;
    int updateActionsCount = 0;
    int progressRuns = 0;
};

TestMainWindowServices::TestMainWindowServices(QList<ModelDataType> const& columns)
    : _objects(new Objects)
{
    Objects& o = *_objects;
    // The model objects as the main window makes them.
    o.app = new AppModel(columns, &o.owner);
    o.selection = new QItemSelectionModel(o.app->proxyModel(), &o.owner);
    // The selection takes the selections the models ask for, as the table does.
    QObject::connect(o.app->proxyModel(), &AudioFileProxyModel::selectionChanged, o.selection,
                     [&o](QItemSelection const& selection) {
                         // Replaces the old selection instead of adding to it. The selection model
                         // is the context object of the connection, so the lambda is not called
                         // once that model is deleted.
                         o.selection->select(selection, QItemSelectionModel::ClearAndSelect);
                     });
    // Last, so that instance() does not hand out an object whose models are still missing.
    IMainWindowServices::install(this);
}

TestMainWindowServices::~TestMainWindowServices()
{
    // A services object created later may have installed itself meanwhile; that one must stay
    // installed when this one goes.
    if (IMainWindowServices::instance() == this)
        IMainWindowServices::install(nullptr);
    // The model objects go first, the operations before the files they name.
    delete _objects->selection;
    // A deleted child leaves its parent's list, so owner does not delete it a second time when
    // _objects is freed.
    delete _objects->app;
}

QList<ModelDataType> TestMainWindowServices::defaultColumns()
{
    // One file attribute and 13 tag items make the 14 columns; their order here is the column
    // order passed to the AppModel.
    QList<ModelDataType> columns{ModelDataType::fileAttribute(int(FileAttributeType::FileName))};
    for (TagItemType type : {TagItemType::Title, TagItemType::Artist, TagItemType::AlbumArtist, TagItemType::Album,
                             TagItemType::Artwork, TagItemType::TrackNumber, TagItemType::TrackCount,
                             TagItemType::DiscNumber, TagItemType::DiscCount, TagItemType::ReleaseDate,
                             TagItemType::PartOfCompilation, TagItemType::Genre, TagItemType::Rating})
        columns.append(ModelDataType::tagItem(int(type)));
    return columns;
}

QWidget* TestMainWindowServices::dialogParent()
{
    return nullptr;
}

QString TestMainWindowServices::dialogTitle() const
{
    return QStringLiteral("Brindletune");
}

void TestMainWindowServices::setBusyCursor(bool busy)
{
    // Only calls that set the cursor are counted, and calls do not nest: true, true, false leaves
    // a count of 2 and isBusy() false.
    if (busy)
        ++_objects->busyCount;
    _objects->busy = busy;
}

void TestMainWindowServices::updateActions()
{
    ++_objects->updateActionsCount;
}

AudioFileModelData* TestMainWindowServices::modelData()
{
    return _objects->app->modelData();
}

AudioFileModel* TestMainWindowServices::tableModel()
{
    return _objects->app->tableModel();
}

IAudioFileModel* TestMainWindowServices::fileModel()
{
    return _objects->app->proxyModel();
}

AudioFileSelection TestMainWindowServices::currentSelection() const
{
    QItemSelection const selection = _objects->selection->selection();
    return _objects->app->proxyModel()->audioFileSelection(ItemSelectionUtil::simplified(selection));
}

OperationQueue* TestMainWindowServices::operationQueue()
{
    return _objects->app->operationQueue();
}

ModifiedSelectionTracker* TestMainWindowServices::changeTracker()
{
    return _objects->app->changeTracker();
}

SearchHandler* TestMainWindowServices::searchHandler()
{
    // A handler set by the test wins; setting null brings back the AppModel's own.
    return _objects->search ? _objects->search : _objects->app->searchHandler();
}

QItemSelectionModel* TestMainWindowServices::tableSelectionModel()
{
    return _objects->selection;
}

QAction* TestMainWindowServices::editSelectionAction()
{
    return _objects->editSelection;
}

void TestMainWindowServices::onSettingsChanged()
{
    _objects->app->tableModel()->readHighlightColors();
}

bool TestMainWindowServices::runProgressThread(ProgressThread* thread, bool)
{
    return runJob(thread->progressObject(), {thread});
}

bool TestMainWindowServices::runProgressThreads(QList<ProgressThread*> const& threads, QString const& text)
{
    // No threads counts as success and is not added to progressRunCount().
    if (threads.isEmpty())
        return true;
    // Lives on the stack, which is enough because runJob() returns only after it has stopped using
    // it.
    CombinedProgressObject combined;
    combined.setText(text);
    for (ProgressThread* thread : threads)
        combined.addChildProgress(thread->progressObject(), 1.0, false);
    return runJob(&combined, threads);
}

// As the progress window runs a job: the workers start, the event loop turns until the job has
// finished or was canceled (or its workers ended without either, as a failed job does), and then
// the workers are waited for; a canceled worker is no longer the caller's and deletes itself when
// it ends.
bool TestMainWindowServices::runJob(ProgressObject* progress, QList<ProgressThread*> const& threads)
{
    Objects& o = *_objects;
    ++o.progressRuns;
    for (ProgressThread* thread : threads)
        thread->start(QThread::InheritPriority);
    // Set before the loop turns, so that cancelNextProgress() called from an event handler reaches
    // this job.
    o.running = progress;
    if (o.cancelNext) {
        // Cleared first, so one request cancels one job only.
        o.cancelNext = false;
        progress->cancel();
    }
    auto const ended = [progress] {
        ProgressObject::State const state = progress->state();
        return state == ProgressObject::Finished || state == ProgressObject::Canceled;
    };
    auto const threadsEnded = [&threads] {
        return std::all_of(threads.begin(), threads.end(), [](ProgressThread* thread) { return thread->isFinished(); });
    };
    // Wakes the loop now and then: a worker may end without a report.
    QTimer wake;
    wake.start(10);
    QEventLoop loop;
    while (!ended()) {
        if (threadsEnded()) {
            // The workers are done, but reports they posted to this thread may still be queued.
            // Delivering them lets the state read below take them into account.
            QCoreApplication::sendPostedEvents();
            break;
        }
        // Blocks until some event arrives, at the latest the next 10 ms tick of the timer, after
        // which both end conditions are tested again. User input is held back so that it cannot
        // interfere with the job.
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    o.running = nullptr;
    // Taken before any worker is given up for deletion, since with a single thread progress is
    // that thread's own object. A job that failed without a report gives false, as a canceled one
    // does.
    bool const finished = progress->state() == ProgressObject::Finished;
    for (ProgressThread* thread : threads) {
        if (thread->progressObject()->isCanceled()) {
            // Without this, a parent destroyed early would delete a thread that is still running,
            // which Qt treats as fatal.
            thread->setParent(nullptr);
            // Connected before isFinished() is asked, so a worker ending in between is not missed.
            // One that had ended earlier sends no further signal and needs the direct call. If
            // both happen, the object is still deleted only once.
            QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
            if (thread->isFinished())
                thread->deleteLater();
        } else {
            // The caller keeps this worker, so it must have ended completely before control
            // returns.
            thread->wait();
        }
    }
    return finished;
}

void TestMainWindowServices::showLogMessages(BufferedLogger const& logger)
{
    Request request;
    request.kind = QStringLiteral("log");
    request.events = logger.events();
    QStringList lines;
    for (LogEvent const& event : request.events)
        lines.append(event.message());
    request.text = lines.join(u'\n');
    requests.append(request);
}

bool TestMainWindowServices::askYesNo(QString const& question, bool yesByDefault)
{
    Request request;
    request.kind = QStringLiteral("question");
    request.text = question;
    request.yesByDefault = yesByDefault;
    requests.append(request);
    // The test for an empty queue comes first because dequeue() needs an element. The answer
    // without one is No even if yesByDefault is true; that flag is only recorded.
    return !yesNoAnswers.isEmpty() && yesNoAnswers.dequeue();
}

void TestMainWindowServices::showInformation(QString const& text)
{
    Request request;
    request.kind = QStringLiteral("information");
    request.text = text;
    requests.append(request);
}

bool TestMainWindowServices::showHint(QString const& richText)
{
    Request request;
    request.kind = QStringLiteral("hint");
    request.text = richText;
    requests.append(request);
    // Works like askYesNo(): an empty queue gives false.
    return !hintAnswers.isEmpty() && hintAnswers.dequeue();
}

AppModel* TestMainWindowServices::appModel() const
{
    return _objects->app;
}

AudioFileProxyModel* TestMainWindowServices::proxyModel() const
{
    return _objects->app->proxyModel();
}

void TestMainWindowServices::setSearchHandler(SearchHandler* handler)
{
    _objects->search = handler;
}

void TestMainWindowServices::setEditSelectionAction(QAction* action)
{
    _objects->editSelection = action;
}

int TestMainWindowServices::busyCursorCount() const
{
    return _objects->busyCount;
}

bool TestMainWindowServices::isBusy() const
{
    return _objects->busy;
}

int TestMainWindowServices::updateActionsCount() const
{
    return _objects->updateActionsCount;
}

void TestMainWindowServices::selectAll()
{
    QAbstractItemModel* model = _objects->app->proxyModel();
    // An empty table has no valid corner cells, so the selection is left as it is.
    if (model->rowCount() == 0 || model->columnCount() == 0)
        return;
    // One range from corner to corner: 3 rows and 14 columns give (0, 0) to (2, 13).
    QItemSelection const all(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
    _objects->selection->select(all, QItemSelectionModel::ClearAndSelect);
}

void TestMainWindowServices::select(AudioFileSelection const& selection)
{
    _objects->selection->select(_objects->app->proxyModel()->itemSelection(selection),
                                QItemSelectionModel::ClearAndSelect);
}

void TestMainWindowServices::cancelNextProgress()
{
    // A running job is canceled at once and leaves no request behind for the next one.
    if (_objects->running)
        _objects->running->cancel();
    else
        _objects->cancelNext = true;
}

int TestMainWindowServices::progressRunCount() const
{
    return _objects->progressRuns;
}

QList<TestMainWindowServices::Request> TestMainWindowServices::requestsOf(QString const& kind) const
{
    QList<Request> found;
    for (Request const& request : requests) {
        if (request.kind == kind)
            found.append(request);
    }
    return found;
}
