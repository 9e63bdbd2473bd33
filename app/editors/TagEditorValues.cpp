/*
 * Holds the tag items that an editor shows for the selected files, together with the edits made to
 * them. Loaded items lie in one flat array with a span per file row, and the rows are ordered by
 * file pointer. Edits are kept beside them: first as sparse lists for the edited rows, then, once
 * positions are inserted, moved or removed, as full lists for all rows. Loaded items belong to the
 * files' tags, while clones made here are recorded as owned and must be freed before the lists
 * holding them are dropped. A reload keeps the spans of unchanged files where it can and otherwise
 * reads the tags again.
 */
#include "app/editors/TagEditorValues.h"

#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <algorithm>
#include <functional>

// Adds the span of one row. The leading 0 gives starts one entry more than there are rows, so row
// r covers starts[r] up to starts[r + 1]: sizes 2, 0 and 1 give 0, 2, 2, 3. The count is stored
// apart because it can exceed the number of items kept.
void TagEditorValues::LoadedItems::append(TagItem* const* first, int size, int count)
{
    if (starts.isEmpty())
        starts.append(0);
    if (size > 0) {
        int const at = items.size();
        items.resize(at + size);
        std::copy(first, first + size, items.data() + at);
    }
    starts.append(items.size());
    counts.append(count);
}

TagEditorValues::TagEditorValues(TagEditorWidget& editor)
    : _editor(editor)
{
}

// Recording the clone is what lets deleteOwned() tell it from an item that belongs to a file's
// tag.
TagItem* TagEditorValues::ownedClone(TagItem const* item)
{
    TagItem* clone = item->clone(&_editor);
    _ownedItems.insert(clone);
    return clone;
}

void TagEditorValues::deleteOwned(TagItem* item)
{
    if (ownsItem(item)) {
        _ownedItems.remove(item);
        delete item;
    }
}

// Frees the clones and empties the rows and lists, but leaves the selection and the position
// counts for the caller to set.
void TagEditorValues::deleteOwnedItems()
{
    for (TagItem const* item : qAsConst(_ownedItems))
        delete item;
    _ownedItems.clear();
    // clear() would keep the room of every file loaded before.
    _rows = QVector<Row>();
    ++_filesGeneration;
    _loaded = LoadedItems();
    _rereadTags.clear();
    _edited.clear();
    _explicit = false;
    _explicitEdited = QVector<QList<TagItem*>>();
    _explicitLoaded = QVector<QList<TagItem*>>();
}

// Deletes the row's clones but leaves the pointers in its list, so the caller must drop or replace
// that list before it is read again.
void TagEditorValues::releaseRow(int row)
{
    if (_explicit) {
        QList<TagItem*> const& edited = _explicitEdited.at(row);
        // Lists that still share their data have the same content, so the edited one can hold no
        // clone.
        if (edited.isSharedWith(_explicitLoaded.at(row)))
            return;
        for (TagItem* item : edited)
            deleteOwned(item);
        return;
    }
    auto const found = _edited.constFind(row);
    if (found == _edited.constEnd())
        return;
    for (TagItem* item : found.value())
        deleteOwned(item);
}

// With a largest count of 3, a first-value editor gets position 0 alone, an appending one starts
// at 3 with nothing loaded, and the others get positions 0 to 2. A first-value editor has its one
// position even when no file has an item.
void TagEditorValues::setLoadedPositions(int largestCount)
{
    switch (_editor.editorType()) {
    case TagEditorType::InPlace:
    case TagEditorType::FirstValue:
        _firstIndex = 0;
        _loadedIndexCount = 1;
        break;
    case TagEditorType::AppendValue:
        _firstIndex = largestCount;
        _loadedIndexCount = 0;
        break;
    case TagEditorType::AllValues:
    case TagEditorType::Dock:
        _firstIndex = 0;
        _loadedIndexCount = largestCount;
        break;
    }
    _indexCount = _loadedIndexCount;
}

