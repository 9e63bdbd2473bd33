#include "fuzz/FuzzTarget.h"

#include "app/server/GetAppVersionApiCall.h"

// The answer of the web service as it arrives: parsed as the response of a version request and
// decided by its status; on success the newest version and its release date are read.
BRINDLE_FUZZ_TARGET(serveranswer)
{
    GetAppVersionApiCall call;
    call.readAnswer_E(data);
    call.latestReleaseVersion();
    call.latestReleaseDate().isValid();
}
