/*
 * Shows a single editor for the preferred locale, with a description that refers to the artist
 * name page.
 */
#include "app/settings/AutoTaggerLocalizationSettingsPage.h"

#include "app/model/BrindletuneAppSettings.h"
#include "app/settings/AutoTaggerArtistNameSettingsPage.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/LocaleUtil.h"
#include "facetkit/widgets/LocaleSettingEditorWidget.h"

void AutoTaggerLocalizationSettingsPage::createSettingWidgets()
{
    // The native name of the default locale is escaped, so that a character such as & in it is not
    // read as markup.
    addSettingWidget(new LocaleSettingEditorWidget(BrindletuneAppSettings::preferredLocaleSetting, this),
                     UiString(preferredLanguageCountryId).toString(true),
                     UiString(preferredLanguageCountryDescriptionId)
                         .arg(AutoTaggerArtistNameSettingsPage::id)
                         .arg(LocaleUtil::nativeDescription(QLocale()).toHtmlEscaped())
                         .toString(true));
}
