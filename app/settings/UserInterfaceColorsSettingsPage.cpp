/*
 * Adds one colour editor for each row of a small local table, so that the three colours are built
 * by the same code.
 */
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
    // The rows are added in this order. A further colour needs a row with its full key, title id
    // and tip id; the keys get no page prefix.
    Color const colors[] = {
        {BrindletuneAppSettings::modifiedColorSetting, modifiedColorId, modifiedColorDescriptionId},
        {BrindletuneAppSettings::deletedColorSetting, deletedColorId, deletedColorDescriptionId},
        {BrindletuneAppSettings::searchResultColorSetting, searchResultColorId, searchResultColorDescriptionId},
    };
    for (Color const& color : colors) {
        addSettingWidget(new ColorSettingEditorWidget(color.key, this), UiString(color.titleId).toString(true),
                         UiString(color.descriptionId).toString(true));
    }
}
