/*
 * Offers the cover art storage of Ogg Vorbis files, with the format's name for the tip.
 */
#include "app/settings/TaggingVorbisSettingsPage.h"

#include "basalkit/messages/UiString.h"
#include "quillkit/containers/ogg/VorbisStreamIo.h"

void TaggingVorbisSettingsPage::createSettingWidgets()
{
    addCoverArtTypeEditor(VorbisStreamIo::coverArtTypeSetting, UiString(vorbisId));
}
