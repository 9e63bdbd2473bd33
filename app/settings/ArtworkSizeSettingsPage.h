/*
 * Declares the page for the preferred cover size.
 */
#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The preferred size of album covers.
class ArtworkSizeSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    // Public because the resizing page puts it into its description of shrinking, to refer to this
    // page.
    inline static QString const id = QStringLiteral("artworkSize");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

private:
    static constexpr unsigned int preferredSizeId = 0xf5d40153;
    static constexpr unsigned int preferredSizeDescriptionId = 0xa78bfa03;
};
