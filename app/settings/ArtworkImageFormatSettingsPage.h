/*
 * Declares the page for the target format and quality of covers. It keeps no pointers to its
 * editors, since neither row depends on the other.
 */
#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The format and quality album covers are converted into.
class ArtworkImageFormatSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

private:
    static constexpr unsigned int anyFormatId = 0x6a37c6d2;
    // Unlike the text for any format, this one takes an argument, the format's name in upper case,
    // and is used once per format.
    static constexpr unsigned int convertToFormatId = 0xb2f90aeb;
    static constexpr unsigned int imageFormatId = 0x705a7c5b;
    static constexpr unsigned int imageFormatDescriptionId = 0x04e052a8;
    static constexpr unsigned int imageQualityId = 0xcc6ddeca;
    static constexpr unsigned int imageQualityDescriptionId = 0x1446fc14;
};
