#include "basalkit/io/FileStream.h"

#include "basalkit/io/FileIdentity.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

QString absoluteCleanPath(QString const& path)
{
    if (path.isEmpty())
        return QString();
    // A clean path from the root is its own absolute path.
    if (FileSystem::isCleanAbsolutePath(path))
        return path;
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
        // No fallback to writing in place: a failure must leave the old file whole.
        _file->setDirectWriteFallback(false);
    }

    QIODevice* device() const override { return _file; }
    QString relatedFilePath() const override { return absoluteCleanPath(_file->fileName()); }
    void setRelatedFilePath(QString const&) override {}

    void commit_E()
    {
        // A write error of the buffered tail shows only in the flush: commit alone would move an
        // incomplete file into place.
        if (!_file->flush()) {
            QString const details = _file->errorString();
            _file->cancelWriting();
            throw Exception(0x4bfe0d0d, {identifier(), details});
        }
        if (!_file->commit())
            throw Exception(0x4bfe0d0d, {identifier(), _file->errorString()});
    }

private:
    QSaveFile* _file;
};

// The file of a FileStream. Opened for reading, or for reading and writing, it asks the system for
// its size, identity and kind once per opening, in one call (a reader asks for the size before every
// read and seek, and the size of a file changes only by the writes through it: a save checks with
// the system that no other program changed it), and reads through a window of its own that
// outlives seeks: tag readers jump between headers and step back to where they started, which
// makes the buffer of QFile, lost on every backward seek, read the same bytes again and again, and
// far more of them than asked. Reads of a window's size or more go straight to the file; the last
// four windows are kept. Writes go straight to the file at the position, and drop the windows and
// the identity (a write changes the modification time).
class StreamFile : public QFile
{
public:
    static constexpr qint64 windowSize = 4096;
    static constexpr int maxWindows = 4;

    StreamFile(QString const& path, QObject* parent)
        : QFile(path, parent)
    {
    }

    ~StreamFile() override { forget(); }

    bool open(OpenMode mode) override
    {
        forget();
#ifdef Q_OS_UNIX
        // Only a file of the system has a handle to read at offsets (a resource file has none).
        if ((mode & ReadOnly) && !(mode & (Text | Append)) && QFile::open(mode | Unbuffered)) {
            if (handle() >= 0) {
                _windowed = true;
                return true;
            }
            QFile::close();
        }
        _windowed = false;
#endif
        return QFile::open(mode);
    }

    void close() override
    {
        forget();
        _windowed = false;
        QFile::close();
    }

    qint64 size() const override
    {
        // Asked before every read: a file open for reading at offsets answers from what it kept.
        if (_windowed && _size >= 0)
            return _size;
        if (!isOpen() || (isWritable() && !_windowed))
            return QFile::size();
        if (_size < 0) {
            FileIdentity const identity = openIdentity();
            _size = identity.valid ? identity.size : QFile::size();
        }
        return _size;
    }

    FileIdentity openIdentity() const
    {
        if (_windowed && _identityAsked)
            return _identity;
        if (!isOpen() || (isWritable() && !_windowed))
            return FileIdentity::ofDescriptor(handle());
        if (!_identityAsked) {
            _identity = FileIdentity::ofDescriptor(handle());
            _identityAsked = true;
        }
        return _identity;
    }

    bool isSequential() const override
    {
        // A regular file read at offsets; the answer of the one call the opening makes, where
        // QFile would ask the system again.
        if (_windowed && openIdentity().valid)
            return false;
        return QFile::isSequential();
    }

    bool seek(qint64 offset) override
    {
        // The window reads at explicit offsets, so the system's file position needs no moving.
        return _windowed ? QIODevice::seek(offset) : QFile::seek(offset);
    }

    bool resize(qint64 size) override
    {
        forget();
        bool const resized = QFile::resize(size);
        forget();
        // QFile moves a position past the new end by the system's file position, which the window
        // leaves alone.
        if (resized && _windowed && pos() > size)
            QIODevice::seek(size);
        return resized;
    }

