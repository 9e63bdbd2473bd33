#pragma once

// Helpers shared by the stream tests: streams of either kind over given bytes, a sequential
// device, and the capture of a thrown Exception.

#include "basalkit/io/FileStream.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QMetaType>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <QtTest/QtTest>
#include <functional>
#include <memory>
#include <optional>

enum class StreamKind { Memory, File };
Q_DECLARE_METATYPE(StreamKind)

// Makes streams over given bytes, positioned at 0: a memory stream, or a file stream over a new
// file in a temporary folder that lives as long as the maker.
class StreamMaker
{
public:
    std::unique_ptr<IoStream> make(StreamKind kind, QByteArray const& bytes,
                                   QIODevice::OpenMode mode = QIODevice::ReadWrite)
    {
        if (kind == StreamKind::Memory)
            return std::make_unique<MemoryStream>(bytes, mode);
        QString const path = writeFile(bytes);
        auto stream = std::make_unique<FileStream>(path);
        stream->open_E(mode);
        return stream;
    }

    // A new file holding the bytes; its path.
    QString writeFile(QByteArray const& bytes)
    {
        QString const path = _dir.filePath(QStringLiteral("stream-%1.bin").arg(++_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture file %s", qPrintable(path));
        return path;
    }

    QString folder() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
    int _files = 0;
};

// Adds one row per stream kind, named "memory: name" and "file: name"; the kind is the first
// column, which the data function declares as addColumn<StreamKind>("kind").
template <typename... Values>
void addRowForBothKinds(QString const& name, Values const&... values)
{
    ((QTest::newRow(qPrintable(QStringLiteral("memory: ") + name)) << StreamKind::Memory) << ... << values);
    ((QTest::newRow(qPrintable(QStringLiteral("file: ") + name)) << StreamKind::File) << ... << values);
}

// The Exception that the call throws, or nothing.
inline std::optional<Exception> thrownBy(std::function<void()> const& call)
{
    try {
        call();
    } catch (Exception const& e) {
        return e;
    }
    return std::nullopt;
}

// Expects the call to throw an Exception with the id; gives its arguments.
#define EXPECT_THROW_ID(call, expectedId, argumentsOut)                                           \
    do {                                                                                           \
        std::optional<Exception> const caught_ = thrownBy([&] { call; });                         \
        QVERIFY2(caught_.has_value(), "no Exception thrown");                                     \
        QCOMPARE(QString::number(caught_->id(), 16), QString::number(quint32(expectedId), 16));   \
        argumentsOut = caught_->arguments();                                                       \
    } while (false)

// A device that delivers its bytes once, in order, and cannot seek.
class SequentialDevice : public QIODevice
{
public:
    explicit SequentialDevice(QByteArray bytes, QObject* parent = nullptr)
        : QIODevice(parent)
        , _bytes(std::move(bytes))
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return _bytes.size() - _next + QIODevice::bytesAvailable(); }
    // What has been taken from the device so far.
    qint64 consumed() const { return _next; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 const count = std::min<qint64>(maxSize, _bytes.size() - _next);
        if (count <= 0)
            return 0;
        memcpy(data, _bytes.constData() + _next, size_t(count));
        _next += count;
        return count;
    }
    qint64 writeData(char const*, qint64) override { return -1; }

private:
    QByteArray _bytes;
    qint64 _next = 0;
};

// A stream over any device it is given, with the base's content and resize operations.
class DeviceStream : public IoStream
{
public:
    explicit DeviceStream(QIODevice* device)
        : _device(device)
    {
        _device->setParent(this);
    }

    QIODevice* device() const override { return _device; }

private:
    QIODevice* _device;
};
