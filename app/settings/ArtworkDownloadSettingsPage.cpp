/*
 * Builds the page with the switch for downloading covers and the multiple choice of cover kinds,
 * and greys out the kinds while the switch is off. createSettingWidgets creates both editors and
 * connects the switch to updateGui, which reads the check box and not the stored setting. A link
 * in the switch's description leads to onPageIdLinkActivated, which opens the legal notice.
 */
#include "app/settings/ArtworkDownloadSettingsPage.h"

#include "app/model/ImageHandler.h"
#include "app/server/DbAlbumImageType.h"
#include "app/shell/common/LegalInfoDialog.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"
#include "facetkit/widgets/ExtCheckBox.h"

#include <QtWidgets/QBoxLayout>

#include <memory>

void ArtworkDownloadSettingsPage::createSettingWidgets()
{
    QString const download = UiString(downloadCoversId).toString(true);
    downloadEditor = new BooleanSettingEditorWidget(ImageHandler::downloadArtworkSetting, download, this);
    // Connected while typesEditor is still null, so updateGui has to cope with a half-built page.
    connect(downloadEditor, &SettingEditorWidget::valueChanged, this, &ArtworkDownloadSettingsPage::updateGui);
    addSettingWidget(downloadEditor, download, UiString(downloadCoversDescriptionId).arg(LegalInfoDialog::linkId).toString(true));

    typesEditor = new EnumSettingEditorWidget(ImageHandler::artworkDownloadTypesSetting,
                                              EnumSettingEditorWidget::MultipleChoice, this);
    // The margins are dropped only if the editor really has a vertical box layout; with another
    // layout, or none, they stay as they are.
    if (auto* layout = qobject_cast<QVBoxLayout*>(typesEditor->layout()))
        layout->setContentsMargins(0, 0, 0, 0);
    // "Other" comes last.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 8})
        typesEditor->addValue(toUiString(static_cast<DbAlbumImageType>(type)).toString(true), type);
    addSettingWidget(typesEditor, UiString(coverTypesId).toString(true), UiString(coverTypesDescriptionId).toString(true));
    // The signal reports later changes only, so the starting state is set by hand once both
    // editors are in place.
    updateGui();
}

void ArtworkDownloadSettingsPage::updateGui()
{
    // The parent widget is checked as well because its layout is dereferenced below.
    if (!downloadEditor || !typesEditor || !typesEditor->parentWidget())
        return;
    // Works on the layout around the editor instead of the editor alone, so what shares that
    // layout is switched along with it.
    LayoutUtil::setWidgetsEnabled(LayoutUtil::parentLayout(typesEditor, typesEditor->parentWidget()->layout()),
                                  downloadEditor->checkBox->isChecked());
}

void ArtworkDownloadSettingsPage::onPageIdLinkActivated(QString const& linkTarget)
{
    if (linkTarget != LegalInfoDialog::linkId)
        return;
    // The pointer deletes the dialog when the slot ends, so dialogs don't pile up as children of
    // the page until it closes; a deleted QObject leaves its parent's list, which rules out a
    // second deletion.
    auto dialog = std::make_unique<LegalInfoDialog>(this);
    IUserPrompt::instance()->exec(dialog.get());
}
