#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The format and quality album covers are converted into.
class ArtworkImageFormatSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;
};
