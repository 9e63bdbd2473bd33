#pragma once

#include "app/model/ModelDataType.h"
#include "app/script/NamingPattern.h"
#include "quillkit/model/AudioTaggingOptions.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

class ArtworkTagItem;
class AudioFile;
class CombinedProgressObject;
class LinearProgressObject;
class AudioTag;
class MusicLibraryProcessingData;
struct FsMusicLibraryAddRecord;
struct FsMusicLibraryRelatedFiles;
struct LibraryAddLoser;
struct LibraryAddPlacement;

// One rule that chooses which of several colliding files a library keeps.
struct DuplicateResolutionCondition
{
    enum Type : int { KeepSmaller = 0, KeepLarger = 1, KeepCloser = 2 };

    ModelDataType dataType;
    int type = KeepSmaller;
    // The wanted value; only used by KeepCloser.
    QVariant preferredValue = QVariant(0);

    inline static QString const dataTypeSetting = QStringLiteral("dataType");
    inline static QString const typeSetting = QStringLiteral("type");
    inline static QString const preferredValueSetting = QStringLiteral("preferredValue");
    inline static QString const preferredValueTypeSetting = QStringLiteral("preferredValueType");

    // The type number a stored preferred date carries. It is the number the variant system gave
    // dates in the files written so far, and it is kept fixed here, whatever number the running
    // program registered the type under.
    static constexpr int storedPartialDateTimeType = 1025;

    // The stored form of a preferred value: its text and its type number.
    static void encodePreferredValue(QVariant const& value, QString& text, int& typeNumber);
    static QVariant decodePreferredValue(QString const& text, int typeNumber);

    bool operator==(DuplicateResolutionCondition const& other) const
    {
        return dataType == other.dataType && type == other.type && preferredValue == other.preferredValue;
    }
};

// A music library (a "destination folder"): a folder tree into which files are copied or moved
// under naming patterns, re-tagged and checked for duplicates. Configured libraries live in a
// process-wide registry by id and are stored in the settings.
class MusicLibrary : public QObject
{
    Q_OBJECT

public:
    struct AddFileOptions
    {
        bool move = false;
        bool considerRelatedFiles = true;
        bool removeEmptyFolders = true;
    };

    // What one add did with the files it was given, file by file: each counts once. Then the
    // files of the library itself that made room for added files.
    struct AddOutcome
    {
        // Placed in the library.
        int added = 0;
        // Moved or copied into the duplicate folder.
        int toDuplicateFolder = 0;
        // Deleted: a duplicate of a file the library keeps.
        int deletedDuplicates = 0;
        // Left where they are beside a duplicate in the library, as the library leaves duplicates.
        int leftBesideDuplicates = 0;
        // Left where they are: a duplicate the library keeps won over them.
        int lostToDuplicates = 0;
        // Not placed: another file or folder holds the target already.
        int targetTaken = 0;
        // Not placed: a step failed (logged with the reason).
        int failed = 0;
        // Files of the library that an added file replaced: moved into the duplicate folder, or
        // deleted.
        int displacedToDuplicateFolder = 0;
        int displacedDeleted = 0;
    };

    struct RemoveFileOptions
    {
        bool removeRelatedFiles = false;
        bool removeEmptyFolders = false;
    };

    // Takes the parent; the fields start at the values below.
    using QObject::QObject;

    int id = -1;
    QString name;
    QString rootPath;
    NamingPattern singleArtistAlbumsPattern;
    NamingPattern variousArtistAlbumsPattern;
    NamingPattern nonAlbumTracksPattern;
    bool retagFiles = true;
    AudioTaggingOptions taggingOptions;
    int duplicateDetectionStrategy = 0;
    QList<DuplicateResolutionCondition> duplicateResolutionConditions;
    int duplicateResolutionStrategy = 0;
    QString duplicateSubfolderPath;

    enum ResolutionStrategy : int {
        LeaveDuplicates = 0,
        DuplicateFolder = 1,
        OrganizedDuplicateFolder = 2,
        DeleteDuplicates = 3,
    };

    inline static QString const librariesSetting = QStringLiteral("libraries/library");
    inline static QString const librariesNextIdSetting = QStringLiteral("libraries/nextId");
    inline static QString const librariesDefaultLibrarySetting = QStringLiteral("libraries/defaultLibrary");
    inline static QString const libraryDefaultSettingsSetting = QStringLiteral("library/defaultSettings");

    inline static QString const idSetting = QStringLiteral("id");
    inline static QString const typeSetting = QStringLiteral("type");
    inline static QString const nameSetting = QStringLiteral("name");
    inline static QString const rootPathSetting = QStringLiteral("rootPath");
    inline static QString const singleArtistAlbumsPatternSetting = QStringLiteral("pattern/singleArtistAlbums");
    inline static QString const variousArtistAlbumsPatternSetting = QStringLiteral("pattern/variousArtistAlbums");
    inline static QString const nonAlbumTracksPatternSetting = QStringLiteral("pattern/nonAlbumTracks");
    inline static QString const retagFilesSetting = QStringLiteral("retagFiles");
    inline static QString const taggingOptionsSetting = QStringLiteral("tagging");
    inline static QString const duplicateDetectionStrategySetting = QStringLiteral("duplicate/detection/strategy");
    inline static QString const duplicateResolutionConditionsSetting =
        QStringLiteral("duplicate/resolution/conditions/condition");
    inline static QString const duplicateResolutionStrategySetting = QStringLiteral("duplicate/resolution/strategy");
    inline static QString const duplicateSubfolderPathSetting = QStringLiteral("duplicate/subfolder");

