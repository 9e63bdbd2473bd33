/*
 * Moves a folder tree entry by entry and keeps enough of a record to undo it. The listing fills
 * the folders and files that the later steps walk through, and each transferred file lands in one
 * of two lists: moved, when its source is gone, or copied, when its source is still there.
 * Removing the sources shifts entries from copied to moved, and the rollback relies on that split:
 * it deletes the targets of copied files and carries moved ones back. Folders made on the way are
 * recorded as well, so that the rollback removes only those.
 */
#include "app/library/LibraryEntryMove.h"
#include "app/library/LibraryRelocationThread.h"
#include "app/library/MusicLibrary.h"
#include "app/model/CountedText.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/PlatformFileSystem.h"
#include "basalkit/progress/LinearProgressObject.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString relocationSystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Looks at the entry itself, so a link that points nowhere still counts. The trailing slash has to
// go first, because with it the system would follow the link.
bool relocationEntryExists(QString const& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(FileSystem::unslashPath(path)).constData(), &info) == 0;
}

// Whether the two regular files hold the same bytes.
bool sameFileBytes(QString const& a, QString const& b)
{
    QFile first(a);
    QFile second(b);
    // Comparing the sizes first spares reading files that cannot be equal.
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!first.atEnd()) {
        QByteArray const left = first.read(chunk);
        // An empty read before the end is a read error and counts as a difference. Two empty files
        // never enter the loop and are equal.
        if (left.isEmpty() || left != second.read(chunk))
            return false;
    }
    return true;
}

// The target of the link in the open folder, byte for byte; empty when it is none.
QByteArray linkTargetAt(int folder, QByteArray const& name)
{
    QByteArray buffer(256, Qt::Uninitialized);
    for (;;) {
        ssize_t const length = ::readlinkat(folder, name.constData(), buffer.data(), size_t(buffer.size()));
        if (length < 0)
            return QByteArray();
        // A result that fills the buffer may have been cut off, so only a shorter one is accepted.
        // A target of exactly 256 bytes is read again with 512.
        if (length < buffer.size())
            return buffer.left(int(length));
        if (buffer.size() > (1 << 20))
            return QByteArray();
        buffer.resize(buffer.size() * 2);
    }
}

QByteArray linkTargetOf(QString const& path)
{
    return linkTargetAt(AT_FDCWD, QFile::encodeName(path));
}

// Makes the link of the source folder again under its name in the target folder, never in place
// of an entry: 0, or the error number.
int copyLinkAt(int sourceFolder, QByteArray const& name, int targetFolder)
{
    QByteArray const target = linkTargetAt(sourceFolder, name);
    // The fallback number keeps a failed read from being returned as 0, which means success.
    if (target.isEmpty())
        return errno ? errno : EINVAL;
    return ::symlinkat(target.constData(), targetFolder, name.constData()) == 0 ? 0 : errno;
}

// Whether the entry at to is another one than the entry at from, of the same kind: a file of the
// same size, or a link.
bool isDistinctCopy(QString const& from, QString const& to)
{
    struct stat source;
    struct stat target;
    if (::lstat(QFile::encodeName(from).constData(), &source) != 0 || ::lstat(QFile::encodeName(to).constData(), &target) != 0)
        return false;
    // The same device and inode mean one file reached by two paths; deleting the source would then
    // delete the only copy.
    if ((source.st_mode & S_IFMT) != (target.st_mode & S_IFMT) || (source.st_dev == target.st_dev && source.st_ino == target.st_ino))
        return false;
    // Only regular files are compared by size; their bytes are not read here.
    return !S_ISREG(source.st_mode) || source.st_size == target.st_size;
}

