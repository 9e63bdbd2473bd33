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
    inline static QString const id = QStringLiteral("autoTaggerArtistName");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

    EnumSettingEditorWidget* artistNameFormatEditor = nullptr;
    EnumSettingEditorWidget* sortableArtistNameFormatEditor = nullptr;
    BooleanSettingEditorWidget* localizeArtistNamesEditor = nullptr;
    BooleanSettingEditorWidget* localizeSpecialArtistNamesEditor = nullptr;
    BooleanSettingEditorWidget* standardizeArtistNameChangesEditor = nullptr;
    BooleanSettingEditorWidget* removeContributingArtistsEditor = nullptr;

public slots:
    void updateGui();
};
