/*
 * Offers two independent switches, one for reformatting covers added from a file and one for
 * downloaded covers, and shows a hint above whatever the user has set. Neither switch depends on
 * the other, so the page needs no update slot.
 */
#include "app/settings/ArtworkFormattingSettingsPage.h"

#include "app/model/ImageHandler.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"

CommonDialogPage::InputStatus ArtworkFormattingSettingsPage::inputStatus() const
{
    InputStatus status;
    // Added unconditionally: the hint is information and doesn't depend on the input.
    status.notifications.append(UserNotification(MessageType::Info, UiString(subpagesHintId).toString(true)));
    return status;
}

void ArtworkFormattingSettingsPage::createSettingWidgets()
{
    // Fetched once because it serves as both the check box's label and the row's title.
    QString const file = UiString(reformatAddedId).toString(true);
    addSettingWidget(new BooleanSettingEditorWidget(ImageHandler::reprocessFileArtworkSetting, file, this), file,
                     UiString(reformatAddedDescriptionId).toString(true));
    QString const download = UiString(reformatDownloadedId).toString(true);
    addSettingWidget(new BooleanSettingEditorWidget(ImageHandler::reprocessDownloadedArtworkSetting, download, this),
                     download, UiString(reformatDownloadedDescriptionId).toString(true));
}
