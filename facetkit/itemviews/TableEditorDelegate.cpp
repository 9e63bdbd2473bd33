/*
 * Treats a missing item of the table as a state of its own: such a cell is painted in the disabled
 * colours with a substitute text, and closing its editor without text leaves the item missing.
 */
#include "facetkit/itemviews/TableEditorDelegate.h"

#include "basalkit/messages/UiString.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>

TableEditorDelegate::TableEditorDelegate(QTableWidget* editorTable)
    : ExtItemDelegate(editorTable)
    , _editorTable(editorTable)
{
}

void TableEditorDelegate::initStyleOption(QStyleOptionViewItem* option, QModelIndex const& index) const
{
    ExtItemDelegate::initStyleOption(option, index);
    if (_editorTable->item(index.row(), index.column()))
        return;
    QPalette const& palette = _editorTable->palette();
    option->palette.setBrush(QPalette::Text, palette.brush(QPalette::Disabled, QPalette::Text));
    option->backgroundBrush = palette.brush(QPalette::Disabled, QPalette::Base);
    // The style draws text only with this flag, which the base class does not set for a cell
    // without a display value.
    option->features |= QStyleOptionViewItem::HasDisplay;
    option->text = UiString(0x815e0964).toString(false);
}

void TableEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    auto* lineEdit = qobject_cast<QLineEdit*>(editor);
    // Writing the empty text would make the table create an item here.
    if (!_editorTable->item(index.row(), index.column()) && lineEdit && lineEdit->text().isEmpty())
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}
