#include "app/library/LibraryRelocationThread.h"
#include "app/model/CountedText.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/PlatformFileSystem.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QDir>
#include <QtCore/QUuid>

#include <algorithm>
#include <cstring>
#include <exception>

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
    QStringList const folders = FileSystem::entryList_E(oldRoot, FileSystem::allDirsFilter, QDir::NoSort, true, false);
    QStringList const files = FileSystem::entryList_E(oldRoot, FileSystem::allFilesFilter, QDir::NoSort, true, false);
    for (QString const& file : files) {
        if (FileSystem::exists(FileSystem::cleanPath(newRoot + file)))
            throw Exception(conflictId, {});
    }
    QStringList created = missingFoldersOf(newRoot);
    QList<QPair<QString, QString>> moved;
    auto const rollBack = [&] {
        bool ok = true;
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
            if (!FileSystem::exists(target)) {
                created.append(target);
                FileSystem::createDir_E(target);
            }
        }
        if (progress)
            progress->setTargetValue(folders.size() + files.size());
        for (int i = 0; i < files.size(); ++i) {
            if (progressObject()->isCanceled()) {
                rollBack();
                return;
            }
            if (i == failBeforeFileForTests)
                throw Exception(injectedFailureId, {});
            QString const from = FileSystem::cleanPath(oldRoot + files.at(i));
            QString const to = FileSystem::cleanPath(newRoot + files.at(i));
            FileSystem::move_E(from, to);
            moved.append({from, to});
            if (progress)
                progress->increaseCurrentValue();
            if (i == cancelAfterFileForTests)
                progressObject()->cancel();
        }
    } catch (Exception const&) {
        rollBack();
        throw;
    }
    QStringList sorted = folders;
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    for (QString const& folder : sorted) {
        QString const path = FileSystem::cleanPath(oldRoot + folder);
        try {
            if (FileSystem::isEmptyDir(path))
                FileSystem::remove_E(path);
        } catch (Exception const&) {
        }
        if (progress)
            progress->increaseCurrentValue();
    }
    try {
        if (FileSystem::isEmptyDir(FileSystem::unslashPath(oldRoot)))
            FileSystem::remove_E(FileSystem::unslashPath(oldRoot));
    } catch (Exception const&) {
    }
}
