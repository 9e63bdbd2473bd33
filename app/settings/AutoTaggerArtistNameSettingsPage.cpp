#include "app/settings/AutoTaggerArtistNameSettingsPage.h"

#include "app/identification/IdMainHandler.h"
#include "app/settings/AutoTaggerLocalizationSettingsPage.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"
#include "quillkit/model/TagItemCategory.h"

namespace {

QString artistNamePageText(unsigned int id)
{
    return UiString(id).toString(true);
}

QString fieldName(TagItemType type)
{
    return toUiString(type).toString(false);
}

// A description that names the preferred language, followed by the note on cover spellings.
QString withCoverNote(UiString description)
{
    return description.toString(true) + QLatin1Char(' ') + artistNamePageText(0x966f8ad3);
}

} // namespace

void AutoTaggerArtistNameSettingsPage::createSettingWidgets()
{
    artistNameFormatEditor = new EnumSettingEditorWidget(IdMainHandler::artistNameFormatSetting,
                                                         EnumSettingEditorWidget::SingleChoice, this);
    artistNameFormatEditor->addValue(artistNamePageText(0x25876ffd), 0);
    artistNameFormatEditor->addValue(artistNamePageText(0x6be9d809), 1);
    artistNameFormatEditor->addValue(artistNamePageText(0xd5dad404), 2);
    artistNameFormatEditor->addValue(artistNamePageText(0x3dcaa729), 3);
    addSettingWidget(artistNameFormatEditor, artistNamePageText(0x597f2ee9),
                     UiString(0x94a4b330).arg(fieldName(TagItemType::Artist)).arg(fieldName(TagItemType::AlbumArtist))
                         .toString(true));
    connect(artistNameFormatEditor, &SettingEditorWidget::valueChanged, this,
            &AutoTaggerArtistNameSettingsPage::updateGui);

    sortableArtistNameFormatEditor = new EnumSettingEditorWidget(IdMainHandler::sortableArtistNameFormatSetting,
                                                                 EnumSettingEditorWidget::SingleChoice, this);
    sortableArtistNameFormatEditor->addValue(artistNamePageText(0x6be9d809), 1);
    sortableArtistNameFormatEditor->addValue(artistNamePageText(0x3dcaa729), 3);
    addSettingWidget(sortableArtistNameFormatEditor, artistNamePageText(0x6075c10e),
                     UiString(0x94a4b330)
                         .arg(fieldName(TagItemType::ArtistSortName))
                         .arg(fieldName(TagItemType::AlbumArtistSortName))
                         .toString(true));
    connect(sortableArtistNameFormatEditor, &SettingEditorWidget::valueChanged, this,
            &AutoTaggerArtistNameSettingsPage::updateGui);

    QString const localization = AutoTaggerLocalizationSettingsPage::id;
    localizeArtistNamesEditor =
        new BooleanSettingEditorWidget(IdMainHandler::localizeArtistNamesSetting, artistNamePageText(0x09a1f83d), this);
    addSettingWidget(localizeArtistNamesEditor, artistNamePageText(0x09a1f83d), withCoverNote(UiString(0x634fd7d5).arg(localization)));
    localizeSpecialArtistNamesEditor =
        new BooleanSettingEditorWidget(IdMainHandler::localizeSpecialArtistNamesSetting, artistNamePageText(0xae221713), this);
    addSettingWidget(localizeSpecialArtistNamesEditor, artistNamePageText(0xae221713),
                     withCoverNote(UiString(0x5a95be2c).arg(localization)));
    standardizeArtistNameChangesEditor =
        new BooleanSettingEditorWidget(IdMainHandler::standardizeArtistNameChangesSetting, artistNamePageText(0x1543b52d), this);
    addSettingWidget(standardizeArtistNameChangesEditor, artistNamePageText(0x1543b52d), withCoverNote(UiString(0x410eff82)));
    removeContributingArtistsEditor =
        new BooleanSettingEditorWidget(IdMainHandler::removeContributingArtistNamesSetting, artistNamePageText(0xb074cca1), this);
    addSettingWidget(removeContributingArtistsEditor, artistNamePageText(0xb074cca1), artistNamePageText(0x73ea8b54));
    updateGui();
}

void AutoTaggerArtistNameSettingsPage::updateGui()
{
    if (!artistNameFormatEditor || !sortableArtistNameFormatEditor)
        return;
    auto const firstValue = [](EnumSettingEditorWidget const* editor) {
        QList<QVariant> const values = editor->selectedValues();
        return values.isEmpty() ? 0 : values.first().toInt();
    };
    int const format = firstValue(artistNameFormatEditor);
    int const sortableFormat = firstValue(sortableArtistNameFormatEditor);
    bool const enabled = format == 0 || format == 1 || sortableFormat == 1;
    for (SettingEditorWidget* editor : QList<SettingEditorWidget*>{
             localizeArtistNamesEditor, localizeSpecialArtistNamesEditor, standardizeArtistNameChangesEditor}) {
        if (editor && editor->parentWidget())
            LayoutUtil::setWidgetsEnabled(LayoutUtil::parentLayout(editor, editor->parentWidget()->layout()), enabled);
    }
}
