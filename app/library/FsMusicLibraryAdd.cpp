#include "app/library/DuplicateGroup.h"
#include "app/library/FsMusicLibraryAddSteps.h"
#include "app/library/LibraryAddDecision.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/AudioFile.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/CountedText.h"
#include "app/script/NamingPatternPath.h"
#include "basalkit/io/FileIdentity.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/StagedFileCommit.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <unistd.h>

namespace {

constexpr unsigned int addFailedId = 0x916fcebf;
constexpr unsigned int plannedDuplicateId = 0xf6e95883;
constexpr unsigned int removingPlannedDuplicateId = 0xed504a8c;
constexpr unsigned int existingDuplicateId = 0x8fdd2f00;
constexpr unsigned int removingExistingDuplicateId = 0x60ba5e93;
constexpr unsigned int creatingFolderId = 0xf485a30f;
constexpr unsigned int targetExistsId = 0xbeb0e8c6;
constexpr unsigned int copyingId = 0x669b9269;
constexpr unsigned int movingId = 0x80057a66;
constexpr unsigned int relatedFailedId = 0x503e54b4;
constexpr unsigned int copyingRelatedId = 0x6bc527b3;
constexpr unsigned int movingRelatedId = 0x0c6e658c;
constexpr unsigned int removingEmptyFolderId = 0xde884aa9;
// The linked pictures of the files from one folder that stay out of their tags in the library.
constexpr unsigned int leftOutPicturesId = 0x80bed928;
// Errors of the library's own checks and of undoing a failed step.
using LibraryAddSteps::duplicateOutsideRootId;
using LibraryAddSteps::keptFileMissingId;
constexpr unsigned int restoredAsideId = 0x1b7d4e62;
constexpr unsigned int setAsideFolderTargetId = 0x4b66ae27;

std::atomic<bool> reversedOrder{false};

QString addNative(QString const& path)
{
    return QDir::toNativeSeparators(path);
}

using LibraryAddPaths::sameFile;
using LibraryAddSteps::checkUnchanged_E;
using LibraryAddSteps::copyIntoLibrary_E;
using LibraryAddSteps::missingFolders;
using LibraryAddSteps::placeDuplicate_E;
using LibraryAddSteps::removeCreatedFolders;
using LibraryAddSteps::sameContent;
using LibraryAddSteps::setAside_E;
using LibraryAddSteps::Undo;
using LibraryAddSteps::undoAll;

// The three parts of an add's progress, children of the caller's progress while the add runs.
class AddProgress
{
public:
    AddProgress(CombinedProgressObject* progress, MusicLibrary::AddFileOptions const& options)
        : files(new LinearProgressObject(&_scratch))
        , related(new LinearProgressObject(&_scratch))
        , folders(new LinearProgressObject(&_scratch))
        , _progress(progress)
    {
        if (!progress)
            return;
        progress->addChildProgress(files, 20, false);
        if (options.considerRelatedFiles)
            progress->addChildProgress(related, 2, false);
        if (options.move && options.removeEmptyFolders)
            progress->addChildProgress(folders, 1, false);
    }
    // The parts leave the caller's progress before they are deleted: it may be read in another
    // thread meanwhile.
    ~AddProgress()
    {
        if (_progress) {
            for (QObject* part : {static_cast<QObject*>(files), static_cast<QObject*>(related), static_cast<QObject*>(folders)})
                _progress->removeChildProgress(part);
        }
    }
    AddProgress(AddProgress const&) = delete;
    AddProgress& operator=(AddProgress const&) = delete;

private:
    QObject _scratch;

public:
    LinearProgressObject* const files;
    LinearProgressObject* const related;
    LinearProgressObject* const folders;

private:
    CombinedProgressObject* _progress;
};

} // namespace

namespace FsMusicLibraryOrder {
// Processes the planned files in the reverse of their usual order (tests use it to show that the
// outcome does not depend on the order).
void setReversed(bool reversed)
{
    reversedOrder = reversed;
}

bool isReversed()
{
    return reversedOrder;
}
} // namespace FsMusicLibraryOrder

QString FsMusicLibrary::duplicateFolderTarget_E(QString const& relativePath, QSet<QString> const* reserved) const
{
    QString const root = FileSystem::cleanPath(rootPath);
    QStringList components = NamingPatternPath::pathComponents(duplicateSubfolderPath);
    components += NamingPatternPath::pathComponents(relativePath);
    QString const target = NamingPatternPath::pathBelowRoot(root, components);
    if (target.isEmpty())
        throw Exception(duplicateOutsideRootId, {addNative(relativePath), addNative(root)});
    // The set-aside folder is emptied into the library at the end of each run.
    if (components.first().compare(setAsideFolderName, Qt::CaseInsensitive) == 0)
        throw Exception(setAsideFolderTargetId, {addNative(target), addNative(root)});
    QString candidate = target;
    QString const suffix = FileSystem::fileSuffix(target);
    QString const base = FileSystem::fileCompleteBasePath(target);
    auto const taken = [reserved](QString const& path) {
        return FileSystem::exists(path) || QFileInfo(path).isSymLink() || (reserved && reserved->contains(path));
    };
    for (int n = 2; taken(candidate); ++n) {
        candidate = suffix.isEmpty() ? QStringLiteral("%1 (%2)").arg(base).arg(n)
                                     : QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix);
    }
    return candidate;
}

