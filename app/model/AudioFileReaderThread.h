#pragma once

#include "basalkit/progress/ProgressThread.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <memory>

class AudioFile;
class LinearProgressObject;

// The folders of one load, each looked at once before the first of its files is read: a save
// killed while it moved a file's bytes in place left a journal beside the file, and the file is
// rolled back from it before anyone reads it. The readers of one load share it.
class LoadedFolders
{
public:
    // Rolls back what the journals of the file's folder (and, once, of the per-user folder of
    // journals) hold, unless that was done for this load already.
    void recoverBeforeRead(QString const& filePath);

private:
    QMutex _mutex;
    QSet<QString> _done;
    bool _userFolderDone = false;
};

// Reads the tags and audio attributes of audio files in a worker thread. Each file read is handed
// to this thread object (and so to the thread it lives in); a file that cannot be read is logged
// and dropped. A file read keeps its combined tag with its items and, of the tags of its formats,
// their descriptions only (the combined tag holds a copy of their items). Stops after the current
// file when its progress is canceled. A folder's journals of saves that did not finish are rolled
// back before its first file is read.
class AudioFileReaderThread : public ProgressThread
{
    Q_OBJECT

public:
    // The readers of one load share their folders (readers that read files of one folder at the
    // same time must: each waits until the folder is looked at); a reader without them has its own.
    AudioFileReaderThread(QStringList const& paths, QObject* parent,
                          std::shared_ptr<LoadedFolders> folders = nullptr);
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
    std::shared_ptr<LoadedFolders> _folders;

    static constexpr unsigned int addFileFailedId = 0x37d51645;
};
