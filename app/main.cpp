#include "app/model/ModelDataProvider.h"
#include "app/shell/BrindletuneApp.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/StreamLogger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/platform/PlatformMemory.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/util/IconProvider.h"

#include <QtCore/QLocale>
#include <QtCore/QMutexLocker>

#include <QtCore/QDir>

#include <cstdio>
#include <memory>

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
    int exitCode = 0;
    BrindletuneApp app(argc, argv);
    BrindletuneApp::setApplicationName(BrindletuneApp::appName);
    BrindletuneApp::setApplicationVersion(BrindletuneApp::appVersion);
    BrindletuneApp::setOrganizationDomain(BrindletuneApp::appWebsite);
    app.useTestserver = BrindletuneApp::hasArg(argc, argv, BrindletuneApp::useTestserverArg);
    {
        // Keeps every event of the run; shown when start-up fails.
        BufferedLogger startupLogger;
        try {
            QString const logFile = BrindletuneApp::logFile();
            QString const logDir = FileSystem::parentDirPath(logFile);
            if (!FileSystem::isDir(logDir))
                FileSystem::createDir_E(logDir);
            auto* fileLogger = new FileLogger(&app);
            if (fileLogger->open(logFile))
                fileLogger->setEnabled(true);
            if (BrindletuneApp::hasArg(argc, argv, BrindletuneApp::stdoutLoggingArg))
                (new ConsoleLogger(&app))->setEnabled(true);

            BrindletuneApp::registerResources();
            IconProvider::_iconRootPaths.append(QStringLiteral(":/icons"));

            {
                QMutexLocker lock(&Settings::_mutex);
                Settings::_cache.clear();
                Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
            }
            QString const configFile = BrindletuneApp::configFile();
            QString const configDir = FileSystem::parentDirPath(configFile);
            if (!FileSystem::isDir(configDir))
                FileSystem::createDir_E(configDir);
            if (FileSystem::exists(configFile)) {
                BufferedLogger loadLogger;
                try {
                    Settings::load_E(configFile);
                } catch (Exception const&) {
                    // Start-up goes on with the defaults; the warning is in every log.
                    Logger::logWarning(0x20f41137, {QDir::toNativeSeparators(configFile)});
                }
            }

            UiString::createTranslations_E(BrindletuneApp::guiLocale(), QLocale(QLocale::English, QLocale::UnitedStates));
            ModelDataProvider::setUiLocale(BrindletuneApp::guiLocale());

            Logger::logInfo(0xa2e82d24, {BrindletuneApp::appName, BrindletuneApp::appVersion});
            // The main window does not exist yet: the run ends here.
            Logger::logInfo(0x2fe52668, {BrindletuneApp::appName, BrindletuneApp::appVersion});
        } catch (Exception const& e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            exitCode = 1;
        }
    }
    return exitCode;
}
