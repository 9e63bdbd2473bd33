/*
 * Reports the height a text needs when wrapped to its column's present width, in tree and table
 * views. A cell is measured on one line first and a second time with wrapping only if that line is
 * too wide.
 */
#include "facetkit/itemviews/WrappingItemDelegate.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

int WrappingItemDelegate::columnWidth(QStyleOptionViewItem const& option, QModelIndex const& index)
{
    if (auto const* tree = qobject_cast<QTreeView const*>(option.widget)) {
        int width = tree->header()->sectionSize(index.column());
        // Only the first visible column loses width to the indentation. With decorated roots, a
        // child of a top-level item has depth 2, so an indentation of 20 leaves 160 of 200 pixels.
        if (index.column() == tree->header()->logicalIndex(0)) {
            int depth = tree->rootIsDecorated() ? 1 : 0;
            for (QModelIndex parent = index.parent(); parent.isValid() && parent != tree->rootIndex(); parent = parent.parent())
                ++depth;
            width -= depth * tree->indentation();
        }
        return width;
    }
    if (auto const* table = qobject_cast<QTableView const*>(option.widget))
        return table->horizontalHeader()->sectionSize(index.column());
    // Zero stands for an unknown width, and sizeHint then keeps the size of the single line.
    return 0;
}

QSize WrappingItemDelegate::sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    // Without a width the style lays the text out in one line: the width the column needs.
    QStyleOptionViewItem line = option;
    line.rect = QRect();
    QSize const natural = QStyledItemDelegate::sizeHint(line, index);
    int const width = columnWidth(option, index);
    if (width <= 0 || natural.width() <= width)
        return natural;
    QStyleOptionViewItem wrapped = option;
    wrapped.rect = QRect(0, 0, width, natural.height());
    wrapped.features |= QStyleOptionViewItem::WrapText;
    // The width stays that of the single line, so fitting a column to its contents can still widen
    // it.
    return QSize(natural.width(), qMax(natural.height(), QStyledItemDelegate::sizeHint(wrapped, index).height()));
}
