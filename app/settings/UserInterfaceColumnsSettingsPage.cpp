/*
 * Shows the column list editor and refuses a list without the file name. The check looks at the
 * list as it is being edited, not at the stored setting, and so has to run again after each
 * change.
 */
#include "app/settings/UserInterfaceColumnsSettingsPage.h"

#include "app/settings/ColumnsSettingEditorWidget.h"
#include "app/shell/common/AppMainWindowSettings.h"
#include "app/shell/common/ModelDataTypeListWidget.h"
#include "basalkit/messages/UiString.h"

CommonDialogPage::InputStatus UserInterfaceColumnsSettingsPage::inputStatus() const
{
    InputStatus status;
    // The editor is null until createSettingWidgets has run; until then there is no list to judge
    // and the default status is returned.
    if (!columnsEditor)
        return status;
    ModelDataType const fileName = ModelDataType::fileAttribute(int(FileAttributeType::FileName));
    if (columnsEditor->listWidget->dataTypes().contains(fileName))
        return status;
    status.notifications.append(UserNotification(
        MessageType::Error, UiString(columnAlwaysVisibleId).arg(UiString(fileNameId).toString(false)).toString(true)));
    status.acceptable = false;
    return status;
}

void UserInterfaceColumnsSettingsPage::createSettingWidgets()
{
    columnsEditor = new ColumnsSettingEditorWidget(AppMainWindowSettings::userInterfaceColumnsSetting, this);
    addSettingWidget(columnsEditor, UiString(columnsId).toString(true), UiString(columnsDescriptionId).toString(true));
    // Ties the status to the edits: each change of the columns calls updateDialogGui, as the list
    // may just have lost or regained the file name.
    connect(columnsEditor, &ColumnsSettingEditorWidget::selectedColumnsChanged, this,
            &CommonDialogPage::updateDialogGui);
}
