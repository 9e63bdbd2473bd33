#include "app/settings/ArtworkFormattingSettingsPage.h"

#include "app/model/ImageHandler.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"

CommonDialogPage::InputStatus ArtworkFormattingSettingsPage::inputStatus() const
{
    InputStatus status;
    status.notifications.append(UserNotification(MessageType::Info, UiString(0x92f9ceef).toString(true)));
    return status;
}

void ArtworkFormattingSettingsPage::createSettingWidgets()
{
    QString const file = UiString(0xad860404).toString(true);
    addSettingWidget(new BooleanSettingEditorWidget(ImageHandler::reprocessFileArtworkSetting, file, this), file,
                     UiString(0x227a2a50).toString(true));
    QString const download = UiString(0xd6d41a58).toString(true);
    addSettingWidget(new BooleanSettingEditorWidget(ImageHandler::reprocessDownloadedArtworkSetting, download, this),
                     download, UiString(0x0b0839a1).toString(true));
}
