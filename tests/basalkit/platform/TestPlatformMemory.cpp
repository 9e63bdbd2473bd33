#include "basalkit/platform/PlatformMemory.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitizerAllocator = true;
#else
constexpr bool sanitizerAllocator = false;
#endif
#else
constexpr bool sanitizerAllocator = false;
#endif

#ifdef __GLIBC__
// What each of the allocator's arenas holds from the system, the main one first.
std::vector<long> arenaSizes()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    malloc_info(0, stream);
    std::fclose(stream);
    std::vector<long> sizes;
    char const* const current = "<system type=\"current\" size=\"";
    for (char const* at = text; (at = std::strstr(at, "<heap nr=")); ++at) {
        char const* const system = std::strstr(at, current);
        sizes.push_back(system ? std::atol(system + std::strlen(current)) : -1);
    }
    std::free(text);
    return sizes;
}
#endif

// Runs `work` in `count` threads alive at once (so each takes an arena of its own), then ends them.
void inThreadsSideBySide(int count, std::function<void()> const& work)
{
    std::mutex mutex;
    std::condition_variable condition;
    int done = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&] {
            work();
            std::unique_lock<std::mutex> lock(mutex);
            ++done;
            condition.notify_all();
            condition.wait(lock, [&] { return done == count; });
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace

class TestPlatformMemory : public QObject
{
    Q_OBJECT

private slots:
    void refilledCacheHandsOutNoBlockOfAnotherThread_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("smallest bin") << 16;
        QTest::newRow("a short string") << 106;
        QTest::newRow("largest bin") << 1000;
    }

    // A block another thread allocated and this one freed must not come back to this thread's
    // next allocation of its size (it would lie in among the other thread's blocks).
    void refilledCacheHandsOutNoBlockOfAnotherThread()
    {
        if (sanitizerAllocator)
            QSKIP("the sanitizer's allocator has no per-thread cache of freed blocks");
        QFETCH(int, size);
        std::vector<void*> theirs;
        std::thread([&] {
            for (int i = 0; i < 40; ++i)
                theirs.push_back(std::malloc(size));
        }).join();
        for (void* block : theirs)
            std::free(block);

        PlatformMemory::refillThreadCacheFromOwnArena();

        std::set<void*> const freed(theirs.begin(), theirs.end());
        std::vector<void*> mine;
        for (int i = 0; i < 40; ++i)
            mine.push_back(std::malloc(size));
        int reused = 0;
        for (void* block : mine)
            reused += int(freed.count(block));
        for (void* block : mine)
            std::free(block);
        QCOMPARE(reused, 0);
    }

    // Called again and again while another thread allocates: the blocks in use keep their
    // content, the arenas of ended threads hold little more than their own state afterwards, and
    // no call makes an arena of its own (its threads take only unused ones).
    void returnedMemoryLeavesLiveBlocksAndAddsNoArena()
    {
        PlatformMemory::keepFreedMemoryForReuse();
        // A thread allocating all along, with an arena of its own.
        std::atomic<bool> stop{false};
        std::atomic<int> damaged{0};
        std::atomic<int> rounds{0};
        std::thread worker([&] {
            std::vector<unsigned char*> blocks;
            for (unsigned value = 1; !stop || rounds < 2; ++value) {
                for (int i = 0; i < 500; ++i) {
                    auto* block = static_cast<unsigned char*>(std::malloc(64 + i % 300));
                    std::memset(block, int(value & 0xff), 64);
                    blocks.push_back(block);
                }
                for (unsigned char* block : blocks) {
                    for (int i = 0; i < 64; ++i)
                        damaged += int(block[i] != (value & 0xff));
                    std::free(block);
                }
                blocks.clear();
                ++rounds;
            }
        });
        // Arenas of ended threads, each holding 400 KB free.
        int const endedThreads = 3;
        inThreadsSideBySide(endedThreads, [] {
            std::vector<void*> blocks;
            for (int i = 0; i < 2000; ++i)
                blocks.push_back(std::malloc(200));
            for (void* block : blocks)
                std::free(block);
        });
        while (rounds < 2)
            std::this_thread::yield();
#ifdef __GLIBC__
        std::size_t const arenas = arenaSizes().size();
#endif
        for (int i = 0; i < 5; ++i)
            PlatformMemory::returnFreedMemory();
        stop = true;
        worker.join();
        QCOMPARE(damaged.load(), 0);
#ifdef __GLIBC__
        std::vector<long> const sizes = arenaSizes();
        QCOMPARE(sizes.size(), arenas);
        if (!sanitizerAllocator) {
            int const small = int(std::count_if(sizes.begin() + 1, sizes.end(), [](long size) { return size <= 64 * 1024; }));
            QVERIFY2(small >= endedThreads, qPrintable(QStringLiteral("%1 arenas of at most 64 KiB").arg(small)));
        }
#endif
    }
};

BRINDLE_TEST(TestPlatformMemory)

#include "TestPlatformMemory.moc"
