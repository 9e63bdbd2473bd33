#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"

class AddToLibraryWizard;
class FileSystemPreviewWidget;
class QCheckBox;
class QGroupBox;
class QLabel;

// The library's folder tree as the add leaves it, with what the add creates or removes coloured,
// the options of the add and whether the plan holds duplicates.
class AddToLibraryPreviewPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit AddToLibraryPreviewPage(AddToLibraryWizard* wizard);

    InputStatus inputStatus() const override;
    void updatePage(UpdateReason reason) override;

    // Stores the two options and saves the settings file.
    void saveSettings() const;
    // Makes the plan again under a modal progress window; true when that completed. Otherwise the
    // plan is dropped, and OK waits for a new one.
    bool recreatePreview();

    AddToLibraryWizard* wizard = nullptr;
    QLabel* libraryLabel = nullptr;
    QCheckBox* considerRelatedFilesCheckBox = nullptr;
    QCheckBox* removeEmptyFoldersCheckBox = nullptr;
    QCheckBox* highlightChangesCheckBox = nullptr;
    FileSystemPreviewWidget* previewWidget = nullptr;
    QGroupBox* duplicateGroupBox = nullptr;
    QCheckBox* manualResolutionCheckBox = nullptr;
    int incompleteFileCount = 0;

    inline static QString const considerRelatedFilesSetting = QStringLiteral("addToLibraryWizard/considerRelatedFiles");
    inline static QString const removeEmptyFoldersSetting = QStringLiteral("addToLibraryWizard/removeEmptyFolders");

    static constexpr unsigned int incompleteTagsId = 0x9d9c8bdf;
    static constexpr unsigned int saveFailedId = 0x61a45953;
    static constexpr unsigned int noPlanId = 0x3e5c8a71;

    // Makes the next recreatePreview cancel its job at once; for tests.
    inline static bool cancelRecreateForTests = false;

public slots:
    void updateGui();
    void onLibraryLabelLinkActivated(QString const& link);
};
