/*
 * Declares the startup wizard and the pages that belong to it alone; the library pages are forward
 * declared, since only pointers to them are kept. createDialogPages fills those pointers, and
 * nextPage, previousPage and accept read the user's choices through them. The pages do not steer
 * the wizard themselves. The unsigned constants are ids of interface texts.
 */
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

// The greeting is chosen once, at construction, from the stored first-start flag; a later change
// of the flag does not alter an open page.
class StartupWizardStartPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit StartupWizardStartPage(QWidget* parent = nullptr);

private:
    static constexpr unsigned int welcomeId = 0x89cb5c68;
    static constexpr unsigned int introductionId = 0x4bb7225f;
    // Replaces introductionId when the first-start flag is already false.
    static constexpr unsigned int againIntroductionId = 0x105d96c7;
};

// Whether album covers are downloaded, and at which size.
class StartupWizardArtworkPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit StartupWizardArtworkPage(QWidget* parent = nullptr);

    // Gives an info note or a warning depending on the download box, but no error.
    InputStatus inputStatus() const override;
    // The widget must not be null, as its margins are set; title and description may be empty.
    void addSettingWidget(QVBoxLayout* layout, QWidget* widget, QString const& title, QString const& description);

    // The leading colon makes this a path into the Qt resources, not a file on disk.
    inline static QString const artworkImageFile = QStringLiteral(":/images/image.png");

    // StartupWizard::accept stores both settings through these editors.
    BooleanSettingEditorWidget* downloadEditor = nullptr;
    ImageSizeSettingEditorWidget* sizeEditor = nullptr;

public slots:
    // Opens the legal information for its own link id only.
    void onLinkActivated(QString const& link);

private:
    static constexpr unsigned int coverSettingsId = 0x4afe2ad7;
    static constexpr unsigned int downloadCoversId = 0x3189b966;
    static constexpr unsigned int downloadCoversDescriptionId = 0x3df232ca;
    static constexpr unsigned int preferredSizeId = 0xf5d40153;
    static constexpr unsigned int preferredSizeDescriptionId = 0xa78bfa03;
    static constexpr unsigned int downloadEnabledId = 0x065dc614;
    static constexpr unsigned int downloadDisabledId = 0x1f7a8e55;
};

// Reached after the last library page or straight from a choice that skips them. It holds fixed
// content and reads no setting.
class StartupWizardSuccessPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit StartupWizardSuccessPage(QWidget* parent = nullptr);

    inline static QString const checkImageFile = QStringLiteral(":/images/check.png");

private:
    static constexpr unsigned int finishedId = 0x3e2a0ca4;
    static constexpr unsigned int congratulationsId = 0x008fbb65;
};

// Closes the wizard with a table of three load commands, each shown beside its icon.
class StartupWizardQuickStartPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit StartupWizardQuickStartPage(QWidget* parent = nullptr);

private:
    static constexpr unsigned int quickStartId = 0x8fe7146e;
    static constexpr unsigned int toolbarHintId = 0x93d93e18;
    static constexpr unsigned int addFilesId = 0xc8a3ec5e;
    static constexpr unsigned int addFolderId = 0x9b1acdc9;
    static constexpr unsigned int addSubfoldersId = 0x580f3f1a;
};

// The first start: album cover settings, a first library and the commands that load files. It
// sets "firstStart" false whether it is finished or canceled.
class StartupWizard : public WizardDialog
{
    Q_OBJECT

public:
    explicit StartupWizard(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // A jump added to one of these two needs its counterpart in the other, or Back would lead to
    // pages the user skipped.
    CommonDialogPage* previousPage(CommonDialogPage* page) override;
    CommonDialogPage* nextPage(CommonDialogPage* page) override;

    // Called by the constructor once the library is set, because the pages take over that pointer.
    void createDialogPages();
    // Writes the settings file; a failure is shown and the values stay in memory.
    void saveSettings();

    static constexpr unsigned int saveFailedId = 0x7099f226;

    // Edited by the pages in memory and stored only by accept; canceling leaves it unwritten.
    FsMusicLibrary* library = nullptr;
    // This and the other page pointers are set before the constructor ends and have the wizard as
    // parent.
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
    // May return with the wizard still open, if the input for the new library could not be put
    // into effect.
    void accept() override;
    // Asks for confirmation first; declining keeps the wizard open.
    void reject() override;

private:
    static constexpr unsigned int titleId = 0xf250016d;
    static constexpr unsigned int closeQuestionId = 0xc1c64054;
};
