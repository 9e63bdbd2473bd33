#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// When album covers are reformatted: added from an image file, or downloaded.
class ArtworkFormattingSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    inline static QString const id = QStringLiteral("artworkFormatting");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    InputStatus inputStatus() const override;
    void createSettingWidgets() override;
};
