/*
 * Builds the AIFF page from inherited editor helpers, each given a setting declared by
 * AiffStreamIo, so no key is repeated here.
 */
#include "app/settings/TaggingAiffSettingsPage.h"

#include "basalkit/messages/UiString.h"
#include "quillkit/containers/riff/AiffStreamIo.h"

void TaggingAiffSettingsPage::createSettingWidgets()
{
    addMaximumPaddingSizeEditor(AiffStreamIo::maximumPaddingSizeSetting);
    addId3VersionEditor(AiffStreamIo::id3VersionSetting);
    addId3TextEncodingEditor(AiffStreamIo::id3TextEncodingSetting, UiString(embeddedId3Id));
}
