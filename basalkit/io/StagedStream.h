#pragma once

#include "basalkit/io/IoStream.h"

#include <functional>
#include <vector>

class StagedDevice;

// A stream that collects every edit made to it over the bytes of a base stream and leaves the base
// untouched, so that a save is built in full before anything reaches the file. Reads see the
// edited content. The content is kept as a list of pieces: runs of the base's bytes, which cost no
// memory, and runs of bytes of its own. commitInPlace_E() then writes the result into the base;
// a file is better replaced as a whole (StagedFileCommit).
class StagedStream : public IoStream
{
    Q_OBJECT

public:
    struct Piece
    {
        qint64 size;
        // Where the run starts in the base, or -1 for bytes of its own.
        qint64 source;
        QByteArray bytes;
    };

    // The base must be open for reading while the stream is used; it is never written before a
    // commit. The new stream is open for reading and writing at position 0.
    explicit StagedStream(IoStream* base, QObject* parent = nullptr);
    ~StagedStream() override;

    QIODevice* device() const override;
    QString relatedFilePath() const override;
    void setRelatedFilePath(QString const& path) override;
    void resize_E(qint64 size) override;
    void insert_E(QByteArray const& bytes) override;
    void remove_E(qint64 count) override;

    IoStream* base() const { return _base; }
    qint64 baseSize() const;
    qint64 size() const;
    // The pieces in the order of the content.
    std::vector<Piece> const& pieces() const;
    // No edit was made: the content is the base, byte for byte.
    bool isUnchanged() const;
    // Every byte of the base that stays keeps its offset: the edits only wrote bytes, or cut or
    // extended the end.
    bool keepsBaseInPlace() const;
    // Some byte of the base stays in the content.
    bool keepsBaseBytes() const;
    // At most `runs` of the runs of bytes of its own (pieces of its own next to one another make
    // one run) change the base: a run that reaches past the end of the base changes it, one
    // inside it only when its bytes differ from the base's there (a header written again as it
    // was changes nothing). Reads the base for the runs inside it, the smaller first, and only as
    // far as the answer needs.
    bool changesAtMostRuns_E(int runs) const;

    // Visits the steps that turn the base into the content in place, once the base has room for
    // the new size: copies within the base (from, to, count) in an order in which no copy
    // overwrites a byte a later copy still reads, each at most the move chunk size long, then
    // one write for each run of bytes of its own, first the runs that start at or past the end
    // of the base and then the others, so that a base whose bytes keep their offsets reads as
    // before until the first write inside it.
    void forEachInPlaceStep(std::function<void(qint64, qint64, qint64)> const& copy,
                            std::function<void(qint64, QByteArray const&)> const& write) const;

    // Writes the content into the base with the room reserved first (IoStream::reserveKeepingSize_E,
    // else IoStream::reserve_E) and cuts the base to the new size. A failure before any byte of
    // the base changed leaves it as it was (bytes written past its end are cut off again); a
    // failure after that can leave it damaged, and the exception says so.
    void commitInPlace_E();

private:
    IoStream* _base;
    StagedDevice* _device;
};
