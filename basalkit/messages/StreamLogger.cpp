/*
 * Turns each log event into one line of UTF-8 text and writes it to a device. The file and console
 * loggers differ in how they obtain that device, and both hand it over through setStream. The
 * logger's own mutex guards the device pointer; it is recursive, so open() can call setStream
 * while holding it.
 */
#include "basalkit/messages/StreamLogger.h"

#include "basalkit/text/StringUtil.h"

#include <QtCore/QFile>
#include <QtCore/QMutexLocker>

#include <cstdio>

StreamLogger::StreamLogger(QObject* parent)
    : Logger(parent)
{
}

StreamLogger::~StreamLogger()
{
    // Unregistering waits for a dispatch running in another thread and must come before
    // destruction reaches Logger, where log() is pure virtual.
    setEnabled(false);
}

void StreamLogger::setStream(QIODevice* stream)
{
    Q_ASSERT(stream);
    QMutexLocker lock(&_mutex);
    if (stream == _stream)
        return;
    delete _stream;
    _stream = stream;
    _stream->setParent(this);
}

QIODevice* StreamLogger::stream() const
{
    QMutexLocker lock(&_mutex);
    return _stream;
}

void StreamLogger::log(LogEvent const* event)
{
    QMutexLocker lock(&_mutex);
    if (!_stream)
        return;
    auto* const file = qobject_cast<QFile*>(_stream);
    LineBreakType lineBreak = LineBreakType::Lf;
    if (file && file->handle() != 1 && file->handle() != 2)
        lineBreak = LineBreakType::Native;
    QString const line = event->toString(_showTime, _showId, _showType) + QLatin1Char('\n');
    _stream->write(StringUtil::convertNewlines(line, lineBreak).toUtf8());
    if (file)
        file->flush();
}

FileLogger::FileLogger(QObject* parent)
    : StreamLogger(parent)
{
}

FileLogger::~FileLogger()
{
    setEnabled(false);
}

bool FileLogger::open(QString const& filePath)
{
    QMutexLocker lock(&_mutex);
    auto* const file = new QFile(filePath);
    // ReadWrite keeps the existing content, and the seek puts new lines after it.
    if (!file->open(QIODevice::ReadWrite) || !file->seek(file->size())) {
        delete file;
        return false;
    }
    setStream(file);
    _filePath = filePath;
    return true;
}

QString FileLogger::filePath() const
{
    QMutexLocker lock(&_mutex);
    return _filePath;
}

ConsoleLogger::ConsoleLogger(QObject* parent)
    : StreamLogger(parent)
{
    auto* const file = new QFile(this);
    if (file->open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        setStream(file);
    else
        delete file;
}

ConsoleLogger::~ConsoleLogger()
{
    setEnabled(false);
}
