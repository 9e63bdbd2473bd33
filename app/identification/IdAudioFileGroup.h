#pragma once

#include "app/identification/IdArtistName.h"
#include "app/model/AudioFileGroup.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

class IdAudioFile;

// One batch of a folder's files (its type, shared with the model's grouping, is sent to the web
// service as the group's type) that the server lookup sends in one request, with the artist and
// album that most of them were identified with. Only the selected files get tags from the answer;
// the others are context. The files belong to the identification run.
class IdAudioFileGroup : public QObject
{
    Q_OBJECT

public:
    // Votes the artist name (type 0 only: the most frequent floating and fixed parts, each voted
    // on its own) and the album text (types 0 and 1).
    IdAudioFileGroup(QList<IdAudioFile*> const& files, QSet<IdAudioFile*> const& selected,
                     AudioFileGroupType type, QObject* parent);

    // The groups of the files left after the track-number groups: by album, then by artist.
    class Factory
    {
    public:
        // Album groups of one artist need this many files, and so do album groups of several.
        inline static int const minimumGroupSize = 4;
        inline static int const albumChunkSize = 100;
        inline static int const leftoverChunkSize = 25;

        // Places every remaining file: files of one album and one artist (4 or more) into type-0
        // groups, files of one album whose album result is not of the lowest accuracy and whose
        // artists differ (no artist for 75 % of them) into type-1 groups, the rest into type-2
        // groups of 25. Groups are appended to groups, made under the parent.
        void createGroupsBasedOnAlbumAndArtistNames(QObject* parent);

        // Cuts the files in order into chunks of the size; each chunk with a selected file
        // becomes a group of the type under the parent, appended to groups. A chunk of context
        // files only makes none.
        void appendChunks(QList<IdAudioFile*> const& files, int chunkSize, AudioFileGroupType type, QObject* parent);

        QSet<IdAudioFile*> remainingFiles;
        QSet<IdAudioFile*> selectedFiles;
        QList<IdAudioFileGroup const*> groups;
    };

    // The text of a file's album result (empty without one) and its artist result as a name
    // (empty without one, or when the value is no name).
    static QString albumResult(IdAudioFile const* file);
    static IdArtistName artistResult(IdAudioFile const* file);

    QList<IdAudioFile*> files;
    QSet<IdAudioFile*> selectedFiles;
    AudioFileGroupType type;
    IdArtistName artistName;
    QString albumName;
};
