/*
 * Plans where audio files and their related files go in a library, as paths held in maps. Files
 * are grouped, each group's naming pattern is parsed, and nameOf turns every file into folders and
 * a name, which become a target or are refused. A file whose naming was cut also leaves a record,
 * from which numberCutNames builds numbered names. createNewRelatedFilePaths reads the finished
 * audio targets, so it has to run after createNewAudioFilePaths. The duplicate look-ups work on
 * duplicateGroups alone.
 */
#include "app/library/MusicLibraryProcessingData.h"

#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibrary.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileGroup.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/script/NamingPatternPath.h"
#include "app/script/TsExpression.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace {

// Goes up by adding ".." and cleaning the result, so "/in/a/x.mp3" gives "/in/a". A root or an
// empty path gives an empty string, which createNewRelatedFilePaths takes as a folder to skip.
QString parentOf(QString const& path)
{
    if (path.isEmpty() || FileSystem::isRoot(path))
        return QString();
    return FileSystem::cleanPath(FileSystem::joinPath(path, QStringLiteral("..")));
}

NamingPattern const* patternOf(MusicLibrary const* library, AudioFileGroupType type)
{
    switch (type) {
    case AudioFileGroupType::SingleArtistAlbum:
        return &library->singleArtistAlbumsPattern;
    case AudioFileGroupType::VariousArtistsAlbum:
        return &library->variousArtistAlbumsPattern;
    case AudioFileGroupType::NonAlbumTracks:
        return &library->nonAlbumTracksPattern;
    }
    return nullptr;
}

// The parsed naming of one kind of group.
struct GroupNaming
{
    QStringList subfolder;
    QList<TsExpression*> folderLevels;
    QList<TsExpression*> fileLevels;
};

// False for a group type without pattern and for a pattern that does not parse (logged for the
// first, silent for the second).
bool parseNaming(MusicLibrary const* library, AudioFileGroupType type, QObject* scratch, GroupNaming& naming)
{
    NamingPattern const* pattern = patternOf(library, type);
    if (!pattern) {
        Logger::logError(MusicLibraryProcessingData::unsupportedGroupTypeId, {static_cast<int>(type)});
        return false;
    }
    // A throw from the second parse leaves naming with its folder levels already set, so callers
    // must not use it after false.
    try {
        naming.folderLevels = NamingPatternPath::parseLevels_E(pattern->folder, scratch);
        BasicNamingPattern firstFileLevel = pattern->file;
        // Only the first level of a file pattern names the file.
        if (firstFileLevel.levels.size() > 1)
            firstFileLevel.levels = firstFileLevel.levels.mid(0, 1);
        naming.fileLevels = NamingPatternPath::parseLevels_E(firstFileLevel, scratch);
    } catch (Exception const&) {
        return false;
    }
    naming.subfolder = NamingPatternPath::pathComponents(pattern->subfolderPath);
    return true;
}

// Every name leaves room for the longest supported suffix (or the file's own, when longer), so
// that one song's files of two formats keep one name however it is cut.
int longestDottedSuffixBytes(QString const& ownDottedSuffix)
{
    static int const longest = [] {
        int bytes = 0;
        for (QString const& suffix : AudioFile::supportedFileExtensions())
            bytes = qMax(bytes, suffix.toUtf8().size() + 1);
        return bytes;
    }();
    return qMax(longest, ownDottedSuffix.toUtf8().size());
}

// The names of one file: its folders below the root, its name without suffix, and both before
// any cut.
struct FileNaming
{
    QStringList components;
    QStringList wholeComponents;
    // Empty when the file pattern gave no name and the file's own name is used instead;
    // numberedBase chooses between the two by this.
    QStringList pieces;
    QString ownBaseName;
    QString name;
    QString wholeName;
    QString dottedSuffix;
    bool cut = false;
};

