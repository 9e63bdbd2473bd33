#include "app/library/LibraryRelocationThread.h"
#include "app/library/MusicLibrary.h"
#include "app/model/CountedText.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/PlatformFileSystem.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString relocationNative(QString const& path)
{
    return QDir::toNativeSeparators(FileSystem::unslashPath(path));
}

void renameFolder_E(QString const& from, QString const& to)
{
    int const error = PlatformFileSystem::renameNoReplace(FileSystem::unslashPath(from), FileSystem::unslashPath(to));
    if (error != 0) {
        throw Exception(LibraryRelocationThread::renameFailedId,
                        {relocationNative(from), relocationNative(to), QString::fromLocal8Bit(std::strerror(error))});
    }
}

// The folders of the path that do not exist yet, the outermost first.
QStringList missingFoldersOf(QString const& folder)
{
    QStringList missing;
    for (QString f = FileSystem::unslashPath(folder); !f.isEmpty() && !FileSystem::exists(f);
         f = FileSystem::parentDirPath(f))
        missing.prepend(f);
    return missing;
}

void removeEmptyFolders(QStringList const& folders)
{
    for (int i = folders.size() - 1; i >= 0; --i) {
        if (FileSystem::isEmptyDir(folders.at(i)))
            QDir().rmdir(folders.at(i));
    }
}

int fileCount(QString const& folder)
{
    try {
        return FileSystem::entryList_E(folder, FileSystem::allFilesFilter, QDir::NoSort, true, false).size();
    } catch (Exception const&) {
        return 0;
    }
}

// One entry below the old root that is not a folder: its folder relative to the root ("" for the
// root itself) and its name.
struct RelocationEntry
{
    QString folder;
    QString name;
    bool regular = true;
    QString relativePath() const { return folder.isEmpty() ? name : folder + QLatin1Char('/') + name; }
};

// What lies below the old root: the folders (each before the folders in it) and the other
// entries, grouped by folder.
struct RelocationTree
{
    QStringList folders;
    QList<RelocationEntry> files;
};

void walkRelocationFolder_E(QByteArray const& root, QString const& relative, RelocationTree& tree)
{
    QByteArray const path = relative.isEmpty() ? root : root + '/' + QFile::encodeName(relative);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        throw Exception(0xd4a59819, {relocationNative(QFile::decodeName(path))});
    QStringList subfolders;
    while (dirent* entry = ::readdir(dir)) {
        char const* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat info;
            if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
        }
        QString const decoded = QFile::decodeName(name);
        if (type == DT_DIR)
            subfolders.append(relative.isEmpty() ? decoded : relative + QLatin1Char('/') + decoded);
        else
            tree.files.append({relative, decoded, type == DT_REG});
    }
    ::closedir(dir);
    for (QString const& sub : qAsConst(subfolders)) {
        tree.folders.append(sub);
        walkRelocationFolder_E(root, sub, tree);
    }
}

// One listing of the whole tree; a folder that cannot be read fails it.
RelocationTree listRelocationTree_E(QString const& root)
{
    RelocationTree tree;
    walkRelocationFolder_E(QFile::encodeName(FileSystem::unslashPath(root)), QString(), tree);
    return tree;
}

bool relocationEntryExists(QString const& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(FileSystem::unslashPath(path)).constData(), &info) == 0;
}

// The open source and target folders of the files being moved, each opened once.
struct RelocationFolderPair
{
    QString folder;
    int source = -1;
    int target = -1;
    bool entered = false;

    RelocationFolderPair() = default;
    RelocationFolderPair(RelocationFolderPair const&) = delete;
    RelocationFolderPair& operator=(RelocationFolderPair const&) = delete;
    ~RelocationFolderPair() { close(); }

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
        source = ::open(QFile::encodeName(from).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (source < 0)
            throw Exception(0xd4a59819, {relocationNative(from)});
        target = ::open(QFile::encodeName(to).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (target < 0)
            throw Exception(0xd4a59819, {relocationNative(to)});
        folder = relative;
        entered = true;
    }
};

} // namespace

LibraryRelocationThread::LibraryRelocationThread(QObject* parent, QString const& oldRoot, QString const& newRoot)
    : ProgressThread(parent)
    , oldRootPath(oldRoot)
    , newRootPath(newRoot)
{
}

LibraryRelocationThread::~LibraryRelocationThread()
{
    stop();
}

QString LibraryRelocationThread::relocatedPath(QString const& path) const
{
    if (!_relocated)
        return QString();
    QString const clean = FileSystem::cleanPath(path);
    if (!clean.startsWith(_fromRoot, FileSystem::caseSensitivity()))
        return QString();
    return FileSystem::cleanPath(_toRoot + clean.mid(_fromRoot.size()));
}

