/*
 * Declares the page of highlight colours, filled with one editor per colour.
 */
#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The highlight colours of the main table: modified, deleted and found cells.
class UserInterfaceColorsSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    // Being inline, the member is defined right here and needs no definition in a source file.
    inline static QString const id = QStringLiteral("userInterfaceColors");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

private:
    // Each colour has a pair of ids, first the title and then the tip, which the table in
    // createSettingWidgets joins with the colour's key.
    static constexpr unsigned int modifiedColorId = 0xb0e39c32;
    static constexpr unsigned int modifiedColorDescriptionId = 0x10023c12;
    static constexpr unsigned int deletedColorId = 0x62044658;
    static constexpr unsigned int deletedColorDescriptionId = 0x801785d0;
    static constexpr unsigned int searchResultColorId = 0x432807ff;
    static constexpr unsigned int searchResultColorDescriptionId = 0x7ca4fdf1;
};
