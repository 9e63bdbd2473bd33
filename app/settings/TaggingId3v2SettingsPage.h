/*
 * Declares the page for ID3v2 tags, whose editors come from the base class.
 */
#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of ID3v2 tags.
class TaggingId3v2SettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;

private:
    // Not a label of its own: it is the tag name put into the tip of the text encoding editor.
    static constexpr unsigned int id3Version2Id = 0xe12b72f5;
    static constexpr unsigned int unsynchronizationId = 0x83ec654a;
    static constexpr unsigned int unsynchronizationDescriptionId = 0x7bca59c1;
    static constexpr unsigned int itunesFormatId = 0x1f455f6f;
    static constexpr unsigned int itunesFormatDescriptionId = 0xaa0a1b2a;
};
