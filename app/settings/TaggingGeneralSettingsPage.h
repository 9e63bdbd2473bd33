/*
 * Declares a page that consists of check boxes only and inherits both its constructors and its
 * editor helpers from TaggingSettingsPage.
 */
#pragma once

#include "app/settings/TaggingSettingsPage.h"

// What a save does besides writing the tags: unchanged files, dates, write protection.
class TaggingGeneralSettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    // Has to pass finished keys, since addBooleanEditor adds no prefix of its own.
    void createSettingWidgets() override;

private:
    // Text ids in pairs: the first is the check box's label and title, the second its tip.
    // Swapping the two would compile without complaint, as both are plain unsigned numbers.
    static constexpr unsigned int updateUnchangedId = 0xc1917474;
    static constexpr unsigned int updateUnchangedDescriptionId = 0x966e3112;
    static constexpr unsigned int modificationDateId = 0xe4001f1f;
    static constexpr unsigned int modificationDateDescriptionId = 0x9e2d5d9d;
    static constexpr unsigned int taggingDateId = 0xacc74e88;
    static constexpr unsigned int taggingDateDescriptionId = 0xb13445fb;
    static constexpr unsigned int writeProtectedId = 0x40a9bb6c;
    static constexpr unsigned int writeProtectedDescriptionId = 0x520aaa82;
    static constexpr unsigned int mainArtistOnlyId = 0xe980435d;
    static constexpr unsigned int mainArtistOnlyDescriptionId = 0x23e50fdf;
};
