/*
 * Decides which tag cells differ from disk by keeping, per file and type, the items that the first
 * change replaced and comparing them by value with the current ones after each operation. Loading
 * only registers a file; processing an operation updates the kept items and the modified cells
 * together. Files must be reported as loaded before the queue change that brought them, because
 * inheritance looks for them among the new files, which that change then clears. Tags built for
 * callers depend on both the kept and the current items, so loading, deleting, saving and
 * processing drop them first.
 */
#include "app/model/ModifiedSelectionTracker.h"

#include "app/model/AudioFile.h"
#include "app/model/CompoundOperation.h"
#include "app/model/FileSystemOperation.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "quillkit/model/AudioTag.h"

namespace {

QList<TagItem*> itemsOf(AudioTag const* tag, TagItemType type)
{
    return tag ? tag->tagItems(type) : QList<TagItem*>();
}

// The copies have no parent, so whoever holds the list must delete them.
QList<TagItem*> copies(QList<TagItem*> const& items)
{
    QList<TagItem*> result;
    result.reserve(items.size());
    for (TagItem const* item : items)
        result.append(item->clone(nullptr));
    return result;
}

// Whether the tag's items of the type (none for a null tag) equal the items, in order; walks the
// tag in place.
bool sameItems(QList<TagItem*> const& items, AudioTag const* tag, TagItemType type)
{
    // i counts the matches so far. Two items against a tag with one equal item end at i = 1, which
    // is not 2, so a missing item is found only by the final comparison; a surplus one is caught
    // by the size check, which also guards at(i).
    int i = 0;
    if (tag) {
        for (TagItem const* item : tag->tagItems()) {
            if (item->type() != type)
                continue;
            if (i == items.size() || !items.at(i)->isEqual(item))
                return false;
            ++i;
        }
    }
    return i == items.size();
}

} // namespace

ModifiedSelectionTracker::ModifiedSelectionTracker(IAudioFileModel* model, QObject* parent)
    : QObject(parent)
    , _modifiedSelection(model)
{
}

ModifiedSelectionTracker::~ModifiedSelectionTracker()
{
    dropMadeTags();
    for (SavedItems const& saved : qAsConst(_saved)) {
        for (QList<TagItem*> const& items : saved.items)
            qDeleteAll(items);
    }
}

AudioTag const* ModifiedSelectionTracker::savedTag(AudioFile const* file) const
{
    if (!file || !_files.contains(file))
        return nullptr;
    auto const found = _saved.constFind(file);
    if (found == _saved.constEnd())
        return file->tag(AudioTagType::All);
    if (found.value().noTag)
        return nullptr;
    if (AudioTag* made = _madeTags.value(file))
        return made;
    auto* made = new AudioTag(nullptr);
    // A type kept with an empty list is in the map too: its current items are left out and nothing
    // replaces them, as the saved tag had none.
    QMap<TagItemType, QList<TagItem*>> const& changed = found.value().items;
    if (AudioTag const* current = file->tag(AudioTagType::All)) {
        for (TagItem const* item : current->tagItems()) {
            if (!changed.contains(item->type()))
                made->appendTagItem(item->clone(nullptr));
        }
    }
    for (QList<TagItem*> const& items : changed) {
        for (TagItem const* item : items)
            made->appendTagItem(item->clone(nullptr));
    }
    _madeTags.insert(file, made);
    return made;
}

QList<TagItem const*> ModifiedSelectionTracker::savedTagItems(AudioFile const* file, TagItemType type) const
{
    if (!file || !_files.contains(file))
        return {};
    auto const found = _saved.constFind(file);
    // Tests for the key rather than for items, since an empty kept list means the type was saved
    // without items. The returned pointers stay owned by the file's tag or the tracker.
    QList<TagItem*> const items = found == _saved.constEnd() || !found.value().items.contains(type)
        ? itemsOf(file->tag(AudioTagType::All), type)
        : found.value().items.value(type);
    return QList<TagItem const*>(items.constBegin(), items.constEnd());
}

