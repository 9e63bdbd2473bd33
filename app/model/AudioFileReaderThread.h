#pragma once

#include "basalkit/progress/ProgressThread.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

class AudioFile;
class LinearProgressObject;

// Reads the tags and audio attributes of audio files in a worker thread. Each file read is handed
// to this thread object (and so to the thread it lives in); a file that cannot be read is logged
// and dropped. A file read keeps its combined tag with its items and, of the tags of its formats,
// their descriptions only (the combined tag holds a copy of their items). Stops after the current
// file when its progress is canceled.
class AudioFileReaderThread : public ProgressThread
{
    Q_OBJECT

public:
    AudioFileReaderThread(QStringList const& paths, QObject* parent);
    ~AudioFileReaderThread() override;

    QStringList const& paths() const { return _paths; }
    // The files read, in reading order; they stay children of this thread until taken over. Only
    // once the thread has ended.
    QList<AudioFile*> const& results() const { return _results; }
    // The files read; the list is left empty.
    QList<AudioFile*> takeResults();

    // How often, at most, the progress tells of the files read.
    static constexpr int progressIntervalMs = 20;
    // From how many files on the thread's heap grows in huge pages (a file kept takes about 8 KiB).
    static constexpr int hugePageFileCount = 1000;

protected:
    void run() override;

private:
    QStringList _paths;
    QList<AudioFile*> _results;
    LinearProgressObject* _progress;
};
