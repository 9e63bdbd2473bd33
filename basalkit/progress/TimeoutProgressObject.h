#pragma once

#include "basalkit/progress/ProgressObject.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

// Progress as the time elapsed since start() over a time-out: the waiting half of a request. It
// refreshes its displays ten times a second while it runs, reaches 1.0 when the time-out has
// passed, and stays running until it is finished or canceled.
class TimeoutProgressObject : public ProgressObject
{
    Q_OBJECT

public:
    explicit TimeoutProgressObject(QObject* parent = nullptr);

    // Only while Idle; a time-out of 0 or less gives no fraction.
    void start(int timeoutMs);

    int timeoutMs() const;

    double currentProgress() const override;

    inline static int const tickIntervalMs = 100;

public slots:
    void onProgressUpdated();

protected:
    void onFinish() override;
    void onCancel() override;

private:
    void stop();

    QElapsedTimer _clock;
    // A Qt child, so that it follows the object into another thread. It is only ever started and
    // stopped in the object's own thread.
    QTimer _tickTimer;
    int _timeoutMs = -1;
};
