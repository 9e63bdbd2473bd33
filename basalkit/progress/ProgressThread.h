#pragma once

#include "basalkit/progress/CombinedProgressObject.h"

#include <QtCore/QThread>

// The base of the worker threads. run() reports into the embedded progress object, polls
// isCanceled() between its steps and finishes the progress object when the job is done. When
// run() has returned, exactly one of completed(), canceled() or failed() is emitted in the thread
// that owns this object.
//
// Deleting a thread that still runs cancels its progress object and waits for run() to return;
// only a run() that ignores the cancellation for longer than stopTimeoutMs() is terminated. A
// subclass whose run() uses the subclass's own members calls stop() in its destructor, before
// those members are gone.
class ProgressThread : public QThread
{
    Q_OBJECT

public:
    explicit ProgressThread(QObject* parent = nullptr);
    ~ProgressThread() override;

    CombinedProgressObject* progressObject();
    CombinedProgressObject const* progressObject() const;

    // Cancels a running job and waits for run() to return, terminating it as a last resort.
    void stop();

    int stopTimeoutMs() const;
    void setStopTimeoutMs(int milliseconds);

    inline static int const defaultStopTimeoutMs = 30000;
    inline static unsigned int const canceledWhileRunningId = 0x1053147c;
    inline static unsigned int const terminatedWhileRunningId = 0x1d7ec670;

public slots:
    void onFinished();

signals:
    void progressUpdated();
    void completed();
    void canceled();
    void failed();

private:
    CombinedProgressObject _progressObject;
    int _stopTimeoutMs = defaultStopTimeoutMs;
};
