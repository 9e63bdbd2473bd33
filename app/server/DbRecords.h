#pragma once

#include "app/server/DbAlbumImage.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/messages/UiString.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

// The records of the online music database that the lookups fill: artists, release groups,
// releases, media and tracks. They form a Qt parent chain (group, releases, media, tracks); the
// lists hold plain pointers and own nothing. Built in the thread that runs a lookup, then only read.
// Enumeration values outside their tables are kept as they come and have no text.

// The primary type of a release group.
enum class DbAlbumGroupPrimaryType : int { Album = 1, Single = 2, Ep = 3, None = 11, Broadcast = 12 };

// The secondary types of a release group.
enum class DbAlbumGroupContentType : int {
    Compilation = 1,
    Soundtrack = 2,
    SpokenWord = 3,
    Interview = 4,
    Audiobook = 5,
    Live = 6,
    Remix = 7,
    DjMix = 8,
    Mixtape = 9,
    Demo = 10,
    AudioDrama = 11,
};

// The status of a release or release group; 0 when not given, 1 the regular one.
enum class DbAlbumStatus : int { Unknown = 0, Official = 1, Promotion = 2, Bootleg = 3, PseudoRelease = 4 };

// The carrier of a medium; 13, the format of a new medium, stands for an unknown one.
enum class DbMediumFormat : int {
    Cd = 1,
    Dvd = 2,
    SuperAudioCd = 3,
    DualDisc = 4,
    LaserDisc = 5,
    MiniDisc = 6,
    Cassette = 8,
    DigitalMedia = 12,
    Unknown = 13,
    BluRay = 20,
    VideoCassette = 21,
    VideoCd = 22,
    UsbDrive = 26,
    CdVideo = 41,
    SdCard = 62,
    PhonographRecord = 73,
};

// The text of a format; empty for values without one (13 included).
UiString toUiString(DbMediumFormat format);
UiString toUiString(DbAlbumGroupPrimaryType type);
UiString toUiString(DbAlbumGroupContentType type);
// Empty for 0 and 1, which have no text.
UiString toUiString(DbAlbumStatus status);

class DbAlbum;
class DbMedium;
class DbTrack;

class DbArtist : public QObject
{
public:
    explicit DbArtist(QObject* parent = nullptr) : QObject(parent) {}

    // The name, with the comment in parentheses when there is one.
    QString displayName() const;
    // By display name, locale-aware.
    bool operator<(DbArtist const& other) const;

    int id = 0;
    QString name;
    QString comment;
    // The weight the service gives the artist in its answer; the greater wins.
    int relevance = 0;
};

class DbAlbumGroup : public QObject
{
public:
    explicit DbAlbumGroup(QObject* parent = nullptr) : QObject(parent) {}

    // The type line, such as "Bootleg live compilation album" (in German one compound after the
    // status: "Bootleg Live-Kompilationsalbum"), for the group's own status or one of its releases'.
    QString typeDescription(DbAlbumStatus status) const;

    int id = 0;
    QString artistCredit;
    QList<DbArtist*> artists;
    QList<DbAlbum*> albums;
    QString name;
    DbAlbumGroupPrimaryType type = DbAlbumGroupPrimaryType::None;
    QList<DbAlbumGroupContentType> contentTypes;
    DbAlbumStatus status = DbAlbumStatus::Unknown;
    PartialDateTime firstReleaseDate;
};

class DbAlbum : public QObject
{
public:
    // The group becomes the release's parent.
    explicit DbAlbum(DbAlbumGroup* group);

    // The tracks of all media, medium after medium.
    QList<DbTrack const*> tracks() const;
    // The media by format, such as "2×CD + DVD".
    QString mediumDescription() const;
    // The track counts of the media, such as "12 + 10".
    QString trackCountDescription() const;
    // The English names of the release countries, sorted, such as "Germany, United Kingdom";
    // codes of no country (worldwide, Europe, none) are left out.
    QString countryDescription() const;
    // The earliest date of the release events; unset dates never win; unset without events.
    PartialDateTime firstReleaseDate() const;

    // How well the track counts (of a medium, or of the whole release) fit the number of files:
    // 2 one equals it, 1 one exceeds it, 0 all fall short.
    int trackCountRating(int fileCount) const;
    // A preference between 0 and 1 from the group's types, the carriers, the track counts (not
    // for fileCount 0), the dates and the release countries.
    double ratingWeight(int fileCount) const;
    // The year the program was built; ages are counted from it when the clock says earlier.
    static int buildYear();

    DbAlbumGroup* group;
    QString artistCredit;
    QList<DbMedium*> media;
    QString name;
    DbAlbumStatus status = DbAlbumStatus::Unknown;
    // Release date per country code.
    QMap<QString, PartialDateTime> releaseEvents;
    QList<DbAlbumImage> images;

private:
    static constexpr unsigned int unknownFormatId = 0xcdbbbf24;
};

class DbMedium : public QObject
{
public:
    // The release becomes the medium's parent.
    explicit DbMedium(DbAlbum* album);

    DbAlbum* album;
    QList<DbTrack*> tracks;
    int position = 0;
    DbMediumFormat format = DbMediumFormat::Unknown;
    QString name;
};

class DbTrack : public QObject
{
public:
    // The medium becomes the track's parent.
    explicit DbTrack(DbMedium* medium);

    DbMedium* medium;
    int id = -1;
    QString artistCredit;
    int position = 0;
    QString title;
    // Milliseconds; 0 when unknown.
    int length = 0;
};
