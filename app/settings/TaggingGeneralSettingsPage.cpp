/*
 * Puts five check boxes on the page, each with a title and a tip, through the shared
 * addBooleanEditor.
 */
#include "app/settings/TaggingGeneralSettingsPage.h"

#include "app/model/BrindletuneAppSettings.h"
#include "quillkit/model/AudioTaggingOptions.h"

void TaggingGeneralSettingsPage::createSettingWidgets()
{
    // The key goes in whole, because this option belongs to the application's settings and not
    // under the page's prefix. The four below are options of the tag library and get the prefix
    // from settingKey().
    addBooleanEditor(BrindletuneAppSettings::updateUnchangedFilesSetting, updateUnchangedId, updateUnchangedDescriptionId);
    addBooleanEditor(settingKey(AudioTaggingOptions::updateModificationDateSetting), modificationDateId, modificationDateDescriptionId);
    addBooleanEditor(settingKey(AudioTaggingOptions::updateTaggingDateSetting), taggingDateId, taggingDateDescriptionId);
    addBooleanEditor(settingKey(AudioTaggingOptions::updateWriteProtectedFilesSetting), writeProtectedId, writeProtectedDescriptionId);
    addBooleanEditor(settingKey(AudioTaggingOptions::multipleArtistsInExtraFieldOnlySetting), mainArtistOnlyId,
                     mainArtistOnlyDescriptionId);
}
