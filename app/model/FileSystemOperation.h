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

    static constexpr unsigned int createFileNoPathId = 0xce53f4d8;
    static constexpr unsigned int createFileExistsId = 0x50462f81;
    static constexpr unsigned int creatingFileId = 0xf2925182;
    static constexpr unsigned int deleteFileNoPathId = 0xa3e4c330;
    static constexpr unsigned int deleteFileMissingId = 0x7b23a5ef;
    static constexpr unsigned int deleteFileIsFolderId = 0x8aa3e7d9;
    static constexpr unsigned int deletingFileId = 0x390dc5d8;
    static constexpr unsigned int copyFileNoPathId = 0xa24359ec;
    static constexpr unsigned int copyingFileId = 0xac3333df;
    static constexpr unsigned int moveFileNoPathId = 0xa69c091f;
    static constexpr unsigned int movingFileId = 0x648721ce;
    static constexpr unsigned int createFolderNoPathId = 0xcf99d42d;
    static constexpr unsigned int createFolderRootId = 0x5305688d;
    static constexpr unsigned int createFolderExistsId = 0xcd85d3e9;
    static constexpr unsigned int createFolderNoParentId = 0xec6696c7;
    static constexpr unsigned int creatingFolderId = 0x9d143d9d;
    static constexpr unsigned int deleteFolderNoPathId = 0x6899fb68;
    static constexpr unsigned int deleteFolderRootId = 0x3bfca9f0;
    static constexpr unsigned int deleteFolderMissingId = 0x0ddc76c8;
    static constexpr unsigned int deleteFolderNotEmptyId = 0xf0b77c41;
    static constexpr unsigned int deletingEmptyFolderId = 0x56c52b47;
    static constexpr unsigned int undoCreateFileNoPathId = 0x1eba2e83;
    static constexpr unsigned int undoCreateFileMissingId = 0x5e4797c2;
    static constexpr unsigned int undoCreateFileId = 0x88f2d6f4;
    static constexpr unsigned int undoDeleteFileNoPathId = 0xbedfa096;
    static constexpr unsigned int undoDeleteFileNoBackupId = 0x9a40a33b;
    static constexpr unsigned int undoDeleteFileExistsId = 0x2b30faee;
    static constexpr unsigned int undoDeleteFileId = 0xa47b6272;
    static constexpr unsigned int undoCopyFileNoPathId = 0xfe07cc51;
    static constexpr unsigned int undoCopyFileId = 0x0d44f43a;
    static constexpr unsigned int undoMoveFileNoPathId = 0xa56f2610;
    static constexpr unsigned int moveDestinationExistsId = 0x0a2a4ffb;
    static constexpr unsigned int undoMoveFileId = 0x29db21f6;
    static constexpr unsigned int undoCreateFolderNoPathId = 0xac684ec5;
    static constexpr unsigned int undoCreateFolderMissingId = 0xcf8f5419;
    static constexpr unsigned int undoCreateFolderNotEmptyId = 0x699fe92c;
    static constexpr unsigned int undoCreateFolderId = 0xb75ba740;
    static constexpr unsigned int undoDeleteFolderNoPathId = 0x30387438;
    static constexpr unsigned int undoDeleteFolderExistsId = 0x20df6371;
    static constexpr unsigned int undoDeleteFolderNoParentId = 0xb547bf2f;
    static constexpr unsigned int undoDeleteEmptyFolderId = 0x63905bad;
    static constexpr unsigned int applyFailedId = 0x4d466f7a;
    static constexpr unsigned int undoFailedId = 0x5dce044e;
    static constexpr unsigned int lastOperationId = 0xf30a387c;
    static constexpr unsigned int undoQuestionId = 0xbf717970;
    static constexpr unsigned int nextOperationId = 0xb83b34e4;
    static constexpr unsigned int redoQuestionId = 0xd2fff5ea;
};
