#pragma once

#include <QtCore/QtGlobal>

// Whole reads and writes at an offset of an open file descriptor, resumed after a signal: the
// staged commit and the save journal move bytes between descriptors they keep open.
namespace FileDescriptorIo {

// Reads exactly count bytes at offset; false on an error or when the file ends first.
bool readAllAt(int fd, char* data, qint64 count, qint64 offset);

// Writes all count bytes at offset; 0, or the errno of the failure (EIO when nothing was written).
int writeAllAt(int fd, char const* data, qint64 count, qint64 offset);

} // namespace FileDescriptorIo
