/*
 * Wraps each request to the web service in a plain function that runs it to its end in the calling
 * thread. The functions ending in _E let exceptions through, while lookupReleaseGroup turns them
 * into false. Call objects made on the heap go with a local scratch object, so results are copied
 * out before the function returns.
 */
#include "app/dbtagger/DbTaggerLookupCalls.h"

#include "app/model/ImageHandler.h"
#include "app/server/DbRecords.h"
#include "app/server/ManualLookupApiCall.h"
#include "app/server/ReleaseGroupLookupApiCall.h"
#include "app/server/ServerApi.h"
#include "app/server/TrackLookupApiCall.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/xml/Settings.h"

void DbTaggerLookupCalls::searchReleases_E(QString const& artist, QString const& album, QString const& title,
                                           CombinedProgressObject* progress, QObject* recordParent,
                                           bool& tooManyResults, QList<DbArtist*>& artists,
                                           QList<DbAlbumGroup*>& albumGroups)
{
    ServerApi::instance();
    // Owns the call, also when execute_E throws. The records hang under recordParent instead, so
    // the pointers copied out below outlive it.
    QObject scratch;
    auto* call = new ManualLookupApiCall(artist, album, title, recordParent, &scratch);
    call->execute_E(progress);
    tooManyResults = call->tooManyResults;
    artists = call->artists;
    albumGroups = call->albumGroups;
}

void DbTaggerLookupCalls::searchCovers_E(QString const& artist, QString const& album, QString const& title,
                                         CombinedProgressObject* progress, ManualImageLookupApiResult& result)
{
    ServerApi::instance();
    QObject scratch;
    auto* call = new ManualImageLookupApiCall(artist, album, title, &scratch);
    call->execute_E(progress);
    // Reached only on success; after an exception the caller's result is as it was.
    result = call->result;
}


bool DbTaggerLookupCalls::lookupReleaseGroup(DbAlbumGroup* group)
{
    try {
        ServerApi::instance();
        ReleaseGroupLookupApiCall call(group);
        call.execute_E(nullptr);
        return true;
    } catch (Exception const&) {
        // Logged when it was made.
        return false;
    }
}

void DbTaggerLookupCalls::fillTrackTags_E(QMultiMap<int, AudioTag*> const& tags)
{
    QObject scratch;
    ServerApi::instance();
    auto* call = new TrackLookupApiCall(&scratch);
    // Each track once, also when several files hold it.
    call->trackIds = tags.uniqueKeys();
    // The ids must be set before this and written before the request is executed.
    call->writeTrackIds_E();
    call->execute_E(nullptr);
    bool const download = Settings::boolValue(ImageHandler::downloadArtworkSetting);
    // Read once for all tracks; its items live in scratch, until the function returns.
    QMap<TagItemType, QList<TagItem*>> const release = call->readReleaseMetadata(download, &scratch);
    for (TrackLookupApiCall::TrackElement const& track : call->trackElements()) {
        // With files on tracks 7, 7 and 9 the service is asked for 7 and 9, and the answer for 7
        // goes into both tags.
        for (AudioTag* tag : tags.values(track.id))
            call->readMetadataElements(track.element, release, download, tag);
    }
}
