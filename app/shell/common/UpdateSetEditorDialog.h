#pragma once

#include "facetkit/dialogs/CommonDialog.h"

class ExtLineEdit;
class ModelDataTypeTreeView;
class UpdateSet;

// Edits the name and the tags of one update set, in place when accepted; the id stays.
class UpdateSetEditorDialog : public CommonDialog
{
    Q_OBJECT

public:
    // The set is the caller's and must outlive the dialog.
    UpdateSetEditorDialog(UpdateSet* set, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QSize sizeHint() const override;
    // A name (not only blanks) and at least one ticked tag.
    CommonDialogPage::InputStatus inputStatus() const override;

    UpdateSet* const set;
    ExtLineEdit* nameEdit = nullptr;
    ModelDataTypeTreeView* treeView = nullptr;

public slots:
    void accept() override;

private:
    static constexpr unsigned int editUpdateSetId = 0x640ed245;
    static constexpr unsigned int updateSetNameId = 0x2ee5cc35;
    static constexpr unsigned int updatedAudioTagsId = 0x6b0ca8e1;
    static constexpr unsigned int enterNameId = 0xae41a2d3;
    static constexpr unsigned int selectTagsId = 0xb1101f37;
};
