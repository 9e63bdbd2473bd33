/*
 * Declares the page for shrinking covers and making them square. The editors are members because
 * updateGui must reach the switch and its dependent row after createSettingWidgets has returned.
 */
#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

class BooleanSettingEditorWidget;
class EnumSettingEditorWidget;

// Shrinking and squaring of album covers. How covers are made square follows the squaring switch.
class ArtworkResizingSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    InputStatus inputStatus() const override;
    void createSettingWidgets() override;

    // Null until createSettingWidgets has run, like the two below; updateGui doesn't look at this
    // one.
    BooleanSettingEditorWidget* forcePreferredSizeEditor = nullptr;
    // The switch that updateGui reads to decide whether distortEditor's row is enabled.
    BooleanSettingEditorWidget* forceSquareEditor = nullptr;
    // Offers scaling or cropping; its value stays selectable only while squaring is on.
    EnumSettingEditorWidget* distortEditor = nullptr;

public slots:
    // May be called at any time: it returns without effect while the editors are missing.
    void updateGui();

private:
    // Takes the formatting page's id as its argument, so the text needs a place for it.
    static constexpr unsigned int formattingHintId = 0x5673117c;
    static constexpr unsigned int shrinkId = 0x4fd2a937;
    static constexpr unsigned int resizingId = 0x2fe64958;
    // Takes the size page's id as its argument in the same way.
    static constexpr unsigned int shrinkDescriptionId = 0x1ab13da6;
    static constexpr unsigned int squareId = 0x7d2aa918;
    static constexpr unsigned int squareDescriptionId = 0x82f8a6c3;
    static constexpr unsigned int scalingId = 0x0a8861b6;
    static constexpr unsigned int croppingId = 0xb87f0650;
    static constexpr unsigned int squareMethodId = 0x10a3a415;
    static constexpr unsigned int squareMethodDescriptionId = 0x36a3d145;
};
