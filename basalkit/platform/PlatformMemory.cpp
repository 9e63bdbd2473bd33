#include "basalkit/platform/PlatformMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#ifdef __GLIBC__
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Whether keepFreedMemoryForReuse set the trim threshold and the top pad, so that they are known
// and can be put back.
std::atomic<bool> trimSettingsSet{false};

// One call at a time: each lowers the settings and puts them back.
std::mutex returnMutex;

// The allocator's arenas, the main one included, as its statistics list them.
int arenaCount()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    if (!stream)
        return 0;
    malloc_info(0, stream);
    std::fclose(stream);
    int count = 0;
    for (char const* at = text; (at = std::strstr(at, "<heap nr=")); ++at)
        ++count;
    std::free(text);
    return count;
}

// The process's threads, or a number no arena count reaches when they cannot be counted.
int threadCount()
{
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return 1 << 30;
    int count = 0;
    while (dirent const* entry = readdir(dir)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(dir);
    return count;
}

// A free of at least this much (the allocator's consolidation threshold) trims the top of the
// block's arena.
constexpr std::size_t trimmingFreeSize = 64 * 1024;

// Starts up to `count` threads side by side. A thread's first allocation takes an arena no thread
// uses (the one given up last), so threads alive at once take distinct ones; each frees a large
// block in its arena, then stays until all have done so (one that ended sooner would give its arena
// back, for a later one to take it again instead of another).
void trimUnusedArenas(int count)
{
    std::mutex mutex;
    std::condition_variable condition;
    int trimmed = 0;
    bool released = false;
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (int i = 0; i < count; ++i) {
        try {
            threads.emplace_back([&] {
                // Through a volatile pointer, so that the pair is not optimised away.
                void* volatile block = std::malloc(trimmingFreeSize);
                std::free(block);
                std::unique_lock<std::mutex> lock(mutex);
                ++trimmed;
                condition.notify_all();
                condition.wait(lock, [&] { return released; });
            });
        } catch (std::system_error const&) {
            break;
        }
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        int const started = int(threads.size());
        condition.wait(lock, [&] { return trimmed == started; });
        released = true;
    }
    condition.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

// The allocator's per-thread cache (its defaults): bins of blocks up to 1,032 bytes, 16 bytes
// apart, each holding up to 7 freed blocks.
constexpr int threadCacheBins = 64;
constexpr int threadCacheBlocksPerBin = 7;

} // namespace
#endif

void PlatformMemory::keepFreedMemoryForReuse()
{
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, mmapThreshold);
    mallopt(M_TRIM_THRESHOLD, trimThreshold);
#ifdef __GLIBC__
    mallopt(M_TOP_PAD, topPad);
    trimSettingsSet = true;
#endif
#endif
}

void PlatformMemory::refillThreadCacheFromOwnArena()
{
#ifdef __GLIBC__
    constexpr int mostOwnBlocks = 3 * threadCacheBlocksPerBin;
    for (int bin = 0; bin < threadCacheBins; ++bin) {
        std::size_t const size = 24 + 16 * std::size_t(bin);
        // Volatile, so that the allocations are not optimised away.
        void* volatile cached[threadCacheBlocksPerBin];
        void* volatile own[mostOwnBlocks];
        // Takes what the bin holds; once it is empty, the blocks come from the thread's arena.
        for (void* volatile& block : cached)
            block = std::malloc(size);
        // Then blocks of the thread's arena, enough of exactly this bin's size to fill it (the
        // arena may hand out a slightly larger block, which belongs to the next bin).
        int owned = 0;
        for (int fitting = 0; fitting < threadCacheBlocksPerBin && owned < mostOwnBlocks;) {
            void* const block = std::malloc(size);
            own[owned++] = block;
            if (block && malloc_usable_size(block) == size)
                ++fitting;
        }
        // The own blocks fill the bin again, so the cached ones go back to their arenas.
        for (int i = 0; i < owned; ++i)
            std::free(own[i]);
        for (void* volatile& block : cached)
            std::free(block);
    }
#endif
}

void PlatformMemory::returnFreedMemory()
{
#ifdef __GLIBC__
    std::lock_guard<std::mutex> lock(returnMutex);
    // Consolidates the free blocks of every arena and hands back the whole pages within them, and
    // the top of the main arena.
    malloc_trim(0);
    // Each thread uses at most one arena and the main thread the main one, so at least this many
    // arenas are unused. Counting low leaves some untrimmed; counting high would make the threads
    // beyond the unused arenas create new ones.
    int const unusedArenas = arenaCount() - threadCount();
    if (unusedArenas <= 0)
        return;
    // For the trims the whole free top goes, none of it kept for the next allocations. Settings
    // of the allocator's own (its dynamic threshold) cannot be read back: they are left as they are.
    bool const lowerSettings = trimSettingsSet;
    if (lowerSettings) {
        mallopt(M_TRIM_THRESHOLD, 0);
        mallopt(M_TOP_PAD, 0);
    }
    trimUnusedArenas(unusedArenas);
    if (lowerSettings) {
        mallopt(M_TOP_PAD, topPad);
        mallopt(M_TRIM_THRESHOLD, trimThreshold);
    }
#endif
}
