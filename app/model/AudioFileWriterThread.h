#pragma once

#include "basalkit/progress/ProgressThread.h"

#include <QtCore/QList>

class AudioFile;
class LinearProgressObject;

// Writes the tags of audio files in a worker thread, with the tagging options of the settings as
// they stand when it starts. After each save the file's audio attributes are read again here, as
// its sizes changed. A file that cannot be written is logged and left out of saved(). Stops after
// the current file when its progress is canceled.
class AudioFileWriterThread : public ProgressThread
{
    Q_OBJECT

public:
    // The settings group of the tagging options.
    inline static QString const taggingSettingsPrefix = QStringLiteral("tagging");
    // The least time between two reports of the files saved.
    static int const progressIntervalMs = 20;

    AudioFileWriterThread(QList<AudioFile const*> const& files, QObject* parent);
    ~AudioFileWriterThread() override;

    QList<AudioFile const*> const& files() const { return _files; }
    // The files saved, in order. Only once the thread has ended.
    QList<AudioFile const*> const& saved() const { return _saved; }
    // How many files it tried to save, saved or not. Only once the thread has ended.
    int attempted() const { return _attempted; }

protected:
    void run() override;

private:
    QList<AudioFile const*> _files;
    QList<AudioFile const*> _saved;
    int _attempted = 0;
    LinearProgressObject* _progress;
};
