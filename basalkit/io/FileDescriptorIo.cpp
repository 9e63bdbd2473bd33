/*
 * Repeats pread or pwrite until the whole count has moved, since one call may transfer fewer
 * bytes; the descriptor's own file position is left alone.
 */
#include "basalkit/io/FileDescriptorIo.h"

#include <cerrno>

#include <unistd.h>

bool FileDescriptorIo::readAllAt(int fd, char* data, qint64 count, qint64 offset)
{
    while (count > 0) {
        ssize_t const n = ::pread(fd, data, size_t(count), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early; bytes already read stay in data.
        if (n <= 0)
            return false;
        data += n;
        count -= n;
        offset += n;
    }
    return true;
}

int FileDescriptorIo::writeAllAt(int fd, char const* data, qint64 count, qint64 offset)
{
    while (count > 0) {
        ssize_t const n = ::pwrite(fd, data, size_t(count), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Zero sets no errno, so a fixed code stands in.
        if (n == 0)
            return EIO;
        data += n;
        count -= n;
        offset += n;
    }
    return 0;
}
