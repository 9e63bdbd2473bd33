/*
 * Declares the ASF page, which inherits its constructors and adds only its editors and the two
 * text identifiers of its boolean option.
 */
#pragma once

#include "app/settings/TaggingSettingsPage.h"

// The options of ASF files.
class TaggingAsfSettingsPage : public TaggingSettingsPage
{
    Q_OBJECT

public:
    using TaggingSettingsPage::TaggingSettingsPage;

    void createSettingWidgets() override;

private:
    static constexpr unsigned int separateCountsId = 0x9bf381cc;
    static constexpr unsigned int separateCountsDescriptionId = 0xb7296f20;
};