// rereadRows() notes a new tag in _rereadTags and leaves _rows as it was, so the tag in _rows can
// be outdated. Comparisons with a file's current tag have to go through here.
AudioTag const* TagEditorValues::rowTag(int row) const
{
    if (!_rereadTags.isEmpty()) {
        auto const found = _rereadTags.constFind(row);
        if (found != _rereadTags.constEnd())
            return found.value();
    }
    return _rows.at(row).tag;
}

// Compares tag pointers, so it notices a tag object that was replaced, not a change made inside
// the same object.
bool TagEditorValues::holdsCurrentTags() const
{
    for (int row = 0; row < _rows.size(); ++row) {
        AudioFile const* file = _rows.at(row).file;
        if (rowTag(row) != (file ? file->tag(AudioTagType::All) : nullptr))
            return false;
    }
    return true;
}

AudioFileSelection::FileSet TagEditorValues::filesWithReplacedTags(AudioFileSelection const& selection) const
{
    // Both the rows and the selection's files are ordered by file.
    AudioFileSelection::FileSet files;
    AudioFileSelection::FilesToTypes const& selected = selection.filesToTypes();
    auto it = selected.constBegin();
    for (int row = 0; row < _rows.size() && it != selected.constEnd(); ++row) {
        AudioFile const* file = _rows.at(row).file;
        // std::less gives pointers a total order, which the built-in comparison does not promise
        // for unrelated objects. Files without a row are skipped and never reported.
        while (it != selected.constEnd() && std::less<AudioFile const*>()(it.key(), file))
            ++it;
        if (it == selected.constEnd() || it.key() != file)
            continue;
        if (rowTag(row) != (file ? file->tag(AudioTagType::All) : nullptr))
            files.insert(file);
    }
    return files;
}

// Adds exactly one row and one span, also for a missing file or tag, so that row numbers stay
// valid indexes into starts and counts. For a tag with three matching items, a first-value editor
// keeps 1 and counts 1, an appending one keeps 0 and counts 3, and the others keep and count 3.
void TagEditorValues::readFile(AudioFile const* file, LoadedItems& into, QVector<Row>& rows) const
{
    AudioTag const* tag = file ? file->tag(AudioTagType::All) : nullptr;
    rows.append(Row{file, tag});
    if (!tag) {
        into.append(nullptr, 0, 0);
        return;
    }
    // A first-value editor needs the first item only; the others take every item of the type
    // (the positions start at 0) or none (an appending editor), and the count.
    int const limit = loadedItemLimit();
    TagItemType const itemType = _editor.tagItemType();
    int count = 0;
    for (TagItem* item : tag->tagItems()) {
        if (item->type() != itemType)
            continue;
        ++count;
        if (limit < 0 || count <= limit)
            into.items.append(item);
        // Stopping leaves the count at 1 even if more items follow; that does no harm, as
        // setLoadedPositions() ignores the count for first-value editors.
        if (limit == 1)
            break;
    }
    if (into.starts.isEmpty())
        into.starts.append(0);
    into.starts.append(into.items.size());
    into.counts.append(count);
}

// A negative result means no limit, while 0 means that items are counted but not kept.
int TagEditorValues::loadedItemLimit() const
{
    switch (_editor.editorType()) {
    case TagEditorType::InPlace:
    case TagEditorType::FirstValue:
        return 1;
    case TagEditorType::AppendValue:
        return 0;
    case TagEditorType::AllValues:
    case TagEditorType::Dock:
        break;
    }
    return -1;
}

// Clearing _edited and the full lists deletes no items, so clones must have been freed before this
// call.
void TagEditorValues::takeLoaded(QVector<Row>&& rows, LoadedItems&& loaded)
{
    _rows = std::move(rows);
    ++_filesGeneration;
    _loaded = std::move(loaded);
    // With no files nothing was appended; the leading 0 is still needed to keep starts one longer
    // than the rows.
    if (_loaded.starts.isEmpty())
        _loaded.starts.append(0);
    _rereadTags.clear();
    _edited.clear();
    _explicit = false;
    _explicitEdited = QVector<QList<TagItem*>>();
    _explicitLoaded = QVector<QList<TagItem*>>();
    int const largest = _loaded.counts.isEmpty() ? 0 : *std::max_element(_loaded.counts.cbegin(), _loaded.counts.cend());
    setLoadedPositions(largest);
}

