/*
 * Edits to a stream are gathered as a list of pieces, each either a range of the base or bytes
 * held in memory, and the base is written only at the commit. StagedDevice keeps that list and
 * serves random-access reads and writes over it, while StagedStream forwards its operations there
 * and answers questions about the list. forEachInPlaceStep turns the list into ordered copies and
 * writes, which commitInPlace_E runs on the base. Sources are offsets in the base as it was at
 * construction, and a commit does not rebuild the list, so the base must not change in between.
 */
#include "basalkit/io/StagedStream.h"

#include "basalkit/io/StreamMoveChunk.h"
#include "basalkit/messages/Exception.h"

#include <algorithm>
#include <cstring>

// The device of a StagedStream: a random-access device over the piece list.
class StagedDevice : public QIODevice
{
public:
    StagedDevice(IoStream* base, QObject* parent)
        : QIODevice(parent)
        , _base(base)
        , _baseSize(base->device()->size())
        , _size(_baseSize)
    {
        // An empty base gets no piece at all: the list holds no empty pieces, and isUnchanged
        // expects an empty list here.
        if (_baseSize > 0)
            _pieces.push_back({_baseSize, 0, QByteArray()});
        // With a buffer of its own, QIODevice could return bytes read before insertAt or removeAt
        // changed the list.
        QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return _size; }
    qint64 baseSize() const { return _baseSize; }
    std::vector<StagedStream::Piece> const& pieces() const { return _pieces; }

