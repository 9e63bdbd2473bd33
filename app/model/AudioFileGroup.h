#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include "app/model/ModelDataType.h"

class AudioFile;
class AudioTag;

// What a group of audio files stands for.
enum class AudioFileGroupType : qint32 {
    SingleArtistAlbum = 0,
    VariousArtistsAlbum = 1,
    NonAlbumTracks = 2,
};

// A group of audio files sorted by their tags: an album of one artist, an album of various artists,
// or the tracks of one artist outside any album. The browsing tree files the loaded files by these
// groups. The grouping reads tags only and runs in any thread; the files are not owned.
class AudioFileGroup : public QObject
{
    Q_OBJECT

public:
    // An album needs at least this many files; fewer are filed as tracks of their artists.
    inline static int const minimumAlbumSize = 4;

    QList<AudioFile const*> audioFiles;
    AudioFileGroupType type = AudioFileGroupType::NonAlbumTracks;
    // The album's artist (single-artist albums) or the tracks' artist (tracks, possibly empty).
    QString artist;
    // The album (albums only).
    QString album;

    // The groups of the files by their combined tags, owned by parent.
    static QList<AudioFileGroup*> createFromAudioFiles(QList<AudioFile const*> const& files, QObject* parent);
    // The groups of the files by the given tags (a null tag for a file without one): single-artist
    // albums first, then various-artist albums, then the tracks of each artist.
    static QList<AudioFileGroup*> createGroups(QHash<AudioFile const*, AudioTag const*> const& tags,
                                               QObject* parent);
    // Whether the grouping reads the data type (album, album artist, artist, compilation): a
    // change of other fields leaves every group as it is.
    static bool isGroupingType(ModelDataType const& type);

private:
    AudioFileGroup(AudioFileGroupType type, QString const& artist, QString const& album, QObject* parent);
};
