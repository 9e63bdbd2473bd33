#include "app/settings/UserInterfaceColorsSettingsPage.h"

#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/ColorSettingEditorWidget.h"

void UserInterfaceColorsSettingsPage::createSettingWidgets()
{
    struct Color
    {
        QString key;
        unsigned int titleId;
        unsigned int descriptionId;
    };
    Color const colors[] = {
        {BrindletuneAppSettings::modifiedColorSetting, 0xb0e39c32, 0x10023c12},
        {BrindletuneAppSettings::deletedColorSetting, 0x62044658, 0x801785d0},
        {BrindletuneAppSettings::searchResultColorSetting, 0x432807ff, 0x7ca4fdf1},
    };
    for (Color const& color : colors) {
        addSettingWidget(new ColorSettingEditorWidget(color.key, this), UiString(color.titleId).toString(true),
                         UiString(color.descriptionId).toString(true));
    }
}
