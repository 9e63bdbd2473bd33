/*
 * Shows one editor with a tree of the tag types, for the update set of the automatic tagger.
 */
#include "app/settings/AutoTaggerChangedTagsSettingsPage.h"

#include "app/identification/IdMainHandler.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "app/settings/UpdateSetSettingEditorWidget.h"
#include "basalkit/messages/UiString.h"

void AutoTaggerChangedTagsSettingsPage::createSettingWidgets()
{
    // Unlike the capitalisation page, which passes empty flags, this one asks for the update types
    // and for items that are not text.
    auto* updateSet =
        new UpdateSetSettingEditorWidget(IdMainHandler::updateSetSetting, ShowUpdateTypes, NonTextItems, this);
    updateSet->selector->treeView->setDataTypes(ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory));
    updateSet->selector->treeView->setAllChecked(false);
    addSettingWidget(updateSet, UiString(changedTagsId).toString(true), UiString(changedTagsDescriptionId).toString(true));
}
