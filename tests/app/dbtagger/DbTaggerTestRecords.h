/*
 * Builds artists, release groups, releases with their media and tracks, and tagged audio files in
 * memory. Callers work from the outside in: artists first, then a group that credits them, then
 * releases, which copy the group's name and credit as they stand at that moment. Each record is
 * created under a parent, so whoever is passed as parent of a group must live as long as its
 * releases, media and tracks are used.
 */
#pragma once

#include "app/model/AudioFile.h"
#include "app/server/DbRecords.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTagType.h"

#include <QtCore/QStringList>

// Records of the online database and files, built in memory for the database tagger's tests and
// screenshots.
namespace DbTaggerTestRecords {

inline DbArtist* artist(QObject* parent, int id, QString const& name, int relevance = 0,
                        QString const& comment = QString())
{
    auto* record = new DbArtist(parent);
    record->id = id;
    record->name = name;
    record->relevance = relevance;
    record->comment = comment;
    return record;
}

inline DbAlbumGroup* group(QObject* parent, int id, QString const& name, QList<DbArtist*> const& artists,
                           DbAlbumGroupPrimaryType type = DbAlbumGroupPrimaryType::Album,
                           QList<DbAlbumGroupContentType> const& contentTypes = {},
                           DbAlbumStatus status = DbAlbumStatus::Official, QString const& year = QString())
{
    auto* record = new DbAlbumGroup(parent);
    record->id = id;
    record->name = name;
    record->artists = artists;
    QStringList names;
    for (DbArtist const* artist : artists)
        names.append(artist->name);
    // A group without artists is credited to "Various Artists", which is how tests build a
    // compilation by many artists; two artists A and B give "A & B".
    record->artistCredit = artists.isEmpty() ? QStringLiteral("Various Artists") : names.join(QStringLiteral(" & "));
    record->type = type;
    record->contentTypes = contentTypes;
    record->status = status;
    if (!year.isEmpty())
        record->firstReleaseDate = PartialDateTime(year, QStringLiteral("yyyy"));
    return record;
}

// A release of the group with media of the given track counts; the tracks are titled
// "<disc>-<track> <name>" unless titles are given (one list per medium).
inline DbAlbum* release(DbAlbumGroup* group, QList<int> const& trackCounts,
                        DbAlbumStatus status = DbAlbumStatus::Official,
                        QList<QStringList> const& titles = {}, QString const& country = QStringLiteral("GB"),
                        QString const& date = QStringLiteral("2004-03-01"))
{
    auto* album = new DbAlbum(group);
    album->name = group->name;
    album->artistCredit = group->artistCredit;
    album->status = status;
    // With an empty country no release event is added, and the date argument goes unused.
    if (!country.isEmpty())
        album->releaseEvents.insert(country, PartialDateTime(date, QStringLiteral("yyyy-MM-dd")));
    // Shared by all callers in the program and not reset, so track ids differ between releases,
    // but a track's id depends on what was built before it. Don't expect a certain id.
    static int nextTrackId = 1000;
    for (int disc = 0; disc < trackCounts.size(); ++disc) {
        auto* medium = new DbMedium(album);
        medium->position = disc + 1;
        medium->format = DbMediumFormat::Cd;
        for (int number = 1; number <= trackCounts[disc]; ++number) {
            auto* track = new DbTrack(medium);
            track->id = nextTrackId++;
            track->position = number;
            // The fallback works per track: counts {3} with titles {{"A"}} give "A", "1-2 Lantern
            // Song" and "1-3 Lantern Song".
            track->title = disc < titles.size() && number <= titles[disc].size()
                               ? titles[disc][number - 1]
                               : QStringLiteral("%1-%2 Lantern Song").arg(disc + 1).arg(number);
            track->artistCredit = group->artistCredit;
            // The length grows with the number (181000, 182000, ...), so the tracks of one medium
            // differ in it.
            track->length = 180000 + number * 1000;
            medium->tracks.append(track);
        }
        album->media.append(medium);
    }
    group->albums.append(album);
    return album;
}

// A file on a path that need not exist, with a combined tag of these values (empty: none).
inline AudioFile* file(QObject* owner, QString const& path, QString const& title, int disc = 0, int track = 0,
                       QString const& artist = QString(), QString const& album = QString())
{
    auto* audioFile = new AudioFile(path, owner);
    auto* tag = new AudioTag();
    // Empty texts and numbers of 0 add no value, so a test can tell a field that is not there from
    // one that is set.
    if (!title.isEmpty())
        tag->setTagValue(TagItemType::Title, title, 0);
    if (disc > 0)
        tag->setTagValue(TagItemType::DiscNumber, disc, 0);
    if (track > 0)
        tag->setTagValue(TagItemType::TrackNumber, track, 0);
    if (!artist.isEmpty())
        tag->setTagValue(TagItemType::Artist, artist, 0);
    if (!album.isEmpty())
        tag->setTagValue(TagItemType::Album, album, 0);
    audioFile->setTag(tag, AudioTagType::All);
    return audioFile;
}

} // namespace DbTaggerTestRecords
