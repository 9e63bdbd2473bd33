/*
 * Drives find and replace between the active query and the table. Stepping takes the table's
 * current cell as the start, moves the query's scope position and matches cell by cell; once a
 * find-all has made a result, stepping walks that list instead. Either way the match ends in
 * selectResultEntries(), which moves the current cell and so sets the start of the next step.
 * Replacements are collected in a ModelUpdateOperation and take effect when the queue applies it.
 * Changes of the model must reach the scope before the result, which is refreshed against it.
 */
#include "app/script/SearchHandler.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "app/script/SearchResultEntry.h"
#include "basalkit/messages/UiString.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QSet>
#include <QtCore/QItemSelectionModel>
#include <algorithm>

namespace {

constexpr unsigned int replaceTextOperationId = 0x12e68685;

QItemSelectionModel* tableSelection()
{
    IMainWindowServices* services = IMainWindowServices::instance();
    return services ? services->tableSelectionModel() : nullptr;
}

ModelUpdateOperation* newReplaceOperation(IAudioFileModel* model, QObject* parent)
{
    IMainWindowServices* services = IMainWindowServices::instance();
    AudioFileSelection const selection = services ? services->currentSelection() : AudioFileSelection(model);
    // The operation starts as a child of parent. Callers pass a QObject on the stack, so an
    // operation that is never handed to the queue is deleted when they return.
    auto* operation = new ModelUpdateOperation(selection, parent);
    operation->setDescription(UiString(replaceTextOperationId).toString(false));
    operation->setSelectOnApply(true);
    return operation;
}

} // namespace

SearchHandler::SearchHandler(IAudioFileModel* fileModel, OperationQueue* queue, QObject* parent)
    : QObject(parent)
    , model(fileModel)
    , operationQueue(queue)
{
    if (model && model->dataSource())
        connect(model->dataSource(), &AudioFileModelData::audioFileAboutToBeDeleted, this,
                &SearchHandler::onAudioFileAboutToBeDeleted);
}

void SearchHandler::setQuery(SearchQuery* newQuery)
{
    // Setting the query that is already active must not delete it; this only emits the signal.
    if (newQuery != query) {
        delete query;
        query = newQuery;
        if (query)
            query->setParent(this);
    }
    emit queryChanged();
}

int SearchHandler::findAll()
{
    if (!query)
        return 0;
    // The count is of cells with a match, not of single matches, as a cell with several matches
    // makes one entry.
    int const count = query->findAll();
    emit queryChanged();
    return count;
}

// Without a result the cells are matched live, starting from the table's current cell; with one,
// the result's own index is moved and the current cell plays no part.
void SearchHandler::findPreviousOrNext(bool forward)
{
    if (!query)
        return;
    SearchResultEntry const* match = nullptr;
    // Owns the entries matchScope() makes, so match stays valid until the selection at the end of
    // this function.
    QObject temporary;
    if (!query->result) {
        SearchScope& scope = query->scope;
        QAbstractItemModel* itemModel = model ? model->itemModel() : nullptr;
        QItemSelectionModel const* view = tableSelection();
        QModelIndex current = view ? view->currentIndex() : QModelIndex();
        // The current index may belong to another model, whose rows and columns mean nothing here.
        if (current.isValid() && current.model() != itemModel)
            current = QModelIndex();
        bool starting = false;
        // With no current cell the search starts at the first one, which then has to be tested
        // itself, hence starting.
        if (!current.isValid() && itemModel && itemModel->rowCount() > 0 && itemModel->columnCount() > 0) {
            current = itemModel->index(0, 0);
            starting = true;
        }
        if (current.isValid()) {
            int const p = scope.indexOf(model->audioFile(current), model->dataType(current));
            // A current cell outside the scope leaves the position where the last step put it, and
            // the search goes on from there.
            if (p != -1)
                scope.position = p;
            if (starting)
                match = query->matchScope(&temporary);
            // Steps before it matches, so that a current cell that matches is left behind and not
            // found again.
            while (!match) {
                int const p2 = forward ? scope.nextCell(scope.position) : scope.previousCell(scope.position);
                if (p2 < 0)
                    break;
                scope.position = p2;
                match = query->matchScope(&temporary);
            }
            if (!match && query->wrapSearch) {
                // Once round from the other end, the starting cell included.
                int p2 = forward ? scope.nextCell(-1) : scope.previousCell(scope.cells.size());
                // Runs to the end of the scope rather than stopping at the starting cell. From
                // position 2 of five searchable cells, forward tries 3 and 4 above, then 0, 1 and
                // 2 here, and 3 and 4 once more if none of these matches.
                while (!match && p2 >= 0) {
                    scope.position = p2;
                    match = query->matchScope(&temporary);
                    p2 = forward ? scope.nextCell(p2) : scope.previousCell(p2);
                }
            }
        }
    } else {
        SearchResult* result = query->result;
        if (forward)
            result->moveToNext(query->wrapSearch);
        else
            result->moveToPrevious(query->wrapSearch);
        emit resultIndexChanged(result->currentIndex);
        // A negative index means that the list has no entry to go to, and the user is told so
        // below.
        if (result->currentIndex >= 0)
            match = result->entries.at(result->currentIndex);
    }
    if (match)
        selectResultEntries({match});
    else
        showNoMatch();
}