    // What the last addFiles did; the add resets it when it starts.
    AddOutcome lastAddOutcome;

    virtual void readData(QString const& key);
    virtual void writeData(QString const& key) const;
    virtual QString typeId() const = 0;
    virtual QList<AudioFile const*> addFiles(MusicLibraryProcessingData const* data, AddFileOptions const& options,
                                             CombinedProgressObject* progress) = 0;
    virtual QList<AudioFile const*> updateFiles(MusicLibraryProcessingData const* data,
                                                CombinedProgressObject* progress) = 0;
    virtual QList<AudioFile const*> removeFiles(QList<AudioFile const*> const& files, RemoveFileOptions const& options,
                                                CombinedProgressObject* progress) = 0;

    // The registry of the configured libraries, read from the settings on first use (kept, read
    // again and given new ids by MusicLibraryRegistry).
    static QMap<int, MusicLibrary*>& libraryMap();
    static MusicLibrary* defaultLibrary();
    // The key of the stored entry of the id; empty when there is none.
    static QString settingsKey(int id);

    // Stores the library in the settings and the registry; a new library gets its id here.
    void writeToSettings();
    // Loads the defaults of a new library; the id stays.
    void restoreDefaultSettings();
};

// A library in the file system.
class FsMusicLibrary : public MusicLibrary
{
    Q_OBJECT

public:
    explicit FsMusicLibrary(QObject* parent = nullptr);

    inline static QString const typeIdConstant = QStringLiteral("fs");

    QString typeId() const override;
    QList<AudioFile const*> addFiles(MusicLibraryProcessingData const* data, AddFileOptions const& options,
                                     CombinedProgressObject* progress) override;
    QList<AudioFile const*> updateFiles(MusicLibraryProcessingData const* data, CombinedProgressObject* progress) override;
    QList<AudioFile const*> removeFiles(QList<AudioFile const*> const& files, RemoveFileOptions const& options,
                                        CombinedProgressObject* progress) override;

    // The folder below the root where library files wait, under their own relative paths, while
    // the file that replaces them is placed; the next run puts back what an earlier one left there.
    // No naming places a file in it.
    inline static QString const setAsideFolderName = QStringLiteral(".brindletune-aside");

    // Where a file goes in the duplicate folder: the folder joined with the relative path, made
    // free by " (2)", " (3)" ... before the suffix. Throws when the result does not lie below the
    // library's root or lies in the set-aside folder. Names in reserved count as taken (a preview
    // of several files).
    QString duplicateFolderTarget_E(QString const& relativePath, QSet<QString> const* reserved = nullptr) const;
    QString putFileIntoDuplicateFolder_E(QString const& path, QString const& relativePath, bool move) const;
    void tagAudioFile_E(QString const& path, AudioTag const* tag) const;

    // A planned file that loses its duplicate resolution: it goes where the decision says.
    void addDuplicateFile_E(LibraryAddLoser const& loser, AddFileOptions const& options) const;
    // A planned file that is kept: the library files it replaces go aside, it is checked against
    // what was loaded, placed and tagged, then they and its waiting losers are disposed of. False
    // when another file holds its target (nothing changed then). Throws after undoing what it did.
    bool addLibraryFile_E(LibraryAddPlacement const& placement, AddFileOptions const& options) const;

    // Error of an add whose written files could not be stored on their file system.
    static constexpr unsigned int flushFailedId = 0xd5d66b24;
    // Warning for a related file whose name the library's names do not allow: it stays.
    static constexpr unsigned int relatedNameRefusedId = 0x74dc7e5b;

private:
    // What the running add wrote and what waits until that is stored; null outside addFiles.
    mutable FsMusicLibraryAddRecord* _addRecord = nullptr;

    // The related files of the running add and those it moved or copied already; null outside
    // addFiles and when it leaves related files alone.
    mutable FsMusicLibraryRelatedFiles* _relatedFiles = nullptr;

    // The linked pictures that re-tagged files of the running add left out, by their folder.
    mutable QMap<QString, QStringList> _leftOutPictures;

    void restoreSetAsideFiles() const;
    // Links the pictures of the tag to their files in the folder, where each arrives under its
    // name: a related file of the add (brought now, before the tag that links to it is written),
    // or the same picture there already. The others are dropped and noted for the warning.
    void linkPicturesInFolder(AudioTag* tag, QString const& folder) const;
    // Whether the picture's file is in the folder under its name, or arrives there now.
    bool pictureArrives(ArtworkTagItem const* picture, QString const& source, QString const& target) const;
    // One warning for each folder whose linked pictures were left out.
    void logLeftOutPictures() const;
    bool addRelatedFiles(MusicLibraryProcessingData const* data, AddFileOptions const& options,
                         LinearProgressObject* progress) const;
    // Moves or copies one related file, once in an add; true when the target then holds it.
    bool addRelatedFile(QString const& src, QString const& dst, bool move) const;
    // Removes the source folders an add left empty, the deepest first; false when canceled.
    bool removeEmptySourceFolders(QStringList const& sourceFolders, LinearProgressObject* progress) const;
};

// Processes the planned files of an add in the reverse of their usual order; for tests.
namespace FsMusicLibraryOrder {
void setReversed(bool reversed);
bool isReversed();
}

// Replaces the storing of what an add wrote: the hook gets one folder on each file system written
// to and answers 0 or an error number; null restores the system's flush. For tests.
namespace FsMusicLibraryFlush {
using Hook = int (*)(QString const& folder);
void setHookForTests(Hook hook);
}
