/*
 * Keeps a list of matched cells together with a current index, a count per file and a cached
 * selection of the cells. Adding and removing through the methods updates the counts and marks the
 * selection stale, and audioFileSelection() rebuilds it at the next call; changing the public list
 * directly bypasses both. Stepping moves only the index, and refresh() reorders the same entries,
 * so counts and selection stay as they are.
 */
#include "app/script/SearchResult.h"

#include "app/script/SearchResultEntry.h"
#include "app/script/SearchScope.h"

#include <algorithm>

SearchResult::SearchResult(IAudioFileModel* model, QObject* parent)
    : QObject(parent)
    , selectionCache(model)
{
}

void SearchResult::addResultEntry(SearchResultEntry* entry)
{
    if (!entry)
        return;
    entry->setParent(this);
    entries.append(entry);
    // A file not yet counted starts at 0 here. The count is found again through the entry's
    // audioFile, which must therefore not change while the entry is listed.
    ++_entryCounts[entry->audioFile];
    selectionStale = true;
}

void SearchResult::removeResultEntry(int index)
{
    if (index < 0 || index >= entries.size())
        return;
    SearchResultEntry* entry = entries.takeAt(index);
    auto it = _entryCounts.find(entry->audioFile);
    if (it != _entryCounts.end() && --it.value() <= 0)
        _entryCounts.erase(it);
    // The index follows the entry it named: with 5 current, deleting 2 makes it 4, while deleting
    // 5 makes it -1.
    delete entry;
    if (currentIndex == index)
        currentIndex = -1;
    else if (currentIndex > index)
        --currentIndex;
    selectionStale = true;
}

int SearchResult::removeResultEntries(AudioFile const* file)
{
    if (!_entryCounts.contains(file))
        return 0;
    int removed = 0;
    // Backward, because each removal shifts the later entries down and would make a forward loop
    // skip one.
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i)->audioFile == file) {
            removeResultEntry(i);
            ++removed;
        }
    }
    _entryCounts.remove(file);
    return removed;
}

void SearchResult::moveToNext(bool wrap)
{
    int const n = entries.size();
    if (n == 0) {
        currentIndex = -1;
        return;
    }
    // The index is a public field, so one beyond the end is first pulled back to the last entry.
    // With three entries, -1 goes to 0, 0 to 1, and 2 to 0 with wrap or stays 2 without.
    int i = std::min(currentIndex, n - 1);
    if (i < 0)
        i = 0;
    else if (i < n - 1)
        ++i;
    else if (wrap)
        i = 0;
    currentIndex = i;
}

void SearchResult::moveToPrevious(bool wrap)
{
    int const n = entries.size();
    if (n == 0) {
        currentIndex = -1;
        return;
    }
    int const i = std::min(currentIndex, n - 1);
    if (i > 0)
        currentIndex = i - 1;
    else
        currentIndex = wrap ? n - 1 : 0;
}

void SearchResult::refresh(SearchScope const& scope)
{
    // Remembered by pointer, since sorting changes the indexes.
    SearchResultEntry* const current = currentIndex >= 0 && currentIndex < entries.size()
        ? entries.at(currentIndex) : nullptr;
    QList<QPair<int, SearchResultEntry*>> keyed;
    keyed.reserve(entries.size());
    // Each position is looked up once here instead of in every comparison. Entries with equal
    // keys, such as several at -1, keep their relative order through the stable sort.
    for (SearchResultEntry* entry : qAsConst(entries))
        keyed.append({scope.indexOf(entry->audioFile, entry->dataType), entry});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    currentIndex = -1;
    for (int i = 0; i < keyed.size(); ++i) {
        entries[i] = keyed.at(i).second;
        if (entries.at(i) == current)
            currentIndex = i;
    }
}

AudioFileSelection SearchResult::audioFileSelection() const
{
    if (selectionStale) {
        auto* self = const_cast<SearchResult*>(this);
        self->selectionCache.clear();
        for (SearchResultEntry const* entry : entries)
            self->selectionCache.unite(entry->audioFile, entry->dataType);
        self->selectionStale = false;
    }
    return selectionCache;
}
