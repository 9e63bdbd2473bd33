/*
 * Offers the maximum padding, and the version and text encoding of embedded ID3v2 tags, whose name
 * fills the encoding's tip.
 */
#include "app/settings/TaggingRiffSettingsPage.h"

#include "basalkit/messages/UiString.h"
#include "quillkit/containers/riff/RiffStreamIo.h"

void TaggingRiffSettingsPage::createSettingWidgets()
{
    addMaximumPaddingSizeEditor(RiffStreamIo::maximumPaddingSizeSetting);
    addId3VersionEditor(RiffStreamIo::id3VersionSetting);
    addId3TextEncodingEditor(RiffStreamIo::id3TextEncodingSetting, UiString(embeddedId3Id));
}
