#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// Ribbon bar or classic menus and tool bars.
class UserInterfaceMenuStyleSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;
};
