#pragma once

#include "app/model/AudioFileGroup.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class AudioFile;
class DuplicateGroup;
struct DuplicateSet;
class LinearProgressObject;
class MusicLibrary;

// The plan of one add to a library: the target path of every file, the related files that travel
// along, and the duplicates found against the planned paths. Making the plan touches no file.
class MusicLibraryProcessingData : public QObject
{
    Q_OBJECT

public:
    explicit MusicLibraryProcessingData(QObject* parent = nullptr);

    QList<AudioFile const*> audioFiles;
    QMap<AudioFile const*, QString> newAudioFilePaths;
    QMap<QString, QString> newRelatedFilePaths;
    QList<DuplicateGroup*> duplicateGroups;
    // Related files that stay where they are: their names are not allowed in the library.
    QStringList refusedRelatedFilePaths;

    // Error for a file whose naming gives no target below the library's root.
    static constexpr unsigned int targetOutsideRootId = 0x7a1c53e9;
    static constexpr unsigned int unsupportedGroupTypeId = 0x0ce68685;

    void createNewAudioFilePaths(MusicLibrary const* library, LinearProgressObject* progress);
    void createNewRelatedFilePaths(LinearProgressObject* progress);
    // The same with the suffixes given.
    void createNewRelatedFilePaths(QStringList const& suffixes, LinearProgressObject* progress);

    // Whether the file loses its duplicate resolution (its set keeps another file).
    bool isDuplicateAudioFile(AudioFile const* file) const;
    // The first set holding the file, or null.
    DuplicateSet const* duplicateSetOf(AudioFile const* file) const;
    // The first set holding each file, as duplicateSetOf finds it, for look-ups over many files;
    // valid while the groups and their sets stay as they are.
    QHash<AudioFile const*, DuplicateSet const*> duplicateSetIndex() const;

    // Names longer than file systems take are cut; two songs whose cut names meet at one target
    // are a name conflict, not duplicates: the later one is numbered " (2)", " (3)" and so on.
    // The whole names (before the cut) tell songs apart. createNewAudioFilePaths numbers the
    // planned files among themselves; with libraryNames, which answers the whole base paths of the
    // library's files at a base path (a target without its suffix) as named in a group of the
    // type, the numbering starts again and counts those files too.
    using LibraryNames = std::function<QStringList(QString const& basePath, AudioFileGroupType type)>;
    bool hasCutNames() const { return !_cutNames.isEmpty(); }
    void numberCutNames(LibraryNames const& libraryNames = {});
    // The base path (the target without its suffix) the library's naming gives the file in a
    // group of the type, before any cut; empty when the naming gives no target.
    static QString wholeBasePath(AudioFile const* file, MusicLibrary const* library, AudioFileGroupType type);

private:
    // How a file whose name was cut is named, kept to number it.
    struct CutName
    {
        QStringList components;
        QStringList pieces;
        QString ownBaseName;
        QString dottedSuffix;
        bool trim = true;
        QString root;
        QString wholeBase;
        AudioFileGroupType groupType = AudioFileGroupType::NonAlbumTracks;
    };
    QHash<AudioFile const*, CutName> _cutNames;

    static QString numberedBase(CutName const& name, int number);
};