// Moves an entry back to where it came from: renamed, or across file systems a link made again
// and a file copied back, before the moved one goes.
void moveEntryBack_E(QString const& current, QString const& original)
{
    int const error = PlatformFileSystem::renameNoReplace(current, original);
    if (error == 0)
        return;
    // Only a link on another file system gives a target here. For a regular file the read fails
    // and the result is empty, so it takes the general move below.
    QByteArray const target = error == EXDEV ? linkTargetOf(current) : QByteArray();
    if (target.isEmpty()) {
        FileSystem::move_E(current, original);
        return;
    }
    // The moved link is removed only after the new one was made, so a failure does not lose it.
    if (::symlink(target.constData(), QFile::encodeName(original).constData()) != 0 || ::unlink(QFile::encodeName(current).constData()) != 0)
        throw Exception(LibraryRelocationThread::renameFailedId,
                        {RelocationFolders::native(current), RelocationFolders::native(original), relocationSystemError(errno)});
}

} // namespace

QString RelocationFolders::native(QString const& path)
{
    return QDir::toNativeSeparators(FileSystem::unslashPath(path));
}

void RelocationFolders::rename_E(QString const& from, QString const& to)
{
    int const error = PlatformFileSystem::renameNoReplace(FileSystem::unslashPath(from), FileSystem::unslashPath(to));
    if (error != 0)
        throw Exception(LibraryRelocationThread::renameFailedId, {native(from), native(to), relocationSystemError(error)});
}

QStringList RelocationFolders::missingFoldersOf(QString const& folder)
{
    QStringList missing;
    // Climbs from the folder to the first ancestor that exists. For a/b/c with only a present, it
    // finds c, then b, and prepending returns b before c.
    for (QString f = FileSystem::unslashPath(folder); !f.isEmpty() && !FileSystem::exists(f);
         f = FileSystem::parentDirPath(f))
        missing.prepend(f);
    return missing;
}

void RelocationFolders::removeEmpty(QStringList const& folders)
{
    // Runs backwards because parents come before their children in the list, and a parent can
    // become empty only once its children are gone.
    for (int i = folders.size() - 1; i >= 0; --i) {
        if (FileSystem::isEmptyDir(folders.at(i)))
            QDir().rmdir(folders.at(i));
    }
}

int RelocationFolders::fileCount(QString const& folder)
{
    try {
        return FileSystem::entryList_E(folder, FileSystem::allFilesFilter, QDir::NoSort, true, false).size();
    } catch (Exception const&) {
        // The count only serves a message, so a failed listing must not stop the caller.
        return 0;
    }
}

// The open source and target folders of the files being moved, each opened once.
struct LibraryEntryMove::FolderPair
{
    QString folder;
    int source = -1;
    int target = -1;
    // Tells an opened root folder, whose relative path is empty, from the state before anything
    // was opened, where the folder is empty too.
    bool entered = false;

    FolderPair() = default;
    FolderPair(FolderPair const&) = delete;
    FolderPair& operator=(FolderPair const&) = delete;
    ~FolderPair() { close(); }

    void close()
    {
        if (source >= 0)
            ::close(source);
        if (target >= 0)
            ::close(target);
        source = target = -1;
        entered = false;
    }