FileNaming nameOf(GroupNaming const& naming, AudioFile const* file, bool trim)
{
    FileNaming result;
    bool foldersCut = false;
    QStringList wholeFolders;
    result.components = naming.subfolder
        + NamingPatternPath::fittedFolderComponents(naming.folderLevels, file, trim, &foldersCut, &wholeFolders);
    result.wholeComponents = naming.subfolder + wholeFolders;
    QString const suffix = QFileInfo(FileSystem::unslashPath(file->path())).suffix().toLower();
    result.dottedSuffix = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    int const reserved = longestDottedSuffixBytes(result.dottedSuffix);
    bool nameCut = false;
    for (TsExpression const* level : naming.fileLevels)
        result.pieces += NamingPatternPath::levelPieces(level, file);
    if (!naming.fileLevels.isEmpty())
        result.name = NamingPatternPath::fittedName(result.pieces, trim, false, reserved, &nameCut, &result.wholeName);
    // The pattern gave nothing for this file. completeBaseName drops only the last suffix, so
    // "live.2004.mp3" keeps "live.2004"; clearing the pieces makes numberedBase start from this
    // name too.
    if (result.name.isEmpty()) {
        result.pieces.clear();
        result.ownBaseName = QFileInfo(file->path()).completeBaseName();
        result.name = NamingPatternPath::limitedName(result.ownBaseName, reserved);
        result.wholeName = NamingPatternPath::validName(result.ownBaseName);
        nameCut = result.name != result.wholeName;
    }
    if (result.name.isEmpty())
        result.name = result.wholeName = QStringLiteral("_");
    result.cut = foldersCut || nameCut;
    return result;
}

// What tells the song apart: the path its naming gives before any cut, without suffix.
QString wholeBaseOf(QString const& root, FileNaming const& naming)
{
    return FileSystem::slashPath(root) + (naming.wholeComponents + QStringList{naming.wholeName}).join(QLatin1Char('/'));
}

// The target of the components below the root; none in the folder where the library keeps
// replaced files for a moment.
QString targetBelowRoot(QString const& root, QStringList const& components)
{
    // Compared without case on every platform, and only for the first component: the same name
    // deeper down is an ordinary folder. Callers read the empty result as no target.
    if (!components.isEmpty() && components.first().compare(FsMusicLibrary::setAsideFolderName, Qt::CaseInsensitive) == 0)
        return QString();
    return NamingPatternPath::pathBelowRoot(root, components);
}

// The highest number a name conflict gets.
constexpr int maximumNameNumber = 999;

} // namespace

MusicLibraryProcessingData::MusicLibraryProcessingData(QObject* parent)
    : QObject(parent)
{
}

void MusicLibraryProcessingData::createNewAudioFilePaths(MusicLibrary const* library, LinearProgressObject* progress)
{
    QObject scratch;
    if (progress)
        progress->setTargetValue(audioFiles.size());
    // Both go together: numberCutNames treats a planned file without a cut record as uncut, so a
    // stale record would mislead it.
    newAudioFilePaths.clear();
    _cutNames.clear();
    bool const trim = NamingPatternPath::trimSeparators();
    QString const root = FileSystem::cleanPath(library->rootPath);
    QList<AudioFileGroup*> const groups = AudioFileGroup::createFromAudioFiles(audioFiles, &scratch);
    for (AudioFileGroup const* group : groups) {
        GroupNaming naming;
        if (!parseNaming(library, group->type, &scratch, naming)) {
            // A group without usable naming plans nothing, but its files still count, as the
            // progress target is the number of all files.
            if (progress)
                progress->increaseCurrentValue(group->audioFiles.size());
            continue;
        }
        for (AudioFile const* file : group->audioFiles) {
            FileNaming const name = nameOf(naming, file, trim);
            QString const target = targetBelowRoot(root, name.components + QStringList{name.name + name.dottedSuffix});
            if (target.isEmpty()) {
                Logger::logError(targetOutsideRootId, {QDir::toNativeSeparators(file->path()), QDir::toNativeSeparators(root)});
            } else {
                newAudioFilePaths.insert(file, target);
                if (name.cut) {
                    _cutNames.insert(file, {name.components, name.pieces, name.ownBaseName, name.dottedSuffix, trim,
                                            root, wholeBaseOf(root, name), group->type});
                }
            }
            if (progress) {
                if (progress->isCanceled()) {
                    newAudioFilePaths.clear();
                    _cutNames.clear();
                    return;
                }
                progress->increaseCurrentValue();
            }
        }
    }
    // Numbering waits until all groups are planned, because an uncut name from a later group keeps
    // its target and pushes a cut one to a number.
    numberCutNames();
}

