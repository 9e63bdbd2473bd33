#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// How the automatic tagger chooses albums and writes dates.
class AutoTaggerAlbumSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;
};