// Items handed in are used if their file count matches the selection's; otherwise the tags are
// read here. The old clones are freed in both cases, which drops any edit.
void TagEditorValues::load(AudioFileSelection const& selection, LoadedItems const& loaded)
{
    AudioFileSelection::FilesToTypes const& files = selection.filesToTypes();
    bool const given = loaded.fileCount() == files.size();
    _selection = selection;
    deleteOwnedItems();
    _positionsChanged = false;
    QVector<Row> rows;
    rows.reserve(files.size());
    if (given) {
        if (loaded.rows.size() == files.size()) {
            rows = loaded.rows;
        } else {
            for (auto it = files.constBegin(); it != files.constEnd(); ++it)
                rows.append(Row{it.key(), it.key() ? it.key()->tag(AudioTagType::All) : nullptr});
        }
        LoadedItems items = loaded;
        // The rows are handed over separately, so the copy inside the items is emptied rather than
        // kept twice.
        items.rows = QVector<Row>();
        takeLoaded(std::move(rows), std::move(items));
        return;
    }
    LoadedItems read;
    read.counts.reserve(files.size());
    read.starts.reserve(files.size() + 1);
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        readFile(it.key(), read, rows);
    takeLoaded(std::move(rows), std::move(read));
}

// Returns false when everything was left as it is, true when something was loaded. With
// tagsChecked the caller vouches that files outside changedFiles still have the tags read before,
// and the pointer comparisons are skipped.
bool TagEditorValues::reload(AudioFileSelection const& selection, AudioFileSelection::FileSet const& changedFiles,
                             bool tagsChecked)
{
    AudioFileSelection::FilesToTypes const& files = selection.filesToTypes();
    bool const sameCells = files == _selection.filesToTypes();
    // The same cells again with nothing of them replaced (the window tells the selection again
    // after updates, also while the user types): nothing to load, and an edit in progress stays.
    if (!_positionsChanged && changedFiles.isEmpty() && sameCells && (tagsChecked || holdsCurrentTags()))
        return false;
    // When most files changed, reading every file costs less than merging; lists of every file
    // (positions moved by the editor's set-up) are read again too.
    if (_positionsChanged || _explicit || changedFiles.size() * 2 > files.size()) {
        // With ten files, five changed ones still take the paths below (10 > 10 fails), while six
        // load everything. Changed files outside the selection count as well.
        load(selection);
        return true;
    }
    if (sameCells && _rows.size() == files.size()) {
        // The same files: only the changed ones, those whose tag was replaced and those the
        // editor edited are read again, in place.
        std::vector<int> again;
        for (AudioFile const* file : changedFiles) {
            // A changed file need not be selected; it then has no row.
            int const row = fileRow(file);
            if (row >= 0)
                again.push_back(row);
        }
        for (auto it = _edited.constBegin(); it != _edited.constEnd(); ++it)
            again.push_back(it.key());
        for (int row = 0; !tagsChecked && row < _rows.size(); ++row) {
            AudioFile const* file = _rows.at(row).file;
            if (rowTag(row) != (file ? file->tag(AudioTagType::All) : nullptr))
                again.push_back(row);
        }
        // One row can be listed as changed, edited and replaced at once. rereadRows() needs
        // ascending rows without duplicates: 4, 1, 4 becomes 1, 4.
        std::sort(again.begin(), again.end());
        again.erase(std::unique(again.begin(), again.end()), again.end());
        _selection = selection;
        rereadRows(again);
        return true;
    }
    // Both the rows and the selection's files are ordered by file: one merge walk.
    QVector<Row> rows;
    rows.reserve(files.size());
    LoadedItems loaded;
    loaded.counts.reserve(files.size());
    loaded.starts.reserve(files.size() + 1);
    loaded.items.reserve(_loaded.items.size());
    int old = 0;
    // If the rows hold A, B, D in pointer order and the selection is B, C, D, then A is released,
    // B and D are carried over and C is read. The same files with other types also come this way,
    // as the cells then differ.
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        AudioFile const* file = it.key();
        while (old < _rows.size() && std::less<AudioFile const*>()(_rows.at(old).file, file))
            releaseRow(old++);
        if (old < _rows.size() && _rows.at(old).file == file) {
            int const kept = old++;
            // The tag is taken through rowTag() and put into the new row, because takeLoaded()
            // clears the tags noted by rereadRows().
            AudioTag const* const tag = rowTag(kept);
            if (!changedFiles.contains(file) && !_edited.contains(kept)
                && (tagsChecked || tag == (file ? file->tag(AudioTagType::All) : nullptr))) {
                rows.append(Row{file, tag});
                int const start = _loaded.starts.at(kept);
                loaded.append(_loaded.items.constData() + start, _loaded.starts.at(kept + 1) - start,
                              _loaded.counts.at(kept));
            } else {
                releaseRow(kept);
                readFile(file, loaded, rows);
            }
        } else {
            readFile(file, loaded, rows);
        }
    }
    // Rows left over belong to files behind the last selected one; their clones would otherwise
    // stay allocated.
    while (old < _rows.size())
        releaseRow(old++);
    _selection = selection;
    // What a row holds does not depend on the positions (all items of the type, the first one or
    // none, by the kind of editor): when a file's count moves them, the rows stay.
    takeLoaded(std::move(rows), std::move(loaded));
    return true;
}

