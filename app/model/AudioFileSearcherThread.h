#pragma once

#include "basalkit/progress/ProgressThread.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

class LinearProgressObject;

// Searches folders, and with includeSubfolders their subfolders, for the files of the supported
// suffixes in a worker thread. A folder that cannot be listed is logged and skipped; a canceled
// search finds nothing. Its progress text names the folder being listed and the count found.
class AudioFileSearcherThread : public ProgressThread
{
    Q_OBJECT

public:
    AudioFileSearcherThread(QStringList const& folders, bool includeSubfolders, QObject* parent);
    ~AudioFileSearcherThread() override;

    QStringList const& folders() const { return _folders; }
    bool includeSubfolders() const { return _includeSubfolders; }
    // The files found: the folders in order, each in the platform's listing order with a folder's
    // own files before those of its subfolders. Only once the thread has ended.
    QStringList const& foundFiles() const { return _foundFiles; }

public slots:
    void onProgressUpdated();

protected:
    void run() override;

private:
    QStringList _folders;
    bool _includeSubfolders;
    QStringList _foundFiles;
    QList<LinearProgressObject*> _folderProgress;

    static constexpr unsigned int searchingId = 0x67a71f83;
};
