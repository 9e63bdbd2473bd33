#include "app/library/LibraryRelocationThread.h"
#include "app/library/LibraryEntryMove.h"
#include "app/library/LibraryRelocationJournal.h"
#include "app/model/CountedText.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/platform/PlatformFileSystem.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include <exception>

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

LibraryRelocationThread::Strategy LibraryRelocationThread::chooseStrategy(QString const& oldRoot, QString const& newRoot)
{
    if (oldRoot == newRoot) {
        // One folder, spelled alike once cleaned: nothing to move.
        return Strategy::None;
    }
    if (newRoot.startsWith(oldRoot, FileSystem::caseSensitivity()))
        return Strategy::Nested;
    if (!FileSystem::exists(newRoot)
        && PlatformFileSystem::deviceOfNearestExisting(newRoot) == PlatformFileSystem::deviceOfNearestExisting(oldRoot))
        return Strategy::WholeFolder;
    return Strategy::EntryByEntry;
}

void LibraryRelocationThread::checkNoOtherRecord_E(Strategy strategy) const
{
    if (journalPath.isEmpty() || !QFileInfo::exists(journalPath))
        return;
    // Only the same move, taken up again entry by entry, may go on where a killed run of it
    // stopped; any other would overwrite the record of files that are still on their way.
    LibraryRelocationJournal::Record earlier;
    bool const sameMove = LibraryRelocationJournal::read(journalPath, earlier) && earlier.libraryId == libraryId
        && earlier.isOf(FileSystem::unslashPath(_fromRoot), FileSystem::unslashPath(_toRoot))
        && earlier.strategy == Strategy::EntryByEntry && strategy == Strategy::EntryByEntry
        && earlier.step == LibraryRelocationJournal::Step::Moving;
    if (!sameMove)
        throw Exception(unfinishedRecordId, {QDir::toNativeSeparators(journalPath)});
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
        Strategy const strategy = chooseStrategy(oldRoot, newRoot);
        if (strategy != Strategy::None)
            checkNoOtherRecord_E(strategy);
        _strategy = strategy;
        switch (strategy) {
        case Strategy::None:
            break;
        case Strategy::Nested:
            progressObject()->setCancelable(false);
            runNested_E(oldRoot, newRoot);
            _relocated = true;
            break;
        case Strategy::WholeFolder:
            progressObject()->setCancelable(false);
            runWholeFolder_E(oldRoot, newRoot);
            _relocated = true;
            break;
        case Strategy::EntryByEntry:
            // It records the end itself, before it removes the emptied folders.
            if (!runEntryByEntry_E(oldRoot, newRoot))
                return;
            _relocated = true;
            break;
        }
        if (_relocated && strategy != Strategy::EntryByEntry)
            recordMoved();
        progressObject()->finish();
    } catch (Exception const&) {
        // Logged when made; the progress stays unfinished, so the job ends failed.
    } catch (std::exception const& e) {
        Logger::logError(jobFailedId, {QString::fromUtf8(e.what())});
    }
}

void LibraryRelocationThread::recordMoved()
{
    try {
        // The caller stores the new root and drops the journal; a kill before that leaves it to
        // the next start.
        record_E(int(LibraryRelocationJournal::Step::Moved));
    } catch (Exception const&) {
        // Logged when made. The content has moved: the job has not failed.
    }
}

void LibraryRelocationThread::record_E(int step, QString const& detour)
{
    if (journalPath.isEmpty())
        return;
    LibraryRelocationJournal::Record record;
    if (step != int(LibraryRelocationJournal::Step::Moving)) {
        LibraryRelocationJournal::read(journalPath, record);
    } else {
        // Where the two file systems are mounted, so that the next start can tell a drive that
        // is away from a folder that is gone.
        record.oldMount = LibraryRelocationJournal::mountFolderOf(_fromRoot);
        record.newMount = LibraryRelocationJournal::mountFolderOf(_toRoot);
        record.newRootMade = FileSystem::isDir(_toRoot);
    }
    record.libraryId = libraryId;
    record.oldRoot = FileSystem::unslashPath(_fromRoot);
    record.newRoot = FileSystem::unslashPath(_toRoot);
    record.strategy = _strategy;
    if (!detour.isEmpty())
        record.detour = FileSystem::unslashPath(detour);
    record.step = static_cast<LibraryRelocationJournal::Step>(step);
    LibraryRelocationJournal::write_E(journalPath, record);
    if (record.step == LibraryRelocationJournal::Step::Moving)
        LibraryRelocationJournal::step("recorded");
    else if (record.step == LibraryRelocationJournal::Step::Moved)
        LibraryRelocationJournal::step("moved");
}

