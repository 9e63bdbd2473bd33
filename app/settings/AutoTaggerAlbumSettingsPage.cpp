/*
 * Builds four independent rows for the tagger: which release to prefer, how precise dates are,
 * whether the original release date is used, and whether the preferred country counts. The first
 * two are single choices with numbers as values, the others plain switches.
 */
#include "app/settings/AutoTaggerAlbumSettingsPage.h"

#include "app/identification/IdMainHandler.h"
#include "app/settings/AutoTaggerLocalizationSettingsPage.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"

namespace {

// Shortens the many plain lookups below; a text that takes an argument can't go through it, as the
// argument has to be filled in before toString.
QString albumPageText(unsigned int id)
{
    return UiString(id).toString(true);
}

} // namespace

void AutoTaggerAlbumSettingsPage::createSettingWidgets()
{
    auto* strategy = new EnumSettingEditorWidget(IdMainHandler::preferOriginalReleasesSetting,
                                                 EnumSettingEditorWidget::SingleChoice, this);
    // The numbers are the setting's values and not list positions, so choices can be reordered
    // freely but not renumbered without changing what a stored value means.
    strategy->addValue(albumPageText(bestTracklistId), 0);
    strategy->addValue(albumPageText(originalUnlessCompilationId), 1);
    strategy->addValue(albumPageText(alwaysOriginalId), 2);
    addSettingWidget(strategy, albumPageText(albumStrategyId), albumPageText(albumStrategyDescriptionId));

    auto* precision =
        new EnumSettingEditorWidget(IdMainHandler::datePrecisionSetting, EnumSettingEditorWidget::SingleChoice, this);
    // The value grows with the detail: 0 keeps the year, 1 adds the month, 2 the day, and 3 goes
    // down to the minute.
    precision->addValue(albumPageText(yearOnlyId), 0);
    precision->addValue(albumPageText(yearMonthId), 1);
    precision->addValue(albumPageText(yearMonthDayId), 2);
    precision->addValue(albumPageText(yearToMinuteId), 3);
    addSettingWidget(precision, albumPageText(datePrecisionId), albumPageText(datePrecisionDescriptionId));

    addSettingWidget(new BooleanSettingEditorWidget(IdMainHandler::originalReleaseDateSetting, albumPageText(originalReleaseDateId), this),
                     albumPageText(originalReleaseDateId), albumPageText(originalReleaseDateDescriptionId));
    // Built with UiString directly because the description takes the id of the localization page
    // as its argument.
    addSettingWidget(
        new BooleanSettingEditorWidget(IdMainHandler::considerPreferredCountrySetting, albumPageText(preferredCountryId), this),
        albumPageText(preferredCountryId), UiString(preferredCountryDescriptionId).arg(AutoTaggerLocalizationSettingsPage::id).toString(true));
}
