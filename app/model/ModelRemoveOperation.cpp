#include "app/model/ModelRemoveOperation.h"

#include "app/model/IAudioFileModel.h"

ModelRemoveOperation::ModelRemoveOperation(AudioFileSelection const& selection, QObject* parent)
    : ModelOperation(selection, parent)
{
}

void ModelRemoveOperation::apply_E()
{
    model()->remove_E(this, OperationApplyType::Apply);
}

void ModelRemoveOperation::undo_E()
{
    model()->remove_E(this, OperationApplyType::Undo);
}

void ModelRemoveOperation::redo_E()
{
    model()->remove_E(this, OperationApplyType::Redo);
}

QSet<AudioFile const*> ModelRemoveOperation::referencedAudioFiles() const
{
    return QSet<AudioFile const*>(_audioFiles.constBegin(), _audioFiles.constEnd());
}
