#include "app/model/ModelUpdateOperation.h"

#include "app/model/AudioFile.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/UpdateSet.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/progress/ThreadUtil.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <utility>

namespace {

// The largest area among the pictures, -1 for none; a picture of unknown size counts as 1.
qint64 largestArea(QList<ArtworkTagItem*> const& pictures)
{
    qint64 largest = -1;
    for (ArtworkTagItem const* picture : pictures) {
        QSize const size = picture->image.size();
        // 64 bits: sizes come from file headers and reach 65,535 per side.
        qint64 const area = qint64(size.width()) * qint64(size.height());
        largest = qMax(largest, area);
    }
    return largest;
}

QList<TagItem const*> constItems(QList<TagItem*> const& items)
{
    return QList<TagItem const*>(items.begin(), items.end());
}

// A new tag with copies of the items of the tag (none for null), owned by the parent. Built
// without a parent and handed over at the end, so that a tag made for an operation in another
// thread moves there with all its items. The description is left out: only the items of a tag
// change hands between a file and an operation.
AudioTag* copyItems(AudioTag const* tag, QObject* parent)
{
    auto* copy = new AudioTag(nullptr);
    if (tag) {
        for (TagItem const* item : tag->tagItems())
            copy->appendTagItem(item->clone(copy));
    }
    ThreadUtil::setParent(copy, parent);
    return copy;
}

// Exchanges the file's tag with the one the entry keeps: the kept tag object becomes the file's
// (with the description of the tag it replaces), and the file's becomes the kept one, so that no
// item changes hands and each tag keeps its items. The file's tag is another object after every
// step, so that whoever holds a pointer to the one it had sees that it changed. toNew puts the
// new items in, which the first time also fixes whether the file had a tag; a file that had none
// loses its tag again on undo. A tag object that the file also stores under another key stays
// there: its items go over into an empty tag instead.
template <typename Entry>
void exchangeTags(AudioFile* file, Entry* entry, QObject* operation, bool toNew, bool applied)
{
    AudioTag* current = file->tag(AudioTagType::All);
    if (toNew && !applied)
        entry->hadTag = current != nullptr;
    AudioTag* incoming = toNew || entry->hadTag ? entry->kept : nullptr;
    AudioTag* outgoing = current ? file->takeTag(AudioTagType::All) : nullptr;
    if (current && !outgoing) {
        outgoing = new AudioTag(nullptr);
        outgoing->takeTagItemsFrom(current);
        if (current->info())
            outgoing->setInfo(current->info()->clone(nullptr));
    }
    // The description stays with the file; the kept side has none.
    if (incoming)
        incoming->setInfo(outgoing ? outgoing->takeInfo() : nullptr);
    if (outgoing)
        outgoing->setInfo(nullptr);
    else
        outgoing = new AudioTag(nullptr);
    ThreadUtil::setParent(outgoing, operation);
    // (Undo for a file that had no tag: the empty tag kept for it goes.)
    if (!incoming)
        delete entry->kept;
    entry->kept = outgoing;
    if (incoming)
        file->setTag(incoming, AudioTagType::All);
    else if (current)
        file->setTag(nullptr, AudioTagType::All);
}

} // namespace

ModelUpdateOperation::ModelUpdateOperation(AudioFileSelection const& selection, QObject* parent)
    : ModelOperation(selection, parent)
    , _modifiedSelection(selection.model())
{
}

AudioTag* ModelUpdateOperation::oldSide(AudioFile const* file, Entry const& entry) const
{
    if (_newInFiles)
        return entry.hadTag ? entry.kept : nullptr;
    return file ? file->tag(AudioTagType::All) : nullptr;
}

AudioTag* ModelUpdateOperation::newSide(AudioFile const* file, Entry const& entry) const
{
    return _newInFiles ? file->tag(AudioTagType::All) : entry.kept;
}

AudioTag* ModelUpdateOperation::newAudioTag(AudioFile const* file)
{
    if (_applied) {
        // The new items are in the file or kept for redo: a late caller gets a copy of them that
        // changes nothing.
        AudioTag*& detached = _detached[file];
        if (!detached)
            detached = copyItems(newTag(file) ? newTag(file) : (file ? file->tag(AudioTagType::All) : nullptr), this);
        return detached;
    }
    _stale = true;
    if (Entry const* found = findEntry(file))
        return found->kept;
    Entry added;
    added.file = file;
    added.kept = copyItems(file ? file->tag(AudioTagType::All) : nullptr, this);
    _entryIndexes.insert(file, int(_entries.size()));
    _entries.push_back(added);
    return added.kept;
}

