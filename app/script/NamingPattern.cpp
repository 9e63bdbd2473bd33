/*
 * Stores a pattern as three children of one settings key, leaving the folder and file parts to
 * BasicNamingPattern under their own subkeys.
 */
#include "app/script/NamingPattern.h"

#include "basalkit/xml/Settings.h"

#include <QtCore/QMutexLocker>

NamingPattern NamingPattern::readFromSettings(QString const& key)
{
    NamingPattern pattern;
    pattern.subfolderPath = Settings::stringValue(QStringLiteral("%1/%2").arg(key, subfolderPathSetting), 0);
    pattern.folder = BasicNamingPattern::readFromSettings(QStringLiteral("%1/%2").arg(key, folderSetting));
    pattern.file = BasicNamingPattern::readFromSettings(QStringLiteral("%1/%2").arg(key, fileSetting));
    return pattern;
}

void NamingPattern::writeToSettings(NamingPattern const& pattern, QString const& key)
{
    // Held from the removal to the last write. BasicNamingPattern::writeToSettings locks the same
    // mutex again on this thread, so the mutex has to be recursive.
    QMutexLocker locker(&Settings::_mutex);
    Settings::removeChilds(key);
    Settings::setValue(QStringLiteral("%1/%2").arg(key, subfolderPathSetting), pattern.subfolderPath, 0);
    BasicNamingPattern::writeToSettings(pattern.folder, QStringLiteral("%1/%2").arg(key, folderSetting));
    BasicNamingPattern::writeToSettings(pattern.file, QStringLiteral("%1/%2").arg(key, fileSetting));
}
