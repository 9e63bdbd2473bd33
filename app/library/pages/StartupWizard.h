#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"
#include "facetkit/dialogs/WizardDialog.h"

class AddNewLibraryConfigPage;
class AddNewLibraryStartPage;
class BooleanSettingEditorWidget;
class FsMusicLibrary;
class ImageSizeSettingEditorWidget;
class LibraryAlbumRenamingSettingsPage;
class LibraryCompilationRenamingSettingsPage;
class LibraryDuplicateActionSettingsPage;
class LibraryGeneralSettingsPage;
class LibraryTracksRenamingSettingsPage;
class QVBoxLayout;

class StartupWizardStartPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit StartupWizardStartPage(QWidget* parent = nullptr);
};

// Whether album covers are downloaded, and at which size.
class StartupWizardArtworkPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit StartupWizardArtworkPage(QWidget* parent = nullptr);

    InputStatus inputStatus() const override;
    void addSettingWidget(QVBoxLayout* layout, QWidget* widget, QString const& title, QString const& description);

    inline static QString const artworkImageFile = QStringLiteral(":/images/image.png");

    BooleanSettingEditorWidget* downloadEditor = nullptr;
    ImageSizeSettingEditorWidget* sizeEditor = nullptr;

public slots:
    void onLinkActivated(QString const& link);
};

class StartupWizardSuccessPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit StartupWizardSuccessPage(QWidget* parent = nullptr);

    inline static QString const checkImageFile = QStringLiteral(":/images/check.png");
};

class StartupWizardQuickStartPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit StartupWizardQuickStartPage(QWidget* parent = nullptr);
};

// The first start: album cover settings, a first library and the commands that load files. It
// sets "firstStart" false whether it is finished or canceled.
class StartupWizard : public WizardDialog
{
    Q_OBJECT

public:
    explicit StartupWizard(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    CommonDialogPage* previousPage(CommonDialogPage* page) override;
    CommonDialogPage* nextPage(CommonDialogPage* page) override;

    void createDialogPages();
    // Writes the settings file; a failure is shown and the values stay in memory.
    void saveSettings();

    static constexpr unsigned int saveFailedId = 0x7099f226;

    FsMusicLibrary* library = nullptr;
    StartupWizardStartPage* startPage = nullptr;
    StartupWizardArtworkPage* artworkPage = nullptr;
    AddNewLibraryStartPage* libraryStartPage = nullptr;
    LibraryGeneralSettingsPage* generalPage = nullptr;
    AddNewLibraryConfigPage* configPage = nullptr;
    LibraryAlbumRenamingSettingsPage* albumRenamingPage = nullptr;
    LibraryCompilationRenamingSettingsPage* compilationRenamingPage = nullptr;
    LibraryTracksRenamingSettingsPage* tracksRenamingPage = nullptr;
    LibraryDuplicateActionSettingsPage* duplicateActionPage = nullptr;
    StartupWizardSuccessPage* successPage = nullptr;
    StartupWizardQuickStartPage* quickStartPage = nullptr;

public slots:
    void accept() override;
    void reject() override;
};
