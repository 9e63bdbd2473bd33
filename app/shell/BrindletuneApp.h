#pragma once

#include <QtCore/QLocale>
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
    inline static QString const appWebsite = QStringLiteral("https://brindletune.example");

    inline static QString const versionArg = QStringLiteral("--version");
    inline static QString const stdoutLoggingArg = QStringLiteral("--stdout-logging");
    inline static QString const useTestserverArg = QStringLiteral("--use-testserver");

    // Whether a switch stands anywhere in the argument list (exact, case-sensitive).
    static bool hasArg(int argc, char** argv, QString const& arg);

    // The run's log file: "log/<start time>.txt" in the per-user data folder, fixed on first use.
    static QString logFile();
    // The user's settings file: "config/settings.xml" in the per-user data folder.
    static QString configFile();

    inline static QString const defaultsFile = QStringLiteral(":/settings/defaults.xml");
    inline static QString const guiLocaleSetting = QStringLiteral("locale");
    // The preferred language and country of the automatic tagger; empty for the system's.
    inline static QString const preferredLocaleSetting = QStringLiteral("preferredLocale");
    inline static QString const firstStartSetting = QStringLiteral("firstStart");
    inline static QString const internetAccessSetting = QStringLiteral("internetAccess");
    inline static QString const versionCheckSetting = QStringLiteral("versionCheck");
    // The group of the tag library's write options.
    inline static QString const audioTaggingSetting = QStringLiteral("tagging");
    inline static QString const trimSeparatorsSetting = QStringLiteral("fileNaming/trimSeparators");
    inline static QString const updateUnchangedFilesSetting = QStringLiteral("fileSaving/updateUnchangedFiles");
    // The suffixes of files that travel with an audio file, without "*." or "."; an empty entry
    // marks a list the user emptied.
    inline static QString const relatedFileSuffixesSetting = QStringLiteral("relatedFiles/suffix");
    inline static QString const modifiedColorSetting = QStringLiteral("colors/modified");
    inline static QString const deletedColorSetting = QStringLiteral("colors/deleted");
    inline static QString const searchResultColorSetting = QStringLiteral("colors/searchResult");
    // The user-interface locale: the "locale" setting when set, else the system's.
    static QLocale guiLocale();

    // Registers the compiled-in resource trees in the order of the libraries.
    static void registerResources();

    bool useTestserver = false;
};
