#include "fuzz/FuzzTarget.h"

#include "app/server/ManualLookupApiCall.h"

// The answer of a cover search: its images as entries, with their largest variants. Pictures are
// never downloaded.
BRINDLE_FUZZ_TARGET(coversearch)
{
    ManualImageLookupApiCall call(QString(), QStringLiteral("release"), QString());
    call.readAnswer_E(data);
    call.readEntries();
    for (ManualImageLookupApiResult::ResultEntry const& entry : call.result.entries)
        entry.image.indexOfLargestImage();
    call.result.downloadedImageCount();
}