void LibraryRelocationThread::run()
{
    _progress = new LinearProgressObject();
    progressObject()->addChildProgress(_progress, 1.0, true);
    progressObject()->setText(UiString(relocatingId).toString(false));
    _strategy = Strategy::None;
    _relocated = false;
    QString const oldRoot = FileSystem::slashPath(FileSystem::cleanPath(FileSystem::absolutePath(oldRootPath)));
    QString const newRoot = FileSystem::slashPath(FileSystem::cleanPath(FileSystem::absolutePath(newRootPath)));
    _fromRoot = oldRoot;
    _toRoot = newRoot;
    try {
        Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
        if (oldRoot == newRoot) {
            // One folder, spelled alike once cleaned: nothing to move.
        } else if (newRoot.startsWith(oldRoot, cs)) {
            _strategy = Strategy::Nested;
            progressObject()->setCancelable(false);
            runNested_E(oldRoot, newRoot);
            _relocated = true;
        } else if (!FileSystem::exists(newRoot)
                   && PlatformFileSystem::deviceOfNearestExisting(newRoot)
                       == PlatformFileSystem::deviceOfNearestExisting(oldRoot)) {
            _strategy = Strategy::WholeFolder;
            progressObject()->setCancelable(false);
            runWholeFolder_E(oldRoot, newRoot);
            _relocated = true;
        } else {
            _strategy = Strategy::EntryByEntry;
            runEntryByEntry_E(oldRoot, newRoot);
            if (progressObject()->isCanceled())
                return;
            _relocated = true;
        }
        progressObject()->finish();
    } catch (Exception const&) {
        // Logged when made; the progress stays unfinished, so the job ends failed.
    } catch (std::exception const& e) {
        Logger::logError(0x6c4f2a1d, {QString::fromUtf8(e.what())});
    }
}

void LibraryRelocationThread::runNested_E(QString const& oldRoot, QString const& newRoot)
{
    QString const parent = FileSystem::parentDirPath(oldRoot);
    QString temporary;
    do {
        temporary = FileSystem::slashPath(FileSystem::cleanPath(
            FileSystem::joinPath(parent, StringUtil::indexString(QUuid::createUuid().toString()))));
    } while (FileSystem::exists(temporary));
    renameFolder_E(oldRoot, temporary);
    QStringList created;
    try {
        created = missingFoldersOf(FileSystem::parentDirPath(newRoot));
        FileSystem::createDir_E(FileSystem::parentDirPath(newRoot));
        if (failAfterDetourForTests)
            throw Exception(injectedFailureId, {});
        FileSystem::move_E(FileSystem::unslashPath(temporary), FileSystem::unslashPath(newRoot));
    } catch (Exception const&) {
        // Back under its own name, never left in the temporary folder.
        removeEmptyFolders(created);
        try {
            renameFolder_E(temporary, oldRoot);
        } catch (Exception const&) {
            Logger::logError(CountedText::id(restoreFailedId, {fileCount(temporary), 0}),
                             {relocationNative(temporary), fileCount(temporary), relocationNative(oldRoot), 0});
        }
        throw;
    }
}

void LibraryRelocationThread::runWholeFolder_E(QString const& oldRoot, QString const& newRoot)
{
    QStringList const created = missingFoldersOf(FileSystem::parentDirPath(newRoot));
    try {
        FileSystem::createDir_E(FileSystem::parentDirPath(newRoot));
        renameFolder_E(oldRoot, newRoot);
    } catch (Exception const&) {
        removeEmptyFolders(created);
        throw;
    }
}

