/*
 * Offers version, text encoding, two switches and the two padding sizes of ID3v2 tags, all through
 * the shared helpers.
 */
#include "app/settings/TaggingId3v2SettingsPage.h"

#include "basalkit/messages/UiString.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"

void TaggingId3v2SettingsPage::createSettingWidgets()
{
    addId3VersionEditor(Id3v2TagIo::versionSetting);
    addId3TextEncodingEditor(Id3v2TagIo::textEncodingSetting, UiString(id3Version2Id));
    // The switches need settingKey() here, while the other helpers take the bare option name and
    // add the prefix themselves.
    addBooleanEditor(settingKey(Id3v2TagIo::useUnsynchronizationSetting), unsynchronizationId, unsynchronizationDescriptionId);
    addBooleanEditor(settingKey(Id3v2TagIo::useIncompatibleItunesTagsSetting), itunesFormatId, itunesFormatDescriptionId);
    addPreferredPaddingSizeEditor(Id3v2TagIo::preferredPaddingSizeSetting);
    addMaximumPaddingSizeEditor(Id3v2TagIo::maximumPaddingSizeSetting);
}
