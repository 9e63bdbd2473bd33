/*
 * Builds two unrelated rows, a switch for trimming generated names and an editor for the suffixes
 * of related files. Both use settings of the application as a whole.
 */
#include "app/settings/AudioFileSettingsPage.h"

#include "app/model/BrindletuneAppSettings.h"
#include "app/settings/FileSuffixSettingEditorWidget.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"

void AudioFileSettingsPage::createSettingWidgets()
{
    // Used twice, as the check box's label and as the row's title.
    QString const trimming = UiString(nameTrimmingId).toString(true);
    addSettingWidget(new BooleanSettingEditorWidget(BrindletuneAppSettings::trimSeparatorsSetting, trimming, this), trimming,
                     UiString(nameTrimmingDescriptionId).toString(true));
    addSettingWidget(new FileSuffixSettingEditorWidget(BrindletuneAppSettings::relatedFileSuffixesSetting, this),
                     UiString(relatedFilesId).toString(true), UiString(relatedFilesDescriptionId).toString(true));
}
