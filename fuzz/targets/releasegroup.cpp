#include "fuzz/FuzzTarget.h"

#include "app/server/DbAlbumModel.h"
#include "app/server/DbRecords.h"
#include "app/server/ReleaseGroupLookupApiCall.h"

// The answer of a release group lookup: the releases under a group, then what the database tagger
// computes and shows of each (descriptions, ratings, the track table).
BRINDLE_FUZZ_TARGET(releasegroup)
{
    DbAlbumGroup group;
    group.id = 1;
    group.firstReleaseDate.year = 1999;
    ReleaseGroupLookupApiCall call(&group);
    call.readAnswer_E(data);
    call.readResponse();
    for (DbAlbum const* album : group.albums) {
        album->mediumDescription();
        album->trackCountDescription();
        album->countryDescription();
        album->trackCountRating(12);
        album->ratingWeight(12);
        DbAlbumModel model(album, true);
        model.rowCount();
    }
}
