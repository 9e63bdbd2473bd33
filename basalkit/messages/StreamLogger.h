#pragma once

#include "basalkit/messages/Logger.h"

#include <QtCore/QString>

class QIODevice;

// Writes one UTF-8 line per event to a device it owns (as its Qt child).
class StreamLogger : public Logger
{
public:
    explicit StreamLogger(QObject* parent = nullptr);
    ~StreamLogger() override;

    // Deletes the current stream (unless it is the same device) and takes the new one, which
    // must not be null.
    void setStream(QIODevice* stream);
    QIODevice* stream() const;

    // The line ends with "\n" on standard output or error and on devices that are no QFile
    // (buffers, sockets, QSaveFile); with the platform's line break in any other file. Every line
    // break inside the message is converted the same way. A QFile is flushed after each line.
    void log(LogEvent const* event) override;

protected:
    QIODevice* _stream = nullptr;
};

// The log file of the run. Register it with setEnabled(true) once open() has been tried: a
// logger whose file could not be opened stays registered without stream and writes nothing.
class FileLogger : public StreamLogger
{
public:
    explicit FileLogger(QObject* parent = nullptr);
    ~FileLogger() override;

    // Opens the file read-write (creating it when missing) at its end and makes it the stream.
    // On failure the file is discarded and the logger stays as it was.
    bool open(QString const& filePath);
    QString filePath() const;

private:
    QString _filePath;
};

// Writes the log lines to the process's standard output (with --stdout-logging). The stream is
// attached when made; register it with setEnabled(true).
class ConsoleLogger : public StreamLogger
{
public:
    explicit ConsoleLogger(QObject* parent = nullptr);
    ~ConsoleLogger() override;
};
