/*
 * Sorts files into the batches for the server lookup. The factory first splits its remaining files
 * by album and then by artist, moves each placed file out of remainingFiles, and collects what
 * fits no album group as leftovers for the end. Placed files go through appendChunks(), which cuts
 * them to size and makes the groups. Each group's constructor then votes its artist and album from
 * the results already stored in its files, so those results must be final before the groups are
 * made.
 */
#include "app/identification/IdAudioFileGroup.h"

#include "app/identification/IdAudioFile.h"
#include "app/model/AudioFile.h"
#include "basalkit/text/StringUtil.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>

QString IdAudioFileGroup::albumResult(IdAudioFile const* file)
{
    return file->identificationResult.value(IdAlbum).toString();
}

IdArtistName IdAudioFileGroup::artistResult(IdAudioFile const* file)
{
    return IdArtistName::fromVariant(file->identificationResult.value(IdArtist));
}

IdAudioFileGroup::IdAudioFileGroup(QList<IdAudioFile*> const& files, QSet<IdAudioFile*> const& selected,
                                   AudioFileGroupType type, QObject* parent)
    : QObject(parent)
    , files(files)
    , selectedFiles(selected)
    , type(type)
{
    // When the factory groups by artist, the files share one index name, so the vote chooses among
    // their spellings. Groups of non-album tracks get neither an artist nor an album.
    if (type == AudioFileGroupType::SingleArtistAlbum) {
        QStringList floating;
        QStringList fixed;
        for (IdAudioFile const* file : files) {
            IdArtistName const name = artistResult(file);
            floating.append(name.floatingPart);
            fixed.append(name.fixedPart);
        }
        artistName = IdArtistName();
        artistName.setFloatingPart(StringUtil::frequentString(floating));
        artistName.setFixedPart(StringUtil::frequentString(fixed));
    }
    if (type == AudioFileGroupType::SingleArtistAlbum || type == AudioFileGroupType::VariousArtistsAlbum) {
        QStringList albums;
        for (IdAudioFile const* file : files)
            albums.append(albumResult(file));
        albumName = StringUtil::frequentString(albums);
    }
}

void IdAudioFileGroup::Factory::appendChunks(QList<IdAudioFile*> const& files, int chunkSize,
                                             AudioFileGroupType type, QObject* parent)
{
    // 250 files with a size of 100 give chunks of 100, 100 and 50. The size must be positive, or
    // start would not advance.
    for (int start = 0; start < files.size(); start += chunkSize) {
        QList<IdAudioFile*> const chunk = files.mid(start, chunkSize);
        QSet<IdAudioFile*> selected;
        for (IdAudioFile* file : chunk) {
            if (selectedFiles.contains(file))
                selected.insert(file);
        }
        if (!selected.isEmpty())
            groups.append(new IdAudioFileGroup(chunk, selected, type, parent));
    }
}

void IdAudioFileGroup::Factory::createGroupsBasedOnAlbumAndArtistNames(QObject* parent)
{
    // Takes the files still remaining out of the set, in order.
    auto take = [this](QList<IdAudioFile*> const& files) {
        QList<IdAudioFile*> taken;
        for (IdAudioFile* file : files) {
            // remove() is true only the first time, so a file listed twice or already placed is
            // not put into a second group.
            if (remainingFiles.remove(file))
                taken.append(file);
        }
        return taken;
    };

    // The map is sorted by key, which makes the order of the albums independent of the set's hash
    // order as well.
    QMap<QString, QList<IdAudioFile*>> albums;
    for (IdAudioFile* file : qAsConst(remainingFiles))
        albums[StringUtil::indexString(albumResult(file))].append(file);
    // The set's order is the hash's: within an album the files go in the order of their names,
    // so that the requests and chunk borders are the same from run to run.
    for (QList<IdAudioFile*>& files : albums) {
        std::stable_sort(files.begin(), files.end(), [](IdAudioFile const* a, IdAudioFile const* b) {
            return a->audioFile && b->audioFile ? a->audioFile->path() < b->audioFile->path() : a < b;
        });
    }

    QList<IdAudioFile*> leftovers;
    for (auto album = albums.cbegin(); album != albums.cend() && !remainingFiles.isEmpty(); ++album) {
        QMap<QString, QList<IdAudioFile*>> artists;
        for (IdAudioFile* file : album.value())
            artists[artistResult(file).indexName()].append(file);
        QList<IdAudioFile*> accumulator;
        for (auto artist = artists.cbegin(); artist != artists.cend() && !remainingFiles.isEmpty(); ++artist) {
            // Files without an artist, or with one that has at most three files in this album,
            // cannot form an artist group. They wait in the accumulator if their album is well
            // enough known, otherwise they go to the leftovers.
            if (artist.key().isEmpty() || artist.value().size() < minimumGroupSize) {
                for (IdAudioFile* file : artist.value()) {
                    // value() returns a default-constructed accuracy for a missing entry, which
                    // could pass for a real one, so contains() is asked first.
                    bool const albumKnown = file->resultAccuracy.contains(IdAlbum)
                                            && file->resultAccuracy.value(IdAlbum) != IdLowAccuracy;
                    (albumKnown ? accumulator : leftovers).append(file);
                }
            } else {
                appendChunks(take(artist.value()), albumChunkSize, AudioFileGroupType::SingleArtistAlbum, parent);
            }
        }
        if (accumulator.size() < minimumGroupSize) {
            leftovers.append(accumulator);
            continue;
        }
        QStringList names;
        for (IdAudioFile const* file : qAsConst(accumulator))
            names.append(artistResult(file).indexName());
        int count = 0;
        StringUtil::frequentString(names, &count);
        // Integer division rounds the limit down: 4 and 5 files both need 3 equal names, 10 files
        // need 7. One dominant name means this is no album of various artists. Artists with four
        // or more files already have their own groups, so a named one brings at most three here.
        if (count >= accumulator.size() * 75 / 100)
            leftovers.append(accumulator);
        else
            appendChunks(take(accumulator), albumChunkSize, AudioFileGroupType::VariousArtistsAlbum, parent);
    }
    // The leftovers were gathered album by album, so files of one album stay next to each other in
    // these smaller chunks.
    if (!remainingFiles.isEmpty())
        appendChunks(take(leftovers), leftoverChunkSize, AudioFileGroupType::NonAlbumTracks, parent);
}
