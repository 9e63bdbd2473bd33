/*
 * Gives the settings tests a home folder of their own and returns the settings to the defaults. A
 * TestHome has to exist before resetSettings() runs, since its constructor redirects HOME and
 * creates the folder of the settings file that resetSettings() removes.
 */
#include "tests/app/settings/SettingsTestUtil.h"

#include "app/model/UpdateSet.h"
#include "app/shell/BrindletuneApp.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/dialogs/CommonDialogSettingsPage.h"
#include "facetkit/widgets/SettingEditorWidget.h"

#include <QtCore/QDir>
#include <QtTest/QtTest>

namespace SettingsTestUtil {

TestHome::TestHome()
    : _savedHome(qgetenv("HOME"))
{
    qputenv("HOME", _dir.path().toLocal8Bit());
    QLocale const english(QLocale::English, QLocale::UnitedStates);
    UiString::createTranslations_E(english, english);
    QDir().mkpath(QFileInfo(configFile()).path());
}

TestHome::~TestHome()
{
    qputenv("HOME", _savedHome);
}

void resetSettings()
{
    {
        // The cache and both documents change under one lock, so no other thread can pair old
        // cached values with the new documents. The lock is released before the update sets are
        // read again.
        QMutexLocker locker(&Settings::_mutex);
        Settings::_cache.clear();
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
        Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"),
                                                       QStringLiteral("UTF-8"));
    }
    UpdateSet::reloadUpdateSetMap();
    QFile::remove(configFile());
}

QString configFile()
{
    return BrindletuneApp::configFile();
}

QByteArray userDocument()
{
    QMutexLocker locker(&Settings::_mutex);
    return XmlUtil::writeDocumentToByteArray(Settings::settings(), false);
}

SettingEditorWidget* editorOf(CommonDialogSettingsPage* page, QString const& key)
{
    for (SettingEditorWidget* editor : page->settingEditors) {
        if (editor->key() == key)
            return editor;
    }
    return nullptr;
}

} // namespace SettingsTestUtil
