#include "basalkit/io/FileStream.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace {

QString absoluteCleanPath(QString const& path)
{
    if (path.isEmpty())
        return QString();
    return QFileInfo(FileSystem::cleanPath(path)).absoluteFilePath();
}

// The stream behind writeFile_E: its device writes a temporary file that replaces the real one
// on commit.
class SaveFileStream : public IoStream
{
public:
    explicit SaveFileStream(QString const& path)
        : _file(new QSaveFile(path, this))
    {
        // In a folder where no temporary file can be made, the file is written in place.
        _file->setDirectWriteFallback(true);
    }

    QIODevice* device() const override { return _file; }
    QString relatedFilePath() const override { return absoluteCleanPath(_file->fileName()); }
    void setRelatedFilePath(QString const&) override {}

    void commit_E()
    {
        if (!_file->commit())
            throw Exception(0x4bfe0d0d, {identifier(), _file->errorString()});
    }

private:
    QSaveFile* _file;
};

} // namespace

FileStream::FileStream(QString const& path, QObject* parent)
    : IoStream(parent)
    , _file(new QFile(path, this))
{
}

QIODevice* FileStream::device() const
{
    return _file;
}

QString FileStream::relatedFilePath() const
{
    return absoluteCleanPath(_file->fileName());
}

void FileStream::setRelatedFilePath(QString const&)
{
}

void FileStream::resize_E(qint64 size)
{
    if (!_file->resize(size))
        throw Exception(0x976dee66, {identifier(), size});
}

QString FileStream::readTextFile_E(QString const& path, TextCodec const* codec)
{
    FileStream stream(path);
    stream.open_E(QIODevice::ReadOnly);
    return stream.readString_E(codec, NoSizeField, -1, -1, false);
}

void FileStream::writeFile_E(QString const& path, QByteArray const& bytes)
{
    SaveFileStream stream(path);
    stream.open_E(QIODevice::WriteOnly);
    stream.write_E(bytes);
    stream.commit_E();
}
