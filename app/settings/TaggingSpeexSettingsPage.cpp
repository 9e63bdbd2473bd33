/*
 * Offers the cover art storage of Speex files, with the format's name for the tip.
 */
#include "app/settings/TaggingSpeexSettingsPage.h"

#include "basalkit/messages/UiString.h"
#include "quillkit/containers/ogg/SpeexStreamIo.h"

void TaggingSpeexSettingsPage::createSettingWidgets()
{
    addCoverArtTypeEditor(SpeexStreamIo::coverArtTypeSetting, UiString(speexId));
}
