/*
 * Builds the FLAC page from two inherited padding editors, bound to settings declared by
 * FlacStreamIo.
 */
#include "app/settings/TaggingFlacSettingsPage.h"

#include "quillkit/containers/flac/FlacStreamIo.h"

void TaggingFlacSettingsPage::createSettingWidgets()
{
    addPreferredPaddingSizeEditor(FlacStreamIo::preferredPaddingSizeSetting);
    addMaximumPaddingSizeEditor(FlacStreamIo::maximumPaddingSizeSetting);
}
