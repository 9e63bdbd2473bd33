#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of ID3v1 tags.
class TaggingId3v1SettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;
};
