#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The tags the automatic tagger may change, and how.
class AutoTaggerChangedTagsSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;
};
