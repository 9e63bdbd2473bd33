#include "app/settings/AutoTaggerAlbumSettingsPage.h"

#include "app/identification/IdMainHandler.h"
#include "app/settings/AutoTaggerLocalizationSettingsPage.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"

namespace {

QString albumPageText(unsigned int id)
{
    return UiString(id).toString(true);
}

} // namespace

void AutoTaggerAlbumSettingsPage::createSettingWidgets()
{
    auto* strategy = new EnumSettingEditorWidget(IdMainHandler::preferOriginalReleasesSetting,
                                                 EnumSettingEditorWidget::SingleChoice, this);
    strategy->addValue(albumPageText(0x0975492a), 0);
    strategy->addValue(albumPageText(0x6df462f6), 1);
    strategy->addValue(albumPageText(0x4bbc7668), 2);
    addSettingWidget(strategy, albumPageText(0x28ab77b0), albumPageText(0x83b2d36b));

    auto* precision =
        new EnumSettingEditorWidget(IdMainHandler::datePrecisionSetting, EnumSettingEditorWidget::SingleChoice, this);
    precision->addValue(albumPageText(0x526cb2d9), 0);
    precision->addValue(albumPageText(0xdcbf89fd), 1);
    precision->addValue(albumPageText(0xb3ccf08c), 2);
    precision->addValue(albumPageText(0x2e70df44), 3);
    addSettingWidget(precision, albumPageText(0x98ebf9c7), albumPageText(0x9c02d9fa));

    addSettingWidget(new BooleanSettingEditorWidget(IdMainHandler::originalReleaseDateSetting, albumPageText(0x3bdd2bd8), this),
                     albumPageText(0x3bdd2bd8), albumPageText(0x3139bc74));
    addSettingWidget(
        new BooleanSettingEditorWidget(IdMainHandler::considerPreferredCountrySetting, albumPageText(0xca1ede56), this),
        albumPageText(0xca1ede56), UiString(0x7754adb0).arg(AutoTaggerLocalizationSettingsPage::id).toString(true));
}
