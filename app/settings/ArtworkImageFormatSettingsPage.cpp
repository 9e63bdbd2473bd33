/*
 * Builds two rows, the format covers are converted into and the quality to use. The formats
 * offered come from ImageUtil at run time, so the choice follows what can be written and isn't
 * fixed here.
 */
#include "app/settings/ArtworkImageFormatSettingsPage.h"

#include "app/model/ImageHandler.h"
#include "app/settings/ImageQualitySettingEditorWidget.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/image/ImageUtil.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"

void ArtworkImageFormatSettingsPage::createSettingWidgets()
{
    auto* format = new EnumSettingEditorWidget(ImageHandler::forceArtworkFormatSetting,
                                               EnumSettingEditorWidget::SingleChoice, this);
    // The empty string is the value for no particular format, which keeps it distinct from the
    // format names added below.
    format->addValue(UiString(anyFormatId).toString(true), QString());
    // Upper case is for display only: a name "png" is shown as "PNG" but added with the value
    // "png".
    for (QString const& name : ImageUtil::supportedCommonWriteFormats())
        format->addValue(UiString(convertToFormatId).arg(name.toUpper()).toString(true), name);
    addSettingWidget(format, UiString(imageFormatId).toString(true), UiString(imageFormatDescriptionId).toString(true));
    addSettingWidget(new ImageQualitySettingEditorWidget(ImageHandler::forceArtworkQualitySetting, this),
                     UiString(imageQualityId).toString(true), UiString(imageQualityDescriptionId).toString(true));
}
