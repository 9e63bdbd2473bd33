#include "basalkit/io/MemoryStream.h"

#include "basalkit/messages/Exception.h"

#include <QtCore/QBuffer>
#include <QtCore/QThread>

#include <memory>
#include <vector>

namespace {

// The buffers of the streams this thread has destroyed. Readers make a stream for each block
// they parse, and a buffer device costs about a dozen allocations to make and to open.
class SpareBuffers
{
public:
    static constexpr std::size_t most = 8;

    QBuffer* take()
    {
        if (_buffers.empty())
            return new QBuffer();
        QBuffer* const buffer = _buffers.back().release();
        _buffers.pop_back();
        return buffer;
    }

    void give(QBuffer* buffer)
    {
        // A buffer moved to another thread, or given a parent, belongs elsewhere now.
        if (_buffers.size() >= most || buffer->parent() || buffer->thread() != QThread::currentThread()) {
            delete buffer;
            return;
        }
        buffer->close();
        buffer->setData(QByteArray());
        _buffers.emplace_back(buffer);
    }

private:
    std::vector<std::unique_ptr<QBuffer>> _buffers;
};

SpareBuffers& spareBuffers()
{
    thread_local SpareBuffers spares;
    return spares;
}

} // namespace

MemoryStream::MemoryStream(QByteArray const& bytes, QIODevice::OpenMode mode, QObject* parent)
    : IoStream(parent)
    , _buffer(spareBuffers().take())
{
    _buffer->setData(bytes);
    _buffer->open(mode);
}

MemoryStream::~MemoryStream()
{
    spareBuffers().give(_buffer);
}

MemoryStream::MemoryStream(QObject* parent)
    : MemoryStream(QByteArray(), QIODevice::ReadWrite, parent)
{
}

QIODevice* MemoryStream::device() const
{
    return _buffer;
}

QByteArray MemoryStream::data_E()
{
    return _buffer->data();
}

void MemoryStream::setData_E(QByteArray const& bytes)
{
    if (!_buffer->isOpen()) {
        _buffer->setData(bytes);
        return;
    }
    QIODevice::OpenMode const mode = _buffer->openMode();
    _buffer->close();
    _buffer->setData(bytes);
    open_E(mode);
}

void MemoryStream::resize_E(qint64 size)
{
    if (size < 0 || size > 0x7fffffff)
        throw Exception(0xe8afdd55, {identifier(), size});
    QByteArray& bytes = _buffer->buffer();
    if (size < bytes.size())
        bytes.truncate(int(size));
    else if (size > bytes.size())
        bytes.append(QByteArray(int(size - bytes.size()), '\0'));
    if (_buffer->isOpen() && _buffer->pos() > size)
        seek_E(size);
}
