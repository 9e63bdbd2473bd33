/*
 * Declares the page for Ogg Vorbis files with its single editor.
 */
#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of Ogg Vorbis files.
class TaggingVorbisSettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;

private:
    // Fills the tip's placeholder for the format.
    static constexpr unsigned int vorbisId = 0x41589dae;
};
