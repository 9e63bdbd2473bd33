/*
 * Builds a page with a single row, the editor for the preferred cover size, which the page owns as
 * its parent.
 */
#include "app/settings/ArtworkSizeSettingsPage.h"

#include "app/model/ImageHandler.h"
#include "app/settings/ImageSizeSettingEditorWidget.h"
#include "basalkit/messages/UiString.h"

void ArtworkSizeSettingsPage::createSettingWidgets()
{
    addSettingWidget(new ImageSizeSettingEditorWidget(ImageHandler::preferredArtworkSizeSetting, this),
                     UiString(preferredSizeId).toString(true), UiString(preferredSizeDescriptionId).toString(true));
}
