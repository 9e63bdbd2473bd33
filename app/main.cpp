#include "app/shell/BrindletuneApp.h"

#include "basalkit/platform/PlatformMemory.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // "--version" is answered before the GUI application is made: it needs no display and
    // touches no file, folder, resource or setting.
    if (BrindletuneApp::hasArg(argc, argv, BrindletuneApp::versionArg)) {
        QByteArray const line = (BrindletuneApp::appName + QLatin1Char(' ') + BrindletuneApp::appVersion).toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
        return 0;
    }
    // The reader and writer threads go through thousands of files: the buffers of one file are
    // kept for the next instead of being handed back to the system page by page.
    PlatformMemory::keepFreedMemoryForReuse();
    BrindletuneApp app(argc, argv);
    return BrindletuneApp::run(app.arguments());
}
