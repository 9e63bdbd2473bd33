/*
 * Runs fuzz input through the shared chunk container harness with the RIFF singleton.
 */
#include "fuzz/ChunkContainerFuzz.h"
#include "fuzz/FuzzTarget.h"
#include "quillkit/containers/riff/RiffStreamIo.h"

BRINDLE_FUZZ_TARGET(riff)
{
    Fuzz::fuzzChunkContainer(RiffStreamIo::instance(), data);
}
