#pragma once

#include "app/model/ModelOperation.h"
#include "app/model/OperationApplyType.h"

#include <QtCore/QList>

class FileSystemOperation;

// Adds files to the data of its model; undo takes them out again. The model data takes the
// files over when they enter it; the operation only names them.
class ModelInsertOperation : public ModelOperation
{
    Q_OBJECT

public:
    ModelInsertOperation(AudioFileSelection const& selection, QObject* parent = nullptr);

    // The files the model acts on in the current run: all of them, or, when the operation is tied
    // to a file-system operation, those whose step succeeded.
    QList<AudioFile*> const& audioFiles() const { return _fileSystemOperation ? _actingFiles : _audioFiles; }
    QList<AudioFile*> const& allAudioFiles() const { return _audioFiles; }
    void setAudioFiles(QList<AudioFile*> const& files) { _audioFiles = files; }

    // Ties the operation to the file-system operation that moves the files on disk (in a
    // compound, which runs it first): each run then acts only on the files whose step, the one
    // with the file's path as its target, succeeded in that operation's last run.
    void setFileSystemOperation(FileSystemOperation const* operation) { _fileSystemOperation = operation; }

    void apply_E() override;
    void undo_E() override;
    void redo_E() override;
    // Every file, acted on or not.
    QSet<AudioFile const*> referencedAudioFiles() const override;

private:
    void run_E(OperationApplyType type);

    QList<AudioFile*> _audioFiles;
    FileSystemOperation const* _fileSystemOperation = nullptr;
    QList<AudioFile*> _actingFiles;
};
