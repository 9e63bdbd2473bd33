#include "app/settings/AutoTaggerCapitalizationSettingsPage.h"

#include "app/identification/IdMainHandler.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "app/settings/UpdateSetSettingEditorWidget.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"

void AutoTaggerCapitalizationSettingsPage::createSettingWidgets()
{
    auto* style = new EnumSettingEditorWidget(IdMainHandler::capitalizationStyleSetting,
                                              EnumSettingEditorWidget::SingleChoice, this);
    // Each choice is written in the style it names.
    unsigned int const styles[] = {0xf2f0e411, 0xf28f9e6f, 0x97c4fe14, 0x469c459b, 0xe8fb1727, 0xe198d24b};
    for (int i = 0; i < 6; ++i)
        style->addValue(UiString(styles[i]).toString(false), i);
    addSettingWidget(style, UiString(0x4d38d594).toString(true), UiString(0x569d38e0).toString(true));

    auto* updateSet = new UpdateSetSettingEditorWidget(IdMainHandler::capitalizationUpdateSetSetting, {}, {}, this);
    updateSet->selector->treeView->setDataTypes(ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory));
    updateSet->selector->treeView->setAllChecked(false);
    addSettingWidget(updateSet, UiString(0x5e5102b3).toString(true), UiString(0xfa16ca03).toString(true));
}
