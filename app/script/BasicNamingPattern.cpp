#include "app/script/BasicNamingPattern.h"

#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtCore/QMutexLocker>
#include <QtXml/QDomElement>

namespace {

// The element of the key in the user's settings when they hold it, else in the defaults; null
// when neither does.
QDomElement settingsElement(QString const& key)
{
    QString const path = Settings::keyToXPath(key, true);
    QList<QDomNode> found = XmlUtil::query(Settings::settings(), path);
    if (found.isEmpty())
        found = XmlUtil::query(Settings::defaultSettings(), path);
    return found.isEmpty() ? QDomElement() : found.first().toElement();
}

bool isTrue(QString const& text)
{
    QString const t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on")
           || t == QLatin1String("1");
}

} // namespace

BasicNamingPattern BasicNamingPattern::readFromSettings(QString const& key)
{
    BasicNamingPattern pattern;
    QMutexLocker locker(&Settings::_mutex);
    // One document for the whole pattern: lists read per key would fall back to the defaults
    // wherever the user's pattern has fewer levels or parts.
    QDomElement const element = settingsElement(key);
    if (element.isNull())
        return pattern;
    pattern.isSimple = isTrue(element.firstChildElement(isSimpleSetting).text());
    for (QDomElement level = element.firstChildElement(levelSetting); !level.isNull();
         level = level.nextSiblingElement(levelSetting)) {
        QStringList parts;
        for (QDomElement part = level.firstChildElement(partSetting); !part.isNull();
             part = part.nextSiblingElement(partSetting)) {
            QString const text = part.text();
            parts.append(text.isEmpty() ? QStringLiteral(" ") : text);
        }
        pattern.levels.append(parts);
    }
    return pattern;
}

void BasicNamingPattern::writeToSettings(BasicNamingPattern const& pattern, QString const& key)
{
    QMutexLocker locker(&Settings::_mutex);
    Settings::removeChilds(key);
    Settings::setValue(QStringLiteral("%1/%2").arg(key, isSimpleSetting), pattern.isSimple, 0);
    int index = 0;
    for (QStringList const& parts : pattern.levels) {
        // The settings have no place for a level without parts.
        if (parts.isEmpty())
            continue;
        QString const partKey = QStringLiteral("%1/%2[%3]/%4").arg(key, levelSetting).arg(index).arg(partSetting);
        for (int j = 0; j < parts.size(); ++j)
            Settings::setValue(partKey, parts.at(j), j);
        ++index;
    }
}
