#include "fuzz/FuzzTarget.h"

#include "app/server/DbRecords.h"
#include "app/server/ManualLookupApiCall.h"

// The answer of a search by hand: artists and release groups, then the texts the database tagger
// shows of them.
BRINDLE_FUZZ_TARGET(manuallookup)
{
    QObject owner;
    ManualLookupApiCall call(QStringLiteral("artist"), QStringLiteral("release"), QStringLiteral("title"), &owner);
    call.readAnswer_E(data);
    call.readResponse();
    for (DbArtist const* artist : call.artists)
        artist->displayName();
    for (DbAlbumGroup const* group : call.albumGroups)
        group->typeDescription(group->status);
}
