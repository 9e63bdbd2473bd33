#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of RIFF files (Wave, Midi) and of the ID3v2 tags they embed.
class TaggingRiffSettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;

private:
    static constexpr unsigned int embeddedId3Id = 0x54da9f64;
};
