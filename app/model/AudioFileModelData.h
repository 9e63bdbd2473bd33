#pragma once

#include "app/model/IBrowsable.h"
#include "app/model/ModelDataType.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVector>

class AudioFile;
class AudioFileBrowsingNode;

// The one store of the loaded audio files: the files it owns (every file ever inserted, kept for
// undo), the files in the model, the displayed files (the table's rows, in order), a cache of the
// values the table shows, and the browsing tree that files the loaded files by artists and
// albums. GUI thread only.
class AudioFileModelData : public QObject, public IBrowsable
{
    Q_OBJECT

public:
    // The name of the root node and the first element of every path.
    inline static QString const pathPrefix = QStringLiteral("AudioFileModelData");
    // Display texts are cut after this many code points.
    inline static int const maximumDisplayLength = 128;

    explicit AudioFileModelData(QObject* parent = nullptr);
    ~AudioFileModelData() override;

    // The value of one table cell for the display role, Qt::UserRole or Qt::UserRole + 1, computed
    // once and cached; no value for other roles. Display texts are one line (line feeds shown as
    // U+23CE) of at most 128 code points.
    QVariant data(AudioFile const* file, ModelDataType const& type, int role) const;
    // Drops the cached values of the files for the data types (every data type when types is empty).
    void dropCachedValues(QList<AudioFile const*> const& files, QSet<ModelDataType> const& types = {});
    // The number of cached values, for tests and benchmarks.
    int cachedValueCount() const;

    // IBrowsable
    QObject* object() override { return this; }
    QList<BrowsingNode const*> rootNodes() const override;
    QStringList path() const override { return _path; }
    bool setPath(QStringList const& path) override;

    AudioFileBrowsingNode* rootNode() const { return _rootNode; }
    bool isValidPath(QStringList const& path) const;
    // Makes the displayed files those of the node at the path.
    void adjustDisplayToPath();
    // Makes the path that of the deepest node whose files are exactly the displayed files (empty
    // when there is none).
    void adjustPathToDisplay();
    // Rebuilds the tree below the root from the files in the model.
    void updateBrowsingTree();
    // The deepest node at or below node whose files equal the set (children first, in order); null
    // when there is none.
    AudioFileBrowsingNode* browsingNode(AudioFileBrowsingNode const* node, QSet<AudioFile const*> const& files) const;

    // Takes the files into the model (and over, as their parent) and shows every file.
    void insert(QList<AudioFile*> const& files);
    // Takes the files out of the model; they stay owned, so that an undo can bring them back.
    void remove(QList<AudioFile*> const& files);

    QSet<AudioFile*> const& ownedAudioFiles() const { return _ownedFiles; }
    QSet<AudioFile const*> const& audioFiles() const { return _allFiles; }
    QList<AudioFile const*> const& displayedAudioFiles() const { return _displayedFiles; }
    // Deletes every owned file that is neither in the model nor among the referenced ones,
    // announcing each with audioFileAboutToBeDeleted first. Returns how many were deleted.
    int deleteUnreferencedAudioFiles(QSet<AudioFile const*> const& referenced);

signals:
    void dataChanged() override;
    void pathChanged(QStringList const& path) override;
    void displayedFilesAboutToBeChanged();
    void displayedFilesChanged();
    void audioFileLoaded(AudioFile* audioFile);
    void audioFileAboutToBeDeleted(AudioFile* audioFile);

private:
    void setDisplayedFiles(QList<AudioFile const*> const& files);

    QSet<AudioFile*> _ownedFiles;
    QSet<AudioFile const*> _allFiles;
    QList<AudioFile const*> _displayedFiles;
    // Per file: the cached values with their keys (data type and role), in the order they were
    // first asked for. A file has a few of them, so one small array each costs less than a hash.
    using CachedValues = QVector<QPair<quint64, QVariant>>;
    mutable QHash<AudioFile const*, CachedValues> _cache;
    AudioFileBrowsingNode* _rootNode = nullptr;
    QStringList _path;

    static constexpr unsigned int allFilesId = 0x72c1f083;
    static constexpr unsigned int singleArtistAlbumsId = 0x8f767416;
    static constexpr unsigned int variousArtistAlbumsId = 0x0fce4f9e;
    static constexpr unsigned int singleTracksId = 0x13483dc0;
};
