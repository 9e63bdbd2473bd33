#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

class BooleanSettingEditorWidget;

// Whether the program may use the internet at all, and the automatic update check, which follows
// the first switch: its row is greyed out while internet access is off.
class InternetAccessSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    inline static QString const id = QStringLiteral("internetAccess");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

    // Whether the page's internet access box is ticked; false while the page is not loaded.
    bool isInternetAccessChecked() const;

    BooleanSettingEditorWidget* internetAccessEditor = nullptr;
    BooleanSettingEditorWidget* versionCheckEditor = nullptr;

public slots:
    void updateGui();

private:
    static constexpr unsigned int internetAccessId = 0xa8bdf6c8;
    static constexpr unsigned int internetAccessDescriptionId = 0x02ac0c42;
    static constexpr unsigned int updateCheckId = 0x3e38a342;
    static constexpr unsigned int updateCheckDescriptionId = 0xb812fdca;
};
