#include "app/settings/TaggingGeneralSettingsPage.h"

#include "app/model/BrindletuneAppSettings.h"
#include "quillkit/model/AudioTaggingOptions.h"

void TaggingGeneralSettingsPage::createSettingWidgets()
{
    addBooleanEditor(BrindletuneAppSettings::updateUnchangedFilesSetting, 0xc1917474, 0x966e3112);
    addBooleanEditor(settingKey(AudioTaggingOptions::updateModificationDateSetting), 0xe4001f1f, 0x9e2d5d9d);
    addBooleanEditor(settingKey(AudioTaggingOptions::updateTaggingDateSetting), 0xacc74e88, 0xb13445fb);
    addBooleanEditor(settingKey(AudioTaggingOptions::updateWriteProtectedFilesSetting), 0x40a9bb6c, 0x520aaa82);
    addBooleanEditor(settingKey(AudioTaggingOptions::multipleArtistsInExtraFieldOnlySetting), 0xe980435d,
                     0x23e50fdf);
}
