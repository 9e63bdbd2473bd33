/*
 * Queues changes to files and folders and carries them out on disk, with an undo for each kind.
 * The public methods from createFile() to deleteFolder() only append a step; apply_E() runs the
 * steps forwards through applyStep_E(), and undo_E() runs them backwards through undoStep_E().
 * Three lists share one index: the steps, their paths as added, and the success flags of the last
 * run. A failing step is blanked, never removed, so that the indexes keep matching, and
 * stepIndexes() can still tie files to steps by path after a failure.
 */
#include "app/model/FileSystemOperation.h"

#include "app/model/AudioFile.h"
#include "app/model/IMainWindowServices.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"

#include <QtCore/QDir>
#include <QtCore/QHash>

namespace {

QString nativeOperationPath(QString const& path)
{
    return QDir::toNativeSeparators(path);
}

// Where a copied or moved item ends up: under the source's name inside a target folder.
QString placedPath(QString const& source, QString const& target)
{
    if (FileSystem::isDir(target))
        return FileSystem::joinPath(target, FileSystem::fileOrDirName(source));
    return target;
}

// A path as the file objects name their files: absolute and cleaned.
QString operationPathKey(QString const& path)
{
    // An empty path stays empty instead of becoming an absolute one, because stepIndexes() tells
    // copy and move steps from the others by their non-empty target.
    return path.isEmpty() ? QString() : FileSystem::absolutePath(path);
}

} // namespace

FileSystemOperation::FileSystemOperation(QObject* parent)
    : Operation(parent)
{
}

// Nothing touches the disk yet. Each of these methods appends to both lists, since a step and its
// paths are found under the same index.
void FileSystemOperation::createFile(QString const& path, QByteArray const& data)
{
    _steps.append({Type::CreateFile, path, data});
    _paths.append({operationPathKey(path), QString()});
}

void FileSystemOperation::deleteFile(QString const& path)
{
    _steps.append({Type::DeleteFile, path, QVariant()});
    _paths.append({operationPathKey(path), QString()});
}

void FileSystemOperation::copyFile(QString const& source, QString const& target)
{
    _steps.append({Type::CopyFile, source, target});
    _paths.append({operationPathKey(source), operationPathKey(target)});
}

void FileSystemOperation::moveFile(QString const& source, QString const& target)
{
    _steps.append({Type::MoveFile, source, target});
    _paths.append({operationPathKey(source), operationPathKey(target)});
}

void FileSystemOperation::createFolder(QString const& path)
{
    _steps.append({Type::CreateDir, path, QVariant()});
    _paths.append({operationPathKey(path), QString()});
}

void FileSystemOperation::deleteFolder(QString const& path)
{
    _steps.append({Type::DeleteEmptyDir, path, QVariant()});
    _paths.append({operationPathKey(path), QString()});
}

void FileSystemOperation::applyStep_E(AtomicOperation& step)
{
    QString const path = step.arg1.toString();
    switch (step.type) {
    case Type::CreateFile: {
        // The bytes are taken out before the step lets go of them, so the write below still has
        // them when binary data is not kept.
        QByteArray const data = step.arg2.toByteArray();
        if (!_keepBinaryData)
            step.arg2 = QVariant();
        if (path.isEmpty())
            throw Exception(createFileNoPathId);
        if (FileSystem::exists(path))
            throw Exception(createFileExistsId, {nativeOperationPath(path)});
        FileStream::writeFile_E(path, data);
        Logger::logInfo(creatingFileId, {nativeOperationPath(path)});
        break;
    }
    case Type::DeleteFile:
        if (path.isEmpty())
            throw Exception(deleteFileNoPathId);
        if (!FileSystem::exists(path))
            throw Exception(deleteFileMissingId, {nativeOperationPath(path)});
        // Only files: removing a folder would take everything in it.
        if (FileSystem::isDir(path))
            throw Exception(deleteFileIsFolderId, {nativeOperationPath(path)});
        // The backup has to be read before the removal, as undo writes the file back from it. If
        // reading throws, the file is still in place. The block also ends the stream's life before
        // the file is removed.
        if (_keepBinaryData) {
            FileStream stream(path);
            stream.open_E(QIODevice::ReadOnly);
            step.arg2 = stream.readAll_E();
        }
        FileSystem::remove_E(path);
        Logger::logInfo(deletingFileId, {nativeOperationPath(path)});
        break;
    case Type::CopyFile: {
        QString const target = step.arg2.toString();
        if (path.isEmpty() || target.isEmpty())
            throw Exception(copyFileNoPathId);
        FileSystem::copy_E(path, target);
        Logger::logInfo(copyingFileId, {nativeOperationPath(path), nativeOperationPath(target)});
        break;
    }
    case Type::MoveFile: {
        QString const target = step.arg2.toString();
        if (path.isEmpty() || target.isEmpty())
            throw Exception(moveFileNoPathId);
        FileSystem::move_E(path, target);
        Logger::logInfo(movingFileId, {nativeOperationPath(path), nativeOperationPath(target)});
        break;
    }
    case Type::CreateDir:
        if (path.isEmpty())
            throw Exception(createFolderNoPathId);
        if (FileSystem::isRoot(path))
            throw Exception(createFolderRootId, {nativeOperationPath(path)});
        if (FileSystem::exists(path))
            throw Exception(createFolderExistsId, {nativeOperationPath(path)});
        // Only one level is created per step, so nested folders need a step each, the outer one
        // first.
        if (!FileSystem::exists(FileSystem::parentDirPath(path)))
            throw Exception(createFolderNoParentId, {nativeOperationPath(path)});
        FileSystem::createDir_E(path);
        Logger::logInfo(creatingFolderId, {nativeOperationPath(path)});
        break;
    case Type::DeleteEmptyDir:
        if (path.isEmpty())
            throw Exception(deleteFolderNoPathId);
        if (FileSystem::isRoot(path))
            throw Exception(deleteFolderRootId, {nativeOperationPath(path)});
        if (!FileSystem::exists(path))
            throw Exception(deleteFolderMissingId, {nativeOperationPath(path)});
        // A folder with content is refused, because undo creates only the bare folder again and
        // could not bring the content back.
        if (!FileSystem::isEmptyDir(path))
            throw Exception(deleteFolderNotEmptyId, {nativeOperationPath(path)});
        FileSystem::remove_E(path);
        Logger::logInfo(deletingEmptyFolderId, {nativeOperationPath(path)});
        break;
    default:
        break;
    }
}

