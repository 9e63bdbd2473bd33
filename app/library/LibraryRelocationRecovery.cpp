#include "app/library/LibraryEntryMove.h"
#include "app/library/LibraryRelocationJournal.h"
#include "app/library/MusicLibrary.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <sys/stat.h>

namespace {

using Strategy = LibraryRelocationThread::Strategy;
using Step = LibraryRelocationJournal::Step;
using Record = LibraryRelocationJournal::Record;
using Verdict = LibraryRelocationJournal::Verdict;
using Finding = LibraryRelocationJournal::Finding;

QString recoveryNative(QString const& path)
{
    return QDir::toNativeSeparators(path);
}

bool sameRecoveryPath(QString const& a, QString const& b)
{
    return QString::compare(FileSystem::cleanPath(a), FileSystem::cleanPath(b), FileSystem::caseSensitivity()) == 0;
}

bool recoveryStat(QString const& path, struct stat& info)
{
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// A folder as the file system knows it: the device and inode of the path's nearest existing
// folder (links followed), and the names below it that do not exist.
struct RecoveryFolderKey
{
    quint64 device = 0;
    quint64 inode = 0;
    QString rest;
    bool valid = false;
};

RecoveryFolderKey folderKeyOf(QString const& path)
{
    RecoveryFolderKey key;
    QString folder = FileSystem::cleanPath(path);
    QStringList missing;
    struct stat info;
    while (!folder.isEmpty() && !recoveryStat(folder, info)) {
        missing.prepend(FileSystem::fileOrDirName(folder));
        folder = FileSystem::parentDirPath(folder);
    }
    if (folder.isEmpty())
        return key;
    key.device = quint64(info.st_dev);
    key.inode = quint64(info.st_ino);
    key.rest = missing.join(QLatin1Char('/'));
    key.valid = true;
    return key;
}

// Whether the two paths name one folder: spelled alike once cleaned, or leading to one folder
// (a link, another spelling the file system takes for the same name).
bool oneFolder(QString const& a, QString const& b)
{
    if (sameRecoveryPath(a, b))
        return true;
    RecoveryFolderKey const x = folderKeyOf(a);
    RecoveryFolderKey const y = folderKeyOf(b);
    return x.valid && y.valid && x.device == y.device && x.inode == y.inode
        && QString::compare(x.rest, y.rest, FileSystem::caseSensitivity()) == 0;
}

bool isBelowRecoveryRoot(QString const& path, QString const& root)
{
    return FileSystem::cleanPath(path).startsWith(FileSystem::slashPath(FileSystem::cleanPath(root)),
                                                  FileSystem::caseSensitivity());
}

// Whether the path lies inside the folder, by its spelling or where its links lead.
bool liesWithin(QString const& path, QString const& folder)
{
    if (isBelowRecoveryRoot(path, folder))
        return true;
    struct stat outer;
    if (!recoveryStat(folder, outer))
        return false;
    RecoveryFolderKey const key = folderKeyOf(path);
    if (!key.valid)
        return false;
    if (key.device == quint64(outer.st_dev) && key.inode == quint64(outer.st_ino))
        return !key.rest.isEmpty();
    // The real folders above the path's nearest existing one.
    QString real = FileSystem::cleanPath(path);
    struct stat info;
    while (!real.isEmpty() && !recoveryStat(real, info))
        real = FileSystem::parentDirPath(real);
    real = QFileInfo(real).canonicalFilePath();
    for (QString above = FileSystem::parentDirPath(real); !above.isEmpty(); above = FileSystem::parentDirPath(above)) {
        if (recoveryStat(above, info) && info.st_dev == outer.st_dev && info.st_ino == outer.st_ino)
            return true;
    }
    return false;
}

// The nested way's temporary folder: beside the old root, named by 32 hexadecimal digits, and
// a folder itself where it exists (never a link to one).
bool isRelocationDetour(Record const& record)
{
    static QRegularExpression const name(QStringLiteral("^[0-9a-f]{32}$"));
    if (record.detour.isEmpty() || !sameRecoveryPath(FileSystem::parentDirPath(record.detour), FileSystem::parentDirPath(record.oldRoot))
        || !name.match(FileSystem::fileOrDirName(record.detour)).hasMatch())
        return false;
    struct stat info;
    if (::lstat(QFile::encodeName(record.detour).constData(), &info) != 0)
        return true;
    return S_ISDIR(info.st_mode);
}

bool isRealFolder(QString const& path)
{
    struct stat info;
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether the file system a root was on when the relocation started is there: its mount folder
// still holds a file system of its own (a drive that is away leaves an empty folder, or none).
bool driveThere(QString const& mount)
{
    if (mount.isEmpty() || FileSystem::isRoot(mount))
        return true;
    struct stat info;
    struct stat parent;
    if (!recoveryStat(mount, info) || !S_ISDIR(info.st_mode))
        return false;
    return !recoveryStat(FileSystem::parentDirPath(mount), parent) || parent.st_dev != info.st_dev;
}

// Whether a file (or link) lies below the root, outside the folder except.
bool holdsFilesOutside(QString const& root, QString const& except)
{
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        QFileInfo const info = it.fileInfo();
        if ((info.isDir() && !info.isSymLink()) || (!except.isEmpty() && isBelowRecoveryRoot(path, except)))
            continue;
        return true;
    }
    return false;
}

// Whether everything the record names as moved has left the old root: a folder renamed is gone,
// one emptied holds no file, and the nested way's old root holds only the way to the new one.
bool movedAway(Record const& record)
{
    switch (record.strategy) {
    case Strategy::WholeFolder:
        return !FileSystem::exists(record.oldRoot);
    case Strategy::EntryByEntry:
        return !FileSystem::isDir(record.oldRoot) || !holdsFilesOutside(record.oldRoot, QString());
    case Strategy::Nested:
        return !FileSystem::isDir(record.oldRoot) || !holdsFilesOutside(record.oldRoot, record.newRoot);
    case Strategy::None:
        break;
    }
    return false;
}

// Why the record is not one a relocation of this library could have written; None when it is.
Verdict recordVerdict(Record const& record, MusicLibrary const* library)
{
    if (!library)
        return Verdict::NoLibrary;
    if (oneFolder(record.oldRoot, record.newRoot))
        return Verdict::SameFolder;
    switch (record.strategy) {
    case Strategy::Nested:
        if (!isBelowRecoveryRoot(record.newRoot, record.oldRoot) || record.detour.isEmpty())
            return Verdict::WrongWay;
        if (!isRelocationDetour(record))
            return Verdict::ForeignDetour;
        break;
    case Strategy::WholeFolder:
    case Strategy::EntryByEntry:
        if (!record.detour.isEmpty())
            return Verdict::ForeignDetour;
        if (liesWithin(record.newRoot, record.oldRoot))
            return Verdict::WrongWay;
        break;
    case Strategy::None:
        return Verdict::WrongWay;
    }
    bool const fromOldRoot = sameRecoveryPath(library->rootPath, record.oldRoot);
    bool const storedAlready = record.step == Step::Moved && sameRecoveryPath(library->rootPath, record.newRoot);
    if (!fromOldRoot && !storedAlready)
        return Verdict::ForeignRoot;
    if (record.step == Step::Moved && !movedAway(record))
        return Verdict::NotMoved;
    return Verdict::None;
}

// The root that ought to be there for the relocation to be taken up and is not (or lies on a
// drive that is away); empty when both are as they should be.
QString missingFolderOf(Record const& record)
{
    bool const oldDrive = driveThere(record.oldMount);
    bool const newDrive = driveThere(record.newMount);
    bool const oldThere = oldDrive && FileSystem::isDir(record.oldRoot);
    bool const newThere = newDrive && FileSystem::isDir(record.newRoot);
    if (record.step == Step::Moved)
        return newThere ? QString() : record.newRoot;
    switch (record.strategy) {
    case Strategy::Nested:
        // The detour lies beside the old root, on its drive.
        if (oldDrive && isRealFolder(record.detour))
            return QString();
        if (record.step == Step::Detoured)
            return newThere ? QString() : record.newRoot;
        return oldThere ? QString() : record.oldRoot;
    case Strategy::WholeFolder:
        // One rename: the content is in one of the two.
        return oldThere || newThere ? QString() : record.oldRoot;
    case Strategy::EntryByEntry:
        // The old root goes only once the record says that everything moved; the new root is
        // made only where the record does not say it was there.
        if (!oldThere)
            return record.oldRoot;
        return newThere || (newDrive && !record.newRootMade) ? QString() : record.newRoot;
    case Strategy::None:
        break;
    }
    return QString();
}

// Where the files of an interrupted relocation lie once it has been taken up again.
enum class ResumeOutcome { AtNewRoot, AtOldRoot, PutBack };

// The nested way with its content in the detour folder, back to the old root: the old root, made
// again on the way to the new one, holds only those empty folders.
ResumeOutcome restoreRelocationDetour_E(Record const& record)
{
    QString const parent = FileSystem::parentDirPath(record.newRoot);
    QStringList onTheWay{record.oldRoot};
    for (QString const& name : parent.mid(record.oldRoot.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        onTheWay.append(onTheWay.last() + QLatin1Char('/') + name);
    RelocationFolders::removeEmpty(onTheWay);
    RelocationFolders::rename_E(record.detour, record.oldRoot);
    return ResumeOutcome::PutBack;
}

// The nested way with its content in the detour folder: on to the new root, or, when it was on
// its way back or the way on fails, back to the old one.
ResumeOutcome resumeRelocationDetour_E(Record const& record)
{
    if (record.step != Step::Restoring && !FileSystem::exists(record.newRoot)) {
        try {
            FileSystem::createDir_E(FileSystem::parentDirPath(record.newRoot));
            FileSystem::move_E(record.detour, record.newRoot);
            return ResumeOutcome::AtNewRoot;
        } catch (Exception const&) {
            // Logged when made; the way back follows.
        }
    }
    return restoreRelocationDetour_E(record);
}

// The folders the entry-by-entry way left in the old root, removed where they are empty.
void removeLeftFolders(Record const& record)
{
    if (!FileSystem::isDir(record.oldRoot))
        return;
    LibraryEntryMove move(FileSystem::slashPath(record.oldRoot), FileSystem::slashPath(record.newRoot));
    try {
        move.list_E();
    } catch (Exception const&) {
        return;
    }
    move.removeEmptiedFolders();
}

// Finishes the move the record names as far as it can, its folders being there; an Exception
// leaves what moved where it is, for the next start.
ResumeOutcome resumeRelocation_E(Record const& record)
{
    if (record.step == Step::Moved) {
        if (record.strategy == Strategy::EntryByEntry)
            removeLeftFolders(record);
        return ResumeOutcome::AtNewRoot;
    }
    switch (record.strategy) {
    case Strategy::Nested:
        if (isRealFolder(record.detour))
            return resumeRelocationDetour_E(record);
        if (record.step == Step::Detoured)
            return ResumeOutcome::AtNewRoot;
        return record.step == Step::Restoring ? ResumeOutcome::PutBack : ResumeOutcome::AtOldRoot;
    case Strategy::WholeFolder:
        // One rename: it happened, or nothing did.
        return FileSystem::exists(record.oldRoot) ? ResumeOutcome::AtOldRoot : ResumeOutcome::AtNewRoot;
    case Strategy::EntryByEntry: {
        // The copies the interrupted run made are its own; what it moved stays moved.
        LibraryEntryMove move(FileSystem::slashPath(record.oldRoot), FileSystem::slashPath(record.newRoot));
        move.acceptOwnCopies = true;
        move.list_E();
        move.checkConflicts_E();
        move.makeFolders_E();
        move.transferFiles_E();
        move.removeCopiedSources_E();
        move.removeEmptiedFolders();
        return ResumeOutcome::AtNewRoot;
    }
    case Strategy::None:
        break;
    }
    return ResumeOutcome::AtOldRoot;
}

// Puts back what the record's relocation moved, where the way allows it.
ResumeOutcome putBackRelocation_E(Record const& record)
{
    switch (record.strategy) {
    case Strategy::Nested:
        if (isRealFolder(record.detour))
            return restoreRelocationDetour_E(record);
        break;
    case Strategy::WholeFolder:
        if (!FileSystem::exists(record.oldRoot)) {
            RelocationFolders::rename_E(record.newRoot, record.oldRoot);
            return ResumeOutcome::PutBack;
        }
        break;
    case Strategy::EntryByEntry:
    case Strategy::None:
        break;
    }
    return ResumeOutcome::AtOldRoot;
}

QList<QVariant> rootArguments(Finding const& finding)
{
    return {finding.libraryName, recoveryNative(finding.record.oldRoot), recoveryNative(finding.record.newRoot)};
}

// The finding's message for a record that is not settled, logged when made.
void describeFinding(Finding& finding)
{
    QString const journal = recoveryNative(finding.journalPath);
    QList<QVariant> arguments = rootArguments(finding);
    switch (finding.verdict) {
    case Verdict::Unreadable:
        finding.messageId = LibraryRelocationJournal::unreadableId;
        arguments = {journal};
        break;
    case Verdict::NoLibrary:
        finding.messageId = LibraryRelocationJournal::noLibraryId;
        arguments = {journal, arguments.at(1), arguments.at(2)};
        break;
    case Verdict::SameFolder:
        finding.messageId = LibraryRelocationJournal::sameFolderId;
        arguments << journal;
        break;
    case Verdict::ForeignRoot:
        finding.messageId = LibraryRelocationJournal::foreignRootId;
        arguments << journal << recoveryNative(finding.libraryRoot);
        break;
    case Verdict::ForeignDetour:
        finding.messageId = LibraryRelocationJournal::foreignDetourId;
        arguments << journal << recoveryNative(finding.record.detour);
        break;
    case Verdict::WrongWay:
        finding.messageId = LibraryRelocationJournal::wrongWayId;
        arguments << journal;
        break;
    case Verdict::NotMoved:
        finding.messageId = LibraryRelocationJournal::notMovedId;
        arguments << journal;
        break;
    case Verdict::FolderMissing:
        finding.messageId = LibraryRelocationJournal::folderMissingId;
        arguments << recoveryNative(finding.missingFolder) << recoveryNative(finding.libraryRoot);
        break;
    case Verdict::NotFinished:
        finding.messageId = LibraryRelocationJournal::notCompletedId;
        break;
    case Verdict::None:
    case Verdict::Settled:
        return;
    }
    finding.arguments = arguments;
    if (finding.verdict == Verdict::NotFinished)
        Logger::logError(finding.messageId, finding.arguments);
    else
        Logger::logWarning(finding.messageId, finding.arguments);
}

// Carries out the move (or the way back) for the record of the finding, stores the root that
// holds the files and drops the journal.
Finding carryOutRecord(QString const& settingsFile, Finding finding, bool putBack)
{
    MusicLibrary* library = MusicLibrary::libraryMap().value(finding.record.libraryId);
    Record const& record = finding.record;
    ResumeOutcome outcome = ResumeOutcome::AtOldRoot;
    try {
        outcome = putBack ? putBackRelocation_E(record) : resumeRelocation_E(record);
    } catch (Exception const&) {
        // Logged when made.
        finding.verdict = Verdict::NotFinished;
        describeFinding(finding);
        return finding;
    }
    QString const root = outcome == ResumeOutcome::AtNewRoot ? record.newRoot : record.oldRoot;
    finding.messageId = outcome == ResumeOutcome::AtNewRoot ? LibraryRelocationJournal::completedId
                        : outcome == ResumeOutcome::PutBack ? LibraryRelocationJournal::putBackId
                                                            : LibraryRelocationJournal::nothingMovedId;
    finding.arguments = rootArguments(finding);
    Logger::logInfo(finding.messageId, finding.arguments);
    if (!sameRecoveryPath(library->rootPath, root) && !LibraryRelocationJournal::storeRoot(library, root, settingsFile))
        return finding;
    LibraryRelocationJournal::remove(finding.journalPath);
    finding.verdict = Verdict::Settled;
    finding.libraryRoot = root;
    return finding;
}

} // namespace

bool LibraryRelocationJournal::Finding::canFinish() const
{
    return verdict == Verdict::ForeignRoot && missingFolderOf(record).isEmpty();
}

bool LibraryRelocationJournal::Finding::canPutBack() const
{
    if (!canFinish())
        return false;
    switch (record.strategy) {
    case Strategy::Nested:
        return isRealFolder(record.detour) || (record.step == Step::Moving && FileSystem::isDir(record.oldRoot));
    case Strategy::WholeFolder:
        return true;
    case Strategy::EntryByEntry:
    case Strategy::None:
        break;
    }
    return false;
}

QString LibraryRelocationJournal::Finding::message() const
{
    return messageId == 0 ? QString() : UiString::message(messageId, arguments);
}

LibraryRelocationJournal::Finding LibraryRelocationJournal::recoverInterrupted(QString const& settingsFile)
{
    Finding finding;
    finding.journalPath = pathBeside(settingsFile);
    if (!QFileInfo::exists(finding.journalPath))
        return finding;
    if (!read(finding.journalPath, finding.record)) {
        finding.verdict = Verdict::Unreadable;
        describeFinding(finding);
        return finding;
    }
    MusicLibrary const* library = MusicLibrary::libraryMap().value(finding.record.libraryId);
    if (library) {
        finding.libraryName = library->name;
        finding.libraryRoot = FileSystem::cleanPath(library->rootPath);
    }
    finding.verdict = recordVerdict(finding.record, library);
    if (finding.verdict == Verdict::None) {
        finding.missingFolder = missingFolderOf(finding.record);
        if (finding.missingFolder.isEmpty())
            return carryOutRecord(settingsFile, finding, false);
        finding.verdict = Verdict::FolderMissing;
    }
    describeFinding(finding);
    return finding;
}

LibraryRelocationJournal::Finding LibraryRelocationJournal::settle(QString const& settingsFile, Finding const& finding,
                                                                   Choice choice)
{
    // The journal as it is now: a record changed since it was examined is examined again.
    Record now;
    bool const readable = read(finding.journalPath, now);
    bool const unchanged = finding.verdict == Verdict::Unreadable
        ? !readable
        : readable && now.libraryId == finding.record.libraryId && now.oldRoot == finding.record.oldRoot
            && now.newRoot == finding.record.newRoot && now.strategy == finding.record.strategy
            && now.detour == finding.record.detour && now.step == finding.record.step;
    if (!finding.needsDecision() || !QFileInfo::exists(finding.journalPath) || !unchanged)
        return recoverInterrupted(settingsFile);
    switch (choice) {
    case Choice::Discard: {
        remove(finding.journalPath);
        Logger::logInfo(discardedId, {recoveryNative(finding.journalPath), recoveryNative(finding.record.oldRoot),
                                      recoveryNative(finding.record.newRoot)});
        Finding settled = finding;
        settled.verdict = Verdict::Settled;
        settled.messageId = discardedId;
        return settled;
    }
    case Choice::Finish:
        if (finding.canFinish())
            return carryOutRecord(settingsFile, finding, false);
        break;
    case Choice::PutBack:
        if (finding.canPutBack())
            return carryOutRecord(settingsFile, finding, true);
        break;
    }
    return finding;
}