    void forget()
    {
        _size = -1;
        _identity = FileIdentity();
        _identityAsked = false;
        QList<QByteArray>& spares = spareWindowBuffers();
        for (int i = 0; i < _windowCount; ++i) {
            Window& window = _windows[std::size_t(i)];
            if (spares.size() < maxWindows && window.bytes.isDetached())
                spares.append(std::move(window.bytes));
            window.bytes = QByteArray();
        }
        _windowCount = 0;
    }

protected:
    qint64 writeData(char const* data, qint64 count) override
    {
#ifdef Q_OS_UNIX
        if (_windowed) {
            qint64 const position = pos();
            qint64 const knownSize = _size;
            forget();
            qint64 done = 0;
            while (done < count) {
                ssize_t const n = ::pwrite(handle(), data + done, size_t(count - done), off_t(position + done));
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
                    break;
                }
                done += n;
            }
            // The size follows the write; the identity is asked for again.
            if (knownSize >= 0)
                _size = qMax(knownSize, position + done);
            return done > 0 || count == 0 ? done : -1;
        }
#endif
        return QFile::writeData(data, count);
    }

    qint64 readData(char* data, qint64 maxSize) override
    {
#ifdef Q_OS_UNIX
        if (_windowed) {
            qint64 const position = pos();
            qint64 const fileSize = size();
            qint64 done = 0;
            while (done < maxSize) {
                qint64 const at = position + done;
                if (Window const* window = windowAt(at)) {
                    qint64 const count = qMin(maxSize - done, window->start + window->bytes.size() - at);
                    std::memcpy(data + done, window->bytes.constData() + (at - window->start), size_t(count));
                    done += count;
                    continue;
                }
                if (at >= fileSize)
                    break;
                qint64 const left = maxSize - done;
                if (left >= windowSize) {
                    qint64 const count = readAt(data + done, qMin(left, fileSize - at), at);
                    if (count < 0)
                        return done > 0 ? done : -1;
                    done += count;
                    break;
                }
                // Near the end the window reaches back, for the blocks read from the end.
                qint64 const start = qMax<qint64>(0, qMin(at, fileSize - windowSize));
                QByteArray bytes = takeWindowBuffer(int(qMin(windowSize, fileSize - start)));
                qint64 const count = readAt(bytes.data(), bytes.size(), start);
                if (count < 0)
                    return done > 0 ? done : -1;
                if (count <= at - start)
                    break;
                bytes.resize(int(count));
                // The new window goes first; the least recently used one goes when all are taken.
                if (_windowCount == maxWindows)
                    _windows[std::size_t(maxWindows - 1)].bytes = QByteArray();
                else
                    ++_windowCount;
                std::move_backward(_windows.begin(), _windows.begin() + _windowCount - 1, _windows.begin() + _windowCount);
                _windows[0] = {start, std::move(bytes)};
            }
            return done;
        }
#endif
        return QFile::readData(data, maxSize);
    }

private:
#ifdef Q_OS_UNIX
    // Up to count bytes at offset; fewer only at the end of the file, -1 on an error.
    qint64 readAt(char* data, qint64 count, qint64 offset)
    {
        qint64 done = 0;
        while (done < count) {
            ssize_t const n = ::pread(handle(), data + done, size_t(count - done), off_t(offset + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
                return -1;
            }
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }
#endif

    struct Window
    {
        qint64 start = 0;
        QByteArray bytes;
    };

    // The buffers of the windows of files this thread has closed: a reader opens one file after
    // the other, and each would allocate its windows anew.
    static QList<QByteArray>& spareWindowBuffers()
    {
        thread_local QList<QByteArray> spares;
        return spares;
    }

    static QByteArray takeWindowBuffer(int size)
    {
        QList<QByteArray>& spares = spareWindowBuffers();
        if (spares.isEmpty())
            return QByteArray(size, Qt::Uninitialized);
        QByteArray bytes = spares.takeLast();
        bytes.resize(size);
        return bytes;
    }

    // The window holding the byte at offset, moved to the front of the list, or null.
    Window const* windowAt(qint64 offset)
    {
        for (int i = 0; i < _windowCount; ++i) {
            Window const& window = _windows[std::size_t(i)];
            if (offset >= window.start && offset < window.start + window.bytes.size()) {
                if (i > 0)
                    std::rotate(_windows.begin(), _windows.begin() + i, _windows.begin() + i + 1);
                return &_windows[0];
            }
        }
        return nullptr;
    }

    mutable qint64 _size = -1;
    mutable FileIdentity _identity;
    mutable bool _identityAsked = false;
    bool _windowed = false;
    // The windows last read, the most recently used first.
    std::array<Window, maxWindows> _windows;
    int _windowCount = 0;
};

} // namespace

