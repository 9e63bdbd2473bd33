#pragma once

#include "app/server/DbAlbumImage.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/image/CodedImage.h"

#include <QtCore/QList>
#include <QtCore/QString>

class DbAlbumGroup;
class DbArtist;
class LinearProgressObject;

// A search of the online database by hand, with up to three texts (artist, release, title),
// answered with matching artists and release groups. Runs in the database tagger's lookup thread.
class ManualLookupApiCall : public ServerApiCall
{
public:
    // Writes the request's data: "a", "r" and "t" holding the texts, each only when not empty. The
    // records the call makes become children of resultOwner, which the caller keeps.
    ManualLookupApiCall(QString const& artistText, QString const& releaseText, QString const& titleText,
                        QObject* resultOwner, QObject* parent = nullptr);

    // Half of the progress (may be null) is the transfer, half the reading of the answer; the
    // progress is finished at the end. Throws what the exchange throws, before any record is made.
    void execute_E(CombinedProgressObject* progress) override;

    // Reads the answer into the results (the second half of execute_E); numbers that are missing or
    // malformed read as 0, except the group's type (11 when empty) and status (0 when empty).
    void readResponse(LinearProgressObject* progress = nullptr);

    QString artistText;
    QString releaseText;
    QString titleText;
    // Not owned.
    QObject* resultOwner = nullptr;

    // The service found too many matches and sent none.
    bool tooManyResults = false;
    // In answer order; the lists own nothing (the records are children of resultOwner).
    QList<DbArtist*> artists;
    QList<DbAlbumGroup*> albumGroups;

    inline static QString const commandIdentifier = QStringLiteral("267fd81c");
    inline static int const timeoutMs = 15000;
};

// The album covers a cover search found, with the pictures downloaded so far. A value type: the
// database tagger copies it out of the call and downloads the remaining pictures on demand.
class ManualImageLookupApiResult
{
public:
    struct ResultEntry
    {
        DbAlbumImage image;
        // Empty until downloaded (and when no variant of the image could be).
        CodedImage codedImage;
    };

    // The entries whose picture holds bytes.
    int downloadedImageCount() const;
    // Makes sure the entry holds its picture: nothing when it has one (or the index is out of
    // range), else the variant that best fits the preferred artwork size, processed by the artwork
    // settings when downloaded pictures are to be. An empty picture is stored as well. Throws the
    // download's Exception. Not for use from two threads on one entry.
    void downloadImage_E(int index);
    // No entries, not too many, none undownloadable.
    void clear();

    bool tooManyResults = false;
    QList<ResultEntry> entries;
    // The covers a finished search found when none of their pictures could be downloaded (the
    // entries are then dropped); 0 otherwise.
    int undownloadableCount = 0;
};

// A search for album covers by the same three texts; the covers the service marks are downloaded
// at once, the others only when none of those could be.
class ManualImageLookupApiCall : public ServerApiCall
{
public:
    ManualImageLookupApiCall(QString const& artistText, QString const& releaseText, QString const& titleText,
                             QObject* parent = nullptr);

    // Half of the progress (may be null) is the transfer, half the downloads; a canceled progress
    // stops the downloads before the next picture. A result without any picture is cleared.
    void execute_E(CombinedProgressObject* progress) override;

    // Reads the answer's images into entries without pictures (the too-many flag instead, when the
    // answer says so). False when there is nothing to download.
    bool readEntries();
    // The downloads of execute_E: the marked entries, and only when none of them gave a picture the
    // others; each failure costs its entry only. Stops when the progress (may be null) is canceled.
    void downloadEntries(CombinedProgressObject const* progress, LinearProgressObject* linear);

    QString artistText;
    QString releaseText;
    QString titleText;
    ManualImageLookupApiResult result;

    inline static QString const commandIdentifier = QStringLiteral("75e5f6f5");
    inline static int const timeoutMs = 15000;
};
