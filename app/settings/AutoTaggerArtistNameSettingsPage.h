/*
 * Lets the user choose how artist names and their sort names are written, and whether names are
 * localised, standardised or freed of contributing artists. The constructor is the inherited one
 * and makes no editors; createSettingWidgets does, and updateGui then follows the two format
 * editors.
 */
#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

class BooleanSettingEditorWidget;
class EnumSettingEditorWidget;

// How the automatic tagger writes artist names. Translating and standardising names means nothing
// when both formats take the names as written on the covers: those blocks are greyed out then.
class AutoTaggerArtistNameSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    // SettingsDialog gives this id to the page as its identifier, and the localisation page puts
    // it into its own description.
    inline static QString const id = QStringLiteral("autoTaggerArtistName");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

    // The editors are null until createSettingWidgets sets them, in the order of declaration. Code
    // that uses them from outside must allow for that.
    EnumSettingEditorWidget* artistNameFormatEditor = nullptr;
    EnumSettingEditorWidget* sortableArtistNameFormatEditor = nullptr;
    BooleanSettingEditorWidget* localizeArtistNamesEditor = nullptr;
    BooleanSettingEditorWidget* localizeSpecialArtistNamesEditor = nullptr;
    BooleanSettingEditorWidget* standardizeArtistNameChangesEditor = nullptr;
    BooleanSettingEditorWidget* removeContributingArtistsEditor = nullptr;

public slots:
    // Returns without any change until both format editors exist.
    void updateGui();

private:
    static constexpr unsigned int commonNameId = 0x25876ffd;
    static constexpr unsigned int sortableCommonNameId = 0x6be9d809;
    static constexpr unsigned int coverNameId = 0xd5dad404;
    static constexpr unsigned int sortableCoverNameId = 0x3dcaa729;
    static constexpr unsigned int nameFormatId = 0x597f2ee9;
    static constexpr unsigned int nameFormatDescriptionId = 0x94a4b330;
    static constexpr unsigned int sortableNameFormatId = 0x6075c10e;
    static constexpr unsigned int localizeNamesId = 0x09a1f83d;
    static constexpr unsigned int localizeNamesDescriptionId = 0x634fd7d5;
    static constexpr unsigned int localizeSpecialNamesId = 0xae221713;
    static constexpr unsigned int localizeSpecialNamesDescriptionId = 0x5a95be2c;
    static constexpr unsigned int standardizeNameChangesId = 0x1543b52d;
    static constexpr unsigned int standardizeNameChangesDescriptionId = 0x410eff82;
    static constexpr unsigned int removeContributingId = 0xb074cca1;
    static constexpr unsigned int removeContributingDescriptionId = 0x73ea8b54;
};
