// 100 pings in a row to the loopback test server: the gaps between one exchange's end and the
// next one's arrival, as the server sees them, and the whole run. Run by hand:
//     build/test/bench/bench_ping [count]
#include "app/server/PingApiCall.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/xml/Settings.h"
#include "tests/support/LoopbackServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <cstdio>

// The exit status is 0 only when the server started, at least one gap was measured and no ping
// failed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("BRINDLETUNE_SOURCE_DIR"))
        qputenv("BRINDLETUNE_SOURCE_DIR", BRINDLETUNE_SOURCE_TREE);
    // Text that is not a number converts to 0 and so becomes 2, the least count that can give a
    // gap.
    int const count = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 100;

    LoopbackServer server;
    QString const failure = server.start();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
    server.resetApi();

    QElapsedTimer clock;
    clock.start();
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        // A ping that throws is counted and the loop goes on, so the total time and the average
        // cover failed pings too.
        PingApiCall ping;
        try {
            ping.execute_E(nullptr);
        } catch (Exception const&) {
            ++failed;
        }
    }
    qint64 const totalMs = clock.elapsed();

    QJsonArray const requests = server.apiRequests();
    QList<double> gaps;
    // Pairs each arrival with the end of the exchange before it, so n recorded requests give n - 1
    // gaps, and none or one gives an empty list.
    for (int i = 1; i < requests.size(); ++i)
        gaps << requests.at(i)[QStringLiteral("arrival")].toDouble() - requests.at(i - 1)[QStringLiteral("end")].toDouble();
    std::sort(gaps.begin(), gaps.end());
    if (gaps.isEmpty()) {
        std::fprintf(stderr, "no exchanges recorded\n");
        return 1;
    }
    std::printf("pings %d, failed %d, total %lld ms, %.1f ms per ping\n", count, failed, totalMs,
                double(totalMs) / count);
    // The sorted gaps are read by index: 99 gaps give the median at 49 and p95 at int(94.05) = 94.
    // An even number of gaps takes the upper of the two middle ones.
    std::printf("gap end -> next arrival (server side), ms: min %.1f, median %.1f, p95 %.1f, max %.1f\n",
                gaps.first(), gaps.at(gaps.size() / 2), gaps.at(int(gaps.size() * 0.95)), gaps.last());
    server.stop();
    return failed == 0 ? 0 : 1;
}
