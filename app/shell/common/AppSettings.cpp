/*
 * Reads and saves the application's settings through Settings, with configFile() giving the one
 * path that saveConfigFile() writes to.
 */
#include "app/shell/common/AppSettings.h"

#include "basalkit/common/Static.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/xml/Settings.h"

QString BrindletuneAppSettings::configFile()
{
    return Static::constant([] { return Settings::filePath(); });
}

bool BrindletuneAppSettings::saveConfigFile(unsigned int failureId)
{
    try {
        Settings::save_E(configFile());
        // Only an Exception becomes a false result; anything else thrown passes on to the caller.
        return true;
    } catch (Exception const&) {
        Logger::logError(failureId);
        return false;
    }
}

QLocale BrindletuneAppSettings::guiLocale()
{
    QString const name = Settings::stringValue(guiLocaleSetting);
    return name.isEmpty() ? QLocale() : QLocale(name);
}
