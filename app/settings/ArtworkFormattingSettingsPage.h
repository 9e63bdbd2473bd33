/*
 * Declares the page that decides on which occasions covers are reformatted. Its id is public
 * because the resizing page builds it into a hint.
 */
#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// When album covers are reformatted: added from an image file, or downloaded.
class ArtworkFormattingSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    // Goes into the text of ArtworkResizingSettingsPage as an argument; using this constant there
    // keeps both in step when the value changes.
    inline static QString const id = QStringLiteral("artworkFormatting");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    InputStatus inputStatus() const override;
    void createSettingWidgets() override;

private:
    // Text ids for UiString; this one belongs to the hint of inputStatus, the others to the two
    // rows.
    static constexpr unsigned int subpagesHintId = 0x92f9ceef;
    static constexpr unsigned int reformatAddedId = 0xad860404;
    static constexpr unsigned int reformatAddedDescriptionId = 0x227a2a50;
    static constexpr unsigned int reformatDownloadedId = 0xd6d41a58;
    static constexpr unsigned int reformatDownloadedDescriptionId = 0x0b0839a1;
};
