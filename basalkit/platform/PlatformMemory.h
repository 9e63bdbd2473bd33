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
    // The top pad (what a trim keeps of the free top) is set to its default.
    // Called once at start-up, before other threads run; a no-op where the allocator lacks it.
    static void keepFreedMemoryForReuse();

    // Gives the memory the allocator holds free back to the system, after many blocks were freed
    // at once (the files of a folder removed). The free pages inside every arena are handed back,
    // and so is the free top of each arena no thread uses any more (those of ended threads, which
    // the allocator trims only from a large free in that arena while its top exceeds the trim
    // threshold): for the length of the call the threshold and the top pad are lowered, and
    // short-lived threads, each taking one such arena, free a large block in it. Blocks in use are
    // never touched. Safe while other threads allocate; a no-op where the allocator lacks it.
    static void returnFreedMemory();

    // Hands the blocks waiting in the calling thread's cache of small freed blocks back to their
    // arenas and fills the cache from the thread's own arena. Blocks of other threads freed by this
    // one wait in that cache, and its next allocations of their sizes take them: those allocations
    // then lie in among the other threads' blocks and keep their pages once these are freed. Called
    // before allocating blocks meant to outlive those of other threads just freed here; a no-op
    // where the allocator lacks such a cache.
    static void refillThreadCacheFromOwnArena();

    static constexpr int trimThreshold = 64 * 1024 * 1024;
    static constexpr int mmapThreshold = 32 * 1024 * 1024;
    // The allocator's default, set so that it is known.
    static constexpr int topPad = 128 * 1024;
};
