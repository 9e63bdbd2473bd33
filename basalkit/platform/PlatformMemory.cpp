#include "basalkit/platform/PlatformMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void PlatformMemory::keepFreedMemoryForReuse()
{
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, mmapThreshold);
    mallopt(M_TRIM_THRESHOLD, trimThreshold);
#endif
}
