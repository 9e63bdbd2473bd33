/*
 * Builds three rows: shrinking covers to the preferred size, making them square, and the method
 * for doing so. The method is enabled only while the square switch is checked; updateGui keeps
 * this so, called once at the end of construction and then on each change of the switch. Two texts
 * carry the id of another page as an argument, the hint on formatting and the description of
 * shrinking.
 */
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
        MessageType::Info, UiString(formattingHintId).arg(ArtworkFormattingSettingsPage::id).toString(true)));
    return status;
}

void ArtworkResizingSettingsPage::createSettingWidgets()
{
    forcePreferredSizeEditor = new BooleanSettingEditorWidget(ImageHandler::forcePreferredArtworkSizeSetting,
                                                              UiString(shrinkId).toString(true), this);
    // The description refers to the size page by its id, because the size to shrink to is chosen
    // there and not here.
    addSettingWidget(forcePreferredSizeEditor, UiString(resizingId).toString(true),
                     UiString(shrinkDescriptionId).arg(ArtworkSizeSettingsPage::id).toString(true));

    QString const square = UiString(squareId).toString(true);
    forceSquareEditor = new BooleanSettingEditorWidget(ImageHandler::forceSquareArtworkSizeSetting, square, this);
    // Only the square switch is connected; shrinking has no dependent row.
    connect(forceSquareEditor, &SettingEditorWidget::valueChanged, this, &ArtworkResizingSettingsPage::updateGui);
    addSettingWidget(forceSquareEditor, square, UiString(squareDescriptionId).toString(true));

    distortEditor =
        new EnumSettingEditorWidget(ImageHandler::distortArtworkSetting, EnumSettingEditorWidget::SingleChoice, this);
    // The two choices stand for one boolean setting: true distorts the cover by scaling it, false
    // crops it and keeps its proportions.
    distortEditor->addValue(UiString(scalingId).toString(true), true);
    distortEditor->addValue(UiString(croppingId).toString(true), false);
    addSettingWidget(distortEditor, UiString(squareMethodId).toString(true), UiString(squareMethodDescriptionId).toString(true));
    // Brings the method row in line with the switch's initial state, which no signal has
    // announced.
    updateGui();
}

void ArtworkResizingSettingsPage::updateGui()
{
    // Covers a call before the editors exist, and protects the use of the parent widget's layout
    // below.
    if (!forceSquareEditor || !distortEditor || !distortEditor->parentWidget())
        return;
    // The surrounding layout is switched, not just the editor, and the check box gives the state
    // as currently shown.
    LayoutUtil::setWidgetsEnabled(LayoutUtil::parentLayout(distortEditor, distortEditor->parentWidget()->layout()),
                                  forceSquareEditor->checkBox->isChecked());
}
