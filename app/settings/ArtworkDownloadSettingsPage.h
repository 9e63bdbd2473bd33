#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

class BooleanSettingEditorWidget;
class EnumSettingEditorWidget;

// Whether album covers are downloaded and which kinds. The kinds follow the switch.
class ArtworkDownloadSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    inline static QString const id = QStringLiteral("artworkDownload");
    // The image providers, in the default order of preference.
    inline static QString const coverArtArchiveIdentifier = QStringLiteral("301266ba");
    inline static QString const amazonIdentifier = QStringLiteral("4d7c3290");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;

    BooleanSettingEditorWidget* downloadEditor = nullptr;
    EnumSettingEditorWidget* typesEditor = nullptr;

public slots:
    void updateGui();
    // Opens the legal notice for its link; page links are the dialog's.
    void onPageIdLinkActivated(QString const& linkTarget);

private:
    static constexpr unsigned int downloadCoversId = 0x3189b966;
    static constexpr unsigned int downloadCoversDescriptionId = 0x3df232ca;
    static constexpr unsigned int coverTypesId = 0x4dd163ca;
    static constexpr unsigned int coverTypesDescriptionId = 0x6fa25ab1;
};
