#pragma once

#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryRegistry.h"
#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QMap>

// What the library tests share: settings of the program's defaults and the state of folders.
namespace LibraryTestUtil {

// The program's defaults under an empty user document, the registry read again, English texts.
inline void resetSettings()
{
    QLocale const english(QLocale::English, QLocale::UnitedStates);
    UiString::createTranslations_E(english, english);
    {
        QMutexLocker locker(&Settings::_mutex);
        Settings::_cache.clear();
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneAppSettings::defaultsFile);
        Settings::settings()
            = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
    }
    MusicLibraryRegistry::rebuild();
}

// Every file below the folder (links not followed), relative path to the MD5 of its content.
inline QMap<QString, QByteArray> treeState(QString const& folder)
{
    QMap<QString, QByteArray> state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString const path = it.next();
        QFile file(path);
        QByteArray hash = "unreadable";
        if (file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
        state.insert(QDir(folder).relativeFilePath(path), hash);
    }
    return state;
}

} // namespace LibraryTestUtil
