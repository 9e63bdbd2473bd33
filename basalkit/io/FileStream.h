#pragma once

#include "basalkit/io/FileIdentity.h"
#include "basalkit/io/IoStream.h"

class QFile;

// A stream over a file. It starts closed; its user opens it in the mode it needs.
class FileStream : public IoStream
{
    Q_OBJECT

public:
    explicit FileStream(QString const& path, QObject* parent = nullptr);

    QIODevice* device() const override;
    // The identity of the open file (invalid for no file of the system, or none open). Open for
    // reading only, the system is asked once per opening, and the device's size is the same answer.
    FileIdentity openFileIdentity() const;
    // Always the stream's own file, absolute and cleaned.
    QString relatedFilePath() const override;
    // Does nothing: a file stream belongs to its file.
    void setRelatedFilePath(QString const& path) override;
    void resize_E(qint64 size) override;
    // Allocates the blocks of the new end with the system (posix_fallocate), never a sparse end.
    void reserve_E(qint64 size) override;
    // Allocates the blocks past the end with the size kept (fallocate, FALLOC_FL_KEEP_SIZE) where
    // the system and the file system can.
    bool reserveKeepingSize_E(qint64 size) override;
    void flush_E() override;

    // The whole text of a file, decoded with the codec or a guessed one, with "\n" line breaks.
    static QString readTextFile_E(QString const& path, TextCodec const* codec);
    // Replaces the file's content by the bytes. The new content is written beside the file and
    // takes its place only when complete, so a failure leaves the old file as it was.
    static void writeFile_E(QString const& path, QByteArray const& bytes);

private:
    QFile* _file;
    // The file name relatedFilePath() last worked on, and its answer.
    mutable QString _relatedPathSource;
    mutable QString _relatedPath;
};
