#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The highlight colours of the main table: modified, deleted and found cells.
class UserInterfaceColorsSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    inline static QString const id = QStringLiteral("userInterfaceColors");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;
};
