/*
 * Builds the ASF page by handing settings declared by AsfStreamIo to inherited helpers; the last
 * option is a boolean passed by its key.
 */
#include "app/settings/TaggingAsfSettingsPage.h"

#include "quillkit/containers/asf/AsfStreamIo.h"

void TaggingAsfSettingsPage::createSettingWidgets()
{
    addPreferredPaddingSizeEditor(AsfStreamIo::preferredPaddingSizeSetting);
    addMaximumPaddingSizeEditor(AsfStreamIo::maximumPaddingSizeSetting);
    addBooleanEditor(settingKey(AsfStreamIo::writeTrackAndDiscCountSeparatelySetting), separateCountsId, separateCountsDescriptionId);
}