// Uses the same cleaned root, trim setting and naming as createNewAudioFilePaths, so the result
// can be compared with a planned file's wholeBase. A type without pattern, or a pattern that does
// not parse, gives an empty string.
QString MusicLibraryProcessingData::wholeBasePath(AudioFile const* file, MusicLibrary const* library,
                                                  AudioFileGroupType type)
{
    QObject scratch;
    GroupNaming naming;
    if (!parseNaming(library, type, &scratch, naming))
        return QString();
    return wholeBaseOf(FileSystem::cleanPath(library->rootPath), nameOf(naming, file, NamingPatternPath::trimSeparators()));
}

// Fits the name again for each number instead of appending to the cut one: the mark's bytes are
// reserved with the suffix, so a full-length name gives up room for it. With 5 bytes for the
// suffix, number 2 adds " (2)" and reserves 9, number 12 reserves 10. Number 1 has no mark.
QString MusicLibraryProcessingData::numberedBase(CutName const& name, int number)
{
    QString const mark = number > 1 ? QStringLiteral(" (%1)").arg(number) : QString();
    int const reserved = longestDottedSuffixBytes(name.dottedSuffix) + mark.toUtf8().size();
    QString base = name.pieces.isEmpty() ? QString()
                                         : NamingPatternPath::fittedName(name.pieces, name.trim, false, reserved);
    if (base.isEmpty())
        base = NamingPatternPath::limitedName(name.ownBaseName, reserved);
    if (base.isEmpty())
        base = QStringLiteral("_");
    QString const target = targetBelowRoot(name.root, name.components + QStringList{base + mark + name.dottedSuffix});
    return target.isEmpty() ? QString() : target.chopped(name.dottedSuffix.size());
}

// Gives each song with a cut name the first base path no other song holds, one number for all its
// files. If songs A and B are both cut to "X", A takes "X", and B finds it held and tries "X (2)".
// Every call starts from number 1 with fresh owners, so it can be repeated with libraryNames.
void MusicLibraryProcessingData::numberCutNames(LibraryNames const& libraryNames)
{
    if (_cutNames.isEmpty())
        return;
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    // Where the file system ignores case, "Song" and "song" are one target, so paths are folded
    // before they are compared or used as keys.
    auto const fold = [cs](QString const& text) { return cs == Qt::CaseInsensitive ? text.toLower() : text; };
    // Which song holds each base path: a file whose name was not cut holds its own.
    QHash<QString, QString> owners;
    // Keeps the songs in the order they are first met, which the hash below does not; that order
    // decides who stays unnumbered. The map walked is sorted by file pointer.
    QStringList songs;
    QHash<QString, QList<AudioFile const*>> filesOfSong;
    for (auto it = newAudioFilePaths.constBegin(); it != newAudioFilePaths.constEnd(); ++it) {
        auto const cut = _cutNames.constFind(it.key());
        if (cut == _cutNames.constEnd()) {
            // An uncut file owns its base under its own name, so a cut song can share it only when
            // its whole base is the same.
            QString const base = fold(FileSystem::fileCompleteBasePath(it.value()));
            owners.insert(base, base);
            continue;
        }
        QString const song = fold(cut->wholeBase);
        if (!filesOfSong.contains(song))
            songs.append(song);
        filesOfSong[song].append(it.key());
    }
    for (QString const& song : qAsConst(songs)) {
        QList<AudioFile const*> const& files = filesOfSong[song];
        CutName const& first = _cutNames[files.first()];
        for (int number = 1; number <= maximumNameNumber; ++number) {
            QString const base = numberedBase(first, number);
            // No target can be made: the files keep the path they already have, as they do when
            // the numbers run out.
            if (base.isEmpty())
                break;
            QString const key = fold(base);
            auto const owner = owners.constFind(key);
            if (owner != owners.constEnd() && owner.value() != song)
                continue;
            if (libraryNames) {
                QStringList const names = libraryNames(base, first.groupType);
                // A file there with the song's own whole base is the same song, so a duplicate and
                // not a conflict; a different whole base moves on to the next number.
                if (std::any_of(names.begin(), names.end(), [&](QString const& name) { return fold(name) != song; }))
                    continue;
            }
            for (AudioFile const* file : files)
                newAudioFilePaths[file] = base + _cutNames[file].dottedSuffix;
            owners.insert(key, song);
            break;
        }
    }
}

void MusicLibraryProcessingData::createNewRelatedFilePaths(LinearProgressObject* progress)
{
    createNewRelatedFilePaths(BrindletuneAppSettings::relatedFileSuffixes(), progress);
}