void ModifiedSelectionTracker::dropMadeTags() const
{
    for (AudioTag* tag : qAsConst(_madeTags))
        delete tag;
    _madeTags.clear();
}

void ModifiedSelectionTracker::dropSavedItems(AudioFile const* file)
{
    auto const found = _saved.find(file);
    if (found == _saved.end())
        return;
    for (QList<TagItem*> const& items : found.value().items)
        qDeleteAll(items);
    _saved.erase(found);
}

void ModifiedSelectionTracker::updateSavedTag(AudioFile const* file)
{
    if (!file)
        return;
    dropMadeTags();
    dropSavedItems(file);
    _files.insert(file);
}

void ModifiedSelectionTracker::onAudioFileLoaded(AudioFile* file)
{
    updateSavedTag(file);
    _newFiles.insert(file);
}

void ModifiedSelectionTracker::onAudioFileAboutToBeDeleted(AudioFile* file)
{
    // All traces go, because the pointer serves as a key and a later file could get the same
    // address.
    dropMadeTags();
    dropSavedItems(file);
    _files.remove(file);
    _modifiedSelection.subtract(file);
    _newFiles.remove(file);
}

void ModifiedSelectionTracker::onOperationQueueChanged(Operation* operation)
{
    if (operation)
        processOperation(operation);
    _newFiles.clear();
    emit modifiedSelectionChanged();
}

void ModifiedSelectionTracker::onAudioFilesSaved(QList<AudioFile const*> const& files)
{
    dropMadeTags();
    for (AudioFile const* file : files) {
        updateSavedTag(file);
        _modifiedSelection.subtract(file);
    }
    emit modifiedSelectionChanged();
}

void ModifiedSelectionTracker::processOperation(Operation* operation)
{
    dropMadeTags();
    if (auto* compound = qobject_cast<CompoundOperation*>(operation)) {
        for (Operation* child : compound->operations())
            processOperation(child);
        // Runs after the children, so that their updates are already reflected in the kept items
        // of the old objects being copied.
        inheritSavedTags(compound);
        return;
    }
    auto* update = qobject_cast<ModelUpdateOperation*>(operation);
    if (!update)
        return;
    AudioFileSelection const touched = update->modifiedSelection();
    // Every touched cell starts as unmodified and is added again below only if it differs.
    _modifiedSelection.subtract(touched);
    for (auto it = touched.filesToTypes().constBegin(); it != touched.filesToTypes().constEnd(); ++it) {
        AudioFile const* file = it.key();
        AudioTag const* current = file->tag(AudioTagType::All);
        if (!_files.contains(file)) {
            // A file the tracker never saw has no saved tag: every touched type it has is new.
            for (ModelDataType const& cell : it.value()) {
                // An emptied type is not marked, as nothing was saved for it to differ from.
                if (cell.isTagItem() && !itemsOf(current, TagItemType(cell.type)).isEmpty())
                    _modifiedSelection.unite(file, cell);
            }
            continue;
        }
        // Before this step the file's items of every type without kept items were its saved
        // ones: the first change of a type keeps a copy of what the step replaced.
        AudioTag const* replaced = update->replacedTag(file);
        SavedItems* saved = nullptr;
        for (ModelDataType const& cell : it.value()) {
            if (!cell.isTagItem())
                continue;
            auto const type = TagItemType(cell.type);
            if (!saved) {
                auto found = _saved.find(file);
                if (found == _saved.end()) {
                    found = _saved.insert(file, SavedItems());
                    // Judged once, at the entry's creation, when the replaced tag still stands for
                    // the saved state; later steps replace edited tags.
                    found.value().noTag = !replaced;
                }
                saved = &found.value();
            }
            // Example: a title saved as A and changed to B keeps A and marks the cell. Changing B
            // to C finds A kept already and leaves it, so the comparison stays with the saved
            // value. Setting A again matches, and the kept copy and the mark both go.
            auto kept = saved->items.find(type);
            if (kept == saved->items.end())
                kept = saved->items.insert(type, copies(itemsOf(replaced, type)));
            if (sameItems(kept.value(), current, type)) {
                qDeleteAll(kept.value());
                saved->items.erase(kept);
            } else {
                _modifiedSelection.unite(file, cell);
            }
        }
        // The entry goes once no type differs, as its mere presence makes savedTag() build a tag.
        if (saved && saved->items.isEmpty())
            _saved.remove(file);
    }
}

