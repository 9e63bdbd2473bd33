#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of ASF files.
class TaggingAsfSettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;
};