    void enter_E(QString const& oldRoot, QString const& newRoot, QString const& relative)
    {
        if (entered && relative == folder)
            return;
        close();
        QString const from = FileSystem::cleanPath(oldRoot + relative);
        QString const to = FileSystem::cleanPath(newRoot + relative);
        // The descriptors serve only as starting points for calls that take a name relative to a
        // folder, for which O_PATH is enough.
        source = ::open(QFile::encodeName(from).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (source < 0)
            throw Exception(unreadableFolderId, {RelocationFolders::native(from)});
        target = ::open(QFile::encodeName(to).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (target < 0)
            throw Exception(unreadableFolderId, {RelocationFolders::native(to)});
        folder = relative;
        entered = true;
    }
};

LibraryEntryMove::LibraryEntryMove(QString const& oldRoot, QString const& newRoot)
    : _oldRoot(oldRoot)
    , _newRoot(newRoot)
{
}

LibraryEntryMove::~LibraryEntryMove() = default;

// Lists one folder, then descends into its subfolders. Each folder is recorded before the ones
// inside it, which lets them be created later in list order. A link to a folder is recorded as a
// file and not entered.
void LibraryEntryMove::walk_E(QByteArray const& root, QString const& relative)
{
    QByteArray const path = relative.isEmpty() ? root : root + '/' + QFile::encodeName(relative);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        throw Exception(unreadableFolderId, {RelocationFolders::native(QFile::decodeName(path))});
    QStringList subfolders;
    while (dirent* entry = ::readdir(dir)) {
        char const* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        // Some file systems do not report the type while listing, so it is asked for without
        // following links. DT_FIFO stands for whatever is neither folder, regular file nor link.
        if (type == DT_UNKNOWN) {
            struct stat info;
            if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : S_ISLNK(info.st_mode) ? DT_LNK : DT_FIFO;
        }
        QString const decoded = QFile::decodeName(name);
        if (type == DT_DIR)
            subfolders.append(relative.isEmpty() ? decoded : relative + QLatin1Char('/') + decoded);
        else
            _files.append({relative, decoded, type == DT_REG, type == DT_LNK});
    }
    ::closedir(dir);
    // The descent starts after the handle is closed, so a deep tree holds one folder open at a
    // time.
    for (QString const& sub : qAsConst(subfolders)) {
        _folders.append(sub);
        walk_E(root, sub);
    }
}

void LibraryEntryMove::list_E()
{
    // Starting from empty lists lets the listing be repeated without doubled entries.
    _folders.clear();
    _files.clear();
    walk_E(QFile::encodeName(FileSystem::unslashPath(_oldRoot)), QString());
}

bool LibraryEntryMove::isOwnCopy(Entry const& entry) const
{
    QString const from = FileSystem::cleanPath(_oldRoot + entry.relativePath());
    QString const to = FileSystem::cleanPath(_newRoot + entry.relativePath());
    // Never the source itself under another name (a root that leads to the other, one folder
    // spelled twice): its bytes are no copy.
    if (!isDistinctCopy(from, to))
        return false;
    // Links match when their targets are equal byte for byte; pipes and other special entries
    // never count as a copy.
    if (!entry.regular) {
        QByteArray const target = linkTargetOf(to);
        return entry.link && !target.isEmpty() && target == linkTargetOf(from);
    }
    return sameFileBytes(from, to);
}

void LibraryEntryMove::checkConflicts_E()
{
    // A merge may replace nothing; a new root that did not exist holds nothing to replace, and
    // below it only the folders that exist can.
    if (!FileSystem::exists(FileSystem::unslashPath(_newRoot)))
        return;
    // Remembers for each folder whether it exists below the new root, so the files of a missing
    // folder need no check of their own.
    QHash<QString, bool> folderExists;
    for (Entry& file : _files) {
        auto it = folderExists.find(file.folder);
        if (it == folderExists.end())
            it = folderExists.insert(file.folder, relocationEntryExists(_newRoot + file.folder));
        if (!it.value() || !relocationEntryExists(_newRoot + file.relativePath()))
            continue;
        // The mark makes the transfer skip the copying and only record the pair.
        if (acceptOwnCopies && isOwnCopy(file))
            file.ownCopy = true;
        else
            throw Exception(LibraryRelocationThread::conflictId, {});
    }
}

void LibraryEntryMove::makeFolders_E()
{
    // The new root may not exist yet, so the device of its nearest existing folder decides.
    _sameFileSystem = PlatformFileSystem::deviceOfNearestExisting(_newRoot)
        == PlatformFileSystem::deviceOfNearestExisting(_oldRoot);
    // Has to be worked out before the root is created; afterwards nothing would be missing and the
    // rollback would leave these folders behind.
    _created = RelocationFolders::missingFoldersOf(_newRoot);
    FileSystem::createDir_E(FileSystem::unslashPath(_newRoot));
    for (QString const& folder : qAsConst(_folders)) {
        QString const target = FileSystem::cleanPath(_newRoot + folder);
        if (::mkdir(QFile::encodeName(target).constData(), 0777) == 0) {
            // Only folders made here are recorded. One that was there before gives EEXIST and is
            // not listed, so the rollback does not touch it.
            _created.append(target);
        } else if (errno != EEXIST || !FileSystem::isDir(target)) {
            // The usual message of a folder that cannot be made.
            FileSystem::createDir_E(target);
            _created.append(target);
        }
    }
    // The transfer counts one step per file and the final clean-up one per folder: 3 folders and
    // 10 files make 13.
    if (progress)
        progress->setTargetValue(_folders.size() + _files.size());
}

// Transfers one file by the cheapest way that works: a rename on the same file system, otherwise a
// copy whose source stays until all copies are flushed. The pair is recorded only after success,
// so a file that failed is not part of a rollback.
void LibraryEntryMove::transferFile_E(int index, FolderPair& openFolders)
{
    Entry const& file = _files.at(index);
    QString const from = FileSystem::cleanPath(_oldRoot + file.relativePath());
    QString const to = FileSystem::cleanPath(_newRoot + file.relativePath());
    if (file.ownCopy) {
        // Made by an interrupted run: its source goes with the other copied ones.
        _copied.append({from, to});
        _copiedIndex.append(index);
        return;
    }
    if (!file.regular && !file.link) {
        // Pipes and the like: moved as the file system code moves them.
        FileSystem::move_E(from, to);
        _moved.append({from, to});
        return;
    }
    openFolders.enter_E(_oldRoot, _newRoot, file.folder);
    QByteArray const name = QFile::encodeName(file.name);
    // This starting value sends the file straight to copying when the roots lie on different file
    // systems.
    int error = EXDEV;
    if (_sameFileSystem) {
        error = ::syscall(SYS_renameat2, openFolders.source, name.constData(), openFolders.target, name.constData(),
                          1u /* RENAME_NOREPLACE */)
                == 0
            ? 0
            : errno;
    }
    if (error == 0) {
        _moved.append({from, to});
        return;
    }
    // EXDEV means another file system after all, such as a mount inside the tree; ENOSYS and
    // EINVAL mean the kernel or file system lacks this kind of rename. These fall through to
    // copying, while other errors, such as an existing target, stop the move.
    if (error != EXDEV && error != ENOSYS && error != EINVAL)
        throw Exception(LibraryRelocationThread::renameFailedId,
                        {RelocationFolders::native(from), RelocationFolders::native(to), relocationSystemError(error)});
    // A link stays a link, whether or not what it points to is there: across file systems it is
    // made again, pointing where it pointed; its source goes with those of the copied files.
    error = file.link ? copyLinkAt(openFolders.source, name, openFolders.target)
                      : PlatformFileSystem::copyFileUnflushedAt(openFolders.source, name, openFolders.target, name, true);
    if (error != 0)
        throw Exception(copyFailedId, {RelocationFolders::native(from), RelocationFolders::native(to), relocationSystemError(error)});
    _copied.append({from, to});
    _copiedIndex.append(index);
}

bool LibraryEntryMove::transferFiles_E()
{
    // Each folder is opened once for the files in it.
    FolderPair openFolders;
    for (int i = 0; i < _files.size(); ++i) {
        // Checked between files, so no file is left half done. What was transferred so far stays
        // recorded for the rollback.
        if (canceled && canceled())
            return false;
        if (beforeFile)
            beforeFile(i);
        transferFile_E(i, openFolders);
        if (progress)
            progress->increaseCurrentValue();
        if (afterStep)
            afterStep("transferred", i);
    }
    return true;
}

void LibraryEntryMove::removeCopiedSources_E()
{
    // Renamed files need no flush, so a move without copies ends here.
    if (_copied.isEmpty())
        return;
    if (int const error = PlatformFileSystem::flushFileSystem(FileSystem::unslashPath(_newRoot)))
        throw Exception(FsMusicLibrary::flushFailedId, {RelocationFolders::native(_newRoot), relocationSystemError(error)});
    if (afterStep)
        afterStep("flushed", -1);
    // Every copy is stored: now the sources go.
    int removed = 0;
    // Hands the pairs whose sources are gone to the moved list, in step with the indexes. If the
    // third of 5 fails, 2 become moved and 3 stay copied. Without this the rollback would delete
    // the targets of the first two, the only files left of them.
    auto const takeRemoved = [&] {
        _moved += _copied.mid(0, removed);
        _copied = _copied.mid(removed);
        _copiedIndex = _copiedIndex.mid(removed);
    };
    int folderFd = -1;
    QString folder;
    for (; removed < _copied.size(); ++removed) {
        Entry const& file = _files.at(_copiedIndex.at(removed));
        // Files of one folder follow each other in the listing, so its descriptor is reused until
        // the folder changes.
        if (folderFd < 0 || file.folder != folder) {
            if (folderFd >= 0)
                ::close(folderFd);
            folder = file.folder;
            folderFd = ::open(QFile::encodeName(FileSystem::cleanPath(_oldRoot + folder)).constData(),
                              O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        // Only while another file holds its bytes.
        if (!isDistinctCopy(_copied.at(removed).first, _copied.at(removed).second)) {
            if (folderFd >= 0)
                ::close(folderFd);
            takeRemoved();
            // After the hand-over the first copied pair is the one that failed, so the message
            // names it.
            throw Exception(notACopyId, {RelocationFolders::native(_copied.first().first), RelocationFolders::native(_copied.first().second)});
        }
        if (folderFd < 0 || ::unlinkat(folderFd, QFile::encodeName(file.name).constData(), 0) != 0) {
            // Saved at once, because closing the folder may overwrite the error number.
            int const error = errno;
            if (folderFd >= 0)
                ::close(folderFd);
            takeRemoved();
            throw Exception(removeFailedId, {RelocationFolders::native(_copied.first().first), relocationSystemError(error)});
        }
        if (afterStep)
            afterStep("sourceRemoved", _copiedIndex.at(removed));
    }
    if (folderFd >= 0)
        ::close(folderFd);
    takeRemoved();
}

bool LibraryEntryMove::rollBack()
{
    bool ok = true;
    // The sources of these are still in place, so deleting the target is enough. Copies taken over
    // from an interrupted run go too.
    for (int i = _copied.size() - 1; i >= 0; --i) {
        if (::unlink(QFile::encodeName(_copied.at(i).second).constData()) != 0)
            ok = false;
    }
    _copied.clear();
    _copiedIndex.clear();
    for (int i = _moved.size() - 1; i >= 0; --i) {
        try {
            // One entry that cannot go back does not stop the others; it only turns the result to
            // false.
            moveEntryBack_E(_moved.at(i).second, _moved.at(i).first);
        } catch (Exception const&) {
            ok = false;
        }
    }
    _moved.clear();
    // Comes last, since the folders are empty only once the files have left them.
    RelocationFolders::removeEmpty(_created);
    if (ok) {
        Logger::logInfo(LibraryRelocationThread::rolledBackId, {RelocationFolders::native(_oldRoot)});
    } else {
        // The counts show how the files are divided between the two roots after an incomplete
        // rollback.
        int const left = RelocationFolders::fileCount(_oldRoot);
        int const right = RelocationFolders::fileCount(_newRoot);
        Logger::logError(CountedText::id(LibraryRelocationThread::restoreFailedId, {left, right}),
                         {RelocationFolders::native(_oldRoot), left, RelocationFolders::native(_newRoot), right});
    }
    return ok;
}

void LibraryEntryMove::removeEmptiedFolders()
{
    QStringList sorted = _folders;
    // In descending order a longer path comes before its own beginning: a/c, a/b, then a. Each
    // folder is thus tried after those inside it.
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    for (QString const& folder : qAsConst(sorted)) {
        // Only emptied folders go; a folder that still holds something stays.
        ::rmdir(QFile::encodeName(FileSystem::cleanPath(_oldRoot + folder)).constData());
        if (progress)
            progress->increaseCurrentValue();
    }
    ::rmdir(QFile::encodeName(FileSystem::unslashPath(_oldRoot)).constData());
}