void LibraryRelocationThread::runEntryByEntry_E(QString const& oldRoot, QString const& newRoot)
{
    LinearProgressObject* progress = _progress;
    bool const newRootExisted = FileSystem::exists(FileSystem::unslashPath(newRoot));
    RelocationTree const tree = listRelocationTree_E(oldRoot);
    QStringList const& folders = tree.folders;
    // A merge may replace nothing; a new root that did not exist holds nothing to replace, and
    // below it only the folders that exist can.
    if (newRootExisted) {
        QHash<QString, bool> folderExists;
        for (RelocationEntry const& file : tree.files) {
            auto it = folderExists.find(file.folder);
            if (it == folderExists.end())
                it = folderExists.insert(file.folder, relocationEntryExists(newRoot + file.folder));
            if (it.value() && relocationEntryExists(newRoot + file.relativePath()))
                throw Exception(conflictId, {});
        }
    }
    bool const sameFileSystem = PlatformFileSystem::deviceOfNearestExisting(newRoot)
        == PlatformFileSystem::deviceOfNearestExisting(oldRoot);
    QStringList created = missingFoldersOf(newRoot);
    // Files whose source is gone (renamed, or copied and then removed), and files copied whose
    // source is still there.
    QList<QPair<QString, QString>> moved;
    QList<QPair<QString, QString>> copied;
    QList<int> copiedIndex;
    auto const rollBack = [&] {
        bool ok = true;
        for (int i = copied.size() - 1; i >= 0; --i) {
            if (::unlink(QFile::encodeName(copied.at(i).second).constData()) != 0)
                ok = false;
        }
        for (int i = moved.size() - 1; i >= 0; --i) {
            try {
                FileSystem::move_E(moved.at(i).second, moved.at(i).first);
            } catch (Exception const&) {
                ok = false;
            }
        }
        removeEmptyFolders(created);
        if (ok) {
            Logger::logInfo(rolledBackId, {relocationNative(oldRoot)});
        } else {
            Logger::logError(CountedText::id(restoreFailedId, {fileCount(oldRoot), fileCount(newRoot)}),
                             {relocationNative(oldRoot), fileCount(oldRoot), relocationNative(newRoot), fileCount(newRoot)});
        }
    };
    try {
        FileSystem::createDir_E(FileSystem::unslashPath(newRoot));
        for (QString const& folder : folders) {
            QString const target = FileSystem::cleanPath(newRoot + folder);
            if (::mkdir(QFile::encodeName(target).constData(), 0777) == 0) {
                created.append(target);
            } else if (errno != EEXIST || !FileSystem::isDir(target)) {
                // The usual message of a folder that cannot be made.
                FileSystem::createDir_E(target);
                created.append(target);
            }
        }
        if (progress)
            progress->setTargetValue(folders.size() + tree.files.size());
        // Each file is copied under a name that shows only once the copy is whole; the sources stay
        // until every copy has been written out, so that at any moment each file is whole in one
        // place at least. Each folder is opened once for the files in it.
        RelocationFolderPair openFolders;
        for (int i = 0; i < tree.files.size(); ++i) {
            if (progressObject()->isCanceled()) {
                rollBack();
                return;
            }
            if (i == failBeforeFileForTests)
                throw Exception(injectedFailureId, {});
            RelocationEntry const& file = tree.files.at(i);
            QString const from = FileSystem::cleanPath(oldRoot + file.relativePath());
            QString const to = FileSystem::cleanPath(newRoot + file.relativePath());
            if (!file.regular) {
                // Links and the like: moved as the file system code moves them.
                FileSystem::move_E(from, to);
                moved.append({from, to});
            } else {
                openFolders.enter_E(oldRoot, newRoot, file.folder);
                QByteArray const name = QFile::encodeName(file.name);
                int error = EXDEV;
                if (sameFileSystem) {
                    error = ::syscall(SYS_renameat2, openFolders.source, name.constData(), openFolders.target, name.constData(),
                                      1u /* RENAME_NOREPLACE */)
                            == 0
                        ? 0
                        : errno;
                }
                if (error == 0) {
                    moved.append({from, to});
                } else if (error == EXDEV || error == ENOSYS || error == EINVAL) {
                    error = PlatformFileSystem::copyFileUnflushedAt(openFolders.source, name, openFolders.target, name, true);
                    if (error != 0) {
                        throw Exception(0xd2010c73, {relocationNative(from), relocationNative(to),
                                                     QString::fromLocal8Bit(std::strerror(error))});
                    }
                    copied.append({from, to});
                    copiedIndex.append(i);
                } else {
                    throw Exception(renameFailedId, {relocationNative(from), relocationNative(to),
                                                     QString::fromLocal8Bit(std::strerror(error))});
                }
            }
            if (progress)
                progress->increaseCurrentValue();
            if (i == cancelAfterFileForTests)
                progressObject()->cancel();
        }
        if (!copied.isEmpty()) {
            if (int const error = PlatformFileSystem::flushFileSystem(FileSystem::unslashPath(newRoot))) {
                throw Exception(FsMusicLibrary::flushFailedId,
                                {relocationNative(newRoot), QString::fromLocal8Bit(std::strerror(error))});
            }
        }
        // Every copy is stored: now the sources go.
        openFolders.close();
        int removed = 0;
        auto const takeRemoved = [&] {
            moved += copied.mid(0, removed);
            copied = copied.mid(removed);
        };
        int folderFd = -1;
        QString folder;
        for (; removed < copied.size(); ++removed) {
            RelocationEntry const& file = tree.files.at(copiedIndex.at(removed));
            if (folderFd < 0 || file.folder != folder) {
                if (folderFd >= 0)
                    ::close(folderFd);
                folder = file.folder;
                folderFd = ::open(QFile::encodeName(FileSystem::cleanPath(oldRoot + folder)).constData(),
                                  O_PATH | O_DIRECTORY | O_CLOEXEC);
            }
            if (folderFd < 0 || ::unlinkat(folderFd, QFile::encodeName(file.name).constData(), 0) != 0) {
                int const error = errno;
                if (folderFd >= 0)
                    ::close(folderFd);
                takeRemoved();
                throw Exception(0x78903771, {relocationNative(copied.first().first),
                                             QString::fromLocal8Bit(std::strerror(error))});
            }
        }
        if (folderFd >= 0)
            ::close(folderFd);
        takeRemoved();
    } catch (Exception const&) {
        rollBack();
        throw;
    }
    QStringList sorted = folders;
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    for (QString const& folder : sorted) {
        // Only emptied folders go; a folder that still holds something stays.
        ::rmdir(QFile::encodeName(FileSystem::cleanPath(oldRoot + folder)).constData());
        if (progress)
            progress->increaseCurrentValue();
    }
    ::rmdir(QFile::encodeName(FileSystem::unslashPath(oldRoot)).constData());
}
