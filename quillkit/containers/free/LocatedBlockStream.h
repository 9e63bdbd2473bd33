#pragma once

#include "basalkit/io/IoStream.h"

class QIODevice;

// A read-only view of a stream whose bytes of one block were read already: positions and size are
// those of the stream, reads inside the block come from the bytes held, reads outside it from the
// stream. A tag reader that seeks by the block's absolute offsets reads the block this way without
// reading it from the file a second time. The stream is borrowed and must stay open at least as
// long; the view is open from construction on.
class LocatedBlockStream : public IoStream
{
public:
    LocatedBlockStream(IoStream* stream, QByteArray const& block, qint64 offset, QObject* parent = nullptr);
    ~LocatedBlockStream() override;

    QIODevice* device() const override;
    // The stream's own.
    QString relatedFilePath() const override;
    void setRelatedFilePath(QString const&) override {}

private:
    IoStream* _stream;
    QIODevice* _device;
};
