/*
 * Runs fuzz input through the shared tag harness with the Lyrics3 singleton.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/TagIoFuzz.h"
#include "quillkit/formats/lyrics3/Lyrics3TagIo.h"

BRINDLE_FUZZ_TARGET(lyrics3)
{
    Fuzz::fuzzTagIo(Lyrics3TagIo::instance(), data, false);
}
