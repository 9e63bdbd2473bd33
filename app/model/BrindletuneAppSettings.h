#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The settings keys of the application that the data model, the engines, the editors, the tools
// and the settings pages read, and the helpers over them: the one place where the settings file is
// saved. BrindletuneApp inherits them, so BrindletuneApp::guiLocaleSetting and the like name the
// same keys.
struct BrindletuneAppSettings
{
    inline static QString const firstStartSetting = QStringLiteral("firstStart");
    inline static QString const guiLocaleSetting = QStringLiteral("locale");
    // The preferred language and country of the automatic tagger; empty for the system's.
    inline static QString const preferredLocaleSetting = QStringLiteral("preferredLocale");
    inline static QString const internetAccessSetting = QStringLiteral("internetAccess");
    inline static QString const versionCheckSetting = QStringLiteral("versionCheck");
    // The group of the tag library's write options.
    inline static QString const audioTaggingSetting = QStringLiteral("tagging");
    inline static QString const trimSeparatorsSetting = QStringLiteral("fileNaming/trimSeparators");
    // Whether a save writes the files whose tags did not change too.
    inline static QString const updateUnchangedFilesSetting = QStringLiteral("fileSaving/updateUnchangedFiles");
    // The suffixes of files that travel with an audio file, without "*." or "."; an empty entry
    // marks a list the user emptied.
    inline static QString const relatedFileSuffixesSetting = QStringLiteral("relatedFiles/suffix");
    inline static QString const modifiedColorSetting = QStringLiteral("colors/modified");
    inline static QString const deletedColorSetting = QStringLiteral("colors/deleted");
    inline static QString const searchResultColorSetting = QStringLiteral("colors/searchResult");

    // The factory values of the settings, a resource of the core.
    inline static QString const defaultsFile = QStringLiteral(":/settings/defaults.xml");
    // The user's settings file: "config/settings.xml" in the per-user data folder.
    static QString configFile();
    // Writes the settings into that file (making its folder when it is missing); false when that
    // fails, which is not logged.
    static bool trySaveConfigFile();
    // As trySaveConfigFile, and a failure is logged as the error failureId (without arguments).
    static bool saveConfigFile(unsigned int failureId);
    // Writes the settings into the file at path (making its folder when it is missing); when that
    // fails, logs the error failureId (without arguments) and gives false.
    static bool saveSettingsFile(QString const& path, unsigned int failureId);

    // The user-interface locale: the "locale" setting when set, else the system's.
    static QLocale guiLocale();
    // Every non-empty entry of "relatedFiles/suffix", in order.
    static QStringList relatedFileSuffixes();
};