void ModifiedSelectionTracker::inheritSavedTags(Operation* operation)
{
    auto* compound = qobject_cast<CompoundOperation*>(operation);
    if (!compound || _newFiles.isEmpty())
        return;
    FileSystemOperation const* fileSystem = nullptr;
    QList<AudioFile*> removed, inserted;
    for (Operation* child : compound->operations()) {
        if (!fileSystem)
            fileSystem = qobject_cast<FileSystemOperation*>(child);
        if (auto* remove = qobject_cast<ModelRemoveOperation*>(child))
            removed += remove->allAudioFiles();
        if (auto* insert = qobject_cast<ModelInsertOperation*>(child))
            inserted += insert->allAudioFiles();
    }
    if (!fileSystem || removed.isEmpty() || inserted.isEmpty())
        return;
    // The old and the new object of one move share its step.
    QList<int> const oldSteps = fileSystem->stepIndexes(removed, true);
    QList<int> const newSteps = fileSystem->stepIndexes(inserted, false);
    // Files with a negative index are left out. If step 2 took old object X and new object Y, X is
    // stored under 2 and Y finds it by its own index 2.
    QHash<int, AudioFile const*> oldByStep;
    for (int i = 0; i < removed.size(); ++i) {
        if (oldSteps[i] >= 0)
            oldByStep.insert(oldSteps[i], removed[i]);
    }
    for (int i = 0; i < inserted.size(); ++i) {
        AudioFile const* file = inserted[i];
        if (newSteps[i] < 0 || !_newFiles.contains(file))
            continue;
        auto const old = oldByStep.constFind(newSteps[i]);
        if (old == oldByStep.constEnd())
            continue;
        // The new object carries copies of the old one's tags: their saved items are the old
        // one's too.
        dropSavedItems(file);
        _files.insert(file);
        auto const found = _saved.constFind(old.value());
        if (found != _saved.constEnd() && _files.contains(old.value())) {
            // Deep copies, because each entry deletes its own items when dropped and the two
            // objects can be dropped at different times.
            SavedItems inherited;
            inherited.noTag = found.value().noTag;
            for (auto type = found.value().items.constBegin(); type != found.value().items.constEnd(); ++type)
                inherited.items.insert(type.key(), copies(type.value()));
            _saved.insert(file, inherited);
        }
        compareChangedTypes(file);
        // Claimed once: a later pairing within the same queue change skips this file.
        _newFiles.remove(file);
    }
}

void ModifiedSelectionTracker::compareChangedTypes(AudioFile const* file)
{
    _modifiedSelection.subtract(file);
    auto const found = _saved.find(file);
    if (found == _saved.end())
        return;
    AudioTag const* current = file->tag(AudioTagType::All);
    QMap<TagItemType, QList<TagItem*>>& items = found.value().items;
    // No step in the loop header: erase() already returns the next entry, and incrementing as well
    // would skip one.
    for (auto it = items.begin(); it != items.end();) {
        if (sameItems(it.value(), current, it.key())) {
            qDeleteAll(it.value());
            it = items.erase(it);
        } else {
            _modifiedSelection.unite(file, ModelDataType::tagItem(int(it.key())));
            ++it;
        }
    }
    if (items.isEmpty())
        _saved.erase(found);
}
