#include "app/model/ModelInsertOperation.h"

#include "app/model/IAudioFileModel.h"

ModelInsertOperation::ModelInsertOperation(AudioFileSelection const& selection, QObject* parent)
    : ModelOperation(selection, parent)
{
}

void ModelInsertOperation::apply_E()
{
    model()->insert_E(this, OperationApplyType::Apply);
}

void ModelInsertOperation::undo_E()
{
    model()->insert_E(this, OperationApplyType::Undo);
}

void ModelInsertOperation::redo_E()
{
    model()->insert_E(this, OperationApplyType::Redo);
}

QSet<AudioFile const*> ModelInsertOperation::referencedAudioFiles() const
{
    return QSet<AudioFile const*>(_audioFiles.constBegin(), _audioFiles.constEnd());
}
