/*
 * Builds the page of artist name settings and keeps its dependent blocks in step with the two
 * format choices. createSettingWidgets makes an editor for each setting and connects both format
 * editors to updateGui, which reads the selected numbers back and enables or greys out the three
 * blocks on localising and standardising names. The editor pointers are the shared state: they are
 * filled one after the other during creation, so updateGui has to cope with those that are still
 * null.
 */
#include "app/settings/AutoTaggerArtistNameSettingsPage.h"

#include "app/identification/IdMainHandler.h"
#include "app/settings/AutoTaggerLocalizationSettingsPage.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"
#include "quillkit/model/TagItemCategory.h"

namespace {

constexpr unsigned int coverSpellingNoteId = 0x966f8ad3;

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
    // The description must have its arguments filled in already, because it is turned into text
    // here.
    return description.toString(true) + QLatin1Char(' ') + artistNamePageText(coverSpellingNoteId);
}

} // namespace

void AutoTaggerArtistNameSettingsPage::createSettingWidgets()
{
    artistNameFormatEditor = new EnumSettingEditorWidget(IdMainHandler::artistNameFormatSetting,
                                                         EnumSettingEditorWidget::SingleChoice, this);
    // updateGui tests these numbers: 0 and 1 take the common name, plain and sortable, 2 and 3 the
    // name on the cover.
    artistNameFormatEditor->addValue(artistNamePageText(commonNameId), 0);
    artistNameFormatEditor->addValue(artistNamePageText(sortableCommonNameId), 1);
    artistNameFormatEditor->addValue(artistNamePageText(coverNameId), 2);
    artistNameFormatEditor->addValue(artistNamePageText(sortableCoverNameId), 3);
    addSettingWidget(artistNameFormatEditor, artistNamePageText(nameFormatId),
                     UiString(nameFormatDescriptionId).arg(fieldName(TagItemType::Artist)).arg(fieldName(TagItemType::AlbumArtist))
                         .toString(true));
    // Connected before the sortable editor exists, so a signal during creation would find that
    // pointer still null; updateGui checks for it.
    connect(artistNameFormatEditor, &SettingEditorWidget::valueChanged, this,
            &AutoTaggerArtistNameSettingsPage::updateGui);

    sortableArtistNameFormatEditor = new EnumSettingEditorWidget(IdMainHandler::sortableArtistNameFormatSetting,
                                                                 EnumSettingEditorWidget::SingleChoice, this);
    // The numbers are those of the first list, not 0 and 1, so that a value means the same in both
    // editors.
    sortableArtistNameFormatEditor->addValue(artistNamePageText(sortableCommonNameId), 1);
    sortableArtistNameFormatEditor->addValue(artistNamePageText(sortableCoverNameId), 3);
    addSettingWidget(sortableArtistNameFormatEditor, artistNamePageText(sortableNameFormatId),
                     UiString(nameFormatDescriptionId)
                         .arg(fieldName(TagItemType::ArtistSortName))
                         .arg(fieldName(TagItemType::AlbumArtistSortName))
                         .toString(true));
    connect(sortableArtistNameFormatEditor, &SettingEditorWidget::valueChanged, this,
            &AutoTaggerArtistNameSettingsPage::updateGui);

    // The descriptions take the id of the localisation page as their argument, not its title.
    QString const localization = AutoTaggerLocalizationSettingsPage::id;
    localizeArtistNamesEditor =
        new BooleanSettingEditorWidget(IdMainHandler::localizeArtistNamesSetting, artistNamePageText(localizeNamesId), this);
    addSettingWidget(localizeArtistNamesEditor, artistNamePageText(localizeNamesId), withCoverNote(UiString(localizeNamesDescriptionId).arg(localization)));
    localizeSpecialArtistNamesEditor =
        new BooleanSettingEditorWidget(IdMainHandler::localizeSpecialArtistNamesSetting, artistNamePageText(localizeSpecialNamesId), this);
    addSettingWidget(localizeSpecialArtistNamesEditor, artistNamePageText(localizeSpecialNamesId),
                     withCoverNote(UiString(localizeSpecialNamesDescriptionId).arg(localization)));
    standardizeArtistNameChangesEditor =
        new BooleanSettingEditorWidget(IdMainHandler::standardizeArtistNameChangesSetting, artistNamePageText(standardizeNameChangesId), this);
    addSettingWidget(standardizeArtistNameChangesEditor, artistNamePageText(standardizeNameChangesId), withCoverNote(UiString(standardizeNameChangesDescriptionId)));
    // This editor is not in updateGui's list, so its block stays usable whatever the formats are.
    removeContributingArtistsEditor =
        new BooleanSettingEditorWidget(IdMainHandler::removeContributingArtistNamesSetting, artistNamePageText(removeContributingId), this);
    addSettingWidget(removeContributingArtistsEditor, artistNamePageText(removeContributingId), artistNamePageText(removeContributingDescriptionId));
    // Only now do all the editors exist, so this call settles the first state of the three blocks.
    updateGui();
}

// Goes by what the editors show and not by the stored settings, so a choice affects the page
// before it is saved.
void AutoTaggerArtistNameSettingsPage::updateGui()
{
    if (!artistNameFormatEditor || !sortableArtistNameFormatEditor)
        return;
    auto const firstValue = [](EnumSettingEditorWidget const* editor) {
        QList<QVariant> const values = editor->selectedValues();
        // An empty selection counts as 0. From the first editor that enables the blocks; from the
        // second it does not, since 0 is not tested there.
        return values.isEmpty() ? 0 : values.first().toInt();
    };
    int const format = firstValue(artistNameFormatEditor);
    int const sortableFormat = firstValue(sortableArtistNameFormatEditor);
    // Formats 2 and 3 give false. Format 2 with sortable format 1 gives true, because the sort
    // names still use the common name.
    bool const enabled = format == 0 || format == 1 || sortableFormat == 1;
    for (SettingEditorWidget* editor : QList<SettingEditorWidget*>{
             localizeArtistNamesEditor, localizeSpecialArtistNamesEditor, standardizeArtistNameChangesEditor}) {
        // Works on the layout around the editor, so that the whole block is greyed out and not
        // just the box.
        if (editor && editor->parentWidget())
            LayoutUtil::setWidgetsEnabled(LayoutUtil::parentLayout(editor, editor->parentWidget()->layout()), enabled);
    }
}
