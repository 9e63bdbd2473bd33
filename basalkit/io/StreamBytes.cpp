#include "basalkit/io/StreamBytes.h"

#include "basalkit/io/IoStream.h"

#include <QtCore/QBuffer>

namespace {

// The buffer device of a stream that can be read from it, or null.
QBuffer* readableBuffer(IoStream* stream)
{
    auto* buffer = qobject_cast<QBuffer*>(stream->device());
    return buffer && buffer->isReadable() ? buffer : nullptr;
}

} // namespace

namespace StreamBytes {

QByteArray view_E(IoStream* stream, qint64 count, QByteArray& keeper)
{
    QBuffer* const buffer = readableBuffer(stream);
    qint64 const position = stream->device()->pos();
    if (!buffer || count <= 0 || count > buffer->size() - position)
        return stream->read_E(count);
    keeper = buffer->data();
    stream->seek_E(position + count);
    return QByteArray::fromRawData(keeper.constData() + position, int(count));
}

QByteArray read_E(IoStream* stream, qint64 count)
{
    QBuffer* const buffer = readableBuffer(stream);
    if (!buffer || count <= 0 || stream->device()->pos() != 0 || count != buffer->size())
        return stream->read_E(count);
    QByteArray all = buffer->data();
    stream->seek_E(count);
    return all;
}

bool isView(QByteArray const& bytes)
{
    // QByteArray::fromRawData makes data of no capacity that is not static: an array holding its
    // bytes has room for them and their terminating zero.
    QByteArray::DataPtr const data = const_cast<QByteArray&>(bytes).data_ptr();
    return data->size > 0 && data->alloc == 0 && !data->ref.isStatic();
}

QByteArray owned(QByteArray const& bytes)
{
    if (!isView(bytes))
        return bytes;
    return QByteArray(bytes.constData(), bytes.size());
}

} // namespace StreamBytes
