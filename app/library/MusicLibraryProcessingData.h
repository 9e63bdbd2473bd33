#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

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

    // Error for a file whose naming gives no target below the library's root.
    static constexpr unsigned int targetOutsideRootId = 0x7a1c53e9;
    static constexpr unsigned int unsupportedGroupTypeId = 0x0ce68685;

    // The setting of the suffixes of related files (cover images, texts, playlists).
    inline static QString const relatedFileSuffixesSetting = QStringLiteral("relatedFiles/suffix");
    static QStringList relatedFileSuffixes();

    void createNewAudioFilePaths(MusicLibrary const* library, LinearProgressObject* progress);
    void createNewRelatedFilePaths(LinearProgressObject* progress);
    // The same with the suffixes given.
    void createNewRelatedFilePaths(QStringList const& suffixes, LinearProgressObject* progress);

    // Whether the file loses its duplicate resolution (its set keeps another file).
    bool isDuplicateAudioFile(AudioFile const* file) const;
    QMap<AudioFile const*, QString> newAudioFilePathsWithoutDuplicates() const;
    // The first set holding the file, or null.
    DuplicateSet const* duplicateSetOf(AudioFile const* file) const;
    // The first set holding each file, as duplicateSetOf finds it, for look-ups over many files;
    // valid while the groups and their sets stay as they are.
    QHash<AudioFile const*, DuplicateSet const*> duplicateSetIndex() const;
};
