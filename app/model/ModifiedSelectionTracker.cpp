#include "app/model/ModifiedSelectionTracker.h"

#include "app/model/AudioFile.h"
#include "app/model/CompoundOperation.h"
#include "app/model/FileSystemOperation.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "quillkit/model/AudioTag.h"

ModifiedSelectionTracker::ModifiedSelectionTracker(IAudioFileModel* model, QObject* parent)
    : QObject(parent)
    , _modifiedSelection(model)
{
}

ModifiedSelectionTracker::~ModifiedSelectionTracker() = default;

AudioTag const* ModifiedSelectionTracker::savedTag(AudioFile const* file) const
{
    auto const found = _savedTags.constFind(file);
    if (found != _savedTags.constEnd())
        return found.value();
    return file && _files.contains(file) ? file->tag(AudioTagType::All) : nullptr;
}

void ModifiedSelectionTracker::dropSavedTag(AudioFile const* file)
{
    auto const found = _savedTags.find(file);
    if (found != _savedTags.end()) {
        delete found.value();
        _savedTags.erase(found);
    }
}

void ModifiedSelectionTracker::setSavedTag(AudioFile const* file, AudioTag const* tag)
{
    AudioTag* const copy = tag ? tag->clone(this) : nullptr;
    dropSavedTag(file);
    _files.insert(file);
    _savedTags.insert(file, copy);
}

void ModifiedSelectionTracker::keepSavedTag(AudioFile const* file, AudioTag const* before)
{
    if (_files.contains(file) && !_savedTags.contains(file))
        _savedTags.insert(file, before ? before->clone(this) : nullptr);
}

void ModifiedSelectionTracker::updateSavedTag(AudioFile const* file)
{
    if (!file)
        return;
    dropSavedTag(file);
    _files.insert(file);
}

void ModifiedSelectionTracker::onAudioFileLoaded(AudioFile* file)
{
    updateSavedTag(file);
    _newFiles.insert(file);
}

void ModifiedSelectionTracker::onAudioFileAboutToBeDeleted(AudioFile* file)
{
    dropSavedTag(file);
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
    for (AudioFile const* file : files) {
        updateSavedTag(file);
        _modifiedSelection.subtract(file);
    }
    emit modifiedSelectionChanged();
}

void ModifiedSelectionTracker::processOperation(Operation* operation)
{
    if (auto* compound = qobject_cast<CompoundOperation*>(operation)) {
        for (Operation* child : compound->operations())
            processOperation(child);
        inheritSavedTags(compound);
        return;
    }
    auto* update = qobject_cast<ModelUpdateOperation*>(operation);
    if (!update)
        return;
    AudioFileSelection const touched = update->modifiedSelection();
    _modifiedSelection.subtract(touched);
    bool const undone = update->lastApplyType() == OperationApplyType::Undo;
    ModelUpdateOperation::TagMap const& tags = update->tags();
    for (auto it = touched.filesToTypes().constBegin(); it != touched.filesToTypes().constEnd(); ++it) {
        AudioFile const* file = it.key();
        // The first change since the file was read or saved: what it had before is its saved tag.
        if (!_savedTags.contains(file)) {
            auto const change = tags.constFind(file);
            if (change != tags.constEnd())
                keepSavedTag(file, undone ? change.value().newTag : change.value().oldTag);
        }
        QSet<TagItemType> const different
            = AudioTag::differentTagItemTypes(savedTag(file), file->tag(AudioTagType::All));
        for (TagItemType type : different) {
            ModelDataType const cell = ModelDataType::tagItem(int(type));
            if (it.value().contains(cell))
                _modifiedSelection.unite(file, cell);
        }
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
        setSavedTag(file, savedTag(old.value()));
        compareWholeFile(file);
        _newFiles.remove(file);
    }
}

void ModifiedSelectionTracker::compareWholeFile(AudioFile const* file)
{
    _modifiedSelection.subtract(file);
    QSet<TagItemType> const different = AudioTag::differentTagItemTypes(savedTag(file), file->tag(AudioTagType::All));
    for (TagItemType type : different)
        _modifiedSelection.unite(file, ModelDataType::tagItem(int(type)));
}