ModelUpdateOperation::Entry const* ModelUpdateOperation::findEntry(AudioFile const* file) const
{
    auto const found = _entryIndexes.constFind(file);
    return found != _entryIndexes.constEnd() ? &_entries[size_t(found.value())] : nullptr;
}

QList<AudioFile const*> ModelUpdateOperation::audioFiles() const
{
    QList<AudioFile const*> files;
    files.reserve(int(_entries.size()));
    for (Entry const& each : _entries)
        files.append(each.file);
    return files;
}

QList<TagItem const*> ModelUpdateOperation::oldTagItems(AudioFile const* file, TagItemType type) const
{
    Entry const* found = findEntry(file);
    AudioTag const* old = found ? oldSide(file, *found) : nullptr;
    return old ? constItems(old->tagItems(type)) : QList<TagItem const*>();
}

AudioTag const* ModelUpdateOperation::oldTag(AudioFile const* file) const
{
    Entry const* found = findEntry(file);
    return found ? oldSide(file, *found) : nullptr;
}

AudioTag const* ModelUpdateOperation::newTag(AudioFile const* file) const
{
    Entry const* found = findEntry(file);
    return found ? newSide(file, *found) : nullptr;
}

AudioTag const* ModelUpdateOperation::replacedTag(AudioFile const* file) const
{
    if (!_applied)
        return nullptr;
    Entry const* found = findEntry(file);
    if (!found)
        return nullptr;
    // The kept side is what the files had before the last step.
    return _newInFiles && !found->hadTag ? nullptr : found->kept;
}

void ModelUpdateOperation::putTagsIntoFiles(OperationApplyType type)
{
    bool const toNew = type != OperationApplyType::Undo;
    if (toNew == _newInFiles)
        return;
    for (Entry& each : _entries)
        exchangeTags(const_cast<AudioFile*>(each.file), &each, this, toNew, _applied);
    _newInFiles = toNew;
    _applied = true;
}

AudioFileSelection ModelUpdateOperation::modifiedSelection() const
{
    if (_stale) {
        _stale = false;
        _modifiedSelection.clear();
        for (Entry const& each : _entries) {
            QSet<TagItemType> const types
                = AudioTag::differentTagItemTypes(oldSide(each.file, each), newSide(each.file, each));
            for (TagItemType type : types)
                _modifiedSelection.unite(each.file, ModelDataType::tagItem(int(type)));
        }
    }
    return _modifiedSelection;
}

QString ModelUpdateOperation::defaultDescription() const
{
    AudioFileSelection const modified = modifiedSelection();
    QList<ModelDataType> const types = modified.dataTypes();
    UiString const files = toUiString(modified.audioFiles());
    int const n = types.size();
    if (n > 5)
        return UiString(editFilesId).arg(files).toString(false);

    // "%1, %2, ... %(n-1) and %n"
    auto const placeholder = [](int i) { return QLatin1Char('%') + QString::number(i); };
    QString pattern;
    for (int i = 1; i <= n - 2; ++i)
        pattern += placeholder(i) + QLatin1String(", ");
    if (n >= 2)
        pattern += placeholder(n - 1) + QLatin1Char(' ') + UiString(andId).toString(false) + QLatin1Char(' ');
    if (n >= 1)
        pattern += placeholder(n);
    UiString list(pattern);
    for (ModelDataType const& type : types)
        list.arg(toUiString(type));
    return UiString(editTypesOfFilesId).arg(list).arg(files).toString(false);
}

void ModelUpdateOperation::apply_E()
{
    // The changed cells are compared here against the files' tags as they are now; the model's
    // call to setModifiedSelectionStale() within this step then asks for no second comparison.
    setModifiedSelectionStale();
    if (description().isEmpty())
        setDescription(defaultDescription());
    _lastApplyType = OperationApplyType::Apply;
    _comparedForStep = !_stale;
    auto const done = qScopeGuard([this] { _comparedForStep = false; });
    model()->update_E(this, OperationApplyType::Apply);
}

void ModelUpdateOperation::undo_E()
{
    _lastApplyType = OperationApplyType::Undo;
    model()->update_E(this, OperationApplyType::Undo);
}

void ModelUpdateOperation::redo_E()
{
    _lastApplyType = OperationApplyType::Redo;
    model()->update_E(this, OperationApplyType::Redo);
}

