/*
 * Offers two pages in a stack, page 0 with the list of stored sets and page 1 with a tree to tick
 * by hand, and reports changes through selectionChanged(). The page in front, not the radio
 * buttons, decides what selectedUpdateSet() returns, so code that checks a button must switch the
 * page too. List rows hold only the id and name of their set; the set itself is looked up when
 * asked for. The list is filled again on each show and after the configuration dialog is accepted.
 */
#include "app/shell/common/UpdateSetSelectorWidget.h"

#include "app/shell/common/UpdateSetConfigDialog.h"
#include "app/shell/common/UpdateSetListSettingEditorWidget.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedLayout>

#include <memory>

UpdateSetSelectorWidget::UpdateSetSelectorWidget(bool showModeButtons, ModelDataTypeTreeViewFlags treeFlags,
                                                 DataTypeModelFlags modelFlags, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    predefinedButton = new QRadioButton(UiString(usePredefinedUpdateSetId).toString(true), this);
    predefinedButton->setChecked(true);
    layout->addWidget(predefinedButton);
    manualButton = new QRadioButton(UiString(defineTagsManuallyId).toString(true), this);
    layout->addWidget(manualButton);
    predefinedButton->setVisible(showModeButtons);
    manualButton->setVisible(showModeButtons);
    connect(predefinedButton, &QRadioButton::clicked, this, &UpdateSetSelectorWidget::onRadioButtonClicked);
    connect(manualButton, &QRadioButton::clicked, this, &UpdateSetSelectorWidget::onRadioButtonClicked);
    layout->addSpacing(14);
    stack = new QStackedLayout();
    layout->addLayout(stack);

    auto* predefinedPage = new QWidget(this);
    auto* predefinedLayout = new QVBoxLayout(predefinedPage);
    predefinedLayout->setContentsMargins(0, 0, 0, 0);
    listWidget = new QListWidget(predefinedPage);
    listWidget->setIconSize(IconProvider::defaultIconSize());
    predefinedLayout->addWidget(listWidget);
    connect(listWidget, &QListWidget::currentRowChanged, this, &UpdateSetSelectorWidget::selectionChanged);
    // The link target is a mere placeholder: a click only has to raise linkActivated, which opens
    // the dialog. The text is escaped because the label is read as HTML.
    configureLabel = new QLabel(QStringLiteral("<img src='%1'/> <a href='.'>%2</a>")
                                    .arg(IconProvider::iconUrl("automatic", IconProvider::defaultIconExtent()),
                                         UiString(configureUpdateSetsId).toString(true).toHtmlEscaped()),
                                predefinedPage);
    configureLabel->setContextMenuPolicy(Qt::NoContextMenu);
    connect(configureLabel, &QLabel::linkActivated, this, &UpdateSetSelectorWidget::onConfigureLinkClicked);
    predefinedLayout->addWidget(configureLabel);
    stack->addWidget(predefinedPage);

    auto* manualPage = new QWidget(this);
    auto* manualLayout = new QVBoxLayout(manualPage);
    manualLayout->setContentsMargins(0, 0, 0, 0);
    treeView = new ModelDataTypeTreeView(treeFlags | Checkable, modelFlags, manualPage);
    treeView->setHeaderHidden(true);
    treeView->setUniformRowHeights(true);
    connect(treeView, &ModelDataTypeTreeView::selectionChanged, this, &UpdateSetSelectorWidget::selectionChanged);
    manualLayout->addWidget(treeView);
    auto* buttons = new QHBoxLayout();
    buttons->setAlignment(Qt::AlignLeft);
    selectAllButton = new QPushButton(UiString(selectAllId).toString(true), manualPage);
    unselectAllButton = new QPushButton(UiString(unselectAllId).toString(true), manualPage);
    buttons->addWidget(selectAllButton);
    buttons->addWidget(unselectAllButton);
    connect(selectAllButton, &QPushButton::clicked, this, &UpdateSetSelectorWidget::onSelectAllButtonClicked);
    connect(unselectAllButton, &QPushButton::clicked, this, &UpdateSetSelectorWidget::onUnselectAllButtonClicked);
    manualLayout->addLayout(buttons);
    // Added second and so page 1; the page numbers used elsewhere rely on this order.
    stack->addWidget(manualPage);

    refreshUpdateSets();
}

