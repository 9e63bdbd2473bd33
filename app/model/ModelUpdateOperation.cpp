#include "app/model/ModelUpdateOperation.h"

#include "app/model/AudioFile.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/UpdateSet.h"
#include "basalkit/messages/UiString.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QSet>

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

} // namespace

ModelUpdateOperation::ModelUpdateOperation(AudioFileSelection const& selection, QObject* parent)
    : ModelOperation(selection, parent)
    , _modifiedSelection(selection.model())
{
}

AudioTag* ModelUpdateOperation::newAudioTag(AudioFile const* file)
{
    _stale = true;
    auto const found = _tags.constFind(file);
    if (found != _tags.constEnd())
        return found.value().newTag;
    ChangedAudioTag entry;
    if (AudioTag const* current = file ? file->tag(AudioTagType::All) : nullptr) {
        entry.oldTag = current->clone(this);
        entry.newTag = current->clone(this);
    } else {
        entry.newTag = new AudioTag(this);
    }
    _tags.insert(file, entry);
    return entry.newTag;
}

QList<TagItem const*> ModelUpdateOperation::oldTagItems(AudioFile const* file, TagItemType type) const
{
    QList<TagItem const*> items;
    AudioTag const* old = _tags.value(file).oldTag;
    if (!old)
        return items;
    for (TagItem const* item : old->tagItems(type))
        items.append(item);
    return items;
}

AudioFileSelection ModelUpdateOperation::modifiedSelection() const
{
    if (_stale) {
        _stale = false;
        _modifiedSelection.clear();
        for (auto it = _tags.constBegin(); it != _tags.constEnd(); ++it) {
            QSet<TagItemType> const types = AudioTag::differentTagItemTypes(it.value().oldTag, it.value().newTag);
            for (TagItemType type : types)
                _modifiedSelection.unite(it.key(), ModelDataType::tagItem(int(type)));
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
        return UiString(0x0f0ac303).arg(files).toString(false);

    // "%1, %2, ... %(n-1) and %n"
    auto const placeholder = [](int i) { return QLatin1Char('%') + QString::number(i); };
    QString pattern;
    for (int i = 1; i <= n - 2; ++i)
        pattern += placeholder(i) + QLatin1String(", ");
    if (n >= 2)
        pattern += placeholder(n - 1) + QLatin1Char(' ') + UiString(0xe2aac156).toString(false) + QLatin1Char(' ');
    if (n >= 1)
        pattern += placeholder(n);
    UiString list(pattern);
    for (ModelDataType const& type : types)
        list.arg(toUiString(type));
    return UiString(0x7aad7533).arg(list).arg(files).toString(false);
}

void ModelUpdateOperation::apply_E()
{
    if (description().isEmpty())
        setDescription(defaultDescription());
    _lastApplyType = OperationApplyType::Apply;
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
    files.reserve(_tags.size());
    for (auto it = _tags.constBegin(); it != _tags.constEnd(); ++it)
        files.insert(it.key());
    return files;
}

QList<TagItem const*> ModelUpdateOperation::previewTagItems(AudioFile const* file, TagItemType type,
                                                            UpdateType updateType) const
{
    auto const found = _tags.constFind(file);
    if (found == _tags.constEnd())
        return {};
    AudioTag const* old = found.value().oldTag;
    AudioTag const* now = found.value().newTag;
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
    for (auto it = _tags.constBegin(); it != _tags.constEnd(); ++it) {
        AudioTag* now = it.value().newTag;
        QList<TagItem*> clones;
        for (TagItem const* item : previewTagItems(it.key(), type, updateType))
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
    for (auto it = _tags.constBegin(); it != _tags.constEnd(); ++it) {
        AudioTag* base = it.value().oldTag ? it.value().oldTag->clone(&temporary) : new AudioTag(&temporary);
        for (auto type = updateTypes.constBegin(); type != updateTypes.constEnd(); ++type) {
            if (!type.key().isTagItem())
                continue;
            QList<TagItem*> clones;
            for (TagItem const* item : previewTagItems(it.key(), TagItemType(type.key().type), type.value()))
                clones.append(item->clone(base));
            base->setTagItems(TagItemType(type.key().type), clones);
        }
        // The new tag object stays, with its tag information; its items become the base's.
        AudioTag* now = it.value().newTag;
        for (TagItemType type : now->tagItemGroups().keys())
            now->removeTagItems(type);
        now->takeTagItemsFrom(base);
    }
}

void ModelUpdateOperation::restrictByUpdateSet(UpdateSet const& set)
{
    restrictByUpdateTypes(set.id, set.updateTypes);
}