QString FsMusicLibrary::putFileIntoDuplicateFolder_E(QString const& path, QString const& relativePath, bool move) const
{
    QString const candidate = duplicateFolderTarget_E(relativePath);
    placeDuplicate_E(path, candidate, move);
    return candidate;
}

void FsMusicLibrary::tagAudioFile_E(QString const& path, AudioTag const* tag) const
{
    if (!retagFiles)
        return;
    AudioFile file(path);
    file.setOptions(taggingOptions);
    if (tag) {
        AudioTag* copy = tag->clone(nullptr);
        linkPicturesInFolder(copy, FileSystem::parentDirPath(FileSystem::cleanPath(path)));
        file.setTag(copy, AudioTagType::All);
    }
    file.saveTag_E();
}

void FsMusicLibrary::linkPicturesInFolder(AudioTag* tag, QString const& folder) const
{
    // A picture the tag links to is written back beside its file, and only inside the file's
    // folder. One of the folder the file came from is linked in the new folder when its file is
    // there under the same name; else it stays out, told once per folder.
    QList<TagItem*> kept;
    bool left = false;
    for (TagItem* item : tag->tagItems(TagItemType::Artwork)) {
        auto* artwork = static_cast<ArtworkTagItem*>(item);
        if (!artwork->fileName.isEmpty()) {
            QString const picture = FileSystem::cleanPath(ArtworkTagItem::imageFilePath(artwork->basePath, artwork->fileName));
            if (!LibraryAddPaths::isBelow(picture, folder)) {
                QString const target = FileSystem::cleanPath(ArtworkTagItem::imageFilePath(folder, artwork->fileName));
                if (!target.isEmpty() && pictureArrives(artwork, picture, target)) {
                    artwork->basePath = folder;
                } else {
                    QStringList& names = _leftOutPictures[FileSystem::parentDirPath(picture)];
                    if (!names.contains(artwork->fileName))
                        names.append(artwork->fileName);
                    left = true;
                    continue;
                }
            }
        }
        kept.append(item);
    }
    if (left)
        tag->setTagItems(TagItemType::Artwork, kept);
}

