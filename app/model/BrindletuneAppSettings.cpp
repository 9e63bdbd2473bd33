/*
 * Reads typed values out of the settings document and writes that document to disk. The three save
 * methods all end in saveSettings_E, which throws, and turn its exception into false; they differ
 * in the path they take and in whether the failure is logged.
 */
#include "app/model/BrindletuneAppSettings.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/xml/Settings.h"

namespace {

// Saves the settings document into the file; throws Exception when that fails.
void saveSettings_E(QString const& path)
{
    // The folder has to exist before the file is written; when it cannot be created, the exception
    // leaves before the save is tried.
    QString const folder = FileSystem::parentDirPath(path);
    if (!FileSystem::exists(folder))
        FileSystem::createDir_E(folder);
    Settings::save_E(path);
}

} // namespace

QString BrindletuneAppSettings::configFile()
{
    return Static::constant([] { return Settings::filePath(); });
}

bool BrindletuneAppSettings::trySaveConfigFile()
{
    try {
        saveSettings_E(configFile());
        return true;
    } catch (Exception const&) {
        return false;
    }
}

bool BrindletuneAppSettings::saveConfigFile(unsigned int failureId)
{
    return saveSettingsFile(configFile(), failureId);
}

bool BrindletuneAppSettings::saveSettingsFile(QString const& path, unsigned int failureId)
{
    try {
        saveSettings_E(path);
        return true;
    } catch (Exception const&) {
        Logger::logError(failureId);
        return false;
    }
}

QLocale BrindletuneAppSettings::guiLocale()
{
    QString const name = Settings::stringValue(guiLocaleSetting);
    // A default-constructed QLocale is the application's default locale, which is the system's
    // unless QLocale::setDefault() has changed it.
    return name.isEmpty() ? QLocale() : QLocale(name);
}

QStringList BrindletuneAppSettings::relatedFileSuffixes()
{
    QStringList suffixes;
    int const count = Settings::count(relatedFileSuffixesSetting);
    // Entries "jpg", "", "cue" give "jpg", "cue"; a single empty entry gives an empty list.
    for (int i = 0; i < count; ++i) {
        // An emptied list is stored as one empty entry, so that the defaults do not come back.
        QString const suffix = Settings::stringValue(relatedFileSuffixesSetting, i);
        if (!suffix.isEmpty())
            suffixes.append(suffix);
    }
    return suffixes;
}
