#pragma once

// Timing of the benchmark programs: wall and CPU time of repeated runs of a job, printed as the
// medians and the ranges in milliseconds.

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <vector>

namespace BenchTimer {

inline double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// User and system time of the child processes waited for so far.
inline double childrenCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs the job the given number of times (prepare before each run, untimed) and prints one line.
inline void report(char const* name, int runs, std::function<void()> const& job,
                   std::function<void()> const& prepare = {})
{
    std::vector<double> times;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        double const start = cpuMilliseconds();
        timer.start();
        job();
        times.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMilliseconds() - start);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-22s wall median %9.2f ms (%.2f-%.2f), cpu median %9.2f ms (%.2f-%.2f), %d runs\n", name,
                times[times.size() / 2], times.front(), times.back(), cpu[cpu.size() / 2], cpu.front(), cpu.back(),
                runs);
    std::fflush(stdout);
}

} // namespace BenchTimer
