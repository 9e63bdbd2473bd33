#include "app/model/ModelUpdateOperation.h"

#include "app/model/AudioFile.h"
#include "app/model/IAudioFileModel.h"
#include "basalkit/messages/UiString.h"
#include "quillkit/model/AudioTag.h"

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
    model()->update_E(this, OperationApplyType::Apply);
}

void ModelUpdateOperation::undo_E()
{
    model()->update_E(this, OperationApplyType::Undo);
}

void ModelUpdateOperation::redo_E()
{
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