QSet<AudioFile const*> ModelUpdateOperation::referencedAudioFiles() const
{
    QSet<AudioFile const*> files;
    files.reserve(int(_entries.size()));
    for (Entry const& each : _entries)
        files.insert(each.file);
    return files;
}

QList<TagItem const*> ModelUpdateOperation::previewTagItems(AudioFile const* file, TagItemType type,
                                                            UpdateType updateType) const
{
    Entry const* found = findEntry(file);
    if (!found)
        return {};
    AudioTag const* old = oldSide(file, *found);
    AudioTag const* now = newSide(file, *found);
    if (!old)
        return constItems(now->tagItems(type));

    if (type == TagItemType::Artwork) {
        QList<ArtworkTagType> const oldTypes = old->artworkTypes();
        QList<ArtworkTagType> const newTypes = now->artworkTypes();
        QList<TagItem const*> result;
        for (ArtworkTagType pictureType : ArtworkTagItem::sortedArtworkTagTypes()) {
            bool const inOld = oldTypes.contains(pictureType);
            bool const inNew = newTypes.contains(pictureType);
            if (!inOld && !inNew)
                continue;
            QList<ArtworkTagItem*> const oldPictures = old->artworkTagItems(pictureType);
            QList<ArtworkTagItem*> const newPictures = now->artworkTagItems(pictureType);
            auto const take = [&result](QList<ArtworkTagItem*> const& pictures) {
                for (ArtworkTagItem const* picture : pictures)
                    result.append(picture);
            };
            if (!inNew) {
                take(oldPictures);
                continue;
            }
            if (!inOld) {
                take(newPictures);
                continue;
            }
            switch (updateType) {
            case UpdateType::UpdateAlways:
                take(newPictures);
                break;
            case UpdateType::UpdateIfBetter:
                take(largestArea(oldPictures) > largestArea(newPictures) ? oldPictures : newPictures);
                break;
            case UpdateType::UpdateIfEmpty:
                take(oldPictures);
                break;
            case UpdateType::KeepExistingAddNew:
                take(oldPictures);
                take(newPictures);
                break;
            default:
                break;
            }
        }
        return result;
    }

    switch (updateType) {
    case UpdateType::UpdateAlways:
        return constItems(now->tagItems(type));
    case UpdateType::UpdateIfEmpty: {
        TagItem const* first = old->tagItem(type, 0);
        return first && !first->isEmpty() ? constItems(old->tagItems(type)) : constItems(now->tagItems(type));
    }
    default:
        return {};
    }
}

void ModelUpdateOperation::restrictByUpdateType(ModelDataType const& dataType, UpdateType updateType)
{
    _stale = true;
    if (!dataType.isTagItem())
        return;
    TagItemType const type = TagItemType(dataType.type);
    for (Entry const& each : _entries) {
        AudioTag* now = newSide(each.file, each);
        QList<TagItem*> clones;
        for (TagItem const* item : previewTagItems(each.file, type, updateType))
            clones.append(item->clone(now));
        now->setTagItems(type, clones);
    }
}

void ModelUpdateOperation::restrictByUpdateTypes(int setId, QMap<ModelDataType, UpdateType> const& updateTypes)
{
    _stale = true;
    if (setId == 0) {
        restrictByUpdateType(ModelDataType::tagItem(int(TagItemType::Artwork)), UpdateType::UpdateIfBetter);
        return;
    }
    QObject temporary;
    for (Entry const& each : _entries) {
        AudioTag const* old = oldSide(each.file, each);
        AudioTag* base = old ? old->clone(&temporary) : new AudioTag(&temporary);
        for (auto type = updateTypes.constBegin(); type != updateTypes.constEnd(); ++type) {
            if (!type.key().isTagItem())
                continue;
            QList<TagItem*> clones;
            for (TagItem const* item : previewTagItems(each.file, TagItemType(type.key().type), type.value()))
                clones.append(item->clone(base));
            base->setTagItems(TagItemType(type.key().type), clones);
        }
        // The new tag object stays, with its tag information; its items become the base's.
        AudioTag* now = newSide(each.file, each);
        for (TagItemType type : now->tagItemGroups().keys())
            now->removeTagItems(type);
        now->takeTagItemsFrom(base);
    }
}

void ModelUpdateOperation::restrictByUpdateSet(UpdateSet const& set)
{
    restrictByUpdateTypes(set.id, set.updateTypes);
}
