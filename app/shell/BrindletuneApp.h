#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

// The application object of the program.
class BrindletuneApp : public QApplication
{
    Q_OBJECT

public:
    BrindletuneApp(int& argc, char** argv);
    ~BrindletuneApp() override;

    inline static QString const appName = QStringLiteral("Brindletune");
    inline static QString const appVersion = QStringLiteral("3.4.11");

    inline static QString const versionArg = QStringLiteral("--version");
    inline static QString const stdoutLoggingArg = QStringLiteral("--stdout-logging");
    inline static QString const useTestserverArg = QStringLiteral("--use-testserver");

    // Whether a switch stands anywhere in the argument list (exact, case-sensitive).
    static bool hasArg(int argc, char** argv, QString const& arg);

    bool useTestserver = false;
};
