#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The tags the automatic tagger may change, and how.
class AutoTaggerChangedTagsSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

private:
    static constexpr unsigned int changedTagsId = 0x5e5102b3;
    static constexpr unsigned int changedTagsDescriptionId = 0x2e54dd54;
};
