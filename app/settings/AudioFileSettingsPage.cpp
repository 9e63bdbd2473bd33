#include "app/settings/AudioFileSettingsPage.h"

#include "app/model/BrindletuneAppSettings.h"
#include "app/settings/FileSuffixSettingEditorWidget.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"

void AudioFileSettingsPage::createSettingWidgets()
{
    QString const trimming = UiString(0x44dd1dc0).toString(true);
    addSettingWidget(new BooleanSettingEditorWidget(BrindletuneAppSettings::trimSeparatorsSetting, trimming, this), trimming,
                     UiString(0xf9e635a8).toString(true));
    addSettingWidget(new FileSuffixSettingEditorWidget(BrindletuneAppSettings::relatedFileSuffixesSetting, this),
                     UiString(0x88b5fefc).toString(true), UiString(0x30a5ef01).toString(true));
}
