#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of MP4 files.
class TaggingMp4SettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;
};
