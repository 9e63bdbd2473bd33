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
    format->addValue(UiString(0x6a37c6d2).toString(true), QString());
    for (QString const& name : ImageUtil::supportedCommonWriteFormats())
        format->addValue(UiString(0xb2f90aeb).arg(name.toUpper()).toString(true), name);
    addSettingWidget(format, UiString(0x705a7c5b).toString(true), UiString(0x04e052a8).toString(true));
    addSettingWidget(new ImageQualitySettingEditorWidget(ImageHandler::forceArtworkQualitySetting, this),
                     UiString(0xcc6ddeca).toString(true), UiString(0x1446fc14).toString(true));
}