// Expects ascending rows without duplicates: the rebuilding loop below advances through them in
// step with all rows, and a repeated row would stop it from matching the later ones. The files and
// their order stay as they are, so _rows is not replaced.
void TagEditorValues::rereadRows(std::vector<int> const& rows)
{
    if (rows.empty())
        return;
    LoadedItems read;
    QVector<Row> readRows;
    bool sameSizes = true;
    for (int row : rows) {
        releaseRow(row);
        _edited.remove(row);
        readFile(_rows.at(row).file, read, readRows);
        int const index = read.counts.size() - 1;
        // Spans of equal length can be overwritten in place; a single one that differs shifts the
        // starts behind it.
        sameSizes = sameSizes
                    && read.starts.at(index + 1) - read.starts.at(index) == _loaded.starts.at(row + 1) - _loaded.starts.at(row);
    }
    for (size_t i = 0; i < rows.size(); ++i)
        _rereadTags.insert(rows[i], readRows.at(int(i)).tag);
    if (sameSizes) {
        for (size_t i = 0; i < rows.size(); ++i) {
            int const row = rows[i];
            int const from = read.starts.at(int(i));
            int const to = _loaded.starts.at(row);
            for (int k = 0; k < read.starts.at(int(i) + 1) - from; ++k)
                _loaded.items[to + k] = read.items.at(from + k);
            // The count can change though the span does not: an appending editor's spans are all
            // empty, yet the count decides where its first position lies.
            _loaded.counts[row] = read.counts.at(int(i));
        }
    } else {
        // The files' spans move: the array is made again, in one pass.
        LoadedItems loaded;
        loaded.counts.reserve(_rows.size());
        loaded.starts.reserve(_rows.size() + 1);
        loaded.items.reserve(_loaded.items.size() + read.items.size());
        size_t next = 0;
        for (int row = 0; row < _rows.size(); ++row) {
            if (next < rows.size() && rows[next] == row) {
                int const from = read.starts.at(int(next));
                loaded.append(read.items.constData() + from, read.starts.at(int(next) + 1) - from, read.counts.at(int(next)));
                ++next;
            } else {
                int const from = _loaded.starts.at(row);
                loaded.append(_loaded.items.constData() + from, _loaded.starts.at(row + 1) - from, _loaded.counts.at(row));
            }
        }
        _loaded = std::move(loaded);
    }
    // The maximum is taken over all rows since it can also fall: counts 2, 5, 1 whose middle row
    // now gives 3 have a largest count of 3.
    int const largest = _loaded.counts.isEmpty() ? 0 : *std::max_element(_loaded.counts.cbegin(), _loaded.counts.cend());
    setLoadedPositions(largest);
}

