#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The capitalisation style of the automatic tagger and the tags it applies to.
class AutoTaggerCapitalizationSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;
};
