#pragma once

// Pins the program's worker threads to given CPUs and tells when each one ended.
//
// The virtual CPUs of a cloud machine do not all run at one speed, and the speed of one changes
// from minute to minute. The data model splits a job's files over its threads (file i to thread
// i mod T), so the job ends with its slowest thread: four threads against one says as much about
// the CPUs as about the program. Pinned, each thread's own speed can be set against one thread's
// speed on the same CPU.
//
// The pinner is a plain thread of its own that looks at /proc/self/task every 100 microseconds;
// a worker is known by its name (a Qt thread is named after its class, cut to 15 characters) and
// pinned the first time it is seen with that name, some microseconds after it started. It ends when the task
// is gone. Run the process itself on another CPU (taskset), so that the main thread and the
// pinner do not take time from the workers.

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QString>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sched.h>
#include <thread>
#include <vector>

class BenchThreadPinner
{
public:
    struct Worker {
        int tid = 0;
        int cpu = -1;
        double seenMs = 0;
        double endedMs = -1;
        double cpuMs = 0;
    };

    // cpus: a comma-separated list ("1,2,3,5"); the n-th worker seen goes to the n-th CPU (round
    // the list again when there are more). Empty: nothing is pinned, the ends are still taken.
    BenchThreadPinner(QByteArray namePrefix, QString const& cpus)
        : _prefix(std::move(namePrefix))
    {
        for (QString const& part : cpus.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            int const cpu = part.trimmed().toInt(&ok);
            if (ok && cpu >= 0)
                _cpus.push_back(cpu);
        }
        _clock.start();
        _thread = std::thread([this] { watch(); });
    }

    ~BenchThreadPinner() { stop(); }

    // Stops watching; call it after the workers ended.
    void stop()
    {
        if (!_thread.joinable())
            return;
        _stop = true;
        _thread.join();
        // A worker whose run has ended may not have left the kernel yet when the caller's wait
        // returns; it ended by now.
        double const now = _clock.nsecsElapsed() / 1e6;
        for (Worker& worker : _workers) {
            if (worker.endedMs < 0)
                worker.endedMs = now;
        }
    }

    std::vector<Worker> const& workers() const { return _workers; }

private:
    static bool readFile(char const* path, char* buffer, size_t size)
    {
        FILE* f = std::fopen(path, "r");
        if (!f)
            return false;
        size_t const n = std::fread(buffer, 1, size - 1, f);
        std::fclose(f);
        buffer[n] = 0;
        return true;
    }

    void watch()
    {
        char path[64];
        char text[256];
        while (!_stop) {
            double const now = _clock.nsecsElapsed() / 1e6;
            if (DIR* dir = opendir("/proc/self/task")) {
                while (dirent* entry = readdir(dir)) {
                    int const tid = std::atoi(entry->d_name);
                    if (tid <= 0 || known(tid))
                        continue;
                    std::snprintf(path, sizeof path, "/proc/self/task/%d/comm", tid);
                    // A new thread carries the process's name until it has named itself: look
                    // again at the next round.
                    if (!readFile(path, text, sizeof text) || std::strncmp(text, _prefix.constData(), _prefix.size()) != 0)
                        continue;
                    Worker worker;
                    worker.tid = tid;
                    worker.seenMs = now;
                    if (!_cpus.empty()) {
                        worker.cpu = _cpus[_workers.size() % _cpus.size()];
                        cpu_set_t set;
                        CPU_ZERO(&set);
                        CPU_SET(worker.cpu, &set);
                        sched_setaffinity(tid, sizeof set, &set);
                    }
                    _workers.push_back(worker);
                }
                closedir(dir);
            }
            for (Worker& worker : _workers) {
                if (worker.endedMs >= 0)
                    continue;
                std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", worker.tid);
                if (readFile(path, text, sizeof text))
                    worker.cpuMs = std::strtod(text, nullptr) / 1e6;
                else
                    worker.endedMs = now;
            }
            timespec pause{0, 100000};
            nanosleep(&pause, nullptr);
        }
    }

    bool known(int tid) const
    {
        for (Worker const& worker : _workers) {
            if (worker.tid == tid)
                return true;
        }
        return false;
    }

    QByteArray _prefix;
    std::vector<int> _cpus;
    std::vector<Worker> _workers;
    QElapsedTimer _clock;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};
