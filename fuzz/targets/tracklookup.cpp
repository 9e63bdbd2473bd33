#include "fuzz/FuzzTarget.h"

#include "app/server/TrackLookupApiCall.h"
#include "quillkit/model/TagItem.h"

// The answer of a track lookup: the release's values, then every track's own and inherited values.
// Pictures are never downloaded.
BRINDLE_FUZZ_TARGET(tracklookup)
{
    TrackLookupApiCall call;
    call.readAnswer_E(data);
    QObject owner;
    QMap<TagItemType, QList<TagItem*>> const release = call.readReleaseMetadata(false, &owner);
    for (TrackLookupApiCall::TrackElement const& track : call.trackElements()) {
        QObject file;
        call.readTrackMetadata(track.element, release, false, &file);
    }
}
