/*
 * Declares the menu style page, which holds one check box.
 */
#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// Ribbon bar or classic menus and tool bars.
class UserInterfaceMenuStyleSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

private:
    // Used for both the label and the title; the next id is the tip.
    static constexpr unsigned int ribbonId = 0x67dd0e06;
    static constexpr unsigned int ribbonDescriptionId = 0x32ab92d7;
};
