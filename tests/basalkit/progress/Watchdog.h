#pragma once

#include <QtCore/QtGlobal>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Aborts the test run when a scope takes longer than it may: a deadlocked test then fails at once
// with its name instead of waiting for the CTest time-out.
class Watchdog
{
public:
    Watchdog(char const* what, std::chrono::milliseconds limit)
        : _thread([this, what, limit] {
              std::unique_lock<std::mutex> lock(_mutex);
              if (!_done.wait_for(lock, limit, [this] { return _disarmed; }))
                  qFatal("%s did not finish in time (deadlock?)", what);
          })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _disarmed = true;
        }
        _done.notify_all();
        _thread.join();
    }

private:
    std::mutex _mutex;
    std::condition_variable _done;
    bool _disarmed = false;
    std::thread _thread;
};
