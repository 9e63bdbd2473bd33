#include "app/shell/BrindletuneApp.h"

BrindletuneApp::BrindletuneApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

BrindletuneApp::~BrindletuneApp() = default;

bool BrindletuneApp::hasArg(int argc, char** argv, QString const& arg)
{
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == arg)
            return true;
    }
    return false;
}