void LibraryRelocationThread::dropRecord()
{
    if (!journalPath.isEmpty())
        LibraryRelocationJournal::remove(journalPath);
}

void LibraryRelocationThread::runNested_E(QString const& oldRoot, QString const& newRoot)
{
    QString const parent = FileSystem::parentDirPath(oldRoot);
    QString temporary;
    do {
        temporary = FileSystem::slashPath(FileSystem::cleanPath(
            FileSystem::joinPath(parent, StringUtil::indexString(QUuid::createUuid().toString()))));
    } while (FileSystem::exists(temporary));
    // The detour's name is recorded before the content goes there.
    record_E(int(LibraryRelocationJournal::Step::Moving), temporary);
    try {
        RelocationFolders::rename_E(oldRoot, temporary);
    } catch (Exception const&) {
        dropRecord();
        throw;
    }
    QStringList created;
    try {
        record_E(int(LibraryRelocationJournal::Step::Detoured));
        LibraryRelocationJournal::step("detoured");
        created = RelocationFolders::missingFoldersOf(FileSystem::parentDirPath(newRoot));
        FileSystem::createDir_E(FileSystem::parentDirPath(newRoot));
        LibraryRelocationJournal::step("parentMade");
        if (failAfterDetourForTests)
            throw Exception(injectedFailureId, {});
        FileSystem::move_E(FileSystem::unslashPath(temporary), FileSystem::unslashPath(newRoot));
    } catch (Exception const&) {
        // Back under its own name, never left in the temporary folder.
        bool restored = false;
        try {
            record_E(int(LibraryRelocationJournal::Step::Restoring));
            RelocationFolders::removeEmpty(created);
            RelocationFolders::rename_E(temporary, oldRoot);
            restored = true;
        } catch (Exception const&) {
            int const left = RelocationFolders::fileCount(temporary);
            Logger::logError(CountedText::id(restoreFailedId, {left, 0}),
                             {RelocationFolders::native(temporary), left, RelocationFolders::native(oldRoot), 0});
        }
        // A journal that could not go back keeps the content's place for the next start.
        if (restored)
            dropRecord();
        throw;
    }
}

void LibraryRelocationThread::runWholeFolder_E(QString const& oldRoot, QString const& newRoot)
{
    QStringList const created = RelocationFolders::missingFoldersOf(FileSystem::parentDirPath(newRoot));
    record_E(int(LibraryRelocationJournal::Step::Moving));
    try {
        FileSystem::createDir_E(FileSystem::parentDirPath(newRoot));
        RelocationFolders::rename_E(oldRoot, newRoot);
    } catch (Exception const&) {
        RelocationFolders::removeEmpty(created);
        dropRecord();
        throw;
    }
}

bool LibraryRelocationThread::runEntryByEntry_E(QString const& oldRoot, QString const& newRoot)
{
    LibraryEntryMove move(oldRoot, newRoot);
    move.progress = _progress;
    // A retry of a run that was killed takes the copies that run made as its own.
    LibraryRelocationJournal::Record earlier;
    move.acceptOwnCopies = !journalPath.isEmpty() && LibraryRelocationJournal::read(journalPath, earlier)
                           && earlier.isOf(FileSystem::unslashPath(oldRoot), FileSystem::unslashPath(newRoot));
    move.canceled = [this] { return progressObject()->isCanceled(); };
    move.beforeFile = [this](int index) {
        if (index == failBeforeFileForTests)
            throw Exception(injectedFailureId, {});
    };
    move.afterStep = [this](char const* step, int index) {
        LibraryRelocationJournal::step(step, index);
        if (qstrcmp(step, "transferred") == 0 && index == cancelAfterFileForTests)
            progressObject()->cancel();
    };
    // A conflict changes nothing.
    move.list_E();
    move.checkConflicts_E();
    _newRootExisted = FileSystem::isDir(newRoot);
    record_E(int(LibraryRelocationJournal::Step::Moving));
    try {
        move.makeFolders_E();
        // From now on a new root that is not there is missing.
        if (!_newRootExisted)
            record_E(int(LibraryRelocationJournal::Step::Moving));
        bool const transferred = move.transferFiles_E();
        // Once the sources go there is no way back: a cancel until then puts everything back.
        progressObject()->setCancelable(false);
        if (!transferred || progressObject()->isCanceled()) {
            if (move.rollBack())
                dropRecord();
            return false;
        }
        move.removeCopiedSources_E();
    } catch (Exception const&) {
        // What could not go back stays recorded: the next start finishes the move.
        if (move.rollBack())
            dropRecord();
        throw;
    }
    // Every file is below the new root: the record says so before the old root may go, so that
    // a missing old root never stands for one that was emptied.
    recordMoved();
    move.removeEmptiedFolders();
    return true;
}
