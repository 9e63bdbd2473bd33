/*
 * Turns apply, undo and redo into calls of the model's remove_E() that differ only in the type
 * passed, which tells the model the direction.
 */
#include "app/model/ModelRemoveOperation.h"

#include "app/model/FileSystemOperation.h"
#include "app/model/IAudioFileModel.h"

ModelRemoveOperation::ModelRemoveOperation(AudioFileSelection const& selection, QObject* parent)
    : ModelOperation(selection, parent)
{
}

void ModelRemoveOperation::run_E(OperationApplyType type)
{
    if (_fileSystemOperation)
        _actingFiles = _fileSystemOperation->filesWhoseStepSucceeded(_audioFiles, true);
    model()->remove_E(this, type);
}

void ModelRemoveOperation::apply_E()
{
    run_E(OperationApplyType::Apply);
}

void ModelRemoveOperation::undo_E()
{
    run_E(OperationApplyType::Undo);
}

void ModelRemoveOperation::redo_E()
{
    run_E(OperationApplyType::Redo);
}

// A file listed twice appears once in the set, which is empty until setAudioFiles() has named
// some.
QSet<AudioFile const*> ModelRemoveOperation::referencedAudioFiles() const
{
    return QSet<AudioFile const*>(_audioFiles.constBegin(), _audioFiles.constEnd());
}
