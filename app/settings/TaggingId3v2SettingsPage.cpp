#include "app/settings/TaggingId3v2SettingsPage.h"

#include "basalkit/messages/UiString.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"

void TaggingId3v2SettingsPage::createSettingWidgets()
{
    addId3VersionEditor(Id3v2TagIo::versionSetting);
    addId3TextEncodingEditor(Id3v2TagIo::textEncodingSetting, UiString(0xe12b72f5));
    addBooleanEditor(settingKey(Id3v2TagIo::useUnsynchronizationSetting), 0x83ec654a, 0x7bca59c1);
    addBooleanEditor(settingKey(Id3v2TagIo::useIncompatibleItunesTagsSetting), 0x1f455f6f, 0xaa0a1b2a);
    addPreferredPaddingSizeEditor(Id3v2TagIo::preferredPaddingSizeSetting);
    addMaximumPaddingSizeEditor(Id3v2TagIo::maximumPaddingSizeSetting);
}
