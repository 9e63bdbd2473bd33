#pragma once

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <memory>

class CommonDialogSettingsPage;
class SettingEditorWidget;

namespace SettingsTestUtil {

// A home folder of the test's own, so that the settings file of one test class is no other's;
// English texts.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    QString path() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
    QByteArray _savedHome;
};

// The program's defaults under an empty user document, with the update sets read again.
void resetSettings();
// The settings file of the program in the test's home.
QString configFile();
// The user document as text, for comparing whole documents.
QByteArray userDocument();
// The editor of the page with the key; null when it has none.
SettingEditorWidget* editorOf(CommonDialogSettingsPage* page, QString const& key);

} // namespace SettingsTestUtil
