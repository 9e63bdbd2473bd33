#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The preferred size of album covers.
class ArtworkSizeSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    inline static QString const id = QStringLiteral("artworkSize");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;
};
