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

    // The shares of the run's bar: loading the context files (when there are any) and identifying.
    inline static double const contextWeight = 250.0;
    inline static double const identificationWeight = 750.0;

    // A folder with more entries than this besides its selected files gets no context files.
    inline static int const maximumContextEntries = 100;

    // The estimate's sentence for the number of selected files, the fraction done, the seconds
    // since the start (0 before it) and whether artwork is downloaded, from base rates of files
    // per minute that move towards the measured rate as the run goes on. Shown until the run has
    // measured itself.
    static QString estimateText(int files, double progress, qint64 elapsedSeconds, bool artworkDownload);

    // The lookups of a run: one per group of up to 100 selected files of a folder, at the least.
    struct Lookups {
        int done = 0;
        int left = 0;
    };
    // The lookups of the folders the run finished and of those still to come; before the start,
    // all of the selection's.
    Lookups lookups() const;
    // The estimate's sentence once the run has measured itself: the lookups left, each at least
    // the service's spacing after the one before, and the files left at the time each file took
    // so far besides the spacing of the lookups done. Most of a run's time is those lookups, so the
    // time left follows the work left rather than the share of the progress bar.
    static QString measuredEstimateText(int files, double progress, qint64 elapsedMs, Lookups lookups);
    // A run has measured itself after this long, with some files done.
    inline static qint64 const measuredAfterMs = 1000;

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
