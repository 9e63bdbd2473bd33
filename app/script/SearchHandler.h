#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

class AudioFile;
class IAudioFileModel;
class OperationQueue;
class SearchQuery;
class SearchResultEntry;

// The main window's controller of find and replace: holds the active query, steps from the
// table's current cell to the previous or next match (or through the list of a find-all),
// selects matches in the table, and replaces the current or every match through undoable
// updates handed to the operation queue. It reaches the table view, the current cell selection
// and the dialog parent through the main window's services.
//
// The main window connects the model's modelChanged() to onModelChanged() and queryChanged() to
// its highlight, each once. The handler itself follows the deletion of files, so that no result
// ever keeps a deleted file.
class SearchHandler : public QObject
{
    Q_OBJECT

public:
    // The model the table view shows (the sort/filter proxy); not owned.
    IAudioFileModel* const model;
    // Not owned.
    OperationQueue* const operationQueue;
    // The active query, a child of the handler; null when no search is active.
    SearchQuery* query = nullptr;

    SearchHandler(IAudioFileModel* model, OperationQueue* operationQueue, QObject* parent = nullptr);

    // Installs a query (taken over) or, with null, ends the search; the previous query is
    // deleted. Emits queryChanged().
    void setQuery(SearchQuery* query);

    void findPreviousOrNext(bool forward);
    // Replaces the match at the table's current cell (for a replacing query without a list),
    // then steps.
    void replacePreviousOrNext(bool forward);
    // Makes exactly the cells of the entries the table's selection, first showing every loaded
    // file when one of them is not displayed.
    void selectResultEntries(QList<SearchResultEntry const*> const& entries) const;
    // Deletes the result entries at the indexes (highest first; indexes out of range are
    // skipped) and emits queryChanged() when any was deleted.
    void removeResults(QList<int> const& indexes);

signals:
    void queryChanged();
    void resultIndexChanged(int index);

public slots:
    void onModelChanged();
    void findPrevious() { findPreviousOrNext(false); }
    void findNext() { findPreviousOrNext(true); }
    int findAll();
    void replacePrevious() { replacePreviousOrNext(false); }
    void replaceNext() { replacePreviousOrNext(true); }
    int replaceAll();
    // Forgets a file that is about to be deleted: its cells leave the scope and its entries the
    // result (then queryChanged() is emitted).
    void onAudioFileAboutToBeDeleted(AudioFile* file);

private:
    void showNoMatch() const;

    static constexpr unsigned int noMatchFoundId = 0xfd92d5a8;
};
