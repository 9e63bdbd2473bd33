#include "app/settings/AutoTaggerChangedTagsSettingsPage.h"

#include "app/identification/IdMainHandler.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "app/settings/UpdateSetSettingEditorWidget.h"
#include "basalkit/messages/UiString.h"

void AutoTaggerChangedTagsSettingsPage::createSettingWidgets()
{
    auto* updateSet =
        new UpdateSetSettingEditorWidget(IdMainHandler::updateSetSetting, ShowUpdateTypes, NonTextItems, this);
    updateSet->selector->treeView->setDataTypes(ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory));
    updateSet->selector->treeView->setAllChecked(false);
    addSettingWidget(updateSet, UiString(0x5e5102b3).toString(true), UiString(0x2e54dd54).toString(true));
}
