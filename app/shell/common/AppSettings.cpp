#include "app/shell/common/AppSettings.h"

#include "basalkit/common/Static.h"
#include "basalkit/xml/Settings.h"

QString BrindletuneAppSettings::configFile()
{
    return Static::constant([] { return Settings::filePath(); });
}

QLocale BrindletuneAppSettings::guiLocale()
{
    QString const name = Settings::stringValue(guiLocaleSetting);
    return name.isEmpty() ? QLocale() : QLocale(name);
}
