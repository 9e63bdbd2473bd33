/*
 * Declares a page with two settings, a capitalisation style and a set of tags; it keeps no
 * pointers to its editors.
 */
#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The capitalisation style of the automatic tagger and the tags it applies to.
class AutoTaggerCapitalizationSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

private:
    static constexpr unsigned int automaticCapitalizationId = 0xf2f0e411;
    static constexpr unsigned int keepCapitalizationId = 0xf28f9e6f;
    static constexpr unsigned int lowerCaseId = 0x97c4fe14;
    static constexpr unsigned int firstLetterId = 0x469c459b;
    static constexpr unsigned int eachWordId = 0xe8fb1727;
    static constexpr unsigned int upperCaseId = 0xe198d24b;
    static constexpr unsigned int textCapitalizationId = 0x4d38d594;
    static constexpr unsigned int textCapitalizationDescriptionId = 0x569d38e0;
    // The same id as the title on AutoTaggerChangedTagsSettingsPage, so both pages share that
    // text; the description ids differ, as the tags play another part here.
    static constexpr unsigned int changedTagsId = 0x5e5102b3;
    static constexpr unsigned int changedTagsDescriptionId = 0xfa16ca03;
};
