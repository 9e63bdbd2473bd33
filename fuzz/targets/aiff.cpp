/*
 * Runs the chunk container round over the input as AIFF.
 */
#include "fuzz/ChunkContainerFuzz.h"
#include "fuzz/FuzzTarget.h"
#include "quillkit/containers/riff/AiffStreamIo.h"

BRINDLE_FUZZ_TARGET(aiff)
{
    Fuzz::fuzzChunkContainer(AiffStreamIo::instance(), data);
}
