#include "app/settings/UserInterfaceMenuStyleSettingsPage.h"

#include "app/shell/common/AppMainWindowSettings.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"

void UserInterfaceMenuStyleSettingsPage::createSettingWidgets()
{
    QString const ribbon = UiString(0x67dd0e06).toString(true);
    addSettingWidget(new BooleanSettingEditorWidget(AppMainWindowSettings::useRibbonBarSetting, ribbon, this), ribbon,
                     UiString(0x32ab92d7).toString(true));
}