int UpdateSetSelectorWidget::rowOfId(int id) const
{
    for (int row = 0; row < listWidget->count(); ++row) {
        if (listWidget->item(row)->data(Qt::UserRole).toInt() == id)
            return row;
    }
    return -1;
}

void UpdateSetSelectorWidget::refreshUpdateSets()
{
    {
        // Clearing and refilling would report passing selections, so the list is silenced and one
        // signal is sent at the end, even when the same set stays current.
        QSignalBlocker const blocker(listWidget);
        QListWidgetItem const* current = listWidget->currentItem();
        // The set is found again by id, since rows can shift: with ids 0, 2 and 3, set 3 is in row
        // 2, but in row 1 once set 2 is gone. If the set itself is gone, or nothing was current,
        // row 0 is taken, which is the lowest id because the map is sorted by key.
        int const currentId = current ? current->data(Qt::UserRole).toInt() : -1;
        listWidget->clear();
        QMap<int, UpdateSet> const& sets = UpdateSet::updateSetMap();
        for (auto it = sets.constBegin(); it != sets.constEnd(); ++it) {
            auto* item = new QListWidgetItem(IconProvider::icon("editTag"), it.value().name, listWidget);
            item->setData(Qt::UserRole, it.key());
        }
        int const row = rowOfId(currentId);
        listWidget->setCurrentRow(row >= 0 ? row : 0);
    }
    emit selectionChanged();
}

UpdateSet UpdateSetSelectorWidget::selectedUpdateSet() const
{
    if (stack->currentIndex() == 1)
        return treeView->selectedUpdateSet();
    QListWidgetItem const* item = listWidget->currentItem();
    if (!item)
        return UpdateSet();
    return UpdateSet::updateSet(item->data(Qt::UserRole).toInt());
}

void UpdateSetSelectorWidget::setSelectedUpdateSet(UpdateSet const& set)
{
    {
        // Blocks this widget rather than the list and the tree: their own signals still run, but
        // none is passed on before the one at the end.
        QSignalBlocker const blocker(this);
        if (set.id < 0) {
            // setChecked() does not raise clicked, so onRadioButtonClicked() is not run and the
            // page has to be switched here.
            manualButton->setChecked(true);
            treeView->setSelectedUpdateSet(set);
            stack->setCurrentIndex(1);
        } else {
            int row = rowOfId(set.id);
            if (row < 0)
                row = rowOfId(0);
            listWidget->setCurrentRow(row);
            predefinedButton->setChecked(true);
            stack->setCurrentIndex(0);
        }
    }
    emit selectionChanged();
}

void UpdateSetSelectorWidget::onRadioButtonClicked()
{
    if (predefinedButton->isChecked())
        stack->setCurrentIndex(0);
    else if (manualButton->isChecked())
        stack->setCurrentIndex(1);
    emit selectionChanged();
}

void UpdateSetSelectorWidget::onSelectAllButtonClicked()
{
    treeView->setAllChecked(true);
}

void UpdateSetSelectorWidget::onUnselectAllButtonClicked()
{
    treeView->setAllChecked(false);
}

void UpdateSetSelectorWidget::showEvent(QShowEvent* event)
{
    // The stored sets may have changed elsewhere while this widget was hidden.
    refreshUpdateSets();
    QWidget::showEvent(event);
}

void UpdateSetSelectorWidget::onConfigureLinkClicked()
{
    auto dialog = std::make_unique<UpdateSetConfigDialog>(this);
    auto* editor = new UpdateSetListSettingEditorWidget(QString());
    dialog->setDialogWidget(editor);
    // accept() writes the sets through this pointer; without it the settings file would be saved
    // without the edits made here.
    dialog->listEditor = editor;
    editor->readSetting();
    editor->setFocus();
    dialog->refresh();
    if (IUserPrompt::instance()->exec(dialog.get()) == QDialog::Accepted)
        refreshUpdateSets();
}
