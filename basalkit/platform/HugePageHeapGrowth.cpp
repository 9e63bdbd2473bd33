#include "basalkit/platform/HugePageHeapGrowth.h"

#include "basalkit/platform/PlatformMemory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

static_assert(HugePageHeapGrowth::windowBytes < std::size_t(PlatformMemory::mmapThreshold),
              "a window must come from the heap, not from a mapping of its own");

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
constexpr bool supported = true;

bool advise(HugePageHeapGrowth::Window const& window, int advice)
{
    return madvise(reinterpret_cast<void*>(window.begin), window.end - window.begin, advice) == 0;
}
#else
constexpr bool supported = false;
constexpr int MADV_HUGEPAGE = 0;
constexpr int MADV_NOHUGEPAGE = 0;

bool advise(HugePageHeapGrowth::Window const&, int)
{
    return false;
}
#endif

std::uintptr_t pageSize()
{
#if defined(__linux__)
    static std::uintptr_t const size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
#else
    return 4096;
#endif
}

} // namespace

HugePageHeapGrowth::~HugePageHeapGrowth()
{
    for (Window const& window : _windows)
        advise(window, MADV_NOHUGEPAGE);
}

HugePageHeapGrowth::HugePageHeapGrowth(bool enabled)
    : _enabled(enabled && supported)
{
}

void HugePageHeapGrowth::reserveNear(std::uintptr_t top)
{
    // A window that does not fit into the rest of the thread's heap is served from elsewhere (the
    // allocator then tries another arena); a smaller one may still fit.
    for (std::size_t size = windowBytes; size >= minimumWindowBytes; size /= 2) {
        void* const block = std::malloc(size);
        if (!block)
            return;
        std::uintptr_t const start = reinterpret_cast<std::uintptr_t>(block);
        if (start + windowBytes < top || start > top + windowBytes) {
            std::free(block);
            continue;
        }
        std::uintptr_t const page = pageSize();
        Window const window{(start + page - 1) & ~(page - 1), (start + size) & ~(page - 1)};
        if (advise(window, MADV_HUGEPAGE)) {
            _windows.push_back(window);
            _nearTried = false;
            _blocksElsewhere = 0;
        } else {
            _enabled = false;
        }
        std::free(block);
        return;
    }
    // Not even a first window near the thread's blocks: this allocator serves large blocks apart
    // from small ones (a sanitizer's), and every later try would fail alike.
    if (_windows.empty())
        _enabled = false;
}

void HugePageHeapGrowth::noteBlock(void const* block)
{
    if (!_enabled)
        return;
    std::uintptr_t const address = reinterpret_cast<std::uintptr_t>(block);
    // Without a window yet the first one goes where this block is.
    bool near = true;
    if (!_windows.empty()) {
        Window const& latest = _windows.back();
        std::uintptr_t const margin = (latest.end - latest.begin) / 16;
        if (address >= latest.begin && address < latest.end - margin) {
            _blocksElsewhere = 0;
            return;
        }
        near = address >= latest.end - margin && address < latest.end + windowBytes;
    }
    // Near the end of the window or past it: the top of the heap has come there (tried once per
    // window, the rest of the heap may be too small). Far from it for long: the top has moved to
    // another heap of the thread.
    if (near && !_nearTried) {
        _nearTried = true;
        reserveNear(address);
    } else if (++_blocksElsewhere >= blocksElsewhereBeforeWindow) {
        _blocksElsewhere = 0;
        reserveNear(address);
    }
}
