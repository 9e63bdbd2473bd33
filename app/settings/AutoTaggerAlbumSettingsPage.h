/*
 * Declares the page for the tagger's choice of albums and its dates. Its constants are text ids
 * only; the values that go with the choices are set in createSettingWidgets.
 */
#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// How the automatic tagger chooses albums and writes dates.
class AutoTaggerAlbumSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

private:
    // This and the next two label the album strategies with the values 0, 1 and 2, in this order.
    static constexpr unsigned int bestTracklistId = 0x0975492a;
    static constexpr unsigned int originalUnlessCompilationId = 0x6df462f6;
    static constexpr unsigned int alwaysOriginalId = 0x4bbc7668;
    static constexpr unsigned int albumStrategyId = 0x28ab77b0;
    static constexpr unsigned int albumStrategyDescriptionId = 0x83b2d36b;
    // From here to yearToMinuteId the labels follow the precision values 0 to 3, coarsest first.
    static constexpr unsigned int yearOnlyId = 0x526cb2d9;
    static constexpr unsigned int yearMonthId = 0xdcbf89fd;
    static constexpr unsigned int yearMonthDayId = 0xb3ccf08c;
    static constexpr unsigned int yearToMinuteId = 0x2e70df44;
    static constexpr unsigned int datePrecisionId = 0x98ebf9c7;
    static constexpr unsigned int datePrecisionDescriptionId = 0x9c02d9fa;
    // Serves as both label and title of its row, as preferredCountryId does for the last one.
    static constexpr unsigned int originalReleaseDateId = 0x3bdd2bd8;
    static constexpr unsigned int originalReleaseDateDescriptionId = 0x3139bc74;
    static constexpr unsigned int preferredCountryId = 0xca1ede56;
    // The only text here that takes an argument, the localization page's id.
    static constexpr unsigned int preferredCountryDescriptionId = 0x7754adb0;
};
