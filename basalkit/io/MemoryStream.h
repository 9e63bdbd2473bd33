#pragma once

#include "basalkit/io/IoStream.h"

class QBuffer;

// A stream over a byte buffer that it owns. It is open from construction on.
class MemoryStream : public IoStream
{
    Q_OBJECT

public:
    // A buffer preset with the bytes and opened in the mode; a refused mode leaves it closed.
    MemoryStream(QByteArray const& bytes, QIODevice::OpenMode mode, QObject* parent = nullptr);
    // An empty buffer open for reading and writing.
    explicit MemoryStream(QObject* parent = nullptr);
    ~MemoryStream() override;

    QIODevice* device() const override;
    // The buffer's bytes, in any state, without touching the position.
    QByteArray data_E() override;
    // Replaces the bytes; an open stream is reopened in its mode, at position 0.
    void setData_E(QByteArray const& bytes) override;
    // Cuts the bytes or appends zero bytes, open or closed; a position beyond the new end moves to it.
    void resize_E(qint64 size) override;

private:
    QBuffer* _buffer;
};
