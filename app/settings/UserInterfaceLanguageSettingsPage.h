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

private:
    static constexpr unsigned int restartNeededId = 0xb7fcacea;
    static constexpr unsigned int systemLanguageId = 0x412c3ae7;
    static constexpr unsigned int userInterfaceLanguageId = 0x57152b82;
    static constexpr unsigned int userInterfaceLanguageDescriptionId = 0x7ef30b30;
};
