/*
 * Builds the chain of file store, table model and proxy, and connects it to the operation queue,
 * the search handler and the tracker of modified cells. A queue change is passed on to listeners
 * and then used to free files that nothing needs any more. Changes of the search query or of the
 * modified cells are turned into highlights on the proxy, which is also the model handed out to
 * callers.
 */
#include "app/script/AppModel.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHighlightType.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "app/script/SearchHandler.h"
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "basalkit/image/CodedImage.h"

AppModel::AppModel(QList<ModelDataType> const& columns, QObject* parent)
    : QObject(parent)
{
    // The order of creation matters: each object below takes pointers to ones made before it.
    _modelData = new AudioFileModelData(this);
    // The table model follows the store's displayed files itself.
    _tableModel = new AudioFileModel(_modelData, columns, this);
    _proxy = new AudioFileProxyModel(_tableModel, this);
    _queue = new OperationQueue(10, this);
    // Qt calls directly connected slots in the order of connection, so onQueueChanged() runs
    // before the tracker's own slot, connected further down.
    connect(_queue, &OperationQueue::changed, this, &AppModel::onQueueChanged);

    _searchHandler = new SearchHandler(_proxy, _queue, this);
    connect(_proxy, &AudioFileProxyModel::modelChanged, _searchHandler, &SearchHandler::onModelChanged);
    connect(_searchHandler, &SearchHandler::queryChanged, this, &AppModel::onSearchQueryChanged);

    _tracker = new ModifiedSelectionTracker(_proxy, this);
    connect(_modelData, &AudioFileModelData::audioFileLoaded, _tracker, &ModifiedSelectionTracker::onAudioFileLoaded);
    connect(_modelData, &AudioFileModelData::audioFileAboutToBeDeleted, _tracker,
            &ModifiedSelectionTracker::onAudioFileAboutToBeDeleted);
    connect(_queue, &OperationQueue::changed, _tracker, &ModifiedSelectionTracker::onOperationQueueChanged);
    // Signal to signal: a change of the model makes the tracker announce its selection again, so
    // the highlight is worked out anew for the current rows.
    connect(_proxy, &AudioFileProxyModel::modelChanged, _tracker, &ModifiedSelectionTracker::modifiedSelectionChanged);
    connect(_tracker, &ModifiedSelectionTracker::modifiedSelectionChanged, this, &AppModel::onModifiedSelectionChanged);
}

AppModel::~AppModel()
{
    // The queue goes first, while the file store its operations point into still exists. Left to
    // QObject, the children would be deleted later, starting with the store.
    delete _queue;
    _queue = nullptr;
}

IAudioFileModel* AppModel::model() const
{
    return _proxy;
}

void AppModel::onQueueChanged(Operation* operation)
{
    // Listeners are told before any file is deleted. If the store then owns 12 files and the model
    // has 10, two are candidates for deletion, and those an operation still refers to are kept so
    // that undo or redo can bring them back.
    emit operationQueueChanged(operation);
    // Files outside the model are deleted once no operation holds them; while every owned file is
    // in the model (an edit), there is nothing to look for.
    if (_queue && _modelData->ownedAudioFiles().size() > _modelData->audioFiles().size())
        _modelData->deleteUnreferencedAudioFiles(_queue->referencedAudioFiles());
    CodedImage::purgeStaticCache();
}

void AppModel::onSearchQueryChanged()
{
    SearchQuery const* query = _searchHandler->query;
    // Stays empty without a query or a result, and setting an empty selection removes the old
    // search highlight.
    QItemSelection highlight;
    if (query && query->result)
        highlight = _proxy->itemSelection(query->result->audioFileSelection());
    _proxy->setHighlight(AudioFileHighlightType::SearchResult, highlight);
}

void AppModel::onModifiedSelectionChanged()
{
    _proxy->setHighlight(AudioFileHighlightType::Modified,
                         _proxy->itemSelection(AudioFileSelection(_tracker->modifiedSelection())));
}

QList<AudioFile const*> AppModel::unsavedAudioFiles() const
{
    QList<AudioFile const*> files;
    // The tracker's selection can name files outside the model; the check leaves those out, and
    // the rest keep the tracker's order.
    QSet<AudioFile const*> const& inModel = _modelData->audioFiles();
    for (AudioFile const* file : _tracker->modifiedSelection().audioFiles()) {
        if (inModel.contains(file))
            files.append(file);
    }
    return files;
}
