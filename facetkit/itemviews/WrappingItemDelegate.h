#pragma once

#include <QtWidgets/QStyledItemDelegate>

// Wraps the text of a cell that is wider than its column into lines at the column's width, so
// that the whole text shows: the row grows to its lines. A column as wide as its texts still sizes
// to one line of them. For the views of this delegate, word wrap is on and, in a tree, the rows
// are not of one height; after their columns changed width, the view lays out its rows again.
class WrappingItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;

    // The width the text of the cell has in its column: the column's width, less a tree's
    // indentation in its first column; 0 outside a tree or table.
    static int columnWidth(QStyleOptionViewItem const& option, QModelIndex const& index);
};