// Related files travel only when all planned files of their folder go to one target folder. If
// files from "/in/a" go to both "/lib/X" and "/lib/Y", the entry is emptied and nothing from
// "/in/a" is planned.
void MusicLibraryProcessingData::createNewRelatedFilePaths(QStringList const& suffixes, LinearProgressObject* progress)
{
    QMap<QString, QString> folders;
    for (auto it = newAudioFilePaths.constBegin(); it != newAudioFilePaths.constEnd(); ++it) {
        QString const source = parentOf(it.key()->path());
        QString const target = parentOf(it.value());
        auto const found = folders.find(source);
        if (found == folders.end())
            folders.insert(source, target);
        else if (found.value() != target)
            found.value().clear();
    }
    if (progress)
        progress->setTargetValue(folders.size());
    newRelatedFilePaths.clear();
    refusedRelatedFilePaths.clear();
    for (auto it = folders.constBegin(); it != folders.constEnd(); ++it) {
        if (!it.value().isEmpty() && !it.key().isEmpty()) {
            // Inside the loop, so a folder that cannot be listed is passed over and the others are
            // still planned.
            try {
                QStringList const names = FileSystem::entryList_E(it.key(), FileSystem::allFilesFilter, QDir::NoSort,
                                                                  false, false);
                for (QString const& name : names) {
                    QString const suffix = QFileInfo(FileSystem::unslashPath(name)).suffix();
                    // QFileInfo gives the suffix without its dot, so the suffixes are expected as
                    // "jpg"; "Cover.JPG" matches that too.
                    if (!suffixes.contains(suffix, Qt::CaseInsensitive))
                        continue;
                    QString const target = NamingPatternPath::pathBelowRoot(it.value(), {name});
                    if (!target.isEmpty())
                        newRelatedFilePaths.insert(FileSystem::joinPath(it.key(), name), target);
                    else
                        refusedRelatedFilePaths.append(FileSystem::joinPath(it.key(), name));
                }
            } catch (Exception const&) {
            }
        }
        if (progress) {
            if (progress->isCanceled()) {
                newRelatedFilePaths.clear();
                refusedRelatedFilePaths.clear();
                return;
            }
            progress->increaseCurrentValue();
        }
    }
}

DuplicateSet const* MusicLibraryProcessingData::duplicateSetOf(AudioFile const* file) const
{
    for (DuplicateGroup const* group : duplicateGroups) {
        auto const* filesGroup = qobject_cast<DuplicateFilesGroup const*>(group);
        if (!filesGroup)
            continue;
        // Taken by reference: the returned pointer leads into the group's own list and is valid
        // only while that list stays unchanged.
        for (DuplicateSet const& set : filesGroup->duplicateSets) {
            if (set.audioFiles.contains(file))
                return &set;
        }
    }
    return nullptr;
}

QHash<AudioFile const*, DuplicateSet const*> MusicLibraryProcessingData::duplicateSetIndex() const
{
    QHash<AudioFile const*, DuplicateSet const*> index;
    for (DuplicateGroup const* group : duplicateGroups) {
        auto const* filesGroup = qobject_cast<DuplicateFilesGroup const*>(group);
        if (!filesGroup)
            continue;
        for (DuplicateSet const& set : filesGroup->duplicateSets) {
            for (AudioFile const* file : set.audioFiles) {
                // The first set wins; a plain insert would replace it with a later one.
                if (!index.contains(file))
                    index.insert(file, &set);
            }
        }
    }
    return index;
}

// Looks at the first set holding the file in each group, while duplicateSetOf stops at the first
// set of all. In a set of a and b that keeps a, b is a duplicate and a is not; a set without a
// kept file makes none of its files one.
bool MusicLibraryProcessingData::isDuplicateAudioFile(AudioFile const* file) const
{
    for (DuplicateGroup const* group : duplicateGroups) {
        auto const* filesGroup = qobject_cast<DuplicateFilesGroup const*>(group);
        if (!filesGroup)
            continue;
        for (DuplicateSet const& set : filesGroup->duplicateSets) {
            if (set.audioFiles.contains(file)) {
                if (set.keptAudioFile && set.keptAudioFile != file)
                    return true;
                break;
            }
        }
    }
    return false;
}
