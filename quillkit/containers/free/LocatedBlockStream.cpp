/*
 * Lays bytes already held in memory over a borrowed stream, so that a reader can use the stream's
 * absolute positions without fetching the block again. The stream class only hands out a private
 * device, and reads on that device end in readData, which picks memory or the source for each
 * stretch of a request. The source's own position moves along and is not restored, so its next
 * user must seek first.
 */
#include "quillkit/containers/free/LocatedBlockStream.h"

#include <QtCore/QIODevice>

#include <algorithm>
#include <cstring>

namespace {

class BlockDevice : public QIODevice
{
public:
    BlockDevice(QIODevice* source, QByteArray const& block, qint64 offset, QObject* parent)
        : QIODevice(parent)
        , _source(source)
        , _block(block)
        , _offset(offset)
    {
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return _source->size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 done = 0;
        // A request may cross both edges of the block: with 10 bytes held for offset 100, reading
        // 30 at 95 takes 5 from the source, 10 from memory and 15 from the source.
        while (done < maxSize) {
            qint64 const at = pos() + done;
            qint64 const inBlock = at - _offset;
            if (inBlock >= 0 && inBlock < _block.size()) {
                qint64 const count = std::min(maxSize - done, qint64(_block.size()) - inBlock);
                std::memcpy(data + done, _block.constData() + inBlock, size_t(count));
                done += count;
                continue;
            }
            // Outside the block: from the stream, up to the block's start at most.
            qint64 want = maxSize - done;
            if (at < _offset)
                want = std::min(want, _offset - at);
            if (!_source->seek(at))
                return done > 0 ? done : -1;
            qint64 const got = _source->read(data + done, want);
            if (got < 0)
                return done > 0 ? done : -1;
            done += got;
            // At the source's end read gives 0, which would repeat forever without this break.
            if (got < want)
                break;
        }
        return done;
    }

    qint64 writeData(char const*, qint64) override { return -1; }

private:
    QIODevice* _source;
    QByteArray const _block;
    qint64 const _offset;
};

} // namespace

LocatedBlockStream::LocatedBlockStream(IoStream* stream, QByteArray const& block, qint64 offset, QObject* parent)
    : IoStream(parent)
    , _stream(stream)
    , _device(new BlockDevice(stream->device(), block, offset, this))
{
}

LocatedBlockStream::~LocatedBlockStream() = default;

QIODevice* LocatedBlockStream::device() const
{
    return _device;
}

QString LocatedBlockStream::relatedFilePath() const
{
    return _stream->relatedFilePath();
}
