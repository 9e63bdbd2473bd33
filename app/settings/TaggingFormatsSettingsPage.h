#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The page of the tagging formats table: which tag formats each kind of audio file gets.
class TaggingFormatsSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    // Always acceptable, with a warning to change the formats only for compatibility.
    InputStatus inputStatus() const override;
    void createSettingWidgets() override;

private:
    static constexpr unsigned int compatibilityHintId = 0x15fe331b;
    static constexpr unsigned int taggingFormatsId = 0x6cbe2404;
    static constexpr unsigned int taggingFormatsDescriptionId = 0xc1a8e874;
};
