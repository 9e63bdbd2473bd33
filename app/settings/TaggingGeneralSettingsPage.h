#pragma once

#include "app/settings/TaggingSettingsPage.h"

// What a save does besides writing the tags: unchanged files, dates, write protection.
class TaggingGeneralSettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;
};
