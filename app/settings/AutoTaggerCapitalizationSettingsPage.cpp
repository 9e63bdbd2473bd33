/*
 * Offers the capitalisation style as a single choice, and below it a tree of tag types for the
 * tags that the style applies to. Both editors work on settings of IdMainHandler.
 */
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
    unsigned int const styles[] = {automaticCapitalizationId, keepCapitalizationId, lowerCaseId, firstLetterId, eachWordId, upperCaseId};
    // The position in the array is the value of the choice: automatic is 0 and upper case is 5.
    // Reordering the array would give the numbers other meanings, and the bound must match its
    // length.
    for (int i = 0; i < 6; ++i)
        style->addValue(UiString(styles[i]).toString(false), i);
    addSettingWidget(style, UiString(textCapitalizationId).toString(true), UiString(textCapitalizationDescriptionId).toString(true));

    auto* updateSet = new UpdateSetSettingEditorWidget(IdMainHandler::capitalizationUpdateSetSetting, {}, {}, this);
    updateSet->selector->treeView->setDataTypes(ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory));
    // Unticks the types just set, so this has to come after setDataTypes.
    updateSet->selector->treeView->setAllChecked(false);
    addSettingWidget(updateSet, UiString(changedTagsId).toString(true), UiString(changedTagsDescriptionId).toString(true));
}
