#include "basalkit/io/MemoryStream.h"

#include "basalkit/messages/Exception.h"

#include <QtCore/QBuffer>

MemoryStream::MemoryStream(QByteArray const& bytes, QIODevice::OpenMode mode, QObject* parent)
    : IoStream(parent)
    , _buffer(new QBuffer(this))
{
    _buffer->setData(bytes);
    _buffer->open(mode);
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
