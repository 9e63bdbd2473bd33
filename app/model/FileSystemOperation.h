#pragma once

#include "app/model/Operation.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVector>

// Changes files and folders on disk in small steps, run in order on apply and reverted in
// reverse order on undo. A step that fails becomes None, so that later undos and redos pass over
// it; the others run all the same. Never touches the table model. Asks the user before every undo
// and every redo, since they change the disk.
class AudioFile;

class FileSystemOperation : public Operation
{
    Q_OBJECT

public:
    enum class Type : int {
        None = 0,
        CreateFile = 1,
        DeleteFile = 3,
        CopyFile = 4,
        MoveFile = 5,
        CreateDir = 6,
        DeleteEmptyDir = 7,
    };

    struct AtomicOperation
    {
        Type type = Type::None;
        QVariant arg1; // the path; for copy and move the source
        QVariant arg2; // for copy and move the target; for creating and deleting a file its bytes
    };

    explicit FileSystemOperation(QObject* parent = nullptr);

    // Whether file contents stay in memory: a created file's bytes for redo, a deleted file's
    // backup for undo.
    bool keepBinaryData() const { return _keepBinaryData; }
    void setKeepBinaryData(bool keep) { _keepBinaryData = keep; }

    void createFile(QString const& path, QByteArray const& data);
    void deleteFile(QString const& path);
    void copyFile(QString const& source, QString const& target);
    void moveFile(QString const& source, QString const& target);
    void createFolder(QString const& path);
    void deleteFolder(QString const& path);

    QList<AtomicOperation> const& atomicOperations() const { return _steps; }
    // Whether the step at the index did what it had to in the last apply, undo or redo (false for
    // a step that failed then or earlier, and before the first run).
    bool stepSucceeded(int index) const { return index >= 0 && index < _succeeded.size() && _succeeded[index]; }
    // Of the files, those whose copy or move step succeeded in the last run: the step whose source
    // (bySource) or target is the file's path, the n-th file of a path going with the n-th step of
    // it. Files that no step names are kept.
    QList<AudioFile*> filesWhoseStepSucceeded(QList<AudioFile*> const& files, bool bySource) const;
    // The copy or move step of each file as above; -1 for a file that no step names.
    QList<int> stepIndexes(QList<AudioFile*> const& files, bool bySource) const;

    void apply_E() override;
    void undo_E() override;
    bool canUndo() const override;
    bool canRedo() const override;

private:
    void applyStep_E(AtomicOperation& step);
    void undoStep_E(AtomicOperation& step);
    // The question before undo or redo; true on Yes.
    bool ask(unsigned int nameId, unsigned int questionId) const;

    bool _keepBinaryData = false;
    QList<AtomicOperation> _steps;
    // The source and target of every step as it was added (a failed step forgets its own).
    QList<QPair<QString, QString>> _paths;
    QVector<bool> _succeeded;
};
