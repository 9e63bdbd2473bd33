/*
 * Runs the common tag round on a block ending the input.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/TagIoFuzz.h"
#include "quillkit/formats/id3v1/Id3v1TagIo.h"

BRINDLE_FUZZ_TARGET(id3v1)
{
    Fuzz::fuzzTagIo(Id3v1TagIo::instance(), data, false);
}
