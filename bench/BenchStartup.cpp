// The time from the start of the process to the first paint of the main window, for the program
// as it starts and for a bare Qt window with a table and three docks (the least a window of this
// kind costs). Run under a display (xvfb-run); the process ends right after that paint.
//
//   bench_startup program|bare
//
// Prints "first paint  N ms" (since the process started, as the kernel counts it) and the CPU time
// used until then.
#include "app/shell/BrindletuneApp.h"
#include "basalkit/platform/PlatformMemory.h"

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTableView>
#include <QtGui/QStandardItemModel>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Milliseconds since the process started (its start time in /proc/self/stat, in clock ticks since
// boot, against CLOCK_BOOTTIME).
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    QByteArray const line = stat.readAll();
    // The fields after the command name in parentheses; the start time is field 22.
    QList<QByteArray> const fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    double const startTicks = fields.value(19).toDouble();
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    double const ticks = double(::sysconf(_SC_CLK_TCK));
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startTicks / ticks) * 1e3;
}

double cpuMs()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

// Ends the process at the first paint of a main window's widget.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && qobject_cast<QMainWindow*>(widget->window()) && widget->window()->isVisible()) {
                std::printf("first paint     %.0f ms\ncpu until then  %.0f ms\n", msSinceProcessStart(), cpuMs());
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    bool const bare = argc > 1 && QByteArray(argv[1]) == "bare";
    if (argc < 2 || (!bare && QByteArray(argv[1]) != "program")) {
        std::fprintf(stderr, "usage: bench_startup program|bare\n");
        return 1;
    }
    PlatformMemory::keepFreedMemoryForReuse();
    FirstPaint filter;
    if (bare) {
        QApplication app(argc, argv);
        app.installEventFilter(&filter);
        QMainWindow window;
        QStandardItemModel model(0, 12);
        auto* table = new QTableView(&window);
        table->setModel(&model);
        window.setCentralWidget(table);
        for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::LeftDockWidgetArea, Qt::BottomDockWidgetArea}) {
            auto* dock = new QDockWidget(QStringLiteral("Dock"), &window);
            dock->setWidget(new QWidget(dock));
            window.addDockWidget(area, dock);
        }
        window.resize(1200, 800);
        window.show();
        return app.exec();
    }
    // The program as main() starts it, without the first argument.
    int programArgc = argc - 1;
    argv[1] = argv[0];
    BrindletuneApp app(programArgc, argv + 1);
    app.installEventFilter(&filter);
    return BrindletuneApp::run(app.arguments());
}
