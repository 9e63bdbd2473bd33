/*
 * Builds a table with a column of buttons beside it and reports changes of its rows through
 * signals. Adding, removing and moving change the table first, then initialRows, and emit their
 * signal last, so a listener finds the two in step. Finished cell edits arrive through the
 * delegate's commitData signal. The buttons are enabled from the current row alone, again after
 * each change of the current cell or the selection.
 */
#include "facetkit/itemviews/TableEditorWidget.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "facetkit/itemviews/TableEditorDelegate.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtTableWidget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TableEditorWidget::TableEditorWidget(QWidget* parent)
    : QWidget(parent)
{
    // Has to come first, because updateGui uses the table and the buttons without testing them for
    // null.
    createGui();
    updateGui();
}

// The table is a child widget, deleted by the QWidget destructor after this body has run. Signals
// sent at that point would reach slots of an object whose own part is already gone.
TableEditorWidget::~TableEditorWidget()
{
    // An editor still open commits when the table goes: no signal of this widget any more then.
    disconnect(_editorTable->itemDelegate(), nullptr, this, nullptr);
    disconnect(_editorTable->selectionModel(), nullptr, this, nullptr);
    disconnect(_editorTable, nullptr, this, nullptr);
}

void TableEditorWidget::createGui()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _editorTable = new ExtTableWidget(this);
    _editorTable->initialize();
    _editorTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    auto* delegate = new TableEditorDelegate(_editorTable);
    // The view does not take ownership of a delegate; this one is deleted as a child of the table.
    _editorTable->setItemDelegate(delegate);
    layout->addWidget(_editorTable);

    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    auto makeButton = [this, buttons](char const* icon, unsigned int tip, void (TableEditorWidget::*slot)()) {
        auto* button = new QToolButton(this);
        button->setIcon(IconProvider::icon(icon));
        button->setToolTip(UiString(tip).toString(true));
        connect(button, &QToolButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    _addButton = makeButton("add", 0x9d99cae4, &TableEditorWidget::onAddButtonClicked);
    _editButton = makeButton("edit", 0x2495e06b, &TableEditorWidget::onEditButtonClicked);
    _removeButton = makeButton("remove", 0x176e1fa1, &TableEditorWidget::onRemoveButtonClicked);
    _upButton = makeButton("up", 0xecf7101c, &TableEditorWidget::onUpButtonClicked);
    _downButton = makeButton("down", 0x26040844, &TableEditorWidget::onDownButtonClicked);
    buttons->addStretch();

    connect(_editorTable, &QTableWidget::currentCellChanged, this, &TableEditorWidget::updateGui);
    connect(_editorTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TableEditorWidget::updateGui);
    // Must stay after setItemDelegate, which connects the view's own slot to commitData. Slots run
    // in the order they were connected, so the table already holds the new text when rowEdited is
    // emitted.
    connect(delegate, &QAbstractItemDelegate::commitData, this, &TableEditorWidget::onRowDataChanged);
}

void TableEditorWidget::setData(int row, int column, QVariant const& value)
{
    // setItem owns the new item and deletes the one it replaces, while takeItem hands the item
    // over, so it is deleted here. Deleting null for a cell that had none does nothing.
    if (value.isValid())
        _editorTable->setItem(row, column, new QTableWidgetItem(value.toString()));
    else
        delete _editorTable->takeItem(row, column);
}

QVariant TableEditorWidget::data(int row, int column) const
{
    QTableWidgetItem const* item = _editorTable->item(row, column);
    return item ? QVariant(item->data(Qt::DisplayRole).toString()) : QVariant();
}

void TableEditorWidget::updateGui()
{
    // The row is -1 without a current cell, which leaves only the add button enabled. Of three
    // rows, the first can only go down and the last only up.
    int const row = _editorTable->currentRow();
    _addButton->setEnabled(true);
    _editButton->setEnabled(row != -1);
    _removeButton->setEnabled(row != -1);
    _upButton->setEnabled(row > 0);
    _downButton->setEnabled(row != -1 && row < _editorTable->rowCount() - 1);
}

void TableEditorWidget::onAddButtonClicked()
{
    int const row = _editorTable->rowCount();
    _editorTable->insertRow(row);
    // The new cells get empty items, because a cell without item would show as "different".
    for (int column = 0; column < _editorTable->columnCount(); ++column)
        _editorTable->setItem(row, column, new QTableWidgetItem(QString()));
    initialRows.append(-1);
    // Also makes a cell of the new row the current one, which is the cell edit() opens below. That
    // call returns at once, so rowInserted is emitted while the editor may still be open.
    _editorTable->selectRow(row);
    updateGui();
    _editorTable->edit(_editorTable->currentIndex());
    emit rowInserted(row);
}

void TableEditorWidget::onEditButtonClicked() { _editorTable->edit(_editorTable->currentIndex()); }

void TableEditorWidget::onRemoveButtonClicked()
{
    // Read before the removal, which moves the current cell; the signal carries the index the row
    // had.
    int const row = _editorTable->currentRow();
    if (row == -1)
        return;
    _editorTable->removeRow(row);
    // The owner may have filled in fewer entries than there are rows.
    if (row < initialRows.size())
        initialRows.removeAt(row);
    updateGui();
    emit rowRemoved(row);
}

void TableEditorWidget::onUpButtonClicked() { moveCurrentRow(-1); }

void TableEditorWidget::onDownButtonClicked() { moveCurrentRow(+1); }

void TableEditorWidget::onRowDataChanged() { emit rowEdited(_editorTable->currentRow()); }

void TableEditorWidget::moveCurrentRow(int delta)
{
    int const from = _editorTable->currentRow();
    int const to = from + delta;
    // The test for -1 is needed on its own: moving down without a current row would give 0 as the
    // target, which is within the table.
    if (from == -1 || to < 0 || to >= _editorTable->rowCount())
        return;
    // Cells without item move with their row.
    for (int column = 0; column < _editorTable->columnCount(); ++column) {
        // Both items are taken out before either is put back, since setItem deletes an item still
        // in the target cell.
        QTableWidgetItem* fromItem = _editorTable->takeItem(from, column);
        QTableWidgetItem* toItem = _editorTable->takeItem(to, column);
        if (toItem)
            _editorTable->setItem(from, column, toItem);
        if (fromItem)
            _editorTable->setItem(to, column, fromItem);
    }
    if (from < initialRows.size() && to < initialRows.size())
        initialRows.move(from, to);

    QItemSelectionModel* selection = _editorTable->selectionModel();
    // The selection follows the moved row: moving row 3 up turns a selection of row 3 into one of
    // row 2.
    selection->select(ItemSelectionUtil::adjusted(selection->selection(), delta, 0, delta, 0),
                      QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without touching the selection just set.
    selection->setCurrentIndex(_editorTable->model()->index(to, _editorTable->currentColumn()),
                               QItemSelectionModel::NoUpdate);
    updateGui();
    emit rowMoved(from, to);
}
