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

    BooleanSettingEditorWidget* forcePreferredSizeEditor = nullptr;
    BooleanSettingEditorWidget* forceSquareEditor = nullptr;
    EnumSettingEditorWidget* distortEditor = nullptr;

public slots:
    void updateGui();
};
