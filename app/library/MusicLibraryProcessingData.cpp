#include "app/library/MusicLibraryProcessingData.h"

#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibrary.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileGroup.h"
#include "app/script/NamingPatternPath.h"
#include "app/script/TsExpression.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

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

} // namespace

MusicLibraryProcessingData::MusicLibraryProcessingData(QObject* parent)
    : QObject(parent)
{
}

QStringList MusicLibraryProcessingData::relatedFileSuffixes()
{
    QStringList suffixes;
    int const count = Settings::count(relatedFileSuffixesSetting);
    for (int i = 0; i < count; ++i) {
        QString const suffix = Settings::stringValue(relatedFileSuffixesSetting, i);
        if (!suffix.isEmpty())
            suffixes.append(suffix);
    }
    return suffixes;
}

void MusicLibraryProcessingData::createNewAudioFilePaths(MusicLibrary const* library, LinearProgressObject* progress)
{
    QObject scratch;
    if (progress)
        progress->setTargetValue(audioFiles.size());
    newAudioFilePaths.clear();
    bool const trim = NamingPatternPath::trimSeparators();
    QString const root = FileSystem::cleanPath(library->rootPath);
    QList<AudioFileGroup*> const groups = AudioFileGroup::createFromAudioFiles(audioFiles, &scratch);
    for (AudioFileGroup const* group : groups) {
        NamingPattern const* pattern = patternOf(library, group->type);
        if (!pattern) {
            Logger::logError(unsupportedGroupTypeId, {static_cast<int>(group->type)});
            if (progress)
                progress->increaseCurrentValue(group->audioFiles.size());
            continue;
        }
        QList<TsExpression*> folderLevels;
        QList<TsExpression*> fileLevels;
        try {
            folderLevels = NamingPatternPath::parseLevels_E(pattern->folder, &scratch);
            BasicNamingPattern firstFileLevel = pattern->file;
            // Only the first level of a file pattern names the file.
            if (firstFileLevel.levels.size() > 1)
                firstFileLevel.levels = firstFileLevel.levels.mid(0, 1);
            fileLevels = NamingPatternPath::parseLevels_E(firstFileLevel, &scratch);
        } catch (Exception const&) {
            if (progress)
                progress->increaseCurrentValue(group->audioFiles.size());
            continue;
        }
        QStringList const subfolder = NamingPatternPath::pathComponents(pattern->subfolderPath);
        for (AudioFile const* file : group->audioFiles) {
            QStringList components = subfolder + NamingPatternPath::folderComponents(folderLevels, file, trim);
            QString const suffix = QFileInfo(FileSystem::unslashPath(file->path())).suffix().toLower();
            QString const dottedSuffix = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
            QString name = fileLevels.isEmpty() ? QString() : NamingPatternPath::fileBaseName(fileLevels, file, trim);
            if (name.isEmpty())
                name = QFileInfo(file->path()).completeBaseName();
            name = NamingPatternPath::limitedName(name, dottedSuffix.toUtf8().size());
            if (name.isEmpty())
                name = QStringLiteral("_");
            components.append(name + dottedSuffix);
            QString const target = NamingPatternPath::pathBelowRoot(root, components);
            if (target.isEmpty())
                Logger::logError(targetOutsideRootId, {QDir::toNativeSeparators(file->path()), QDir::toNativeSeparators(root)});
            else
                newAudioFilePaths.insert(file, target);
            if (progress) {
                if (progress->isCanceled()) {
                    newAudioFilePaths.clear();
                    return;
                }
                progress->increaseCurrentValue();
            }
        }
    }
}

void MusicLibraryProcessingData::createNewRelatedFilePaths(LinearProgressObject* progress)
{
    createNewRelatedFilePaths(relatedFileSuffixes(), progress);
}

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
    for (auto it = folders.constBegin(); it != folders.constEnd(); ++it) {
        if (!it.value().isEmpty() && !it.key().isEmpty()) {
            try {
                QStringList const names = FileSystem::entryList_E(it.key(), FileSystem::allFilesFilter, QDir::NoSort,
                                                                  false, false);
                for (QString const& name : names) {
                    QString const suffix = QFileInfo(FileSystem::unslashPath(name)).suffix();
                    if (!suffixes.contains(suffix, Qt::CaseInsensitive))
                        continue;
                    QString const target = NamingPatternPath::pathBelowRoot(it.value(), {name});
                    if (!target.isEmpty())
                        newRelatedFilePaths.insert(FileSystem::joinPath(it.key(), name), target);
                }
            } catch (Exception const&) {
            }
        }
        if (progress) {
            if (progress->isCanceled()) {
                newRelatedFilePaths.clear();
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
                if (!index.contains(file))
                    index.insert(file, &set);
            }
        }
    }
    return index;
}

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

QMap<AudioFile const*, QString> MusicLibraryProcessingData::newAudioFilePathsWithoutDuplicates() const
{
    QMap<AudioFile const*, QString> result = newAudioFilePaths;
    for (auto it = result.begin(); it != result.end();) {
        if (isDuplicateAudioFile(it.key()))
            it = result.erase(it);
        else
            ++it;
    }
    return result;
}
