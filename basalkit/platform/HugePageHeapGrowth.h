#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Lets the heap of one thread grow in transparent huge pages while the thread fills it with many
// small blocks that it keeps (a reader thread loading thousands of files). Every page the process
// touches for the first time costs a page fault, and on a virtual machine the first touch of a
// 4 KiB page can cost more than reading a file's tags; each file the program keeps takes about two
// such pages. A 2 MiB huge page takes one fault for 512 of them.
//
// A window is a block of up to windowBytes taken from the allocator and handed back at once: taken
// near the block the thread allocated last, it spans the free top of the thread's heap, where the
// next small blocks are carved from, and is marked for huge pages before it is handed back (nothing
// in it is touched but the allocator's own header after its end). A block served far from there (a
// mapping of its own, another arena) is handed back unmarked. The destructor takes the mark off
// every window again: the memory filled stays as it is, but the kernel does not later gather what
// is left in a window after its blocks were freed back into huge pages, and later growth is in
// small pages again.
//
// Used by one thread, the one whose heap grows. Linux only; elsewhere, and where the kernel has no
// transparent huge pages, it marks nothing.
class HugePageHeapGrowth
{
public:
    // Below the largest block the program's allocator settings serve from a heap (32 MiB), and about
    // half of the heap the allocator gives a thread at a time (64 MiB): the allocator writes a header
    // after each window's end, and the huge page that header falls into is lost, one per window.
    static constexpr std::size_t windowBytes = 30u << 20;
    // The smallest window tried where a full one does not fit into the rest of the heap.
    static constexpr std::size_t minimumWindowBytes = 3u << 20;
    // How many blocks in a row outside the latest window make for a next window.
    static constexpr int blocksElsewhereBeforeWindow = 64;

    struct Window
    {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
    };

    // Marks nothing unless enabled (meant for many files: the last huge page may stay mostly empty).
    explicit HugePageHeapGrowth(bool enabled);
    ~HugePageHeapGrowth();
    HugePageHeapGrowth(HugePageHeapGrowth const&) = delete;
    HugePageHeapGrowth& operator=(HugePageHeapGrowth const&) = delete;

    // Tells of a block the thread has just allocated for a long-lived object, as a sign of where
    // the heap is being filled. The first block marks the first window; a next window is marked
    // when a block lies in the last sixteenth of the latest window or less than a window beyond
    // it, or after blocksElsewhereBeforeWindow blocks in a row outside it (the heap has moved on).
    // A window is only kept where the allocator served it near the block; when the first one is
    // not, none is tried again.
    void noteBlock(void const* block);

    // The windows marked so far, page aligned, oldest first.
    std::vector<Window> const& windows() const { return _windows; }

private:
    // Marks a window if the allocator serves one near the given top (where a block was carved).
    void reserveNear(std::uintptr_t top);

    std::vector<Window> _windows;
    int _blocksElsewhere = 0;
    bool _nearTried = false;
    bool _enabled;
};
