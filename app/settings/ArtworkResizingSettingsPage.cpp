#include "app/settings/ArtworkResizingSettingsPage.h"

#include "app/model/ImageHandler.h"
#include "app/settings/ArtworkFormattingSettingsPage.h"
#include "app/settings/ArtworkSizeSettingsPage.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"
#include "facetkit/widgets/ExtCheckBox.h"

CommonDialogPage::InputStatus ArtworkResizingSettingsPage::inputStatus() const
{
    InputStatus status;
    status.notifications.append(UserNotification(
        MessageType::Info, UiString(0x5673117c).arg(ArtworkFormattingSettingsPage::id).toString(true)));
    return status;
}

void ArtworkResizingSettingsPage::createSettingWidgets()
{
    forcePreferredSizeEditor = new BooleanSettingEditorWidget(ImageHandler::forcePreferredArtworkSizeSetting,
                                                              UiString(0x4fd2a937).toString(true), this);
    addSettingWidget(forcePreferredSizeEditor, UiString(0x2fe64958).toString(true),
                     UiString(0x1ab13da6).arg(ArtworkSizeSettingsPage::id).toString(true));

    QString const square = UiString(0x7d2aa918).toString(true);
    forceSquareEditor = new BooleanSettingEditorWidget(ImageHandler::forceSquareArtworkSizeSetting, square, this);
    connect(forceSquareEditor, &SettingEditorWidget::valueChanged, this, &ArtworkResizingSettingsPage::updateGui);
    addSettingWidget(forceSquareEditor, square, UiString(0x82f8a6c3).toString(true));

    distortEditor =
        new EnumSettingEditorWidget(ImageHandler::distortArtworkSetting, EnumSettingEditorWidget::SingleChoice, this);
    distortEditor->addValue(UiString(0x0a8861b6).toString(true), true);
    distortEditor->addValue(UiString(0xb87f0650).toString(true), false);
    addSettingWidget(distortEditor, UiString(0x10a3a415).toString(true), UiString(0x36a3d145).toString(true));
    updateGui();
}

void ArtworkResizingSettingsPage::updateGui()
{
    if (!forceSquareEditor || !distortEditor || !distortEditor->parentWidget())
        return;
    LayoutUtil::setWidgetsEnabled(LayoutUtil::parentLayout(distortEditor, distortEditor->parentWidget()->layout()),
                                  forceSquareEditor->checkBox->isChecked());
}
