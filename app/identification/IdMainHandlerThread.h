#pragma once

#include "app/model/AudioFileSelection.h"
#include "basalkit/progress/ProgressThread.h"

#include <QtCore/QString>

#include <atomic>

class ModelUpdateOperation;

// The automatic tagger's worker: groups the selected files by folder, adds each folder's other
// audio files as context (read, never changed), identifies folder by folder and leaves one
// update operation of the selected files' new tags, restricted by the tagger's update set, for
// the GUI thread to apply. Its progress text holds the number of files and an estimate of the
// time left, which the GUI thread keeps up to date through onProgressUpdated().
//
// A run ends finished (operation set), canceled (operation set, not to be applied) or failed
// (progress finished, no operation: an error of any folder loses the whole run).
class IdMainHandlerThread : public ProgressThread
{
    Q_OBJECT

public:
    // Copies the selection.
    IdMainHandlerThread(AudioFileSelection const& selection, QObject* parent);
    ~IdMainHandlerThread() override;

    // The progress text with the estimate; in the GUI thread.
    void updateProgressText();
    // Forgets the start of the run: the estimate uses the base rates.
    void invalidateElapsedTimer() { _startedMs.store(0); }

    // The result, a child of the thread until the caller takes it (clearing the field and giving
    // the operation a parent of its own).
    ModelUpdateOperation* operation = nullptr;

    // A folder with more entries than this besides its selected files gets no context files.
    inline static int const maximumContextEntries = 100;

    // The estimate's sentence for the number of selected files, the fraction done, the seconds
    // since the start (0 before it) and whether artwork is downloaded.
    static QString estimateText(int files, double progress, qint64 elapsedSeconds, bool artworkDownload);

    // The context files of a folder: its audio files (by suffix in any letter case, or by the
    // leading bytes for a file without one) that are not selected, in listing order; none when
    // the folder holds more than maximumContextEntries entries besides the selected ones.
    static QStringList contextFilePaths(QString const& folder, QSet<QString> const& selectedPaths);

    inline static unsigned int const failedId = 0xecdfd7a0;
    inline static unsigned int const descriptionId = 0x5d2172c5;
    inline static unsigned int const progressTextId = 0xc6f44fba;

public slots:
    void onProgressUpdated();

protected:
    void run() override;

private:
    AudioFileSelection selection;
    // The start of the run on the monotonic clock (QElapsedTimer's reference), 0 before it: set in
    // the worker, read in the GUI thread.
    std::atomic<qint64> _startedMs{0};
};
