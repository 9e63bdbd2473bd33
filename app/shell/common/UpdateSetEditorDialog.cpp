/*
 * Lets the user name an update set and tick its tags in a tree, both loaded from the caller's set
 * at construction. Changes of the name or the ticks run the input check again, and the input is
 * acceptable only while the check finds no error. The caller's set is written only in accept(), so
 * cancelling leaves it as it was.
 */
#include "app/shell/common/UpdateSetEditorDialog.h"

#include "app/model/UpdateSet.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtLineEdit.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

UpdateSetEditorDialog::UpdateSetEditorDialog(UpdateSet* set, QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
    , set(set)
{
    setWindowIcon(IconProvider::icon("editTag"));
    setWindowTitle(UiString(editUpdateSetId).toString(true));

    auto* layout = new QVBoxLayout();
    layout->addWidget(new QLabel(UiString(updateSetNameId).toString(true)));
    nameEdit = new ExtLineEdit();
    nameEdit->setText(set->name);
    layout->addWidget(nameEdit);
    // Connected after the first text is set, so that filling the field does not run the check
    // while the tree is still missing.
    connect(nameEdit, &QLineEdit::textChanged, this, &UpdateSetEditorDialog::updateDialogGui);
    layout->addSpacing(14);
    layout->addWidget(new QLabel(UiString(updatedAudioTagsId).toString(true)));
    treeView = new ModelDataTypeTreeView(Checkable | ShowUpdateTypes, NonTextItems);
    treeView->setHeaderHidden(true);
    treeView->setUniformRowHeights(true);
    treeView->setMinimumSize(500, 300);
    layout->addWidget(treeView);
    treeView->setDataTypes(ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory));
    treeView->setSelectedUpdateSet(*set);
    connect(treeView, &ModelDataTypeTreeView::selectionChanged, this, &UpdateSetEditorDialog::updateDialogGui);
    setDialogLayout(layout);
    nameEdit->setFocus();
    updateDialogGui();
}

QSize UpdateSetEditorDialog::sizeHint() const
{
    return {1000, 1200};
}

CommonDialogPage::InputStatus UpdateSetEditorDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    // The widgets are null until the constructor has made them, so an earlier check skips them.
    // The name is trimmed for the test: three blanks count as empty.
    if (nameEdit && nameEdit->text().trimmed().isEmpty())
        status.notifications.append(UserNotification(MessageType::Error, UiString(enterNameId).toString(true)));
    if (treeView && treeView->selectedDataTypes().isEmpty())
        status.notifications.append(UserNotification(MessageType::Error, UiString(selectTagsId).toString(true)));
    status.acceptable = status.notifications.isEmpty();
    return status;
}

void UpdateSetEditorDialog::accept()
{
    set->name = nameEdit->text();
    // Only the update types are taken from the tree's set, so that the caller's id and the name
    // just typed stay.
    set->updateTypes = treeView->selectedUpdateSet().updateTypes;
    CommonDialog::accept();
}
