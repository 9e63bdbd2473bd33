#pragma once

// Memory of the benchmark programs: the resident set of the process.

#include <QtCore/QtGlobal>

#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace BenchMemory {

// The process's resident memory in bytes (-1 when /proc cannot be read).
inline qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return -1;
    return resident * sysconf(_SC_PAGESIZE);
}

// The process's resident memory that no file backs (its heaps and stacks), in bytes: the resident
// set less the pages of mapped files (the program's code among them), -1 when /proc cannot be read.
inline qint64 anonymousResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 size = 0, resident = 0, shared = 0;
    if (!(statm >> size >> resident >> shared))
        return -1;
    return (resident - shared) * sysconf(_SC_PAGESIZE);
}

// The bytes of the allocator's blocks in use, every arena: what the program keeps, not what the
// allocator holds from the system.
inline qint64 heapInUseBytes()
{
    return qint64(mallinfo2().uordblks);
}

} // namespace BenchMemory
