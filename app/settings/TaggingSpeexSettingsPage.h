/*
 * Declares the page for Speex files with its single editor.
 */
#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of Speex files.
class TaggingSpeexSettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;

private:
    // Fills the tip's placeholder for the format.
    static constexpr unsigned int speexId = 0xf0c621c7;
};
