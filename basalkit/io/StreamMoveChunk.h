#pragma once

#include <QtCore/QtGlobal>

#include <atomic>

// How many bytes the streams hold in memory at a time when they move a tail, repeat a byte or
// copy a file's bytes: the chunk size of every in-place edit of IoStream and its subclasses.
class StreamMoveChunk
{
public:
    StreamMoveChunk() = delete;

    // Bytes held in memory at a time when a tail is moved or a byte is repeated.
    static constexpr qint64 maxMoveChunkSize = 0x8000000;

    static qint64 moveChunkSize() { return _moveChunkSize.load(std::memory_order_relaxed); }
    // Lowers the move chunk size so that tests can reach the chunked paths with small data; a
    // value of 0 or below restores the normal size.
    static void setMoveChunkSizeForTests(qint64 size)
    {
        _moveChunkSize.store(size > 0 ? qMin(size, maxMoveChunkSize) : maxMoveChunkSize, std::memory_order_relaxed);
    }

private:
    static inline std::atomic<qint64> _moveChunkSize{maxMoveChunkSize};
};
