#pragma once

#include "basalkit/progress/ProgressThread.h"

#include <QtCore/QList>
#include <QtCore/QMutex>

class AudioFile;
class LinearProgressObject;

// Writes the tags of audio files in a worker thread, with the tagging options of the settings as
// they stand when it starts. After each save the file's audio attributes are read again here, as
// its sizes changed. A file that cannot be written is logged and left out of saved(). Once its
// progress is canceled it begins no further file (a writer that has not got to its first file
// writes none) and stops after the current one.
class AudioFileWriterThread : public ProgressThread
{
    Q_OBJECT

public:
    // The least time between two reports of the files saved.
    static int const progressIntervalMs = 20;

    AudioFileWriterThread(QList<AudioFile const*> const& files, QObject* parent);
    ~AudioFileWriterThread() override;

    QList<AudioFile const*> const& files() const { return _files; }
    // The files saved, in order. Only once waitForCurrentFile() has returned.
    QList<AudioFile const*> const& saved() const { return _saved; }
    // How many files it tried to save, saved or not (the first ones of files()). Only once
    // waitForCurrentFile() has returned.
    int attempted() const { return _attempted; }

    // Returns when the writer touches none of its files any more. Unless canceled, the thread has
    // then ended; a canceled one has finished the file it was writing (one the system had not yet
    // run has written none) and may take a while longer to end. Called from the thread that
    // started it, once the progress has finished or been canceled.
    void waitForCurrentFile();

protected:
    void run() override;

private:
    QList<AudioFile const*> _files;
    QList<AudioFile const*> _saved;
    int _attempted = 0;
    LinearProgressObject* _progress;
    // Held by run() for as long as it may touch a file.
    QMutex _filesMutex;

    static constexpr unsigned int saveTagsFailedId = 0x2241b959;
    static constexpr unsigned int saveNameTooLongId = 0xe4bbd1f1;
};
