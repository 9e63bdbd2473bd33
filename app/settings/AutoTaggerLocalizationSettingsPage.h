#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// The preferred language and country of the automatic tagger; empty for the system's.
class AutoTaggerLocalizationSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    inline static QString const id = QStringLiteral("autoTaggerLocalization");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

private:
    static constexpr unsigned int preferredLanguageCountryId = 0x61636dbd;
    static constexpr unsigned int preferredLanguageCountryDescriptionId = 0x8fee921c;
};
