#include "app/settings/ArtworkSizeSettingsPage.h"

#include "app/model/ImageHandler.h"
#include "app/settings/ImageSizeSettingEditorWidget.h"
#include "basalkit/messages/UiString.h"

void ArtworkSizeSettingsPage::createSettingWidgets()
{
    addSettingWidget(new ImageSizeSettingEditorWidget(ImageHandler::preferredArtworkSizeSetting, this),
                     UiString(0xf5d40153).toString(true), UiString(0xa78bfa03).toString(true));
}
