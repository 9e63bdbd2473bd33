// Instruction counts of single steps of a benchmark under callgrind.
//
//   BENCH_CALLGRIND_STEPS=unload,sortduration valgrind --tool=callgrind --instr-atstart=no
//       build/bench/bench/bench_appmodel load DIR
//
// runs the program uninstrumented (a few times slower, not fifty) and measures only the steps named,
// each step written as a part of its own (callgrind.out.PID.N, "Trigger: Client Request: STEP",
// its total in the "summary:" line).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QtGlobal>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_HAVE_CALLGRIND 1
#else
#define BENCH_HAVE_CALLGRIND 0
#endif

namespace BenchCallgrind {

inline bool wanted(char const* step)
{
    static QList<QByteArray> const steps = qgetenv("BENCH_CALLGRIND_STEPS").split(',');
    return steps.contains(QByteArray(step));
}

// Starts (on) or ends and writes out (off) the measurement of a step named in BENCH_CALLGRIND_STEPS.
inline void step(char const* step, bool on)
{
#if BENCH_HAVE_CALLGRIND
    if (!wanted(step))
        return;
    if (on) {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
    } else {
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(step);
    }
#else
    Q_UNUSED(step)
    Q_UNUSED(on)
#endif
}

} // namespace BenchCallgrind