    // Puts a piece boundary at offset (at most the size) and returns the index of the piece that
    // starts there (the piece count at the end).
    std::size_t split(qint64 offset)
    {
        // Splitting a 100-byte base piece at 30 leaves source 0 with 30 bytes and source 30 with
        // 70, and returns 1. An offset already on a boundary changes nothing.
        qint64 start = 0;
        for (std::size_t i = 0; i < _pieces.size(); ++i) {
            StagedStream::Piece& piece = _pieces[i];
            if (offset == start)
                return i;
            if (offset < start + piece.size) {
                qint64 const head = offset - start;
                StagedStream::Piece tail{piece.size - head, piece.source < 0 ? -1 : piece.source + head,
                                         piece.source < 0 ? piece.bytes.mid(int(head)) : QByteArray()};
                piece.size = head;
                if (piece.source < 0)
                    piece.bytes.truncate(int(head));
                // The insertion can move the whole vector, so the piece reference must not be used
                // after it.
                _pieces.insert(_pieces.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
                return i + 1;
            }
            start += piece.size;
        }
        return _pieces.size();
    }

    // Puts bytes of its own at the index, joined to a piece of its own just before.
    void place(std::size_t index, char const* data, qint64 count)
    {
        if (count <= 0)
            return;
        // Consecutive small writes grow one piece this way. A piece of its own just after is not
        // joined, so ownRuns joins neighbours later.
        if (index > 0 && _pieces[index - 1].source < 0) {
            StagedStream::Piece& before = _pieces[index - 1];
            before.bytes.append(data, int(count));
            before.size += count;
            return;
        }
        _pieces.insert(_pieces.begin() + std::ptrdiff_t(index), {count, -1, QByteArray(data, int(count))});
    }

    void fillTo(qint64 offset)
    {
        if (offset <= _size)
            return;
        QByteArray const zeros(int(offset - _size), '\0');
        place(_pieces.size(), zeros.constData(), zeros.size());
        _size = offset;
    }

    void insertAt(qint64 offset, char const* data, qint64 count)
    {
        // Padding first keeps the offset within the size, as split requires.
        fillTo(offset);
        place(split(offset), data, count);
        _size += count;
    }

    void removeAt(qint64 offset, qint64 count)
    {
        if (offset >= _size || count <= 0)
            return;
        qint64 const end = std::min(_size, offset + count);
        std::size_t const first = split(offset);
        // The end lies past the offset, so this split inserts only behind the first index, which
        // stays valid.
        std::size_t const last = split(end);
        _pieces.erase(_pieces.begin() + std::ptrdiff_t(first), _pieces.begin() + std::ptrdiff_t(last));
        _size -= end - offset;
    }

    void resizeTo(qint64 size)
    {
        if (size < _size)
            removeAt(size, _size - size);
        else
            fillTo(size);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // With pieces of 10 and 20 bytes, a read of 8 at position 6 takes 4 bytes from the end of
        // the first and 4 from the start of the second.
        qint64 const position = pos();
        qint64 done = 0;
        qint64 start = 0;
        for (StagedStream::Piece const& piece : _pieces) {
            if (done >= maxSize)
                break;
            qint64 const at = position + done;
            if (at >= start + piece.size) {
                start += piece.size;
                continue;
            }
            qint64 const inside = at - start;
            qint64 const count = std::min(maxSize - done, piece.size - inside);
            if (piece.source < 0) {
                std::memcpy(data + done, piece.bytes.constData() + inside, size_t(count));
            } else {
                // The base reports failure by exception, QIODevice by return value: bytes already
                // read are returned as a short read, and -1 only when there are none.
                try {
                    if (_base->device()->pos() != piece.source + inside)
                        _base->seek_E(piece.source + inside);
                    _base->read_E(data + done, count);
                } catch (Exception const& e) {
                    setErrorString(e.message());
                    return done > 0 ? done : -1;
                }
            }
            done += count;
            start += piece.size;
        }
        return done;
    }

    qint64 writeData(char const* data, qint64 count) override
    {
        qint64 const position = pos();
        fillTo(position);
        // Only the part inside the present size is replaced. With size 100, writing 20 bytes at 90
        // erases the last 10 and makes the size 110.
        qint64 const end = std::min(_size, position + count);
        std::size_t const first = split(position);
        std::size_t const last = split(end);
        _pieces.erase(_pieces.begin() + std::ptrdiff_t(first), _pieces.begin() + std::ptrdiff_t(last));
        place(first, data, count);
        _size = std::max(_size, position + count);
        return count;
    }

private:
    IoStream* _base;
    qint64 _baseSize;
    // Equals the sum of the piece sizes; whatever adds or erases pieces must update it too.
    qint64 _size;
    std::vector<StagedStream::Piece> _pieces;
};

StagedStream::StagedStream(IoStream* base, QObject* parent)
    : IoStream(parent)
    , _base(base)
    , _device(new StagedDevice(base, this))
{
    setWriteLineBreakType(base->writeLineBreakType());
}

StagedStream::~StagedStream() = default;

QIODevice* StagedStream::device() const
{
    return _device;
}

QString StagedStream::relatedFilePath() const
{
    return _base->relatedFilePath();
}

// Ignored on purpose: the path is always the one the base reports.
void StagedStream::setRelatedFilePath(QString const&)
{
}

void StagedStream::resize_E(qint64 size)
{
    if (size < 0)
        throw Exception(0x976dee66, {identifier(), size});
    _device->resizeTo(size);
    // A position left past the new end would make the next write pad the gap with zeros.
    if (_device->pos() > size)
        _device->seek(size);
}

void StagedStream::insert_E(QByteArray const& bytes)
{
    qint64 const start = _device->pos();
    _device->insertAt(start, bytes.constData(), bytes.size());
    _device->seek(start + bytes.size());
}

void StagedStream::remove_E(qint64 count)
{
    qint64 const start = _device->pos();
    if (count < 0)
        throw Exception(0x7f7573ef, {count, start, identifier()});
    _device->removeAt(start, count);
    _device->seek(std::min(start, _device->size()));
}

qint64 StagedStream::baseSize() const
{
    return _device->baseSize();
}

qint64 StagedStream::size() const
{
    return _device->size();
}

std::vector<StagedStream::Piece> const& StagedStream::pieces() const
{
    return _device->pieces();
}

// Judges the list, not the bytes: a stretch rewritten with equal bytes still counts as a change.
bool StagedStream::isUnchanged() const
{
    std::vector<Piece> const& list = pieces();
    if (baseSize() == 0)
        return list.empty();
    return list.size() == 1 && list.front().source == 0 && list.front().size == baseSize();
}

// True when no kept range has to move. Inserting 10 bytes at the front puts source 0 at offset 10
// and gives false; cutting the end keeps it true. Content with no base bytes also gives true,
// hence the separate keepsBaseBytes.
bool StagedStream::keepsBaseInPlace() const
{
    qint64 start = 0;
    for (Piece const& piece : pieces()) {
        if (piece.source >= 0 && piece.source != start)
            return false;
        start += piece.size;
    }
    return true;
}

bool StagedStream::keepsBaseBytes() const
{
    std::vector<Piece> const& list = pieces();
    return std::any_of(list.begin(), list.end(), [](Piece const& piece) { return piece.source >= 0; });
}

namespace {

struct OwnRun
{
    // Offset in the new content, not in the base.
    qint64 start;
    QByteArray bytes;
};

// The runs of bytes of its own with their offsets in the content, pieces next to one another
// joined, in the order of the content.
std::vector<OwnRun> ownRuns(std::vector<StagedStream::Piece> const& pieces)
{
    std::vector<OwnRun> runs;
    qint64 start = 0;
    bool joining = false;
    for (StagedStream::Piece const& piece : pieces) {
        if (piece.source >= 0) {
            joining = false;
        } else if (joining) {
            runs.back().bytes.append(piece.bytes);
        } else {
            runs.push_back({start, piece.bytes});
            joining = true;
        }
        start += piece.size;
    }
    return runs;
}

} // namespace

// Counts runs that differ from the base, not moves or cuts, so it tells the whole change only when
// keepsBaseInPlace holds and the caller allows for a cut. A run reaching past the old end counts
// without being read.
bool StagedStream::changesAtMostRuns_E(int runs) const
{
    qint64 const oldSize = baseSize();
    std::vector<OwnRun> inside;
    int changing = 0;
    for (OwnRun& run : ownRuns(pieces())) {
        if (run.start + run.bytes.size() > oldSize)
            ++changing;
        else
            inside.push_back(std::move(run));
    }
    if (changing > runs)
        return false;
    // Smallest first, so the limit may be passed before the large runs are read.
    std::sort(inside.begin(), inside.end(),
              [](OwnRun const& a, OwnRun const& b) { return a.bytes.size() < b.bytes.size(); });
    for (std::size_t i = 0; i < inside.size(); ++i) {
        // However the runs left compare, the answer is yes.
        if (changing + qint64(inside.size() - i) <= runs)
            return true;
        // With a limit of 1 and two runs inside, an equal first run settles the answer without
        // reading the second; a differing one makes the second decide.
        _base->seek_E(inside[i].start);
        if (_base->read_E(inside[i].bytes.size()) != inside[i].bytes && ++changing > runs)
            return false;
    }
    return true;
}

// Only names the steps, in the order they must run. The commit carries them out, and
// firstOverwrittenOffset uses the same steps to find where the journal must begin.
void StagedStream::forEachInPlaceStep(std::function<void(qint64, qint64, qint64)> const& copy,
                                      std::function<void(qint64, QByteArray const&)> const& write) const
{
    std::vector<Piece> const& list = pieces();
    std::vector<qint64> starts;
    starts.reserve(list.size());
    qint64 start = 0;
    for (Piece const& piece : list) {
        starts.push_back(start);
        start += piece.size;
    }
    qint64 const chunk = StreamMoveChunk::moveChunkSize();
    // The runs of the base keep their order. A run moving towards the end lands on bytes of its
    // own source or of runs after it, so those go first, the last run first and each run from its
    // end; a run moving towards the start lands on bytes of runs before it, which have moved
    // already, each run from its start. Bytes of its own overwrite only bytes no run needs now.
    for (std::size_t i = list.size(); i-- > 0;) {
        Piece const& piece = list[i];
        if (piece.source < 0 || starts[i] <= piece.source)
            continue;
        // Moving 100 bytes from 0 to 10 in chunks of 40 copies 60 to 70, 20 to 30, then the last
        // 20 bytes from 0 to 10.
        for (qint64 end = piece.size; end > 0;) {
            qint64 const count = std::min(chunk, end);
            end -= count;
            copy(piece.source + end, starts[i] + end, count);
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        Piece const& piece = list[i];
        if (piece.source < 0 || starts[i] >= piece.source)
            continue;
        for (qint64 done = 0; done < piece.size;) {
            qint64 const count = std::min(chunk, piece.size - done);
            copy(piece.source + done, starts[i] + done, count);
            done += count;
        }
    }
    std::vector<OwnRun> const runs = ownRuns(list);
    qint64 const oldSize = baseSize();
    // Runs wholly past the old end go first: where nothing moved, the old bytes are still intact
    // if one of these writes fails.
    for (OwnRun const& run : runs) {
        if (run.start >= oldSize)
            write(run.start, run.bytes);
    }
    for (OwnRun const& run : runs) {
        if (run.start < oldSize)
            write(run.start, run.bytes);
    }
}

void StagedStream::commitInPlace_E()
{
    if (isUnchanged())
        return;
    qint64 const oldSize = baseSize();
    qint64 const newSize = size();
    // Room is asked for before any step, so a refusal comes while the old bytes are untouched.
    if (newSize > oldSize && !_base->reserveKeepingSize_E(newSize))
        _base->reserve_E(newSize);
    // A byte inside the old end changed: from then on a failure leaves the base damaged.
    bool changed = false;
    try {
        forEachInPlaceStep(
            [&](qint64 from, qint64 to, qint64 count) {
                _base->seek_E(from);
                // The whole chunk is in memory before the write, so its source and target may
                // overlap.
                QByteArray const bytes = _base->read_E(count);
                _base->seek_E(to);
                // Set before the write, because a failed write may already have changed some
                // bytes.
                changed = changed || to < oldSize;
                _base->write_E(bytes);
            },
            [&](qint64 at, QByteArray const& bytes) {
                // The seek hands a buffered write on to the system: its failure is that write's.
                _base->seek_E(at);
                changed = changed || at < oldSize;
                _base->write_E(bytes);
            });
        // The cut comes last, since moves towards the start read bytes up to the old end.
        if (newSize < oldSize)
            _base->resize_E(newSize);
        // Flushed inside the try, so that a late write failure is handled like the others.
        _base->flush_E();
    } catch (Exception const& e) {
        // Only bytes past the old end can have been written, so cutting back to the old size
        // restores the base.
        if (!changed) {
            if (newSize > oldSize) {
                try {
                    _base->resize_E(oldSize);
                } catch (Exception const&) {
                    // the first exception says what went wrong
                }
            }
            throw;
        }
        // A different error tells the caller that old bytes were overwritten; moveInPlace_E
        // catches it and rolls back from its journal if it has one.
        throw Exception(0xa41c4353, {identifier(), e.message()});
    }
}
