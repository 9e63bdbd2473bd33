/*
 * Edits an ordered list of data types that is held twice: as values in _dataTypes and as texts in
 * the list widget. Row and position must agree, so each button handler makes the same change to
 * both. The handlers take the selected rows from selectionRect(), move or remove them as one
 * block, select the block at its new place and then emit selectedDataTypesChanged(). updateGui()
 * enables the buttons by that same rectangle.
 */
#include "app/shell/common/ModelDataTypeListWidget.h"

#include "app/shell/common/ModelDataTypeTreeView.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"

#include <QtCore/QSet>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>

#include <memory>

ModelDataTypeListWidget::ModelDataTypeListWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _listWidget = new QListWidget(this);
    // The handlers treat everything between the first and the last selected row as selected, which
    // holds only while the selection has no gaps.
    _listWidget->setSelectionMode(QAbstractItemView::ContiguousSelection);
    layout->addWidget(_listWidget);

    auto* buttons = new QVBoxLayout();
    buttons->setAlignment(Qt::AlignTop);
    layout->addLayout(buttons);
    auto const addButton = [this, buttons](char const* icon, unsigned int tipId, void (ModelDataTypeListWidget::*slot)()) {
        auto* button = new QToolButton(this);
        button->setIcon(IconProvider::icon(icon));
        button->setIconSize(IconProvider::defaultIconSize());
        button->setToolTip(UiString(tipId).toString(true));
        buttons->addWidget(button);
        connect(button, &QToolButton::clicked, this, slot);
        return button;
    };
    // The buttons must exist before the first updateGui(), which uses all four of them without a
    // null test.
    _addButton = addButton("add", addId, &ModelDataTypeListWidget::onAddButtonClicked);
    _removeButton = addButton("remove", removeId, &ModelDataTypeListWidget::onRemoveButtonClicked);
    _upButton = addButton("up", upId, &ModelDataTypeListWidget::onUpButtonClicked);
    _downButton = addButton("down", downId, &ModelDataTypeListWidget::onDownButtonClicked);

    connect(_listWidget, &QListWidget::currentRowChanged, this, &ModelDataTypeListWidget::updateGui);
    connect(_listWidget->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ModelDataTypeListWidget::updateGui);
    updateGui();
}

void ModelDataTypeListWidget::setDataTypes(QList<ModelDataType> const& dataTypes)
{
    // The list is taken as given, duplicates included; _allowDuplicates only affects what the add
    // dialog offers.
    _dataTypes = dataTypes;
    _listWidget->clear();
    for (ModelDataType const& type : _dataTypes)
        _listWidget->addItem(toUiString(type).toString(true));
    updateGui();
    emit selectedDataTypesChanged();
}

QRect ModelDataTypeListWidget::selectionRect() const
{
    // Top and bottom are the first and last selected row; the callers read a null rectangle as no
    // selection.
    return ItemSelectionUtil::boundingRect(_listWidget->selectionModel()->selection());
}

void ModelDataTypeListWidget::updateGui()
{
    QRect const rect = selectionRect();
    bool const selected = !rect.isNull();
    _removeButton->setEnabled(selected);
    _upButton->setEnabled(selected && rect.top() > 0);
    // bottom() is the last selected row itself: with 5 rows, a block that ends at row 4 cannot go
    // down, one that ends at row 3 can.
    _downButton->setEnabled(selected && rect.bottom() < _listWidget->count() - 1);
    _addButton->setEnabled(true);
}

QList<ModelDataType> ModelDataTypeListWidget::offeredDataTypes() const
{
    if (_allowDuplicates)
        return _availableDataTypes;
    // With A, B and C available and B listed, A and C are offered, in the order of the available
    // types.
    QSet<ModelDataType> const listed(_dataTypes.begin(), _dataTypes.end());
    QList<ModelDataType> offered;
    for (ModelDataType const& type : _availableDataTypes) {
        if (!listed.contains(type))
            offered.append(type);
    }
    return offered;
}

void ModelDataTypeListWidget::selectRows(int top, int bottom)
{
    QItemSelection const selection(_listWidget->model()->index(top, 0), _listWidget->model()->index(bottom, 0));
    _listWidget->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Makes the last row current without touching the selection just made.
    _listWidget->selectionModel()->setCurrentIndex(_listWidget->model()->index(bottom, 0),
                                                   QItemSelectionModel::NoUpdate);
}

void ModelDataTypeListWidget::onAddButtonClicked()
{
    auto dialog = std::make_unique<CommonDialog>(this);
    dialog->setWindowIcon(IconProvider::icon("add"));
    dialog->setWindowTitle(UiString(addItemsId).toString(true));
    auto* tree = new ModelDataTypeTreeView(Checkable, _modelFlags);
    tree->setMinimumSize(500, 500);
    dialog->setDialogWidget(tree);
    // The tree is filled before the dialog runs, so the offer reflects the list as it is at this
    // moment.
    tree->setDataTypes(offeredDataTypes());
    if (IUserPrompt::instance()->exec(dialog.get()) != QDialog::Accepted)
        return;
    // The dialog lives until the end of the method, so the tree can still be read after it has
    // closed.
    QList<ModelDataType> const chosen = tree->selectedDataTypes();
    if (chosen.isEmpty())
        return;
    // The old size is the row of the first new entry: with 3 entries and 2 chosen ones, rows 3 and
    // 4 end up selected.
    int const first = _dataTypes.size();
    for (ModelDataType const& type : chosen) {
        _dataTypes.append(type);
        _listWidget->addItem(toUiString(type).toString(true));
    }
    selectRows(first, _dataTypes.size() - 1);
    updateGui();
    emit selectedDataTypesChanged();
}

void ModelDataTypeListWidget::onRemoveButtonClicked()
{
    QRect const rect = selectionRect();
    if (rect.isNull())
        return;
    // From the bottom up, so that removing a row does not shift the rows still to be removed.
    for (int row = rect.bottom(); row >= rect.top(); --row) {
        if (row < _dataTypes.size())
            _dataTypes.removeAt(row);
        // takeItem() gives the item out of the list widget's ownership, so it has to be deleted
        // here.
        delete _listWidget->takeItem(row);
    }
    updateGui();
    emit selectedDataTypesChanged();
}

void ModelDataTypeListWidget::onUpButtonClicked()
{
    QRect const rect = selectionRect();
    if (rect.isNull() || rect.top() < 1)
        return;
    // From the top down, so that the entry above the block moves through it: with A B C D and rows
    // 1 to 2 selected, the steps give B A C D and then B C A D.
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        _dataTypes.swapItemsAt(row - 1, row);
        _listWidget->insertItem(row - 1, _listWidget->takeItem(row));
    }
    // Taking the items out lost their selection. Selecting them again also refreshes the buttons
    // through the signals connected in the constructor.
    selectRows(rect.top() - 1, rect.bottom() - 1);
    emit selectedDataTypesChanged();
}

void ModelDataTypeListWidget::onDownButtonClicked()
{
    QRect const rect = selectionRect();
    if (rect.isNull() || rect.bottom() >= _listWidget->count() - 1)
        return;
    // From the bottom up, the mirror image of moving up: with A B C D and rows 1 to 2 selected,
    // the steps give A B D C and then A D B C. In the other order, the first row would change
    // places with the second row of its own block.
    for (int row = rect.bottom(); row >= rect.top(); --row) {
        _dataTypes.swapItemsAt(row, row + 1);
        _listWidget->insertItem(row + 1, _listWidget->takeItem(row));
    }
    selectRows(rect.top() + 1, rect.bottom() + 1);
    emit selectedDataTypesChanged();
}
