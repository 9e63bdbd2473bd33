/*
 * Sorts audio files into albums and loose tracks by their tags. The combined tag of each file is
 * looked up first, then one pass collects the files under album keys. Collections that are large
 * enough become album groups; their leftovers join the files without a usable album or artist and
 * are grouped by track artist. So each file ends up in exactly one group. Keys are trimmed but
 * compared with regard to case.
 */
#include "app/model/AudioFileGroup.h"

#include "app/model/AudioFile.h"
#include "quillkit/model/AudioTag.h"

namespace {

// Files collected under a key, the keys in the order they first came.
template <typename Key>
class Collection
{
public:
    void add(Key const& key, AudioFile const* file)
    {
        auto it = _index.constFind(key);
        if (it == _index.constEnd()) {
            // The size before the append is the position the new entry is about to take, so the
            // index must be filled first.
            it = _index.insert(key, _entries.size());
            _entries.append(qMakePair(key, QList<AudioFile const*>()));
        }
        _entries[*it].second.append(file);
    }
    QList<QPair<Key, QList<AudioFile const*>>> const& entries() const { return _entries; }

private:
    QHash<Key, int> _index;
    QList<QPair<Key, QList<AudioFile const*>>> _entries;
};

using AlbumKey = QPair<QString, QString>; // artist, album

} // namespace

AudioFileGroup::AudioFileGroup(AudioFileGroupType type, QString const& artist, QString const& album, QObject* parent)
    : QObject(parent)
    , type(type)
    , artist(artist)
    , album(album)
{
}

QList<AudioFileGroup*> AudioFileGroup::createFromAudioFiles(QList<AudioFile const*> const& files, QObject* parent)
{
    // Keyed by file, so a file listed twice is grouped once; the hash also gives up the order of
    // the list.
    QHash<AudioFile const*, AudioTag const*> tags;
    tags.reserve(files.size());
    for (AudioFile const* file : files)
        tags.insert(file, file->tag(AudioTagType::All));
    return createGroups(tags, parent);
}

QList<AudioFileGroup*> AudioFileGroup::createGroups(QHash<AudioFile const*, AudioTag const*> const& tags,
                                                    QObject* parent)
{
    Collection<AlbumKey> singleArtist;
    Collection<QString> variousArtists;
    QList<AudioFile const*> remaining;

    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it) {
        AudioTag const* tag = it.value();
        QString const album = tag ? tag->tagString(TagItemType::Album).trimmed() : QString();
        if (album.isEmpty()) {
            remaining.append(it.key());
            continue;
        }
        // The tag is not null from here on, since a null one gave an empty album above.
        TagItem const* compilation = tag->tagItem(TagItemType::PartOfCompilation);
        // Tested before the artists: a compilation is keyed by album alone, even when it names an
        // album artist.
        if (compilation && compilation->toVariant().toBool()) {
            variousArtists.add(album, it.key());
            continue;
        }
        QString artist = tag->tagString(TagItemType::AlbumArtist).trimmed();
        if (artist.isEmpty())
            artist = tag->tagString(TagItemType::Artist).trimmed();
        if (artist.isEmpty())
            remaining.append(it.key());
        else
            singleArtist.add({artist, album}, it.key());
    }

    QList<AudioFileGroup*> groups;
    for (auto const& entry : singleArtist.entries()) {
        // With a minimum of 4, an album of 3 files gets no group and its files move on to the
        // artist pass.
        if (entry.second.size() < minimumAlbumSize) {
            remaining += entry.second;
            continue;
        }
        auto* group = new AudioFileGroup(AudioFileGroupType::SingleArtistAlbum, entry.first.first,
                                         entry.first.second, parent);
        group->audioFiles = entry.second;
        groups.append(group);
    }
    for (auto const& entry : variousArtists.entries()) {
        if (entry.second.size() < minimumAlbumSize) {
            remaining += entry.second;
            continue;
        }
        auto* group = new AudioFileGroup(AudioFileGroupType::VariousArtistsAlbum, QString(), entry.first, parent);
        group->audioFiles = entry.second;
        groups.append(group);
    }

    Collection<QString> byArtist;
    for (AudioFile const* file : remaining) {
        AudioTag const* tag = tags.value(file);
        // Uses the track artist, not the album artist: a short album with tracks by A, A and B is
        // split between two groups. Files without a tag or artist share the empty key.
        byArtist.add(tag ? tag->tagString(TagItemType::Artist).trimmed() : QString(), file);
    }
    for (auto const& entry : byArtist.entries()) {
        auto* group = new AudioFileGroup(AudioFileGroupType::NonAlbumTracks, entry.first, QString(), parent);
        group->audioFiles = entry.second;
        groups.append(group);
    }
    return groups;
}

bool AudioFileGroup::isGroupingType(ModelDataType const& type)
{
    if (!type.isTagItem())
        return false;
    // These cases must match the fields createGroups reads, or a change of tags would leave groups
    // outdated.
    switch (TagItemType(type.type)) {
    case TagItemType::Album:
    case TagItemType::AlbumArtist:
    case TagItemType::Artist:
    case TagItemType::PartOfCompilation:
        return true;
    default:
        return false;
    }
}