void SearchHandler::showNoMatch() const
{
    IMainWindowServices* services = IMainWindowServices::instance();
    QString const text = UiString(noMatchFoundId).arg(query ? query->term() : QString()).toString(true);
    if (services)
        services->showInformation(text);
}

void SearchHandler::replacePreviousOrNext(bool forward)
{
    // Only for stepping: once there is a result list, replacing goes through replaceAll().
    if (!query || !query->replacing || query->result)
        return;
    QAbstractItemModel* itemModel = model ? model->itemModel() : nullptr;
    QItemSelectionModel const* view = tableSelection();
    QModelIndex const current = view ? view->currentIndex() : QModelIndex();
    // A valid index has a model, so equality also proves that model is not null for the reads
    // below.
    if (current.isValid() && current.model() == itemModel) {
        QObject temporary;
        ModelUpdateOperation* operation = newReplaceOperation(model, &temporary);
        int const p = query->scope.indexOf(model->audioFile(current), model->dataType(current));
        if (p != -1)
            query->scope.position = p;
        SearchResultEntry const* entry = query->matchScope(&temporary);
        // Applied only when a value was really set; otherwise the operation goes with temporary
        // and nothing is left to undo.
        if (entry && query->replaceResult(entry, operation) && operationQueue)
            operationQueue->apply(operation);
    }
    // Steps on even when nothing was replaced, so that the first call can serve to find a match.
    findPreviousOrNext(forward);
}

int SearchHandler::replaceAll()
{
    if (!query)
        return 0;
    // Calls the query directly, so queryChanged() is not emitted for this list; setQuery() emits
    // it at the end.
    if (!query->result && query->replacing)
        query->findAll();
    if (!query->result || !query->replacing)
        return 0;
    QObject temporary;
    // One operation takes the replacements of all cells, so they are applied together.
    ModelUpdateOperation* operation = newReplaceOperation(model, &temporary);
    AudioFileModelData const* data = model ? model->dataSource() : nullptr;
    int count = 0;
    for (SearchResultEntry const* entry : qAsConst(query->result->entries)) {
        // What the cell holds now is replaced, and only while it still matches: edits made since
        // the find-all are never overwritten, files that left the model never touched.
        if (!data || !data->audioFiles().contains(entry->audioFile))
            continue;
        SearchResultEntry const* fresh = query->rematch(entry, &temporary);
        if (fresh && query->replaceResult(fresh, operation))
            ++count;
    }
    if (count > 0 && operationQueue)
        operationQueue->apply(operation);
    // Deletes the query with its result, so it must come after the last use of the entries. A
    // replace-all ends the search even when nothing was replaced.
    setQuery(nullptr);
    return count;
}

void SearchHandler::selectResultEntries(QList<SearchResultEntry const*> const& entries) const
{
    if (!model)
        return;
    if (AudioFileModelData* data = model->dataSource(); data && !entries.isEmpty()) {
        QList<AudioFile const*> const& displayed = data->displayedAudioFiles();
        // A set, because each entry is looked up and both lists can be long.
        QSet<AudioFile const*> const shown(displayed.cbegin(), displayed.cend());
        bool const allShown = std::all_of(entries.cbegin(), entries.cend(), [&](SearchResultEntry const* entry) {
            return shown.contains(entry->audioFile);
        });
        // Has to come before itemSelection() below, which can find cells only for files the model
        // shows.
        if (!allShown)
            data->setPath({AudioFileModelData::pathPrefix});
    }
    AudioFileSelection selection(model);
    for (SearchResultEntry const* entry : entries)
        selection.unite(entry->audioFile, entry->dataType);
    QItemSelection const items = model->itemSelection(selection);
    QItemSelectionModel* view = tableSelection();
    // With no cell to select, the table keeps the selection it had.
    if (items.isEmpty() || !view)
        return;
    view->select(items, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without changing the selection just made. The next step
    // starts from this cell.
    view->setCurrentIndex(items.first().topLeft(), QItemSelectionModel::NoUpdate);
}

void SearchHandler::removeResults(QList<int> const& indexes)
{
    if (!query || !query->result)
        return;
    QList<int> sorted = indexes;
    // Removing an entry shifts those behind it. For indexes 1 and 3, removing 1 first would turn 3
    // into 2, while from the highest down the remaining indexes stay right.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    // A repeated index would otherwise also remove the entry that moved into the freed place.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    int const before = query->result->entries.size();
    for (int index : qAsConst(sorted))
        query->result->removeResultEntry(index);
    if (query->result->entries.size() != before)
        emit queryChanged();
}

void SearchHandler::onModelChanged()
{
    if (!query)
        return;
    query->scope.refresh();
    if (query->result)
        query->result->refresh(query->scope);
    emit queryChanged();
    // Tested again, because a slot connected to queryChanged() may have ended the search through
    // setQuery().
    if (query && query->result)
        emit resultIndexChanged(query->result->currentIndex);
}

void SearchHandler::onAudioFileAboutToBeDeleted(AudioFile* file)
{
    if (!query)
        return;
    // Runs while the file still exists. The scope is cleared of it even when there is no result,
    // as stepping would otherwise reach the deleted file.
    query->scope.removeFile(file);
    if (query->result && query->result->removeResultEntries(file) > 0)
        emit queryChanged();
}
