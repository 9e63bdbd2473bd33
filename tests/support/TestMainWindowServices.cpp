#include "tests/support/TestMainWindowServices.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "app/script/AppModel.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "quillkit/model/TagItemType.h"

#include "facetkit/dialogs/ProgressDialog.h"

#include <QtCore/QTimer>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTableView>

struct TestMainWindowServices::Objects
{
    QMainWindow window;
    AppModel* app = nullptr;
    AudioFileModelData* data = nullptr;
    AudioFileModel* model = nullptr;
    AudioFileProxyModel* proxy = nullptr;
    OperationQueue* queue = nullptr;
    ModifiedSelectionTracker* tracker = nullptr;
    QTableView* view = nullptr;
    SearchHandler* search = nullptr;
    int busyCount = 0;
    bool busy = false;
};

TestMainWindowServices::TestMainWindowServices(QList<ModelDataType> const& columns)
    : _objects(new Objects)
{
    Objects& o = *_objects;
    o.window.setWindowTitle(QStringLiteral("Brindletune"));
    // The model objects as the main window makes them.
    o.app = new AppModel(columns, &o.window);
    o.data = o.app->modelData();
    o.model = o.app->tableModel();
    o.proxy = o.app->proxyModel();
    o.queue = o.app->operationQueue();
    o.tracker = o.app->changeTracker();
    o.view = new QTableView(&o.window);
    o.view->setModel(o.proxy);
    o.view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    o.view->setSortingEnabled(true);
    o.window.setCentralWidget(o.view);
    o.window.resize(1000, 600);

    // The table takes the selections the models ask for.
    QObject::connect(o.proxy, &AudioFileProxyModel::selectionChanged, o.view, [&o](QItemSelection const& selection) {
        o.view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    });
    IMainWindowServices::install(this);
}

TestMainWindowServices::~TestMainWindowServices()
{
    if (IMainWindowServices::instance() == this)
        IMainWindowServices::install(nullptr);
    // The model objects go first, the operations before the files they name.
    delete _objects->app;
    _objects->app = nullptr;
    _objects->queue = nullptr;
}

QList<ModelDataType> TestMainWindowServices::defaultColumns()
{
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
    return &_objects->window;
}

QString TestMainWindowServices::dialogTitle() const
{
    return _objects->window.windowTitle();
}

void TestMainWindowServices::setBusyCursor(bool busy)
{
    if (busy)
        ++_objects->busyCount;
    _objects->busy = busy;
}

AudioFileModelData* TestMainWindowServices::modelData()
{
    return _objects->data;
}

AudioFileModel* TestMainWindowServices::tableModel()
{
    return _objects->model;
}

IAudioFileModel* TestMainWindowServices::fileModel()
{
    return _objects->proxy;
}

AudioFileSelection TestMainWindowServices::currentSelection() const
{
    QItemSelection const selection = _objects->view->selectionModel()->selection();
    return _objects->proxy->audioFileSelection(ItemSelectionUtil::simplified(selection));
}

OperationQueue* TestMainWindowServices::operationQueue()
{
    return _objects->queue;
}

ModifiedSelectionTracker* TestMainWindowServices::changeTracker()
{
    return _objects->tracker;
}

SearchHandler* TestMainWindowServices::searchHandler()
{
    return _objects->search ? _objects->search : _objects->app->searchHandler();
}

QTableView* TestMainWindowServices::tableView()
{
    return _objects->view;
}

void TestMainWindowServices::onSettingsChanged()
{
    _objects->model->readHighlightColors();
}

QMainWindow* TestMainWindowServices::window() const
{
    return &_objects->window;
}

AudioFileProxyModel* TestMainWindowServices::proxyModel() const
{
    return _objects->proxy;
}

void TestMainWindowServices::setSearchHandler(SearchHandler* handler)
{
    _objects->search = handler;
}

int TestMainWindowServices::busyCursorCount() const
{
    return _objects->busyCount;
}

bool TestMainWindowServices::isBusy() const
{
    return _objects->busy;
}

void TestMainWindowServices::selectAll()
{
    _objects->view->selectAll();
}

void TestMainWindowServices::cancelNextProgress()
{
    auto* timer = new QTimer(&_objects->window);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
        if (auto* dialog = _objects->window.findChild<ProgressDialog*>()) {
            dialog->reject();
            timer->deleteLater();
        }
    });
    timer->start();
}
