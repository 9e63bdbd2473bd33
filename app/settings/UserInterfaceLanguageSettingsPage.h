#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The language of the user interface: the system's, English or German. Shows that a change takes
// effect at the next start.
class UserInterfaceLanguageSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    inline static QString const id = QStringLiteral("userInterfaceLanguage");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    InputStatus inputStatus() const override;
    void createSettingWidgets() override;
};