FileStream::FileStream(QString const& path, QObject* parent)
    : IoStream(parent)
    // One absolute path for the stream's life: the file opened is the one its path names, and
    // the path is not worked out from the working folder again at every ask.
    , _file(new StreamFile(absoluteCleanPath(path), this))
{
}

QIODevice* FileStream::device() const
{
    return _file;
}

FileIdentity FileStream::openFileIdentity() const
{
    return static_cast<StreamFile const*>(_file)->openIdentity();
}

QString FileStream::relatedFilePath() const
{
    // Readers name the stream in every message they prepare; the path of an absolute file name
    // depends on nothing else and is worked out once.
    QString const name = _file->fileName();
    if (name != _relatedPathSource || _relatedPathSource.isNull()) {
        if (!QDir::isAbsolutePath(name))
            return absoluteCleanPath(name);
        _relatedPathSource = name;
        _relatedPath = absoluteCleanPath(name);
    }
    return _relatedPath;
}

void FileStream::setRelatedFilePath(QString const&)
{
}

void FileStream::resize_E(qint64 size)
{
    static_cast<StreamFile*>(_file)->forget();
    bool const resized = _file->resize(size);
    static_cast<StreamFile*>(_file)->forget();
    if (!resized)
        throw Exception(0x976dee66, {identifier(), size});
}

void FileStream::reserve_E(qint64 size)
{
#ifdef Q_OS_UNIX
    qint64 const oldSize = _file->size();
    if (size <= oldSize)
        return;
    if (_file->handle() < 0 || !_file->isWritable()) {
        IoStream::reserve_E(size);
        return;
    }
    flush_E();
    int const error = ::posix_fallocate(_file->handle(), off_t(oldSize), off_t(size - oldSize));
    static_cast<StreamFile*>(_file)->forget();
    if (error != 0) {
        // A refused allocation may still have grown the file by the blocks it got.
        if (::ftruncate(_file->handle(), off_t(oldSize)) != 0) {
            // the file keeps zero bytes at its end; the failure below is what counts
        }
        throw Exception(0x02361a9e, {identifier(), size - oldSize, QString::fromLocal8Bit(std::strerror(error))});
    }
#else
    IoStream::reserve_E(size);
#endif
}

bool FileStream::reserveKeepingSize_E(qint64 size)
{
#ifdef Q_OS_LINUX
    qint64 const oldSize = _file->size();
    if (size <= oldSize)
        return true;
    if (_file->handle() < 0 || !_file->isWritable())
        return false;
    // An allocation that keeps the size is not held to the file-size limit of the process; the
    // writes after it would be.
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && quint64(size) > limit.rlim_cur)
        throw Exception(0x02361a9e, {identifier(), size - oldSize, QString::fromLocal8Bit(std::strerror(EFBIG))});
    flush_E();
    if (::fallocate(_file->handle(), FALLOC_FL_KEEP_SIZE, off_t(oldSize), off_t(size - oldSize)) == 0)
        return true;
    int const error = errno;
    // Blocks got before a refusal stay past the end until the file is cut there.
    if (::ftruncate(_file->handle(), off_t(oldSize)) != 0) {
        // the file keeps its size; the failure below is what counts
    }
    static_cast<StreamFile*>(_file)->forget();
    if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL)
        return false;
    throw Exception(0x02361a9e, {identifier(), size - oldSize, QString::fromLocal8Bit(std::strerror(error))});
#else
    Q_UNUSED(size);
    return false;
#endif
}

void FileStream::flush_E()
{
    if (_file->isOpen() && _file->isWritable() && !_file->flush())
        throw Exception(0x4bfe0d0d, {identifier(), _file->errorString()});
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
