/*
 * Offers the preferred and the maximum padding of MP4 files through the shared size editors.
 */
#include "app/settings/TaggingMp4SettingsPage.h"

#include "quillkit/containers/mp4/Mp4StreamIo.h"

void TaggingMp4SettingsPage::createSettingWidgets()
{
    addPreferredPaddingSizeEditor(Mp4StreamIo::preferredPaddingSizeSetting);
    addMaximumPaddingSizeEditor(Mp4StreamIo::maximumPaddingSizeSetting);
}
