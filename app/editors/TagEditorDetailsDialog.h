#pragma once

#include "app/editors/TagEditorDetail.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "quillkit/model/TagItemType.h"

class QGridLayout;
class QToolButton;

// Edits the details (description, language) of one value position of an editor for all selected
// files at once. A detail given as an invalid value differs between the files: it is shown as
// "different" until the user presses its edit button. details() holds only the details to write.
class TagEditorDetailsDialog : public CommonDialog
{
    Q_OBJECT

public:
    struct InputLine
    {
        TagEditorDetail detail = TagEditorDetail::Description;
        QVariant value;
        bool isUniform = true;
        QWidget* editor = nullptr;
        QToolButton* editButton = nullptr;
        QToolButton* undoButton = nullptr;
    };

    // updateCount: the files the details will reach; fileCount: the selected files.
    TagEditorDetailsDialog(TagEditorDetails const& details, TagItemType itemType, int updateCount, int fileCount,
                           QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TagEditorDetailsDialog() override;

    TagEditorDetails details() const;
    void updateLine(int index, QVariant const& value, bool uniform, bool showUndo);
    CommonDialogPage::InputStatus inputStatus() const override;

    QList<InputLine*> const& inputLines() const { return _inputLines; }

public slots:
    void onEditOrUndoButtonClicked();

private:
    QGridLayout* _layout;
    QList<InputLine*> _inputLines;
    QString _notification;
};
