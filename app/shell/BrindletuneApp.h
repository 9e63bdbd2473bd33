#pragma once

#include "app/model/BrindletuneAppSettings.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

// The application object of the program.
class BrindletuneApp : public QApplication, public BrindletuneAppSettings
{
    Q_OBJECT
    // Read by the web-service client, which knows the application object only as a QObject.
    Q_PROPERTY(bool useTestserver MEMBER useTestserver)

public:
    BrindletuneApp(int& argc, char** argv);
    ~BrindletuneApp() override;

    inline static QString const appName = QStringLiteral("Brindletune");
    inline static QString const appVersion = QStringLiteral("3.4.11");
    inline static QString const appWebsite = QStringLiteral("https://brindletune.example");
    // The name of the installed desktop entry, without ".desktop" (also the id of its AppStream
    // metainfo and the name of its icon): a desktop matches the windows to the entry by it.
    inline static QString const desktopFileName = QStringLiteral("example.brindletune.Brindletune");

    inline static QString const versionArg = QStringLiteral("--version");
    inline static QString const stdoutLoggingArg = QStringLiteral("--stdout-logging");
    inline static QString const useTestserverArg = QStringLiteral("--use-testserver");

    // Whether a switch stands anywhere in the argument list (exact, case-sensitive).
    static bool hasArg(int argc, char** argv, QString const& arg);

    // The run's log file: "log/<start time>.txt" in the per-user data folder, fixed on first use.
    static QString logFile();

    // The day (days since 1970-01-01 UTC) of the last check for a newer version; no default.
    inline static QString const lastVersionCheckSetting = QStringLiteral("lastVersionCheck");
    // Whether a successful run of the automatic tagger is followed by the hint on the
    // destination-folder commands.
    inline static QString const showAddToLibraryHintSetting = QStringLiteral("showHints/showAddToLibraryHint");
    // The folder last picked in a file or folder dialog of the file commands; no default.
    inline static QString const lastBrowsingPathSetting = QStringLiteral("lastBrowsingPath");
    // The last browsing folder when it still exists, else the user's music folder.
    static QString lastBrowsingPath();
    // Stores the folder as the last browsing folder and saves the settings (a failure is ignored).
    static void storeLastBrowsingPath(QString const& folder);
    // The year of the build.
    static int compileTimeYear();

    // The application font and the style sheet of the table headers and group boxes.
    static void setGlobalGuiStyles();
    // The family of the application font for an operating system product version: the platform's
    // general font on Linux; on Windows the 9-point system font of the version.
    static QString uiFontFamily(QString const& productVersion);
    // The application style sheet for a base colour and a table grid colour (as colour names).
    static QString globalStyleSheet(QString const& baseColor, QString const& gridColor);

    // Registers the compiled-in resource trees in the order of the libraries.
    static void registerResources();

    // The program after its application object exists (here or a test's): logs, resources,
    // settings, translations, styles, the main window shown maximised, then the event loop.
    // Returns the exit code: the event loop's, or 1 when start-up or the loop failed.
    static int run(QStringList const& arguments);
    // Loads the user's settings file when there is one. An unreadable file is reported in a warning
    // box, copied beside itself (the copy is named in an information message) and left unused,
    // so the run goes on with the defaults.
    static void loadUserSettings(QString const& configFile);

    bool useTestserver = false;

private:
    static constexpr unsigned int settingsLoadFailedId = 0x20f41137;
    static constexpr unsigned int settingsCopyKeptId = 0x98c107b8;
    static constexpr unsigned int settingsCopyFailedId = 0x7df1bd93;
    static constexpr unsigned int noQtTranslationId = 0xca3f1081;
    static constexpr unsigned int startedId = 0xa2e82d24;
    static constexpr unsigned int stoppingWithExitCodeId = 0x7ff5536d;
    static constexpr unsigned int stoppedId = 0x2fe52668;
};
