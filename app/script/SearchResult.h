#pragma once

#include "app/model/AudioFileSelection.h"

#include <QtCore/QList>
#include <QtCore/QObject>

class AudioFile;
class IAudioFileModel;
class SearchResultEntry;
class SearchScope;

// Every match of a find-all, in ascending table position, with the current one; the entries are
// its children.
class SearchResult : public QObject
{
public:
    QList<SearchResultEntry*> entries;
    // The index of the current entry; -1 when there is none.
    int currentIndex = -1;
    // The cells of all entries, rebuilt on demand.
    AudioFileSelection selectionCache;
    bool selectionStale = false;

    explicit SearchResult(IAudioFileModel* model, QObject* parent = nullptr);

    // Appends an entry and takes it over.
    void addResultEntry(SearchResultEntry* entry);
    // Deletes the entry at the index; nothing for an index out of range. The current entry stays
    // current (none when it was the one deleted).
    void removeResultEntry(int index);
    // Deletes every entry of the file; returns how many there were.
    int removeResultEntries(AudioFile const* file);

    // One entry on or back: forward from the last entry to the first only with wrap (else the
    // last stays), backward from the first (or from none) to the last with wrap, else to the
    // first; forward from none to the first. -1 when there are no entries.
    void moveToNext(bool wrap);
    void moveToPrevious(bool wrap);

    // Sorts the entries by their positions in the scope (entries whose file or data type is not
    // in it first); the current entry stays current.
    void refresh(SearchScope const& scope);

    AudioFileSelection audioFileSelection() const;

private:
    // How many entries each file has, to answer at once for files without any.
    QHash<AudioFile const*, int> _entryCounts;
};
