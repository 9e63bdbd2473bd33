#pragma once

#include <QtCore/QByteArray>

class IoStream;

// Reading bytes from a stream over a byte buffer (a MemoryStream) without copying them. Any other
// stream is read as IoStream::read_E reads it.
namespace StreamBytes {

// The next count bytes, as IoStream::read_E gives them, with the position moved past them. From a
// stream over a buffer they point into the buffer, which `keeper` is set to: they stay valid while
// `keeper` holds it, and whatever is kept beyond that must be copied out of them (owned(); a
// CodedImage made of a view does so itself).
QByteArray view_E(IoStream* stream, qint64 count, QByteArray& keeper);

// As IoStream::read_E; when the bytes are the whole buffer of a stream over one, that buffer shared.
QByteArray read_E(IoStream* stream, qint64 count);

// Whether the bytes point into a buffer that they do not hold, as views from view_E do.
bool isView(QByteArray const& bytes);

// The bytes holding their own buffer: a copy of a view, else the bytes themselves, shared.
QByteArray owned(QByteArray const& bytes);

} // namespace StreamBytes
