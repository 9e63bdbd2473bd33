#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

// The settings keys of the application that the editors, tools and settings pages read, and the
// helpers over them. BrindletuneApp inherits them, so BrindletuneApp::guiLocaleSetting and the
// like name the same keys.
struct BrindletuneAppSettings
{
    inline static QString const guiLocaleSetting = QStringLiteral("locale");
    // The preferred language and country of the automatic tagger; empty for the system's.
    inline static QString const preferredLocaleSetting = QStringLiteral("preferredLocale");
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

    // The user's settings file: "config/settings.xml" in the per-user data folder.
    static QString configFile();
    // Writes the settings into that file; when that fails, logs failureId and gives false.
    static bool saveConfigFile(unsigned int failureId);
    // The user-interface locale: the "locale" setting when set, else the system's.
    static QLocale guiLocale();
};

// The settings keys of the main window that the settings pages edit. AppMainWindow inherits them.
struct AppMainWindowSettings
{
    inline static QString const useRibbonBarSetting = QStringLiteral("appMainWindow/useRibbonBar");
    inline static QString const userInterfaceColumnsSetting = QStringLiteral("appMainWindow/columns/column");
};
