/*
 * Offers the text encoding of ID3v1 tags as the only option.
 */
#include "app/settings/TaggingId3v1SettingsPage.h"

#include "quillkit/formats/id3v1/Id3v1TagIo.h"

void TaggingId3v1SettingsPage::createSettingWidgets()
{
    addId3v1TextEncodingEditor(Id3v1TagIo::textEncodingSetting);
}