void FileSystemOperation::undoStep_E(AtomicOperation& step)
{
    QString const path = step.arg1.toString();
    switch (step.type) {
    case Type::CreateFile:
        if (path.isEmpty())
            throw Exception(undoCreateFileNoPathId);
        if (!FileSystem::exists(path))
            throw Exception(undoCreateFileMissingId, {nativeOperationPath(path)});
        FileSystem::remove_E(path);
        Logger::logInfo(undoCreateFileId, {nativeOperationPath(path)});
        break;
    case Type::DeleteFile:
        if (path.isEmpty())
            throw Exception(undoDeleteFileNoPathId);
        // Empty bytes mean a missing backup only while binary data is not kept. With keeping on
        // they are accepted, since the deleted file may itself have been empty, and undo then
        // writes an empty file.
        if (step.arg2.toByteArray().isEmpty() && !_keepBinaryData)
            throw Exception(undoDeleteFileNoBackupId, {nativeOperationPath(path)});
        if (FileSystem::exists(path))
            throw Exception(undoDeleteFileExistsId, {nativeOperationPath(path)});
        FileStream::writeFile_E(path, step.arg2.toByteArray());
        Logger::logInfo(undoDeleteFileId, {nativeOperationPath(path)});
        break;
    case Type::CopyFile: {
        QString const target = step.arg2.toString();
        if (path.isEmpty() || target.isEmpty())
            throw Exception(undoCopyFileNoPathId);
        // The target may have been a folder: for the source "in/a.mp3" and the target folder
        // "out", the copy to remove is "out/a.mp3", not "out" itself.
        QString const copy = placedPath(path, target);
        FileSystem::remove_E(copy);
        Logger::logInfo(undoCopyFileId, {nativeOperationPath(path), nativeOperationPath(copy)});
        break;
    }
    case Type::MoveFile: {
        QString const target = step.arg2.toString();
        if (path.isEmpty() || target.isEmpty())
            throw Exception(undoMoveFileNoPathId);
        QString const moved = placedPath(path, target);
        // Whatever took the old place meanwhile stays: neither overwritten nor, being a folder,
        // made to receive the file.
        if (FileSystem::exists(path))
            throw Exception(moveDestinationExistsId, {nativeOperationPath(moved), nativeOperationPath(path)});
        FileSystem::move_E(moved, path);
        Logger::logInfo(undoMoveFileId, {nativeOperationPath(path), nativeOperationPath(moved)});
        break;
    }
    case Type::CreateDir:
        if (path.isEmpty())
            throw Exception(undoCreateFolderNoPathId);
        if (!FileSystem::exists(path))
            throw Exception(undoCreateFolderMissingId, {nativeOperationPath(path)});
        // Whatever was put into the folder since it was created stays, and the undo of this step
        // fails instead.
        if (!FileSystem::isEmptyDir(path))
            throw Exception(undoCreateFolderNotEmptyId, {nativeOperationPath(path)});
        FileSystem::remove_E(path);
        Logger::logInfo(undoCreateFolderId, {nativeOperationPath(path)});
        break;
    case Type::DeleteEmptyDir:
        if (path.isEmpty())
            throw Exception(undoDeleteFolderNoPathId);
        if (FileSystem::exists(path))
            throw Exception(undoDeleteFolderExistsId, {nativeOperationPath(path)});
        if (!FileSystem::exists(FileSystem::parentDirPath(path)))
            throw Exception(undoDeleteFolderNoParentId, {nativeOperationPath(path)});
        FileSystem::createDir_E(path);
        Logger::logInfo(undoDeleteEmptyFolderId, {nativeOperationPath(path)});
        break;
    default:
        break;
    }
}

