#pragma once

#include "app/model/ModelDataType.h"

#include <QtCore/QList>
#include <QtCore/QObject>

class AudioFile;
class AudioFileModel;
class AudioFileModelData;
class AudioFileProxyModel;
class IAudioFileModel;
class ModifiedSelectionTracker;
class Operation;
class OperationQueue;
class SearchHandler;

// The data model objects of a run, made and connected in one place: the one store of loaded files,
// the table model over its displayed files with the given columns, the sort/filter proxy the table
// shows, the operation queue (10 operations of history), the change tracker and the search
// handler, both on the proxy. The modified cells and the cells of a find-all's list are
// highlighted through the proxy (the modified ones again whenever the proxy changes); after each
// change of the queue the files that neither the store nor an operation holds any more are
// deleted. The main window and the tests' services build one each.
class AppModel : public QObject
{
    Q_OBJECT

public:
    explicit AppModel(QList<ModelDataType> const& columns, QObject* parent = nullptr);
    // The queue goes first: its operations name files of the store.
    ~AppModel() override;

    AudioFileModelData* modelData() const { return _modelData; }
    AudioFileModel* tableModel() const { return _tableModel; }
    AudioFileProxyModel* proxyModel() const { return _proxy; }
    // The model the table shows (the proxy).
    IAudioFileModel* model() const;
    OperationQueue* operationQueue() const { return _queue; }
    ModifiedSelectionTracker* changeTracker() const { return _tracker; }
    SearchHandler* searchHandler() const { return _searchHandler; }

    // The files with unsaved changes that are still in the model (a file removed from the table,
    // its removal still undoable, does not count).
    QList<AudioFile const*> unsavedAudioFiles() const;

signals:
    // The queue changed (see OperationQueue::changed); emitted before the files no operation
    // holds any more are deleted, so that listeners may still read them.
    void operationQueueChanged(Operation* operation);

public slots:
    // Highlights the cells of the active query's list of matches (a query that steps from cell to
    // cell highlights nothing).
    void onSearchQueryChanged();
    // Highlights the modified cells.
    void onModifiedSelectionChanged();

private:
    void onQueueChanged(Operation* operation);

    AudioFileModelData* _modelData = nullptr;
    AudioFileModel* _tableModel = nullptr;
    AudioFileProxyModel* _proxy = nullptr;
    OperationQueue* _queue = nullptr;
    ModifiedSelectionTracker* _tracker = nullptr;
    SearchHandler* _searchHandler = nullptr;
};
