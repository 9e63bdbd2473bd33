#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"
#include "facetkit/dialogs/WizardDialog.h"

class FsMusicLibrary;
class LibraryAlbumRenamingSettingsPage;
class LibraryCompilationRenamingSettingsPage;
class LibraryDuplicateActionSettingsPage;
class LibraryGeneralSettingsPage;
class LibraryTracksRenamingSettingsPage;
class QRadioButton;

// The welcome page of a new library; optional, it offers not to create one now.
class AddNewLibraryStartPage : public CommonDialogPage
{
    Q_OBJECT

public:
    AddNewLibraryStartPage(bool optional, QWidget* parent = nullptr);
    ~AddNewLibraryStartPage() override;

    inline static QString const folderImageTemplateFile = QStringLiteral(":/images/folder_%1.png");

    QRadioButton* createNowButton = nullptr;
    QRadioButton* dontCreateButton = nullptr;

private:
    static constexpr unsigned int titleId = 0xb6a06e0d;
    static constexpr unsigned int introductionId = 0x6a1eb863;
    static constexpr unsigned int createNowId = 0xb8c5d5d2;
    static constexpr unsigned int createLaterId = 0x30a45786;
    static constexpr unsigned int clickNextId = 0x9c83a127;
};

// Whether the new library takes the default settings or the user configures them now.
class AddNewLibraryConfigPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit AddNewLibraryConfigPage(QWidget* parent = nullptr);
    ~AddNewLibraryConfigPage() override;

    QRadioButton* useDefaultsButton = nullptr;
    QRadioButton* configureButton = nullptr;

private:
    static constexpr unsigned int useDefaultSettingsId = 0x8f7ab53d;
    static constexpr unsigned int useDefaultsQuestionId = 0x8bf99153;
    static constexpr unsigned int useDefaultsId = 0xa3410ebd;
    static constexpr unsigned int configureNowId = 0xdbf00c40;
};

class AddNewLibraryFinishPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit AddNewLibraryFinishPage(QWidget* parent = nullptr);
    ~AddNewLibraryFinishPage() override;

    inline static QString const checkImageFile = QStringLiteral(":/images/check.png");

private:
    static constexpr unsigned int readyId = 0xf5138d7a;
    static constexpr unsigned int finishHintId = 0x7b34a8dd;
    static constexpr unsigned int okId = 0xc49b2b35;
    static constexpr unsigned int moveToLibraryId = 0x6ccf6779;
    static constexpr unsigned int copyToLibraryId = 0x872b697d;
};

// Writes the pages a wizard showed into its new library: only the general page when the defaults
// were chosen, else every loaded library page. False when the library's folder could not be made
// (the general page was shown again with the error): nothing is written then.
bool writeNewLibraryPages(WizardDialog* wizard, AddNewLibraryConfigPage* configPage,
                          LibraryGeneralSettingsPage* generalPage);

// Creates one new library. The caller registers and saves it after an accepted run.
class AddNewLibraryWizard : public WizardDialog
{
    Q_OBJECT

public:
    explicit AddNewLibraryWizard(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    CommonDialogPage* previousPage(CommonDialogPage* page) override;
    CommonDialogPage* nextPage(CommonDialogPage* page) override;

    FsMusicLibrary* library = nullptr;
    AddNewLibraryStartPage* startPage = nullptr;
    LibraryGeneralSettingsPage* generalPage = nullptr;
    AddNewLibraryConfigPage* configPage = nullptr;
    LibraryAlbumRenamingSettingsPage* albumRenamingPage = nullptr;
    LibraryCompilationRenamingSettingsPage* compilationRenamingPage = nullptr;
    LibraryTracksRenamingSettingsPage* tracksRenamingPage = nullptr;
    LibraryDuplicateActionSettingsPage* duplicateActionPage = nullptr;
    AddNewLibraryFinishPage* finishPage = nullptr;

public slots:
    void accept() override;
    void reject() override;

private:
    static constexpr unsigned int titleId = 0xb6a06e0d;
    static constexpr unsigned int closeQuestionId = 0x85e30798;
};