// Returns -1 for a file without a row. The hint is checked against the rows before it is used, so
// an outdated one costs a binary search but gives no wrong row.
int TagEditorValues::fileRow(AudioFile const* file) const
{
    // Loops over the files ask for the same file again or for the next one.
    for (int row : {_lookupHint, _lookupHint + 1}) {
        if (row >= 0 && row < _rows.size() && _rows.at(row).file == file) {
            _lookupHint = row;
            return row;
        }
    }
    auto const it = std::lower_bound(_rows.constBegin(), _rows.constEnd(), file, [](Row const& row, AudioFile const* value) {
        return std::less<AudioFile const*>()(row.file, value);
    });
    if (it == _rows.constEnd() || it->file != file)
        return -1;
    _lookupHint = int(it - _rows.constBegin());
    return _lookupHint;
}

QList<TagItem*> TagEditorValues::loadedList(int row) const
{
    if (_explicit)
        return _explicitLoaded.at(row);
    int const start = _loaded.starts.at(row);
    int const end = _loaded.starts.at(row + 1);
    QList<TagItem*> items;
    items.reserve(end - start);
    for (int i = start; i < end; ++i)
        items.append(_loaded.items.at(i));
    return items;
}

// Full lists come first, then the row's own edited list, then the loaded span. tagItemAt() keeps
// the same order, so both see the same items.
QList<TagItem*> TagEditorValues::editedItems(int row) const
{
    if (_explicit)
        return _explicitEdited.at(row);
    if (!_edited.isEmpty()) {
        auto const found = _edited.constFind(row);
        if (found != _edited.constEnd())
            return found.value();
    }
    return loadedList(row);
}

// An index outside the row's items gives null, but the row itself must be valid.
TagItem* TagEditorValues::tagItemAt(int row, int index) const
{
    if (_explicit)
        return _explicitEdited.at(row).value(index, nullptr);
    if (!_edited.isEmpty()) {
        auto const found = _edited.constFind(row);
        if (found != _edited.constEnd())
            return found.value().value(index, nullptr);
    }
    int const start = _loaded.starts.at(row);
    return index >= 0 && index < _loaded.starts.at(row + 1) - start ? _loaded.items.at(start + index) : nullptr;
}

QList<TagItem const*> TagEditorValues::itemsAt(int index) const
{
    // Made as one array, then handed over (a list appended item by item costs several times more).
    QVector<TagItem const*> items(_rows.size(), nullptr);
    // Negative indexes take the slow way, because the fast loop checks the upper bound alone and
    // would read from the span of the row before.
    if (_explicit || !_edited.isEmpty() || index < 0) {
        for (int row = 0; row < _rows.size(); ++row)
            items[row] = tagItemAt(row, index);
    } else {
        int const* starts = _loaded.starts.constData();
        TagItem* const* loaded = _loaded.items.constData();
        for (int row = 0; row < _rows.size(); ++row) {
            if (index < starts[row + 1] - starts[row])
                items[row] = loaded[starts[row] + index];
        }
    }
    return QList<TagItem const*>(items.cbegin(), items.cend());
}

// Looks past all edits at what was read from the tag, and gives null for an unselected file or a
// position without a loaded item.
TagItem const* TagEditorValues::loadedTagItem(AudioFile const* file, int index) const
{
    int const row = fileRow(file);
    if (row < 0)
        return nullptr;
    if (_explicit)
        return _explicitLoaded.at(row).value(index, nullptr);
    int const start = _loaded.starts.at(row);
    return index >= 0 && index < _loaded.starts.at(row + 1) - start ? _loaded.items.at(start + index) : nullptr;
}

namespace {

// Makes room for a position of a list whose positions past its end hold no item.
void padEditorValues(QList<TagItem*>& items, int size)
{
    while (items.size() < size)
        items.append(nullptr);
}

} // namespace

