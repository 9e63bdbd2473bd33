#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of ID3v2 tags.
class TaggingId3v2SettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;
};
