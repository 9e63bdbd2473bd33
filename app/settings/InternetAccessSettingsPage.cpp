/*
 * Shows the switch for internet access and the update check that depends on it. updateGui copies
 * the state of the first box to the row of the second. The same state is open to SettingsDialog
 * through isInternetAccessChecked, which reads the box and not the stored setting, so a change
 * counts before it is saved.
 */
#include "app/settings/InternetAccessSettingsPage.h"

#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/ExtCheckBox.h"

void InternetAccessSettingsPage::createSettingWidgets()
{
    QString const access = UiString(internetAccessId).toString(true);
    internetAccessEditor = new BooleanSettingEditorWidget(BrindletuneAppSettings::internetAccessSetting, access, this);
    // Connected before the second editor exists; updateGui returns early in that case.
    connect(internetAccessEditor, &SettingEditorWidget::valueChanged, this, &InternetAccessSettingsPage::updateGui);
    addSettingWidget(internetAccessEditor, access, UiString(internetAccessDescriptionId).toString(true));

    QString const check = UiString(updateCheckId).toString(true);
    versionCheckEditor = new BooleanSettingEditorWidget(BrindletuneAppSettings::versionCheckSetting, check, this);
    addSettingWidget(versionCheckEditor, check, UiString(updateCheckDescriptionId).toString(true));
    updateGui();
}

bool InternetAccessSettingsPage::isInternetAccessChecked() const
{
    return internetAccessEditor && internetAccessEditor->checkBox->isChecked();
}

void InternetAccessSettingsPage::updateGui()
{
    if (!internetAccessEditor || !versionCheckEditor || !versionCheckEditor->parentWidget())
        return;
    // Acts on the layout around the editor, so title and description follow the box.
    LayoutUtil::setWidgetsEnabled(
        LayoutUtil::parentLayout(versionCheckEditor, versionCheckEditor->parentWidget()->layout()),
        isInternetAccessChecked());
}