// The first edit of a row copies its loaded items into _edited, and later reads of that row use
// the copy. Setting index 3 in a list of one item pads it to four entries. An item displaced here
// is not deleted.
void TagEditorValues::setEditedItem(int row, int index, TagItem* item)
{
    QList<TagItem*>* edited = nullptr;
    if (_explicit) {
        edited = &_explicitEdited[row];
    } else {
        auto found = _edited.find(row);
        if (found == _edited.end())
            found = _edited.insert(row, loadedList(row));
        edited = &found.value();
    }
    padEditorValues(*edited, index + 1);
    (*edited)[index] = item;
    _lookupHint = row;
}

// From here on every row has its own two lists, until the next load takes the spans up again.
// Unedited rows share one list between loaded and edited, which releaseRow() relies on to skip
// them.
void TagEditorValues::makeListsExplicit()
{
    if (_explicit)
        return;
    QVector<QList<TagItem*>> loaded(_rows.size());
    QVector<QList<TagItem*>> edited(_rows.size());
    for (int row = 0; row < _rows.size(); ++row) {
        loaded[row] = loadedList(row);
        auto const found = _edited.constFind(row);
        edited[row] = found != _edited.constEnd() ? found.value() : loaded.at(row);
    }
    _explicitLoaded = std::move(loaded);
    _explicitEdited = std::move(edited);
    _edited.clear();
    _explicit = true;
}

void TagEditorValues::insertPosition(TagItem const* item, int index)
{
    // No item before a position past every file's items changes no list (an editor's first empty
    // position over files without the field).
    bool changesLists = item || _explicit;
    for (int row = 0; !changesLists && row < _rows.size(); ++row)
        changesLists = index < _loaded.starts.at(row + 1) - _loaded.starts.at(row);
    // An edited list can be longer than the row's loaded span, so it has to be checked as well.
    for (auto it = _edited.constBegin(); !changesLists && it != _edited.constEnd(); ++it)
        changesLists = index < it.value().size();
    if (changesLists) {
        makeListsExplicit();
        for (int row = 0; row < _rows.size(); ++row) {
            QList<TagItem*>& edited = _explicitEdited[row];
            QList<TagItem*>& loaded = _explicitLoaded[row];
            // Each row gets a clone of its own, padded up to the index if its list is shorter.
            // Without an item, [a, b] with index 1 becomes [a, null, b], and a list that ends
            // before the index stays as it is.
            if (item) {
                padEditorValues(edited, index);
                edited.insert(index, ownedClone(item));
            } else if (index < edited.size()) {
                edited.insert(index, nullptr);
            }
            // The loaded list shifts along, so that one index means the same position in both
            // lists; null marks that nothing was loaded there.
            if (index < loaded.size())
                loaded.insert(index, nullptr);
        }
    }
    ++_indexCount;
    // Makes the next reload() load everything, since spans of a single file no longer match the
    // positions.
    _positionsChanged = true;
}

// Moves the position in the edited and the loaded lists alike. A list [a] moved from 0 to 2 is
// padded to [a, null, null] and becomes [null, null, a]; one that reaches neither position is left
// alone.
void TagEditorValues::movePosition(int from, int to)
{
    int const size = qMax(from, to) + 1;
    makeListsExplicit();
    for (int row = 0; row < _rows.size(); ++row) {
        for (QList<TagItem*>* items : {&_explicitEdited[row], &_explicitLoaded[row]}) {
            if (from >= items->size() && to >= items->size())
                continue;
            padEditorValues(*items, size);
            items->move(from, to);
        }
    }
    _positionsChanged = true;
}

void TagEditorValues::removePosition(int index)
{
    makeListsExplicit();
    for (int row = 0; row < _rows.size(); ++row) {
        QList<TagItem*>& edited = _explicitEdited[row];
        QList<TagItem*>& loaded = _explicitLoaded[row];
        // Only a clone is deleted; an item of the file's tag merely leaves the list.
        if (index < edited.size())
            deleteOwned(edited.takeAt(index));
        if (index < loaded.size())
            loaded.removeAt(index);
    }
    --_indexCount;
    _positionsChanged = true;
}
