#pragma once

#include "app/model/ModelOperation.h"

#include <QtCore/QList>

// Takes files out of the data of its model; undo puts them back. The model data keeps owning the
// files; the operation only names them.
class ModelRemoveOperation : public ModelOperation
{
    Q_OBJECT

public:
    ModelRemoveOperation(AudioFileSelection const& selection, QObject* parent = nullptr);

    QList<AudioFile*> const& audioFiles() const { return _audioFiles; }
    void setAudioFiles(QList<AudioFile*> const& files) { _audioFiles = files; }

    void apply_E() override;
    void undo_E() override;
    void redo_E() override;
    QSet<AudioFile const*> referencedAudioFiles() const override;

private:
    QList<AudioFile*> _audioFiles;
};
