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
    // The errors and warnings of the plan shown one by one; the rest are counted.
    static constexpr int shownPlanMessages = 3;
    static constexpr unsigned int morePlanMessagesId = 0xfc403bc0;
    // The duplicates outside the library that the add deletes, and the rest of a long list.
    static constexpr unsigned int deletedOutsideId = 0xfeceb832;
    static constexpr unsigned int moreDeletedId = 0x8647edfe;

    // Makes the next recreatePreview cancel its job at once; for tests.
    inline static bool cancelRecreateForTests = false;

public slots:
    void updateGui();
    void onLibraryLabelLinkActivated(QString const& link);

private:
    static constexpr unsigned int libraryId = 0x52d759d1;
    static constexpr unsigned int optionsId = 0x950b196f;
    static constexpr unsigned int considerRelatedFilesId = 0xd78b7e91;
    static constexpr unsigned int removeEmptyFoldersId = 0xe37ee2c9;
    static constexpr unsigned int highlightChangesId = 0xd1f6377b;
    static constexpr unsigned int previewId = 0xb3210e42;
    static constexpr unsigned int duplicateResolutionId = 0x83d5da4f;
    static constexpr unsigned int manualResolutionId = 0x8780aef6;
    static constexpr unsigned int nameId = 0x5f74acb1;
    static constexpr unsigned int storageLocationId = 0xf43d0fa7;
    static constexpr unsigned int changeLibraryId = 0xf20c3334;
    static constexpr unsigned int changePatternId = 0x783d1831;
    static constexpr unsigned int creatingPreviewId = 0x3102553a;
    static constexpr unsigned int selectLibraryId = 0xf6a547b4;
};
