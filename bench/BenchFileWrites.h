#pragma once

// How far the process has got in writing a set of files, as the kernel reports it (inotify on
// their folders), so that it may be looked at any moment without asking the program. A file is
// begun when it is first opened, written when a handle that could write it is closed or a file is
// moved onto its name, and finished when it is closed after a read that follows the write: the
// writers read a file's attributes again as the last step of saving it.

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <sys/inotify.h>
#include <unistd.h>

class BenchFileWrites
{
public:
    explicit BenchFileWrites(QStringList const& paths)
    {
        _fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (QString const& path : paths) {
            QFileInfo const info(path);
            _files.insert(info.absoluteFilePath(), Idle);
            QString const folder = info.absolutePath();
            if (_fd >= 0 && !_watched.contains(folder)) {
                _watched.insert(folder, true);
                int const watch = inotify_add_watch(_fd, QFile::encodeName(folder).constData(),
                                                    IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MOVED_TO);
                if (watch >= 0)
                    _folders.insert(watch, folder);
            }
        }
    }
    ~BenchFileWrites()
    {
        if (_fd >= 0)
            close(_fd);
    }
    BenchFileWrites(BenchFileWrites const&) = delete;
    BenchFileWrites& operator=(BenchFileWrites const&) = delete;

    // Readable when the kernel has reported something since the last update().
    int fd() const { return _fd; }

    // Takes in what the kernel has reported so far; false when it could not watch or dropped
    // reports (the counts say nothing then).
    bool update()
    {
        if (_fd < 0)
            return false;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            ssize_t const size = read(_fd, buffer, sizeof buffer);
            if (size <= 0)
                break;
            for (char const* at = buffer; at < buffer + size;) {
                auto const* event = reinterpret_cast<inotify_event const*>(at);
                at += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW)
                    _lost = true;
                if (event->len == 0)
                    continue;
                auto file = _files.find(_folders.value(event->wd) + QLatin1Char('/') + QFile::decodeName(event->name));
                if (file == _files.end())
                    continue;
                bool const written = event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO);
                if (*file == Idle && (written || (event->mask & IN_OPEN))) {
                    *file = Begun;
                    ++_begun;
                }
                if (*file == Begun && written) {
                    *file = Written;
                } else if (*file == Written && (event->mask & IN_CLOSE_NOWRITE)) {
                    *file = Finished;
                    ++_finished;
                }
            }
        }
        return !_lost;
    }

    // As of the last update().
    int begun() const { return _begun; }
    int finished() const { return _finished; }

private:
    enum State { Idle, Begun, Written, Finished };

    int _fd = -1;
    bool _lost = false;
    QHash<QString, bool> _watched;
    QHash<int, QString> _folders;
    QHash<QString, State> _files;
    int _begun = 0;
    int _finished = 0;
};
