/*
 * Adds a single check box that switches between the ribbon bar and classic menus.
 */
#include "app/settings/UserInterfaceMenuStyleSettingsPage.h"

#include "app/shell/common/AppMainWindowSettings.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"

void UserInterfaceMenuStyleSettingsPage::createSettingWidgets()
{
    // One text serves as the check box's label and as the title, so it is fetched once.
    QString const ribbon = UiString(ribbonId).toString(true);
    addSettingWidget(new BooleanSettingEditorWidget(AppMainWindowSettings::useRibbonBarSetting, ribbon, this), ribbon,
                     UiString(ribbonDescriptionId).toString(true));
}
