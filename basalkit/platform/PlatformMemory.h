#pragma once

// What the program asks of the C library's allocator. Linux (glibc) implementation.
class PlatformMemory
{
public:
    PlatformMemory() = delete;

    // Tunes the allocator for reading and writing many files one after the other: memory freed at
    // the top of the heap is kept (up to 64 MiB) and blocks below 32 MiB come from the heap, the
    // values the allocator would itself move to after the first free of a 32 MiB block. Left as
    // they are, the buffers of each file (a cover, a comment packet) are handed back to the system
    // and asked for again page by page at the next file, which costs more than reading its tags.
    // Called once at start-up, before other threads run; a no-op where the allocator lacks it.
    static void keepFreedMemoryForReuse();

    static constexpr int trimThreshold = 64 * 1024 * 1024;
    static constexpr int mmapThreshold = 32 * 1024 * 1024;
};