void FileSystemOperation::apply_E()
{
    // Clears the flags of the previous run and sizes the list to the steps queued so far, so that
    // stepSucceeded() speaks of this run only.
    _succeeded.fill(false, _steps.size());
    bool failed = false;
    for (int i = 0; i < _steps.size(); ++i) {
        AtomicOperation& step = _steps[i];
        // A step blanked by an earlier failure is passed over. Its flag stays false, but it does
        // not make this run fail again.
        if (step.type == Type::None)
            continue;
        try {
            applyStep_E(step);
            _succeeded[i] = true;
        } catch (Exception const&) {
            // Blanking the step keeps a later undo from reverting something that was not done. Its
            // entry in _paths stays, so files can still be matched to it and found to have failed.
            step = AtomicOperation();
            failed = true;
        }
    }
    // Thrown only after every step had its turn, so an exception here does not mean that the disk
    // is unchanged. The flags tell which steps were done.
    if (failed)
        throw Exception(applyFailedId);
}

void FileSystemOperation::undo_E()
{
    _succeeded.fill(false, _steps.size());
    bool failed = false;
    // Later steps can rest on earlier ones. After creating a folder and then a file in it, the
    // file must go first, as the folder's undo refuses one that is not empty.
    for (int i = _steps.size() - 1; i >= 0; --i) {
        AtomicOperation& step = _steps[i];
        if (step.type == Type::None)
            continue;
        try {
            undoStep_E(step);
            _succeeded[i] = true;
        } catch (Exception const&) {
            step = AtomicOperation();
            failed = true;
        }
    }
    if (failed)
        throw Exception(undoFailedId);
}

// Queues the step indexes under each path and hands them out one by one, so that two files of the
// same path do not share a step. With sources a, a, b as steps 0, 1, 2, the files a, b, a, c give
// 0, 2, 1, -1. The paths are compared as exact strings.
QList<int> FileSystemOperation::stepIndexes(QList<AudioFile*> const& files, bool bySource) const
{
    // The copy and move steps by the path that ties them to a file, in step order.
    QHash<QString, QList<int>> stepsByPath;
    for (int i = 0; i < _paths.size(); ++i) {
        if (!_paths[i].second.isEmpty())
            stepsByPath[bySource ? _paths[i].first : _paths[i].second].append(i);
    }
    QList<int> indexes;
    indexes.reserve(files.size());
    for (AudioFile const* file : files) {
        auto found = stepsByPath.find(file->path());
        // Taking the index out of the queue is what moves the next file of this path on to the
        // next step. Once the queue is empty, further files of the path get -1.
        indexes.append(found == stepsByPath.end() || found.value().isEmpty() ? -1 : found.value().takeFirst());
    }
    return indexes;
}

QList<AudioFile*> FileSystemOperation::filesWhoseStepSucceeded(QList<AudioFile*> const& files, bool bySource) const
{
    QList<int> const steps = stepIndexes(files, bySource);
    QList<AudioFile*> result;
    for (int i = 0; i < files.size(); ++i) {
        // A negative index means that no step is left for the file, so no failure can concern it
        // and it is kept.
        if (steps[i] < 0 || stepSucceeded(steps[i]))
            result.append(files[i]);
    }
    return result;
}

bool FileSystemOperation::ask(unsigned int nameId, unsigned int questionId) const
{
    // The operation's own description names it in the question, with a general text standing in
    // when there is none.
    QString const name = description().isEmpty() ? UiString(nameId).toString(false) : description();
    QString const question = UiString(questionId).arg(name).toString(true);
    // Without a window to ask over, the default answer (Yes) stands.
    IMainWindowServices* services = IMainWindowServices::instance();
    return !services || services->askYesNo(question, true);
}

// Not a silent query: with services installed, each call puts the question to the user, so it
// belongs right before an undo and not in code that merely updates the state of a command.
bool FileSystemOperation::canUndo() const
{
    return ask(lastOperationId, undoQuestionId);
}

bool FileSystemOperation::canRedo() const
{
    return ask(nextOperationId, redoQuestionId);
}
