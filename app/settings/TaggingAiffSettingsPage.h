#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of AIFF files and of the ID3v2 tags they embed.
class TaggingAiffSettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;

private:
    static constexpr unsigned int embeddedId3Id = 0xf46c5db1;
};
