#pragma once

#include "app/model/ModelDataType.h"
#include "facetkit/dialogs/CommonDialogPage.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>

class AddToLibraryWizard;
class AudioFile;
class ExtTreeWidget;
class QToolButton;
class QTreeWidgetItem;
struct DuplicateSet;

// The duplicates of an add, by target folder, with the files being added and those already in the
// library; the user picks the file each set keeps. The marks are the plan's kept files.
class AddToLibraryDuplicatePage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit AddToLibraryDuplicatePage(AddToLibraryWizard* wizard);
    ~AddToLibraryDuplicatePage() override;

    InputStatus inputStatus() const override;
    void updatePage(UpdateReason reason) override;
    void addAudioFileItems(QList<AudioFile const*> const& files, QTreeWidgetItem* groupItem, bool isNew);
    // Sizes the columns to their contents; where they are wider than the tree, the file names and
    // the columns of texts give up width (their texts wrap into more lines, and lose their middle
    // only where the tree is too narrow even for their words), so that the values and the keep
    // mark stay in view. Runs again when the tree changes its width. The tree's size hint is then
    // its whole content.
    void fitColumns();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The least width a column that gives up width keeps, and where the tree is too narrow even
    // for that.
    inline static int const narrowestTextColumn = 160;
    inline static int const narrowestSliver = 40;

    AddToLibraryWizard* wizard = nullptr;
    ExtTreeWidget* treeWidget = nullptr;
    QList<ModelDataType> dataTypes;
    QMap<AudioFile const*, DuplicateSet*> fileSets;
    QHash<QTreeWidgetItem*, AudioFile const*> itemFiles;
    QHash<AudioFile const*, QTreeWidgetItem*> fileItems;
    QToolButton* keepButton = nullptr;

public slots:
    void updateGui();
    void onKeepButtonClicked();

private:
    void rebuildTree();
    void fitColumnsTo(int available);

    bool _fitting = false;

    static constexpr unsigned int duplicateResolutionId = 0x83d5da4f;
    static constexpr unsigned int keepSelectedFilesId = 0xd7773ab6;
    static constexpr unsigned int duplicatesHintId = 0x65e4684b;
    static constexpr unsigned int duplicateFilesId = 0xedf2f233;
    static constexpr unsigned int keepFileId = 0xa1c205fa;
    static constexpr unsigned int newFilesId = 0xa3ed9482;
    static constexpr unsigned int existingFilesId = 0x17c4aaf1;
};