bool FsMusicLibrary::pictureArrives(ArtworkTagItem const* picture, QString const& source, QString const& target) const
{
    // A picture whose file could not be read has nothing to link to.
    if (picture->isEmpty() || source.isEmpty())
        return false;
    if (_relatedFiles) {
        auto const planned = _relatedFiles->planned.constFind(source);
        if (planned != _relatedFiles->planned.constEnd()
            && QString::compare(FileSystem::cleanPath(planned.value()), target, FileSystem::caseSensitivity()) == 0) {
            // It comes along: before the tag that links to it is written.
            auto const done = _relatedFiles->done.constFind(source);
            if (done != _relatedFiles->done.constEnd())
                return done.value();
            bool const arrived = addRelatedFile(source, planned.value(), _relatedFiles->move);
            _relatedFiles->done.insert(source, arrived);
            return arrived;
        }
    }
    // The same picture is there already; another one of that name is never linked in its place.
    QByteArray const& bytes = picture->image.data();
    QFile file(target);
    if (!QFileInfo(target).isFile() || file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

void FsMusicLibrary::logLeftOutPictures() const
{
    for (auto it = _leftOutPictures.constBegin(); it != _leftOutPictures.constEnd(); ++it) {
        Logger::logWarning(CountedText::id(leftOutPicturesId, it.value().size()),
                           {it.value().join(QStringLiteral(", ")), addNative(it.key())});
    }
    _leftOutPictures.clear();
}

namespace {

// The two passes over the planned files: first the losers being added (one may stand where a
// kept file goes), then the kept files, each with what it replaces. A loser that shares its kept
// file's fate counts as added only with it, and comes back when it is not placed. Each file
// counts once in the outcome, by what became of it.
class PlannedFilesRun
{
public:
    PlannedFilesRun(FsMusicLibrary const& library, MusicLibraryProcessingData const* data,
                    LibraryAddDecision const& decision, MusicLibrary::AddFileOptions const& options,
                    FsMusicLibraryAddRecord& record, LinearProgressObject* progress, QList<AudioFile const*>& result,
                    MusicLibrary::AddOutcome& outcome)
        : _library(library)
        , _planned(data->newAudioFilePaths)
        , _decision(decision)
        , _options(options)
        , _record(record)
        , _progress(progress)
        , _result(result)
        , _outcome(outcome)
        , _wentFirst(decision.firstLosers.size(), false)
    {
    }

    // False when canceled; the losers whose kept files were not handled yet are back then.
    bool run() { return addFirstLosers() && addPlacements(); }

private:
    FsMusicLibrary const& _library;
    QMap<AudioFile const*, QString> const& _planned;
    LibraryAddDecision const& _decision;
    MusicLibrary::AddFileOptions const& _options;
    FsMusicLibraryAddRecord& _record;
    LinearProgressObject* _progress;
    QList<AudioFile const*>& _result;
    MusicLibrary::AddOutcome& _outcome;
    // The losers that went first and wait for the fate of their kept file.
    QVector<bool> _wentFirst;

    void failed(AudioFile const* file) const
    {
        ++_outcome.failed;
        Logger::logError(addFailedId, {addNative(file->path()), addNative(_planned.value(file))});
    }

    // A loser that went where the decision says.
    void countLoser(LibraryAddLoser const& loser) const
    {
        switch (loser.fate) {
        case LibraryAddLoser::Fate::Stays:
            if (_library.duplicateResolutionStrategy == MusicLibrary::LeaveDuplicates)
                ++_outcome.leftBesideDuplicates;
            else
                ++_outcome.lostToDuplicates;
            break;
        case LibraryAddLoser::Fate::ToDuplicateFolder:
            ++_outcome.toDuplicateFolder;
            break;
        case LibraryAddLoser::Fate::Deleted:
            ++_outcome.deletedDuplicates;
            break;
        case LibraryAddLoser::Fate::Blocked:
            break;
        }
    }

    // The library files that made room for the placed file.
    void countDisplaced(LibraryAddPlacement const& placement) const
    {
        for (LibraryAddLoser const& loser : placement.libraryLosers) {
            if (loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder)
                ++_outcome.displacedToDuplicateFolder;
            else if (loser.fate == LibraryAddLoser::Fate::Deleted)
                ++_outcome.displacedDeleted;
        }
    }

    bool addFirstLosers()
    {
        for (int i = 0; i < _decision.firstLosers.size(); ++i) {
            LibraryAddDecision::FirstLoser const& first = _decision.firstLosers.at(i);
            // A loser that shares its kept file's fate is tagged once that file is placed, so
            // that it comes back as it was when the kept file fails.
            LibraryAddLoser going = first.loser;
            if (first.placement >= 0)
                going.tagged = false;
            try {
                _library.addDuplicateFile_E(going, _options);
                if (first.placement < 0) {
                    _result.append(first.loser.file);
                    countLoser(first.loser);
                } else {
                    _wentFirst[i] = true;
                }
            } catch (Exception const&) {
                failed(first.loser.file);
            }
            if (_progress->isCanceled()) {
                putBackFrom(0);
                return false;
            }
            _progress->increaseCurrentValue();
        }
        return true;
    }

    bool addPlacements()
    {
        for (int j = 0; j < _decision.placements.size(); ++j) {
            LibraryAddPlacement const& placement = _decision.placements.at(j);
            bool placed = false;
            bool threw = false;
            try {
                placed = _library.addLibraryFile_E(placement, _options);
            } catch (Exception const&) {
                threw = true;
                failed(placement.file);
            }
            if (placed) {
                _result.append(placement.file);
                if (placement.outcome == LibraryAddPlacement::Outcome::Left) {
                    ++_outcome.leftBesideDuplicates;
                } else {
                    ++_outcome.added;
                    countDisplaced(placement);
                }
                keepFirstLosers(placement);
                for (LibraryAddLoser const& loser : placement.waitingLosers)
                    _result.append(loser.file);
                _outcome.deletedDuplicates += placement.waitingLosers.size();
            } else {
                // The losers that wait for it stay where they are, for its reason.
                for (LibraryAddLoser const& loser : placement.waitingLosers) {
                    if (threw)
                        failed(loser.file);
                    else
                        ++_outcome.targetTaken;
                }
                if (!threw)
                    ++_outcome.targetTaken;
                putBack(placement, threw ? Why::Failed : Why::TargetTaken);
            }
            if (_progress->isCanceled()) {
                putBackFrom(j + 1);
                return false;
            }
            _progress->increaseCurrentValue(1 + placement.waitingLosers.size());
        }
        return true;
    }

    // Its kept file is placed: the losers that went first are tagged there and count as added.
    void keepFirstLosers(LibraryAddPlacement const& placement)
    {
        for (int i : placement.firstLosers) {
            LibraryAddLoser const& loser = _decision.firstLosers.at(i).loser;
            if (!_wentFirst.at(i))
                continue;
            try {
                if (loser.tagged)
                    _library.tagAudioFile_E(loser.target, loser.file->tag(AudioTagType::All));
                _result.append(loser.file);
                countLoser(loser);
            } catch (Exception const&) {
                _record.putBack(loser.file);
                _wentFirst[i] = false;
                failed(loser.file);
            }
        }
    }

    enum class Why { Failed, TargetTaken, Canceled };

    // Its kept file is not placed: the losers that went first come back and count as not added,
    // for the reason their kept file has.
    void putBack(LibraryAddPlacement const& placement, Why why)
    {
        for (int i : placement.firstLosers) {
            if (!_wentFirst.at(i))
                continue;
            AudioFile const* loser = _decision.firstLosers.at(i).loser.file;
            _record.putBack(loser);
            _wentFirst[i] = false;
            if (why == Why::Failed)
                failed(loser);
            else if (why == Why::TargetTaken)
                ++_outcome.targetTaken;
        }
    }

    void putBackFrom(int placement)
    {
        for (int j = placement; j < _decision.placements.size(); ++j)
            putBack(_decision.placements.at(j), Why::Canceled);
    }
};

} // namespace

namespace {

// Stores what the add wrote (one flush per file system written to), then deletes what waited for
// that; when the flush fails, everything is undone and nothing counts as added: each file the
// add handled counts as failed.
bool commitAdd(FsMusicLibraryAddRecord const& record, QMap<AudioFile const*, QString> const& planned,
               QList<AudioFile const*>& result, MusicLibrary::AddOutcome& outcome)
{
    if (record.steps.isEmpty() && record.deletions.isEmpty())
        return true;
    if (!record.flush()) {
        record.undo();
        for (AudioFile const* file : qAsConst(result))
            Logger::logError(addFailedId, {addNative(file->path()), addNative(planned.value(file))});
        result.clear();
        outcome.failed += outcome.added + outcome.toDuplicateFolder + outcome.deletedDuplicates
                          + outcome.leftBesideDuplicates + outcome.lostToDuplicates;
        outcome.added = outcome.toDuplicateFolder = outcome.deletedDuplicates = 0;
        outcome.leftBesideDuplicates = outcome.lostToDuplicates = 0;
        outcome.displacedToDuplicateFolder = outcome.displacedDeleted = 0;
        return false;
    }
    // A file that could not go after all (it changed meanwhile) is back where it was.
    for (FsMusicLibraryAddRecord::Deletion const& stayed : record.deleteWaiting()) {
        if (stayed.messageId == removingExistingDuplicateId) {
            --outcome.displacedDeleted;
        } else {
            --outcome.deletedDuplicates;
            ++outcome.lostToDuplicates;
        }
    }
    return true;
}

// The folders a move may have emptied: those of the planned files (whatever became of them), of
// the library files that went into the duplicate folder or were deleted, and of the related files.
QStringList sourceFoldersOf(MusicLibraryProcessingData const* data, LibraryAddDecision const& decision)
{
    QSet<QString> folders;
    for (auto it = data->newAudioFilePaths.constBegin(); it != data->newAudioFilePaths.constEnd(); ++it)
        folders.insert(FileSystem::parentDirPath(it.key()->path()));
    for (LibraryAddPlacement const& placement : decision.placements) {
        for (LibraryAddLoser const& loser : placement.libraryLosers)
            folders.insert(FileSystem::parentDirPath(loser.file->path()));
    }
    for (auto it = data->newRelatedFilePaths.constBegin(); it != data->newRelatedFilePaths.constEnd(); ++it)
        folders.insert(FileSystem::parentDirPath(it.key()));
    folders.remove(QString());
    return folders.values();
}

void logRefusedRelatedFiles(MusicLibraryProcessingData const* data)
{
    for (QString const& path : data->refusedRelatedFilePaths)
        Logger::logWarning(FsMusicLibrary::relatedNameRefusedId, {addNative(path)});
}

} // namespace

QList<AudioFile const*> FsMusicLibrary::addFiles(MusicLibraryProcessingData const* data, AddFileOptions const& options,
                                                 CombinedProgressObject* progress)
{
    AddProgress const parts(progress, options);
    taggingOptions = AudioTaggingOptions::readFromSettings(taggingOptionsSetting);
    lastAddOutcome = AddOutcome();
    _leftOutPictures.clear();
    auto const tellLeftOutPictures = qScopeGuard([this] { logLeftOutPictures(); });
    QList<AudioFile const*> result;
    if (!data) {
        if (progress)
            progress->finish();
        return result;
    }
    restoreSetAsideFiles();
    // What a killed add (or any save killed since this process started) left beside the files it
    // wrote goes first: the hidden copies and journals of saves that no running save holds.
    StagedFileCommit::recoverInterruptedSaves();

    // Files are copied without a flush each; what the add wrote is stored at once before any file
    // it replaces goes and before it counts anything as added. When that fails, every step is
    // undone and no file counts as added.
    FsMusicLibraryAddRecord record;
    _addRecord = &record;
    FsMusicLibraryRelatedFiles related{data->newRelatedFilePaths, options.move, {}};
    _relatedFiles = options.considerRelatedFiles ? &related : nullptr;
    auto const forgetRecord = qScopeGuard([this] {
        _addRecord = nullptr;
        _relatedFiles = nullptr;
    });
    QMap<AudioFile const*, QString> const planned = data->newAudioFilePaths;
    LibraryAddDecision const decision = LibraryAddDecision::decide(data, this, options);
    parts.files->setTargetValue(planned.size());
    if (!PlannedFilesRun(*this, data, decision, options, record, parts.files, result, lastAddOutcome).run()) {
        _addRecord = nullptr;
        _relatedFiles = nullptr;
        commitAdd(record, planned, result, lastAddOutcome);
        return result;
    }
    bool relatedDone = true;
    if (options.considerRelatedFiles) {
        logRefusedRelatedFiles(data);
        relatedDone = addRelatedFiles(data, options, parts.related);
    }
    _relatedFiles = nullptr;
    _addRecord = nullptr;
    bool const stored = commitAdd(record, planned, result, lastAddOutcome);
    // Nothing stays set aside: what was not deleted goes back, the hidden folder goes.
    restoreSetAsideFiles();
    if (!relatedDone)
        return result;
    if (stored && options.move && options.removeEmptyFolders) {
        if (!removeEmptySourceFolders(sourceFoldersOf(data, decision), parts.folders))
            return result;
    }
    if (progress)
        progress->finish();
    return result;
}


void FsMusicLibrary::addDuplicateFile_E(LibraryAddLoser const& loser, AddFileOptions const& options) const
{
    AudioFile const* file = loser.file;
    QString const path = file->path();
    Logger::logInfo(plannedDuplicateId, {addNative(path)});
    if (loser.fate == LibraryAddLoser::Fate::Stays)
        return;
    if (loser.fate == LibraryAddLoser::Fate::Blocked) {
        // Throws the reason why it has no place.
        duplicateFolderTarget_E(loser.target);
        throw Exception(duplicateOutsideRootId, {addNative(loser.target), addNative(rootPath)});
    }
    // The file only goes while the one kept in its place is there and is another file.
    AudioFile const* kept = loser.kept;
    if (options.move && (!kept || !FileSystem::exists(kept->path()) || sameFile(kept->path(), path)))
        throw Exception(keptFileMissingId, {addNative(path)});
    checkUnchanged_E(file);
    if (loser.fate == LibraryAddLoser::Fate::Deleted) {
        Logger::logInfo(removingPlannedDuplicateId, {addNative(path)});
        FileSystem::remove_E(path);
        return;
    }
    placeDuplicate_E(path, loser.target, options.move);
    if (loser.tagged) {
        try {
            tagAudioFile_E(loser.target, file->tag(AudioTagType::All));
        } catch (Exception const&) {
            // Nothing half-done stays: the copy goes, a moved file returns.
            if (options.move)
                undoAll({{loser.target, path}});
            else
                QFile::remove(loser.target);
            throw;
        }
    }
    if (_addRecord) {
        if (options.move)
            _addRecord->moved(loser.target, path, file);
        else
            _addRecord->copied(loser.target, file);
    }
}

void FsMusicLibrary::restoreSetAsideFiles() const
{
    QString const root = FileSystem::cleanPath(rootPath);
    QString const aside = FileSystem::joinPath(root, setAsideFolderName);
    if (root.isEmpty() || !FileSystem::isDir(aside))
        return;
    try {
        QStringList const entries = FileSystem::entryList_E(aside, FileSystem::allFilesFilter, QDir::NoSort, true, false);
        for (QString const& entry : entries) {
            QString const original = FileSystem::joinPath(root, entry);
            if (FileSystem::exists(original))
                continue;
            FileSystem::createDir_E(FileSystem::parentDirPath(original));
            FileSystem::move_E(FileSystem::joinPath(aside, entry), original);
            Logger::logInfo(restoredAsideId, {addNative(original)});
        }
        QStringList dirs = FileSystem::entryList_E(aside, FileSystem::allDirsFilter, QDir::NoSort, true, false);
        std::sort(dirs.begin(), dirs.end(), std::greater<QString>());
        for (QString const& dir : dirs)
            QDir().rmdir(FileSystem::joinPath(aside, dir));
        QDir().rmdir(aside);
    } catch (Exception const&) {
    }
}

// What placing one kept file did so far, to undo it or to keep it.
struct FsMusicLibraryPlacementSteps
{
    QList<Undo> undo;
    // Entries to delete once the file is in place: set-aside library files and waiting losers.
    struct ToDelete
    {
        QString path;
        unsigned int messageId = 0;
        FileIdentity identity;
    };
    QList<ToDelete> toDelete;
    QStringList createdFolders;
    bool copied = false;
    bool moved = false;

    // Nothing half-done: a copy goes, a moved file returns, the files set aside come back.
    void undoAll(QString const& src, QString const& target) const
    {
        if (copied)
            QFile::remove(target);
        else if (moved)
            ::undoAll({{target, src}});
        ::undoAll(undo);
        removeCreatedFolders(createdFolders);
    }

    // In an add: the steps join its record, and the files the placed file replaces go once the
    // add has stored what it wrote.
    void keepIn(FsMusicLibraryAddRecord& record, QString const& src, QString const& target) const
    {
        for (Undo const& step : undo)
            record.moved(step.current, step.original);
        if (copied)
            record.copied(target);
        else if (moved)
            record.moved(target, src);
        for (ToDelete const& entry : toDelete) {
            FsMusicLibraryAddRecord::Deletion deletion{entry.path, entry.messageId, target, {}, entry.identity};
            for (Undo const& step : undo) {
                if (step.current == entry.path)
                    deletion.undo.append({step.current, step.original, false});
            }
            record.deletions.append(deletion);
        }
    }

    // Alone, with the placed file stored: the files it replaces go now, each only while the placed
    // file is there and it is as it was loaded; one that cannot go comes back.
    void deleteReplaced(QString const& target) const
    {
        for (ToDelete const& entry : toDelete) {
            try {
                if (!FileSystem::exists(target) || sameFile(target, entry.path))
                    throw Exception(keptFileMissingId, {addNative(entry.path)});
                if (entry.identity.valid && FileIdentity::ofPath(entry.path) != entry.identity)
                    throw Exception(FileIdentity::changedOnDiskId, {addNative(entry.path)});
                Logger::logInfo(entry.messageId, {addNative(entry.path)});
                FileSystem::remove_E(entry.path);
            } catch (Exception const&) {
                for (Undo const& step : undo) {
                    if (step.current == entry.path)
                        ::undoAll({step});
                }
            }
        }
    }
};

namespace {

// The library files of the set go into the duplicate folder or aside, each checked first.
void disposeOfLibraryLosers_E(FsMusicLibrary const& library, LibraryAddPlacement const& placement,
                              FsMusicLibraryPlacementSteps& steps)
{
    for (LibraryAddLoser const& loser : placement.libraryLosers) {
        QString const path = loser.file->path();
        Logger::logInfo(existingDuplicateId, {addNative(path)});
        checkUnchanged_E(loser.file);
        if (loser.fate == LibraryAddLoser::Fate::ToDuplicateFolder) {
            placeDuplicate_E(path, loser.target, true);
            steps.undo.append({loser.target, path});
        } else if (loser.fate == LibraryAddLoser::Fate::Deleted) {
            QString const aside = setAside_E(library.rootPath, path);
            steps.undo.append({aside, path});
            steps.toDelete.append({aside, removingExistingDuplicateId, loser.file->fileIdentity()});
        }
    }
}

// The losers being added that go once the file is placed: those in the library wait aside (one
// may stand where the file goes), the others where they are.
void setWaitingLosersAside_E(FsMusicLibrary const& library, LibraryAddPlacement const& placement,
                             FsMusicLibraryPlacementSteps& steps)
{
    for (LibraryAddLoser const& loser : placement.waitingLosers) {
        QString const path = loser.file->path();
        checkUnchanged_E(loser.file);
        if (loser.setAside) {
            QString const aside = setAside_E(library.rootPath, path);
            steps.undo.append({aside, path});
            steps.toDelete.append({aside, removingPlannedDuplicateId, loser.file->fileIdentity()});
        } else {
            steps.toDelete.append({path, removingPlannedDuplicateId, loser.file->fileIdentity()});
        }
    }
}

// Copies or moves the file to its target; false when another file holds it.
bool placeFile_E(LibraryAddPlacement const& placement, MusicLibrary::AddFileOptions const& options,
                 FsMusicLibraryPlacementSteps& steps)
{
    QString const src = placement.file->path();
    QString const& newPath = placement.target;
    QString const folder = FileSystem::parentDirPath(newPath);
    if (!FileSystem::exists(folder)) {
        Logger::logInfo(creatingFolderId, {addNative(folder)});
        steps.createdFolders = missingFolders(folder);
        FileSystem::createDir_E(folder);
    }
    bool const differ = QString::compare(src, newPath, FileSystem::caseSensitivity()) != 0;
    if (differ && FileSystem::exists(newPath)) {
        // Already there under another name (a linked root, a second link): nothing moves.
        if (sameFile(src, newPath))
            return true;
        Logger::logWarning(targetExistsId, {addNative(src), addNative(newPath)});
        return false;
    }
    if (differ && !options.move) {
        Logger::logInfo(copyingId, {addNative(src), addNative(newPath)});
        copyIntoLibrary_E(src, newPath);
        steps.copied = true;
        // Nothing changed the source while it was copied.
        checkUnchanged_E(placement.file);
    } else {
        Logger::logInfo(movingId, {addNative(src), addNative(newPath)});
        FileSystem::move_E(src, newPath);
        steps.moved = differ || src != newPath;
    }
    return true;
}

} // namespace

bool FsMusicLibrary::addLibraryFile_E(LibraryAddPlacement const& placement, AddFileOptions const& options) const
{
    AudioFile const* file = placement.file;
    QString const src = file->path();
    QString const& newPath = placement.target;
    switch (placement.outcome) {
    case LibraryAddPlacement::Outcome::Left:
        // A library file of its set stays, and so does the file: it counts as handled.
        Logger::logInfo(existingDuplicateId, {addNative(placement.libraryLosers.first().file->path())});
        return true;
    case LibraryAddPlacement::Outcome::Blocked:
        Logger::logInfo(existingDuplicateId, {addNative(placement.libraryLosers.first().file->path())});
        duplicateFolderTarget_E(placement.libraryLosers.first().target);
        throw Exception(duplicateOutsideRootId, {addNative(placement.libraryLosers.first().target), addNative(rootPath)});
    case LibraryAddPlacement::Outcome::Refused:
        Logger::logWarning(targetExistsId, {addNative(src), addNative(newPath)});
        return false;
    case LibraryAddPlacement::Outcome::Place:
    case LibraryAddPlacement::Outcome::AlreadyThere:
        break;
    }
    FsMusicLibraryPlacementSteps steps;
    try {
        checkUnchanged_E(file);
        disposeOfLibraryLosers_E(*this, placement, steps);
        setWaitingLosersAside_E(*this, placement, steps);
        if (!placeFile_E(placement, options, steps)) {
            steps.undoAll(src, newPath);
            return false;
        }
        tagAudioFile_E(newPath, file->tag(AudioTagType::All));
        // Alone (outside an add, which stores everything it wrote at once), the file is stored
        // before anything it replaces goes.
        if (!_addRecord && !steps.toDelete.isEmpty()) {
            QString const folder = FileSystem::parentDirPath(newPath);
            if (int const error = LibraryAddSteps::flushFileSystemOf(folder))
                throw Exception(flushFailedId, {addNative(folder), QString::fromLocal8Bit(std::strerror(error))});
        }
    } catch (Exception const&) {
        steps.undoAll(src, newPath);
        throw;
    }

    if (_addRecord)
        steps.keepIn(*_addRecord, src, newPath);
    else
        steps.deleteReplaced(newPath);
    return true;
}

bool FsMusicLibrary::addRelatedFiles(MusicLibraryProcessingData const* data, AddFileOptions const& options,
                                     LinearProgressObject* progress) const
{
    progress->setTargetValue(data->newRelatedFilePaths.size());
    for (auto it = data->newRelatedFilePaths.constBegin(); it != data->newRelatedFilePaths.constEnd(); ++it) {
        // A picture file that a re-tagged file links to came before that file's tag.
        if (!_relatedFiles || !_relatedFiles->done.contains(it.key()))
            addRelatedFile(it.key(), it.value(), options.move);
        if (progress->isCanceled())
            return false;
        progress->increaseCurrentValue();
    }
    return true;
}

bool FsMusicLibrary::addRelatedFile(QString const& src, QString const& dst, bool move) const
{
    try {
        bool const differ = QString::compare(src, dst, FileSystem::caseSensitivity()) != 0;
        if (differ && FileSystem::exists(dst)) {
            if (sameFile(src, dst))
                return true;
            if (sameContent(src, dst)) {
                // The same file is there already.
                if (move)
                    FileSystem::remove_E(src);
                return true;
            }
            Logger::logError(relatedFailedId, {addNative(src), addNative(dst)});
            return false;
        }
        if (differ && !move) {
            Logger::logInfo(copyingRelatedId, {addNative(src), addNative(dst)});
            copyIntoLibrary_E(src, dst);
            if (_addRecord)
                _addRecord->copied(dst);
        } else if (src != dst) {
            Logger::logInfo(movingRelatedId, {addNative(src), addNative(dst)});
            FileSystem::move_E(src, dst);
            if (_addRecord)
                _addRecord->moved(dst, src);
        }
        return true;
    } catch (Exception const&) {
        Logger::logError(relatedFailedId, {addNative(src), addNative(dst)});
        return false;
    }
}

bool FsMusicLibrary::removeEmptySourceFolders(QStringList const& sourceFolders, LinearProgressObject* progress) const
{
    // The folders the files came from; inside the library also the folders above them up to
    // the root (a re-sorted library leaves whole branches empty), never the root or above it.
    QString const root = FileSystem::cleanPath(rootPath);
    QSet<QString> candidates;
    for (QString const& source : sourceFolders) {
        QString const folder = FileSystem::cleanPath(source);
        if (folder.isEmpty() || FileSystem::isRoot(folder) || folder == root || LibraryAddPaths::isBelow(root, folder))
            continue;
        if (!LibraryAddPaths::isBelow(folder, root)) {
            candidates.insert(folder);
            continue;
        }
        for (QString f = folder; LibraryAddPaths::isBelow(f, root); f = FileSystem::parentDirPath(f))
            candidates.insert(f);
    }
    // A folder's subfolders come after it in ascending order: in descending order each goes first.
    QStringList folders = candidates.values();
    std::sort(folders.begin(), folders.end(), std::greater<QString>());
    progress->setTargetValue(folders.size());
    for (QString const& folder : qAsConst(folders)) {
        // Only an empty folder goes, and rmdir itself refuses one that got an entry meanwhile.
        if (FileSystem::isEmptyDir(folder)) {
            Logger::logInfo(removingEmptyFolderId, {addNative(folder)});
            ::rmdir(QFile::encodeName(folder).constData());
        }
        if (progress->isCanceled())
            return false;
        progress->increaseCurrentValue();
    }
    return true;
}

QList<AudioFile const*> FsMusicLibrary::removeFiles(QList<AudioFile const*> const& files,
                                                    RemoveFileOptions const& options, CombinedProgressObject* progress)
{
    QObject scratch;
    auto* fileProgress = new LinearProgressObject(&scratch);
    auto* relatedProgress = new LinearProgressObject(&scratch);
    auto* folderProgress = new LinearProgressObject(&scratch);
    // The parts leave the caller's progress before the scratch object deletes them: it may be read
    // in another thread meanwhile.
    auto const leaveProgress = qScopeGuard([&] {
        if (progress) {
            for (QObject* part : {static_cast<QObject*>(fileProgress), static_cast<QObject*>(relatedProgress),
                                  static_cast<QObject*>(folderProgress)})
                progress->removeChildProgress(part);
        }
    });
    if (progress) {
        progress->addChildProgress(fileProgress, 20, false);
        if (options.removeRelatedFiles)
            progress->addChildProgress(relatedProgress, 2, false);
        if (options.removeEmptyFolders)
            progress->addChildProgress(folderProgress, 1, false);
    }
    QSet<QString> folderSet;
    for (AudioFile const* file : files) {
        QString const path = file->path();
        if (!path.isEmpty() && !FileSystem::isRoot(path))
            folderSet.insert(FileSystem::cleanPath(FileSystem::joinPath(path, QStringLiteral(".."))));
    }
    QStringList folders = folderSet.values();
    std::sort(folders.begin(), folders.end());
    QList<AudioFile const*> result;
    fileProgress->setTargetValue(files.size());
    for (AudioFile const* file : files) {
        FileSystem::remove_E(file->path());
        result.append(file);
        fileProgress->increaseCurrentValue();
    }
    if (options.removeRelatedFiles) {
        QStringList const suffixes = BrindletuneAppSettings::relatedFileSuffixes();
        relatedProgress->setTargetValue(folders.size());
        for (QString const& folder : folders) {
            try {
                QStringList const names = FileSystem::entryList_E(folder, FileSystem::allFilesFilter, QDir::NoSort, false, false);
                bool const allRelated = std::all_of(names.begin(), names.end(), [&suffixes](QString const& name) {
                    return suffixes.contains(QFileInfo(FileSystem::unslashPath(name)).suffix(), Qt::CaseInsensitive);
                });
                if (allRelated) {
                    for (QString const& name : names)
                        FileSystem::remove_E(FileSystem::joinPath(folder, name));
                }
            } catch (Exception const&) {
            }
            relatedProgress->increaseCurrentValue();
        }
    }
    if (options.removeEmptyFolders) {
        folderProgress->setTargetValue(folders.size());
        for (QString const& folder : folders) {
            try {
                if (FileSystem::isEmptyDir(folder))
                    FileSystem::remove_E(folder);
            } catch (Exception const&) {
            }
            folderProgress->increaseCurrentValue();
        }
    }
    if (progress)
        progress->finish();
    return result;
}
