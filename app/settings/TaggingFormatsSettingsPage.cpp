/*
 * Gives the page one editor, the table of written tag lists, and a status with a fixed warning
 * that does not depend on what the table holds.
 */
#include "app/settings/TaggingFormatsSettingsPage.h"

#include "app/settings/TaggingFormatsSettingEditorWidget.h"
#include "basalkit/messages/UiString.h"
#include "quillkit/model/AudioTaggingOptions.h"

CommonDialogPage::InputStatus TaggingFormatsSettingsPage::inputStatus() const
{
    InputStatus status;
    status.notifications.append(UserNotification(MessageType::Warning, UiString(compatibilityHintId).toString(true)));
    return status;
}

void TaggingFormatsSettingsPage::createSettingWidgets()
{
    // This page does not derive from TaggingSettingsPage and so has no settingKey(); it joins the
    // key itself, "tagging" and the option's name giving "tagging/writtenTagTypes".
    auto* editor = new TaggingFormatsSettingEditorWidget(
        keyPrefix + QLatin1Char('/') + AudioTaggingOptions::writtenTagTypesSetting, this);
    addSettingWidget(editor, UiString(taggingFormatsId).toString(true), UiString(taggingFormatsDescriptionId).toString(true));
}
