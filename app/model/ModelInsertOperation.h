#pragma once

#include "app/model/ModelOperation.h"

#include <QtCore/QList>

// Adds files to the data of its model; undo takes them out again. The model data takes the
// files over when they enter it; the operation only names them.
class ModelInsertOperation : public ModelOperation
{
    Q_OBJECT

public:
    ModelInsertOperation(AudioFileSelection const& selection, QObject* parent = nullptr);

    QList<AudioFile*> const& audioFiles() const { return _audioFiles; }
    void setAudioFiles(QList<AudioFile*> const& files) { _audioFiles = files; }

    void apply_E() override;
    void undo_E() override;
    void redo_E() override;
    QSet<AudioFile const*> referencedAudioFiles() const override;

private:
    QList<AudioFile*> _audioFiles;
};
