/*
 * Creates the setting editors on first load, then lets each read its setting. Subclasses supply
 * the editors through createSettingWidgets, and addSettingWidget both shows them and records them
 * for reading and writing.
 */
#include "facetkit/dialogs/CommonDialogSettingsPage.h"

#include "facetkit/widgets/SettingEditorWidget.h"

CommonDialogSettingsPage::CommonDialogSettingsPage(QString const& keyPrefix, QWidget* parent)
    : CommonDialogLayoutPage(parent)
    , keyPrefix(keyPrefix)
{
}

bool CommonDialogSettingsPage::isLoaded() const
{
    return loaded;
}

void CommonDialogSettingsPage::load()
{
    if (isLoaded())
        return;
    // Set before the editors are created, because addSettingWidget turns them away while the page
    // is not loaded.
    loaded = true;
    createSettingWidgets();
    for (SettingEditorWidget* editor : settingEditors)
        editor->readSetting();
}

void CommonDialogSettingsPage::addSettingWidget(SettingEditorWidget* editor, QString const& title,
                                                QString const& description)
{
    // An editor turned away here is not given a parent and stays with the caller.
    if (!isLoaded())
        return;
    addPageWidget(editor, title, description);
    connect(editor, &SettingEditorWidget::pageIdLinkActivated, this, &CommonDialogPage::pageIdLinkActivated);
    settingEditors.append(editor);
}

void CommonDialogSettingsPage::writeSettings() const
{
    for (SettingEditorWidget* editor : settingEditors)
        editor->writeSetting();
}
