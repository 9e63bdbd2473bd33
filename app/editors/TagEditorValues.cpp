#include "app/editors/TagEditorValues.h"

#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <algorithm>
#include <functional>

TagEditorValues::TagEditorValues(TagEditorWidget& editor)
    : _editor(editor)
{
}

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

void TagEditorValues::deleteOwnedItems()
{
    for (TagItem const* item : qAsConst(_ownedItems))
        delete item;
    _ownedItems.clear();
    // clear() would keep the room of every file loaded before.
    _entries = QVector<FileEntry>();
}

void TagEditorValues::releaseEntry(FileEntry const& entry)
{
    if (entry.edited.isSharedWith(entry.loaded))
        return;
    for (TagItem* item : entry.edited)
        deleteOwned(item);
}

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

bool TagEditorValues::holdsCurrentTags() const
{
    for (FileEntry const& entry : _entries) {
        if (entry.tag != (entry.file ? entry.file->tag(AudioTagType::All) : nullptr))
            return false;
    }
    return true;
}

TagEditorValues::FileEntry TagEditorValues::readEntry(AudioFile const* file) const
{
    FileEntry entry;
    entry.file = file;
    AudioTag const* tag = file ? file->tag(AudioTagType::All) : nullptr;
    entry.tag = tag;
    if (!tag)
        return entry;
    // A first-value editor needs the first item only; the others take every item of the type
    // (the positions start at 0) or none (an appending editor), and the count.
    int const limit = loadedItemLimit();
    TagItemType const itemType = _editor.tagItemType();
    for (TagItem* item : tag->tagItems()) {
        if (item->type() != itemType)
            continue;
        ++entry.count;
        if (limit < 0 || entry.edited.size() < limit)
            entry.edited.append(item);
        if (limit == 1)
            break;
    }
    entry.loaded = entry.edited;
    return entry;
}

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

void TagEditorValues::load(AudioFileSelection const& selection, QVector<LoadedItems> const& loaded)
{
    AudioFileSelection::FilesToTypes const& files = selection.filesToTypes();
    bool const given = loaded.size() == files.size();
    _selection = selection;
    deleteOwnedItems();
    _positionsChanged = false;
    _entries.reserve(files.size());
    int largest = 0;
    int row = 0;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it, ++row) {
        if (!given) {
            _entries.append(readEntry(it.key()));
        } else {
            LoadedItems const& items = loaded.at(row);
            FileEntry entry;
            entry.file = it.key();
            entry.tag = entry.file ? entry.file->tag(AudioTagType::All) : nullptr;
            entry.edited = items.items;
            entry.loaded = items.items;
            entry.count = items.count;
            _entries.append(std::move(entry));
        }
        largest = qMax(largest, _entries.last().count);
    }
    setLoadedPositions(largest);
}

bool TagEditorValues::reload(AudioFileSelection const& selection, AudioFileSelection::FileSet const& changedFiles)
{
    // The same cells again with nothing of them replaced (the window tells the selection again
    // after updates, also while the user types): nothing to load, and an edit in progress stays.
    if (!_positionsChanged && changedFiles.isEmpty() && selection.filesToTypes() == _selection.filesToTypes()
        && holdsCurrentTags())
        return false;
    // When most files changed, reading every file costs less than merging.
    if (_positionsChanged || changedFiles.size() * 2 > selection.filesToTypes().size()) {
        load(selection);
        return true;
    }
    // Both the entries and the selection's files are ordered by file: one merge walk.
    AudioFileSelection::FilesToTypes const& files = selection.filesToTypes();
    QVector<FileEntry> entries;
    entries.reserve(files.size());
    int old = 0;
    int largest = 0;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        AudioFile const* file = it.key();
        while (old < _entries.size() && std::less<AudioFile const*>()(_entries.at(old).file, file))
            releaseEntry(_entries.at(old++));
        if (old < _entries.size() && _entries.at(old).file == file) {
            FileEntry& kept = _entries[old++];
            if (!changedFiles.contains(file) && kept.edited.isSharedWith(kept.loaded)
                && kept.tag == (file ? file->tag(AudioTagType::All) : nullptr)) {
                entries.append(std::move(kept));
            } else {
                releaseEntry(kept);
                entries.append(readEntry(file));
            }
        } else {
            entries.append(readEntry(file));
        }
        largest = qMax(largest, entries.last().count);
    }
    while (old < _entries.size())
        releaseEntry(_entries.at(old++));
    _entries = std::move(entries);
    _selection = selection;
    // What an entry holds does not depend on the positions (all items of the type, the first one
    // or none, by the kind of editor): when a file's count moves them, the entries stay.
    setLoadedPositions(largest);
    return true;
}

int TagEditorValues::fileRow(AudioFile const* file) const
{
    // Loops over the files ask for the same file again or for the next one.
    for (int row : {_lookupHint, _lookupHint + 1}) {
        if (row >= 0 && row < _entries.size() && _entries.at(row).file == file) {
            _lookupHint = row;
            return row;
        }
    }
    auto const it = std::lower_bound(_entries.constBegin(), _entries.constEnd(), file,
                                     [](FileEntry const& entry, AudioFile const* value) {
                                         return std::less<AudioFile const*>()(entry.file, value);
                                     });
    if (it == _entries.constEnd() || it->file != file)
        return -1;
    _lookupHint = int(it - _entries.constBegin());
    return _lookupHint;
}

TagItem const* TagEditorValues::loadedTagItem(AudioFile const* file, int index) const
{
    int const row = fileRow(file);
    return row < 0 ? nullptr : _entries.at(row).loaded.value(index, nullptr);
}

namespace {

// Makes room for a position of a list whose positions past its end hold no item.
void padEditorValues(QList<TagItem*>& items, int size)
{
    while (items.size() < size)
        items.append(nullptr);
}

} // namespace

void TagEditorValues::setEditedItem(int row, int index, TagItem* item)
{
    QList<TagItem*>& edited = _entries[row].edited;
    padEditorValues(edited, index + 1);
    edited[index] = item;
    _lookupHint = row;
}

void TagEditorValues::insertPosition(TagItem const* item, int index)
{
    for (FileEntry& entry : _entries) {
        if (item) {
            padEditorValues(entry.edited, index);
            entry.edited.insert(index, ownedClone(item));
        } else if (index < entry.edited.size()) {
            entry.edited.insert(index, nullptr);
        }
        if (index < entry.loaded.size())
            entry.loaded.insert(index, nullptr);
    }
    ++_indexCount;
    _positionsChanged = true;
}

void TagEditorValues::movePosition(int from, int to)
{
    int const size = qMax(from, to) + 1;
    for (FileEntry& entry : _entries) {
        for (QList<TagItem*>* items : {&entry.edited, &entry.loaded}) {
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
    for (FileEntry& entry : _entries) {
        if (index < entry.edited.size())
            deleteOwned(entry.edited.takeAt(index));
        if (index < entry.loaded.size())
            entry.loaded.removeAt(index);
    }
    --_indexCount;
    _positionsChanged = true;
}
