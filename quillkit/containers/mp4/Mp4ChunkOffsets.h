#pragma once

#include <QtCore/QList>
#include <QtCore/QtGlobal>

class IoStream;
class Mp4Box;

// The chunk offset tables of an MP4 file ("stco" with 32-bit entries, "co64" with 64-bit ones),
// which point into the media data and so must follow it when a write moves it.
class Mp4ChunkOffsets
{
public:
    Mp4ChunkOffsets() = delete;

    // One top-level box of the file as read: where its bytes were and how far they move. Bytes
    // that do not survive (a dropped box, one rewritten elsewhere) cannot be pointed into.
    struct Range
    {
        qint64 begin;
        qint64 end;
        bool kept;     // the bytes are written again, all of them and in order
        qint64 delta;  // how far they move
    };

    // Rewrites the entries of one table: an entry moves with the box it points into. An entry
    // into bytes that do not survive the write refuses it; an entry that points into no box of
    // the file is left as it is. The stream only names the file in messages.
    static void shift_E(IoStream const* stream, Mp4Box* table, QList<Range> const& ranges);

    inline static constexpr unsigned int chunkOffsetsId = 0x41f3b493;
    inline static constexpr unsigned int chunkOffsetRangeId = 0x2447156d;
    inline static constexpr unsigned int chunkOutsideMediaId = 0xd4a1367f;
};
