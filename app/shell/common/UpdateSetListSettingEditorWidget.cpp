/*
 * Keeps working copies of the user's update sets beside a list widget that shows their names, with
 * buttons to add, edit and remove. Row n of the list stands for element n of the copies, so
 * additions and removals have to be made to both at the same place. readSetting() fills the two
 * from the set map, the button handlers change them and emit valueChanged(), and writeSetting()
 * carries first the removals and then the remaining sets to the settings.
 */
#include "app/shell/common/UpdateSetListSettingEditorWidget.h"

#include "app/shell/common/UpdateSetEditorDialog.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>

#include <memory>

UpdateSetListSettingEditorWidget::UpdateSetListSettingEditorWidget(QString const& key, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    listWidget = new QListWidget(this);
    listWidget->setIconSize(IconProvider::defaultIconSize());
    layout->addWidget(listWidget);
    setFocusProxy(listWidget);

    auto* buttons = new QVBoxLayout();
    buttons->setAlignment(Qt::AlignTop);
    layout->addLayout(buttons);
    auto const addButton = [this, buttons](char const* icon, unsigned int tipId,
                                           void (UpdateSetListSettingEditorWidget::*slot)()) {
        auto* button = new QToolButton(this);
        button->setIcon(IconProvider::icon(icon));
        button->setIconSize(IconProvider::defaultIconSize());
        button->setToolTip(UiString(tipId).toString(true));
        buttons->addWidget(button);
        connect(button, &QToolButton::clicked, this, slot);
        return button;
    };
    // The lambda hides the member of the same name, so this-> is needed to reach the button
    // pointer.
    this->addButton = addButton("add", addId, &UpdateSetListSettingEditorWidget::onAddButtonClicked);
    editButton = addButton("edit", editId, &UpdateSetListSettingEditorWidget::onEditButtonClicked);
    removeButton = addButton("remove", removeId, &UpdateSetListSettingEditorWidget::onRemoveButtonClicked);

    // Connected once the buttons exist, because updateGui() uses them without a null check.
    connect(listWidget, &QListWidget::currentRowChanged, this, &UpdateSetListSettingEditorWidget::updateGui);
    connect(listWidget, &QListWidget::itemDoubleClicked, this, &UpdateSetListSettingEditorWidget::onEditButtonClicked);
    updateGui();
}

void UpdateSetListSettingEditorWidget::updateGui()
{
    bool const current = listWidget->currentRow() != -1;
    editButton->setEnabled(current);
    removeButton->setEnabled(current);
}

void UpdateSetListSettingEditorWidget::readSetting()
{
    // Whatever was added, edited or removed since the last write is dropped here.
    sets.clear();
    removedSets.clear();
    QMap<int, UpdateSet> const& map = UpdateSet::updateSetMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // The built-in set is no entry of the list.
        if (it.key() != 0)
            sets.append(it.value());
    }
    listWidget->clear();
    for (UpdateSet const& set : sets)
        new QListWidgetItem(IconProvider::icon("editTag"), set.name, listWidget);
    if (listWidget->count() > 0)
        listWidget->setCurrentRow(0);
    updateGui();
}

void UpdateSetListSettingEditorWidget::writeSetting() const
{
    for (UpdateSet& set : removedSets) {
        set.removeFromSettings();
        set.id = -1;
    }
    // Emptying the list keeps a second call from removing the same sets again, as when the dialog
    // stays open after a failed save.
    removedSets.clear();
    // Each set is rewritten in place; a new one is appended with the next free id.
    for (UpdateSet& set : sets)
        set.writeToSettings();
}

void UpdateSetListSettingEditorWidget::onAddButtonClicked()
{
    UpdateSet set;
    auto dialog = std::make_unique<UpdateSetEditorDialog>(&set, this);
    dialog->setWindowTitle(UiString(addUpdateSetId).toString(true));
    if (IUserPrompt::instance()->exec(dialog.get()) != QDialog::Accepted)
        return;
    // Appended at the end of both lists, so the indexes agree: with three sets present, the new
    // one is element 3 and row 3.
    sets.append(set);
    new QListWidgetItem(IconProvider::icon("editTag"), set.name, listWidget);
    listWidget->setCurrentRow(listWidget->count() - 1);
    updateGui();
    emit valueChanged();
}

void UpdateSetListSettingEditorWidget::onEditButtonClicked()
{
    int const row = listWidget->currentRow();
    if (row < 0 || row >= sets.size())
        return;
    // The dialog gets a pointer into the list, so the list must not change while it is open. It
    // writes to the copy only when accepted, so a cancelled edit needs no undoing.
    auto dialog = std::make_unique<UpdateSetEditorDialog>(&sets[row], this);
    if (IUserPrompt::instance()->exec(dialog.get()) != QDialog::Accepted)
        return;
    listWidget->item(row)->setText(sets[row].name);
    updateGui();
    emit valueChanged();
}

void UpdateSetListSettingEditorWidget::onRemoveButtonClicked()
{
    int const row = listWidget->currentRow();
    if (row < 0 || row >= sets.size())
        return;
    if (IUserPrompt::instance()->question(this, window()->windowTitle(),
                                          UiString(removeUpdateSetQuestionId).toString(true),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // The copy is kept so that writeSetting() can remove the set from the settings later.
    // takeItem() hands the list item over to the caller, which has to delete it.
    removedSets.append(sets.takeAt(row));
    delete listWidget->takeItem(row);
    updateGui();
    emit valueChanged();
}
