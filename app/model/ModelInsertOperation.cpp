/*
 * Passes apply, undo and redo through run_E() to the model, which gets the operation itself and a
 * type that tells the direction.
 */
#include "app/model/ModelInsertOperation.h"

#include "app/model/FileSystemOperation.h"
#include "app/model/IAudioFileModel.h"

ModelInsertOperation::ModelInsertOperation(AudioFileSelection const& selection, QObject* parent)
    : ModelOperation(selection, parent)
{
}

void ModelInsertOperation::run_E(OperationApplyType type)
{
    // Refreshed in each run before the model is called, because audioFiles() then answers from
    // this list.
    if (_fileSystemOperation)
        _actingFiles = _fileSystemOperation->filesWhoseStepSucceeded(_audioFiles, false);
    model()->insert_E(this, type);
}

void ModelInsertOperation::apply_E()
{
    run_E(OperationApplyType::Apply);
}

void ModelInsertOperation::undo_E()
{
    run_E(OperationApplyType::Undo);
}

void ModelInsertOperation::redo_E()
{
    run_E(OperationApplyType::Redo);
}

QSet<AudioFile const*> ModelInsertOperation::referencedAudioFiles() const
{
    return QSet<AudioFile const*>(_audioFiles.constBegin(), _audioFiles.constEnd());
}
