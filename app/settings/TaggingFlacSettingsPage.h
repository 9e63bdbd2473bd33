#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of FLAC files.
class TaggingFlacSettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;
};
